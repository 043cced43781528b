#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace keldo {

class Door;

/// Key codes with a meaning of their own.
inline constexpr uint8_t kChatReturnKey = 3;  // delivered after a sysop chat has ended
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEscape = 27;

/// Waits for the next key from either side (the local keyboard wins a tie), watching the
/// carrier and running the time check meanwhile.  Never returns 0.
uint8_t WaitKey(Door& door);

/// The next key; Ctrl-A and Ctrl-N are swallowed.
uint8_t ReadKey(Door& door);

/// ReadKey with unprintable codes shown as ".".
uint8_t ReadInputChar(Door& door);

/// Waits for a key in `allowed` (upper-cased first) and returns it, also in LastKey.
uint8_t ChooseKey(Door& door, std::string_view allowed);

/// Prints command prompt `type` (2..6); flag 0 ends an empty line first, flag 1 also reads a key
/// into LastKey.
void CommandPrompt(Door& door, int type, int flag);

/// The next answer stacked by a line typed with ";" between answers, or "" when none is left.
std::string TakeStackedCommand(Door& door);

/// A number typed into a blue field of `max_len` cells (digits and "A"; "*" shown for each when
/// MaskInput is set); also left in InputResult.  A stacked answer is taken without reading keys.
std::string InputLine(Door& door, int max_len);

/// Up to 20 characters typed without a field.  Typed as "name;2", it answers "name" here and
/// stacks "2" for the next input.  "[", "H", "]", "P" and "-" end the input as navigation keys
/// and set NavigationFlags, which this input clears when it starts.
std::string InputWord(Door& door);

}  // namespace keldo
