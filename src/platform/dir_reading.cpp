/*
 * Keeps a directory's names end to end in one string, with an index of hashes, offsets and lengths
 * sorted by hash and then offset. Lookups binary-search for the run of equal folded hashes and
 * compare the names themselves, since different names can share a hash. Enter and Drop edit the
 * index in place and keep that order, while Compact rewrites the string once enough of it is
 * unused.
 */
#include "platform/dir_reading.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace keldo {
namespace {

DirReading::Stamp StampFrom(const struct stat& st) {
  return DirReading::Stamp{st.st_dev,
                           st.st_ino,
                           static_cast<int64_t>(st.st_mtim.tv_sec),
                           static_cast<int64_t>(st.st_mtim.tv_nsec),
                           static_cast<int64_t>(st.st_ctim.tv_sec),
                           static_cast<int64_t>(st.st_ctim.tv_nsec)};
}

char Folded(char c) {
  // Folds ASCII letters only, independent of the locale; other bytes pass unchanged and so match
  // only themselves.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// FNV-1a of the name folded to (ASCII) upper case, as DOS names are matched.
uint64_t FoldedHash(std::string_view name) {
  uint64_t hash = 14695981039346656037u;
  for (char c : name) {
    hash ^= static_cast<uint8_t>(Folded(c));
    hash *= 1099511628211u;
  }
  return hash;
}

bool FoldedEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Folded(x) == Folded(y); });
}

}  // namespace

std::optional<DirReading::Stamp> DirReading::StampOf(const std::filesystem::path& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return std::nullopt;
  return StampFrom(st);
}

bool DirReading::Read(const std::filesystem::path& dir, const Stamp& before) {
  // Cleared before opendir, so a failed listing leaves no stamp that could pass as current.
  stamp_.reset();
  names_.clear();
  dropped_ = 0;
  index_.clear();
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  while (struct dirent* entry = ::readdir(d)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    index_.push_back(Entry{FoldedHash(name), static_cast<uint32_t>(names_.size()),
                           static_cast<uint32_t>(name.size())});
    names_ += name;
  }
  ::closedir(d);
  std::sort(index_.begin(), index_.end());
  stamp_ = before;
  made_ = true;
  return true;
}

std::vector<DirReading::Entry>::const_iterator DirReading::Matching(
    uint64_t hash, std::vector<Entry>::const_iterator* end) const {
  // Offset 0 sorts before or level with every entry of this hash, so the search lands on the first
  // of the run. When there is none, both iterators end up equal and callers' loops do not run.
  auto first = std::lower_bound(index_.begin(), index_.end(), Entry{hash, 0, 0});
  auto last = first;
  while (last != index_.end() && last->hash == hash) ++last;
  *end = last;
  return first;
}

std::optional<std::string_view> DirReading::Find(std::string_view name) const {
  std::vector<Entry>::const_iterator last;
  const Entry* match = nullptr;
  for (auto it = Matching(FoldedHash(name), &last); it != last; ++it) {
    std::string_view entry = NameOf(*it);
    if (entry == name) {
      match = &*it;
      break;
    }
    // Remembers the first match in another case but keeps looking for the exact spelling. With
    // "Foo" and then "FOO" listed, "FOO" finds the second and "foo" finds the first.
    if (match == nullptr && FoldedEqual(entry, name)) match = &*it;
  }
  if (match == nullptr) return std::nullopt;
  return NameOf(*match);
}

void DirReading::Enter(std::string_view name) {
  const uint64_t hash = FoldedHash(name);
  std::vector<Entry>::const_iterator last;
  for (auto it = Matching(hash, &last); it != last; ++it) {
    if (NameOf(*it) == name) return;
  }
  Entry entry{hash, static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(name.size())};
  names_ += name;
  // The new name has the largest offset so far, so the end of its hash run is its sorted place and
  // no new sort is needed.
  index_.insert(index_.begin() + (last - index_.cbegin()), entry);
}

void DirReading::Drop(std::string_view name) {
  std::vector<Entry>::const_iterator last;
  for (auto it = Matching(FoldedHash(name), &last); it != last; ++it) {
    if (NameOf(*it) == name) {
      // Counted before the erase, which invalidates the iterator. The name's bytes stay in names_
      // as unused space.
      dropped_ += it->length;
      index_.erase(it);
      // Both conditions must hold: with 10000 bytes of names, packing starts at 5001 dropped,
      // while a small reading is left alone until more than 4096 are unused.
      if (dropped_ > 4096 && dropped_ > names_.size() / 2) Compact();
      return;
    }
  }
}

void DirReading::Compact() {
  std::string packed;
  packed.reserve(names_.size() - dropped_);
  for (Entry& entry : index_) {
    // The view points into the old names_, so it must be taken before the offset is overwritten,
    // and names_ may be replaced only after the loop.
    std::string_view name = NameOf(entry);
    entry.offset = static_cast<uint32_t>(packed.size());
    packed += name;
  }
  names_ = std::move(packed);
  dropped_ = 0;
  // The places changed, not their order among names of one hash (the index is walked in order).
}

}  // namespace keldo
