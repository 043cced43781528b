#pragma once

#include <string_view>

namespace keldo {

/// The answers to the alley's yes/no questions: Enter takes the default shown, which is always
/// "Y".
inline constexpr std::string_view kYesNoKeys = "\rNY";

/// The 10-4 prompts under the alley picture stand eight blanks in, under the encounter's text.
inline constexpr std::string_view kPauseIndent = "        ";

/// The row of the alley's command prompt: under the menu, where it comes back after every
/// command and after the last message of the inbox.
inline constexpr int kPromptRow = 15;

/// True for the key ChooseKey returned out of kYesNoKeys when the answer is yes.
inline bool AnsweredYes(char key) {
  return key != 'N';
}

}  // namespace keldo
