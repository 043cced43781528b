#pragma once

namespace keldo {

class Visit;

/// The dice games a player may play in one day (counted in DiceGames).
inline constexpr int kDiceGamesPerDay = 3;

/// Illegal Gambling ('I'): Snake Eyes' dice table.  The player bets up to $99 of his pocket
/// money; five dice are rolled, then the dice not showing a chosen number are rolled twice more.
/// Five equal dice pay 100, 50 or 25 times the bet on the first, second or third roll.  The
/// table offers the day's games that are left (three at most, counted in DiceGames) until the
/// player bets 0; the command loop draws the alley again afterwards.  A win goes into the newspaper
/// in normal mode.
void DiceGame(Visit& visit);

}  // namespace keldo
