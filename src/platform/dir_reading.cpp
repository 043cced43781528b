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
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Orders names without regard to (ASCII) case, as DOS names are matched.
bool FoldedLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Folded(x) < Folded(y); });
}

}  // namespace

std::optional<DirReading::Stamp> DirReading::StampOf(const std::filesystem::path& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return std::nullopt;
  return StampFrom(st);
}

bool DirReading::Read(const std::filesystem::path& dir, const Stamp& before) {
  stamp_.reset();
  names_.clear();
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  while (struct dirent* entry = ::readdir(d)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names_.emplace_back(name);
  }
  ::closedir(d);
  std::stable_sort(names_.begin(), names_.end(), FoldedLess);
  stamp_ = before;
  return true;
}

const std::string* DirReading::Find(std::string_view name) const {
  auto [first, last] = std::equal_range(names_.begin(), names_.end(), name, FoldedLess);
  if (first == last) return nullptr;
  for (auto it = first; it != last; ++it) {
    if (*it == name) return &*it;
  }
  return &*first;
}

void DirReading::Enter(std::string_view name) {
  auto [first, last] = std::equal_range(names_.begin(), names_.end(), name, FoldedLess);
  if (std::find(first, last, name) == last) names_.emplace(last, name);
}

void DirReading::Drop(std::string_view name) {
  auto [first, last] = std::equal_range(names_.begin(), names_.end(), name, FoldedLess);
  auto it = std::find(first, last, name);
  if (it != last) names_.erase(it);
}

}  // namespace keldo
