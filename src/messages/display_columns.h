#pragma once

#include <string>
#include <string_view>

namespace keldo {

/// `text` (a DisplayText) cut after `columns` visible characters; colour codes take no column
/// and are kept.  Texts from other players' files stay inside the window this way.
std::string CutToColumns(std::string_view text, int columns);

/// `lead` + `alias` + `tail` with the alias cut so that the whole fits in `columns`.
std::string AliasLine(std::string_view lead, std::string_view alias, std::string_view tail,
                      int columns);

}  // namespace keldo
