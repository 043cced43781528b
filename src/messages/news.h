#pragma once

#include <cstddef>
#include <string_view>

namespace keldo {

class Door;

/// The game's newspaper, Tnews.dat: DisplayText lines with CR LF.  A new file starts with a
/// four-line header; each item is "`3  " + text + "!" and a centred separator line.
/// The most the newspaper may hold when it is read whole, 16 MiB: about 100,000 items.
inline constexpr size_t kNewsFileLimit = size_t{16} << 20;

/// AddNews: appends one item (text without its final "!") under the file's lock.  A missing file
/// is created with its header first, and the item is still written.  An empty text writes no item.
void AddNews(Door& door, std::string_view text);

/// CreateNews: a newspaper with the header and no items, unless another node created the file
/// first (then it is left as it is).
void CreateNews(Door& door, std::string_view file_name);

}  // namespace keldo
