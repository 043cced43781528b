// check: the game directory and the files the module opens.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/game_files.h"
#include "base/text.h"
#include "data/module_list.h"
#include "data/player_record.h"
#include "door/door.h"
#include "game_check.h"
#include "lock/file_lock.h"
#include "people_text.h"

namespace keldo::admin {
namespace {

// The files `check` looks at: the single files a node needs, every visit or when a part of the
// alley uses them, and those it uses only when they are there.  The module list has a look of
// its own (CheckModuleList), for the entry that names the module.
bool Checked(const GameFile& file) {
  return file.family() == Family::kOne && file.id != GameFileId::kModules &&
         (file.need == Need::kEveryVisit || file.need == Need::kWhenUsed ||
          file.need == Need::kWhenThere);
}

// What the module does to a file it opens (check's open flags and its words).
enum class Access { kRead, kWrite, kReadWrite };

Access AccessOf(Open open) {
  switch (open) {
    case Open::kRead:
    case Open::kTest:
      return Access::kRead;
    case Open::kAppend:
    case Open::kCreate:
    case Open::kRemove:
      return Access::kWrite;
    case Open::kReadWrite:
      return Access::kReadWrite;
  }
  return Access::kRead;
}

std::string_view AccessText(Access access) {
  switch (access) {
    case Access::kRead:
      return "read";
    case Access::kWrite:
      return "written";
    case Access::kReadWrite:
      return "read and written";
  }
  return {};
}

// Opened as the module opens it, so that the answer is the kernel's for this user (ACLs and
// read-only mounts included); 0 or the errno.
int OpenError(const std::filesystem::path& path, Access access) {
  int flags = access == Access::kRead ? O_RDONLY : access == Access::kWrite ? O_WRONLY : O_RDWR;
  int fd = ::open(path.c_str(), flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

// The bytes of `name`, read under its lock as the module reads them.
std::optional<std::string> ReadLocked(Door& door, std::string_view name) {
  FileLock lock = LockFile(door, name, false);
  std::optional<File> file = File::Open(door.files, name, OpenMode::kRead);
  if (!file) return std::nullopt;
  // The module reads only the record's length; a file far larger is read no further.
  constexpr size_t kCheckedFileLimit = size_t{1} << 20;
  return file->ReadAll(kCheckedFileLimit);
}

// Whether `name` is there as a file the module can use as it must; a line for each fault.
// The size when it is.
std::optional<int64_t> CheckFile(Door& door, std::string_view name, Access access,
                                 CheckFindings& findings) {
  std::filesystem::path path = door.files.Resolve(name).value_or(std::filesystem::path());
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  std::string shown = path.filename().string();
  if (!S_ISREG(info.st_mode)) {
    findings.problems.push_back(shown +
                                " is not a regular file: the node refuses it (exit code 11); put "
                                "the file itself, or a link to it, there");
    return -1;
  }
  if (int error = OpenError(path, access)) {
    findings.problems.push_back(shown + " cannot be " + std::string(AccessText(access)) + " by " +
                                CheckingUser() + " (" + std::strerror(error) +
                                "): the node ends with exit code 11 when it opens it; give it to "
                                "the user the nodes run as (chown, chmod)");
    return -1;
  }
  return static_cast<int64_t>(info.st_size);
}

void CheckModuleList(Door& door, CheckFindings& findings) {
  const GameFile& modules = game_file::kModules;
  constexpr std::string_view kName = modules.name;
  std::optional<int64_t> size = CheckFile(door, kName, AccessOf(modules.open), findings);
  if (!size) {
    findings.problems.push_back(std::string(kName) +
                                " is missing: " + std::string(modules.missing));
    return;
  }
  if (*size < 0) return;
  std::optional<std::string> bytes = ReadLocked(door, kName);
  if (!bytes || bytes->size() < ModuleList::kSize) {
    findings.problems.push_back(
        std::string(kName) + " holds " + std::to_string(bytes ? bytes->size() : 0) +
        " bytes, less than the module list's " + std::to_string(ModuleList::kSize) +
        ": every visit ends with run-time error 100; put the game's "
        "module list here");
    return;
  }
  ModuleList list;
  std::memcpy(list.bytes().data(), bytes->data(), ModuleList::kSize);
  std::vector<int> entries;
  std::string near_miss;
  for (int entry = 0; entry < ModuleList::kEntries; ++entry) {
    std::string exe = list.ExeName(entry);
    if (exe == "KELDO.EXE") {
      entries.push_back(entry);
    } else if (near_miss.empty() && UpperCase(exe) == "KELDO.EXE") {
      near_miss = " (entry " + std::to_string(entry) + " says \"" + ForPeople(exe) +
                  "\": the name is compared exactly)";
    }
  }
  if (entries.empty()) {
    findings.problems.push_back(
        std::string(kName) + " names KELDO.EXE in no entry" + near_miss +
        ": every visit ends at once (exit code 0); name the module KELDO.EXE in the entry the "
        "main game passes as the fourth parameter");
    return;
  }
  std::string fact = "KELDO.EXE is module-list entry " + std::to_string(entries.front());
  if (entries.size() > 1) {
    fact = "KELDO.EXE is module-list entries";
    for (size_t i = 0; i < entries.size(); ++i) {
      fact += (i == 0                    ? " "
               : i + 1 == entries.size() ? " and "
                                         : ", ") +
              std::to_string(entries[i]);
    }
    fact += " (a drop-file start takes " + std::to_string(entries.back()) + ")";
  }
  findings.facts.push_back(fact + ", the fourth parameter");
}

}  // namespace

std::string CheckingUser() {
  return "uid " + std::to_string(::geteuid());
}

void CheckGameFiles(Door& door, CheckFindings& findings) {
  const std::filesystem::path& dir = door.files.path();
  if (::faccessat(AT_FDCWD, dir.c_str(), R_OK | W_OK | X_OK, AT_EACCESS) != 0) {
    findings.problems.push_back("the game directory cannot be read and written by " +
                                CheckingUser() + " (" + std::strerror(errno) +
                                "): no lock file can be made there, so every shared file fails "
                                "to open (exit code 11); give it to the user the nodes run as");
  }
  for (const GameFile& file : kGameFiles) {
    if (!Checked(file)) continue;
    std::optional<int64_t> size = CheckFile(door, file.name, AccessOf(file.open), findings);
    if (!size) {
      if (file.need != Need::kWhenThere) {
        findings.problems.push_back(std::string(file.name) +
                                    " is missing: " + std::string(file.missing));
      }
      continue;
    }
    if (*size >= 0 && static_cast<size_t>(*size) < file.least &&
        !(file.empty == EmptyFile::kFine && *size == 0)) {
      findings.problems.push_back(std::string(file.name) + " holds " + std::to_string(*size) +
                                  " bytes, less than the " + std::to_string(file.least) +
                                  " the module reads: a visit that reads it ends with run-time "
                                  "error 100; put the game's own file here");
    }
    if (file.id == GameFileId::kPlayers && *size >= 0) {
      int64_t players = *size / static_cast<int64_t>(PlayerRecord::kSize);
      findings.facts.push_back(std::string(file.name) + " holds " + std::to_string(players) +
                               (players == 1 ? " player" : " players") +
                               (players == 0 ? " yet (callers sign up with ENROL ON; keldo-admin "
                                               "add makes one)"
                                             : ""));
    }
  }
  CheckModuleList(door, findings);
}

}  // namespace keldo::admin
