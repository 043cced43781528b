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

/// The command prompts: "Your Command" and the player's alias, then what the prompt offers.  The
/// numbers are the prompt types of the game's other modules; any other number prints nothing.
enum class PromptType : uint8_t {
  kAlias = 2,       // nineteen blanks in, the alias and " : "
  kAliasQuit = 3,   // the same with "[Q]"
  kShortQuit = 4,   // two blanks in, with "[Q]"
  kStatusQuit = 5,  // with "V [Q]" (the status screen)
  kPocket = 6,      // with "V [$pocket]" (the alley menu)
};

/// What CommandPrompt does besides the prompt.
enum class PromptFlag : uint8_t {
  kNewLine = 0,  // ends an empty line first
  kReadKey = 1,  // reads a key into LastKey afterwards, as it is
  kInPlace = 2,  // neither: the prompt where the cursor stands
};

/// Prints a command prompt; AnsiLocal is cleared first.
void CommandPrompt(Door& door, PromptType type, PromptFlag flag);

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
