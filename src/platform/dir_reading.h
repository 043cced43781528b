#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keldo {

/// The names a directory held when this program last listed it, kept so that a name can be
/// matched without regard to case without listing the whole directory at every lookup.
///
/// The reading carries the directory's stamp: its identity and its modification and change
/// times, which every creation, removal and rename of a name in it moves.  While the directory
/// still shows that stamp, nobody has created, removed or renamed a name in it since.  Names
/// this program creates, renames or removes itself are entered into the reading, and the stamp
/// their change leaves is taken over when the directory was found unchanged just before it
/// (`Adopt`), so the program's own lock files do not make it list the directory again.
class DirReading {
 public:
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t modified_seconds = 0;
    int64_t modified_nanoseconds = 0;
    int64_t changed_seconds = 0;
    int64_t changed_nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };

  /// The directory's stamp now; nullopt when it cannot be looked at.
  static std::optional<Stamp> StampOf(const std::filesystem::path& dir);

  /// Lists `dir` anew; `before` is its stamp, taken before the names are read, so that a change
  /// made while they are read leaves the reading behind the directory, never ahead of it.  False
  /// when the directory cannot be listed: the reading is then empty and never current.
  bool Read(const std::filesystem::path& dir, const Stamp& before);

  /// True when the directory's stamp `now` is the one this reading holds for it.
  bool CurrentAt(const Stamp& now) const { return stamp_ && *stamp_ == now; }

  /// The entry that matches `name` without regard to case: `name` itself when the reading holds
  /// it so spelt, else the first such entry in listing order; nullopt when none does.  The view
  /// lasts until the next Enter.
  std::optional<std::string_view> Find(std::string_view name) const;

  /// A name this program created, or one it found standing in its exact spelling, or one a
  /// watch saw created.  Entering a name the reading holds so spelt changes nothing.
  void Enter(std::string_view name);
  /// A name this program removed (or renamed away), or one a watch saw go.  Dropping a name the
  /// reading lacks so spelt changes nothing.
  void Drop(std::string_view name);
  /// The stamp a change of this program's own left, entered into the reading already; or the
  /// stamp the directory showed while a watch kept the reading exact (DirWatch).
  void Adopt(const Stamp& now) { stamp_ = now; }
  /// The reading no longer current at any stamp: it may lack a change, and the next lookup that
  /// needs it current lists the directory anew.  Its names still answer for themselves.
  void Forget() { stamp_.reset(); }
  /// True once the directory has been listed (or the reading made otherwise) in this process.
  bool made() const { return made_; }

  size_t size() const { return index_.size(); }

 private:
  friend class ReadingFile;  // saves and loads the reading as it is kept (platform/reading_file.h)

  // One entry of the index: the hash of the name folded to upper case, its place in `names_`
  // and its length.  The index is sorted by hash, then by place, so the names that match one
  // name without regard to case stand together in the order they were listed or entered.
  struct Entry {
    uint64_t hash;
    uint32_t offset;
    uint32_t length;
    bool operator<(const Entry& other) const {
      return hash != other.hash ? hash < other.hash : offset < other.offset;
    }
  };
  std::string_view NameOf(const Entry& entry) const {
    return std::string_view(names_).substr(entry.offset, entry.length);
  }
  // The entries of one hash: those whose name may match a name of that hash.
  std::vector<Entry>::const_iterator Matching(uint64_t hash,
                                              std::vector<Entry>::const_iterator* end) const;

  std::optional<Stamp> stamp_;
  bool made_ = false;
  std::string names_;   // every name, one after another (a dropped one stays until Compact)
  size_t dropped_ = 0;  // bytes of names_ no entry uses
  std::vector<Entry> index_;
  // Packs names_ once dropped names fill most of it (a node enters and drops its lock files
  // over and over).
  void Compact();
};

}  // namespace keldo
