/*
 * Turns a typed player number into an int, or explains the accepted range on `io.err` and returns
 * nullopt, leaving the exit status to the caller.
 */
#include "player_argument.h"

#include "arguments.h"
#include "base/text.h"
#include "messages/message_limits.h"
#include "people_text.h"

namespace keldo::admin {

std::optional<int> PlayerArgument(const std::string& text, CommandIo& io) {
  std::optional<int64_t> number = NumberArgument(text, 0, 32767);
  // Tests whether there is a number, not its value: player 0 is valid.
  if (!number) {
    io.err << "keldo-admin: N must be a player number 0..32767, not \"" << text << "\"\n";
    return std::nullopt;
  }
  return static_cast<int>(*number);
}

std::optional<int> MessagePlayerArgument(std::string_view command, const std::string& text,
                                         CommandIo& io) {
  std::optional<int64_t> number = NumberArgument(text, 0, kLastMessagePlayer);
  if (!number) {
    io.err << "keldo-admin: " << command << ": N must be a player number 0.." << kLastMessagePlayer
           << ", not \"" << ForPeople(ShownText(text)) << "\"\n";
    return std::nullopt;
  }
  // The upper limit was checked above, so the narrowing from 64 bits loses nothing.
  return static_cast<int>(*number);
}

}  // namespace keldo::admin
