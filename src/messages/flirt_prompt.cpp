/*
 * Takes the player's one-key answer to a flirt, books a random gain if he accepts, and reports the
 * choice to the sender. The cursor ends at the footer column the caller gave, whichever key was
 * chosen.
 */
#include "messages/flirt_prompt.h"

#include <string>

#include "base/saturate.h"
#include "base/text.h"
#include "door/door.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "game/visit.h"
#include "messages/display_columns.h"
#include "messages/message.h"
#include "messages/message_file.h"
#include "messages/message_limits.h"

namespace keldo {
namespace {

constexpr int kFooterRow = 24;
constexpr int kAnswerColumn = 4;
constexpr int kAnswerRow = 23;

// What an accepted flirt gives, by Random(6): amount = per_flirt * (flirt + 1) + fixed.
struct Gain {
  Field<int16_t> field;
  int per_flirt;
  int fixed;
  const char* after_amount;
};
// Flirt 4 on the third row gives 3 x (4 + 1) + 0 = 15 % health. The rows with per_flirt 0 give the
// same whatever the flirt, and their texts fit just that amount.
constexpr Gain kGains[6] = {
    {player::Esteem, 1, 0, " `3esteem!"},
    {player::Health, 2, 0, "% `3health!"},
    {player::Health, 3, 0, "% `3health!"},
    {player::BonusHours, 0, 1, " `3hour of work!"},
    {player::BonusHours, 0, 2, " `3hours of work!"},
    {player::TotalHours, 1, 0, " `3hours experience!"},
};

// The answer is 0 for accepted and 1 for refused. The range is checked before the cast to int, and
// a sender outside it is skipped silently: the player keeps his gain.
void Answer(Visit& visit, const Message& m, int answer) {
  if (m.SenderNo < 0 || m.SenderNo > kLastMessagePlayer) return;
  WriteFlirtAnswer(visit, static_cast<int>(m.SenderNo), m.FlirtNo, answer);
}

}  // namespace

void FlirtPrompt(Visit& visit, const Message& m, int footer_column) {
  Door& door = visit.door;
  GotoXY(door, 38, 21);
  uint8_t key = ChooseKey(door, "AR");
  GotoXY(door, kAnswerColumn, kAnswerRow);
  if (key == 'A') {
    Print(door, "`!You feel Great!  ");
    const Gain& gain = kGains[visit.random(6)];
    int amount = gain.per_flirt * (m.FlirtNo + 1) + gain.fixed;
    AddTo(visit.Record, gain.field, amount);
    Print(door, "`3You gain `!" + NumText(amount) + gain.after_amount);
    Answer(visit, m, 0);
  } else {
    // The alias comes from the message, so it is the part cut to fit; the sentence after it stays
    // whole.
    Print(door, AliasLine("`!", m.SenderAlias, "`3 will be disappointed, but notified.",
                          kMessageWindowColumns));
    Answer(visit, m, 1);
  }
  GotoXY(door, footer_column, kFooterRow);
}

void FlirtAnswerStep(Visit& visit, int footer_column) {
  GotoXY(visit.door, 4, 21);
  GotoXY(visit.door, footer_column, kFooterRow);
}

}  // namespace keldo
