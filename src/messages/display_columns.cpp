#include "messages/display_columns.h"

#include "base/text.h"

namespace keldo {

std::string CutToColumns(std::string_view text, int columns) {
  std::string out;
  int used = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '`') {
      // A backtick and the character after it print nothing, whether a colour code or not.
      out.append(text.substr(i, 2));
      ++i;
      continue;
    }
    if (used == columns) break;
    out.push_back(text[i]);
    ++used;
  }
  return out;
}

std::string AliasLine(std::string_view lead, std::string_view alias, std::string_view tail,
                      int columns) {
  int room = columns - static_cast<int>(StripCodes(lead).size() + StripCodes(tail).size());
  return std::string(lead) + CutToColumns(alias, room < 0 ? 0 : room) + std::string(tail);
}

}  // namespace keldo
