// check: a node's configuration file, the link it selects and the node's console socket.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "base/text.h"
#include "door/door.h"
#include "door/door_config.h"
#include "game_check.h"
#include "people_text.h"
#include "platform/console/console_server.h"
#include "platform/link/tty_link.h"

namespace keldo::admin {
namespace {

// These are fragments: CheckConfig sets them between the quoted text from the file and what the
// node does about it. The switch has no default, so a compiler that warns about unhandled
// enumerators can point out a new error left without a text.
std::string_view ErrorText(DoorConfigError error) {
  switch (error) {
    case DoorConfigError::kNone:
      return {};
    case DoorConfigError::kBbsType:
      return "BBSTYPE names a type the module does not know";
    case DoorConfigError::kStatus:
      return "STATUS takes ON or OFF";
    case DoorConfigError::kTelnet:
      return "TELNET takes ON or OFF";
    case DoorConfigError::kUtf8:
      return "UTF8 takes ON or OFF";
    case DoorConfigError::kClearHome:
      return "CLEARHOME takes ON or OFF";
    case DoorConfigError::kLocalScreen:
      return "LOCALSCREEN takes ON or OFF";
    case DoorConfigError::kRealNames:
      return "REALNAMES takes ON or OFF";
    case DoorConfigError::kEnrol:
      return "ENROL takes ON or OFF";
    case DoorConfigError::kNewDay:
      return "NEWDAY takes ON or OFF";
  }
  return {};
}

// The serial device a caller's line opens, when the file fixes it: COMDEVICE, else the COM
// port COMPORT names.  Without either it is the seventh parameter's, which only the main game
// knows.
std::optional<std::string> SerialLine(const DoorConfig& config) {
  // The order of the tests decides: FOSSIL wins over COMDEVICE, so a file with both has no device
  // to check.
  if (config.Fossil) return std::nullopt;  // the caller is on standard input/output
  // Tested before SOCKET, so a device named here is checked even when SOCKET is set too.
  if (!config.ComDevice.empty()) return config.ComDevice;
  // COMPORT 0 means a local session and names no device. The port is read only after the test that
  // it is set.
  if (config.Socket || !config.ComPort || *config.ComPort == 0) return std::nullopt;
  return SerialDevice(*config.ComPort);
}

// The tests go from existence to opening to being a tty and stop at the first failure, so a device
// adds one problem at most.
void CheckDevice(const std::string& prefix, const std::string& device, CheckFindings& findings) {
  std::string shown = prefix + "the serial device " + ForPeople(device);
  struct stat info {};
  // stat follows symbolic links, so a link whose target is gone counts as missing too.
  if (::stat(device.c_str(), &info) != 0) {
    findings.problems.push_back(shown + " is missing (" + std::strerror(errno) +
                                "): a call with a caller on the line ends at once; name the "
                                "caller's tty in COMDEVICE, or use FOSSIL or SOCKET");
    return;
  }
  // Not blocking, as the door opens it: a modem line without carrier would hold the open.
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    findings.problems.push_back(shown + " cannot be opened for reading and writing by " +
                                CheckingUser() + " (" + std::strerror(errno) +
                                "): a call with a caller on the line ends at once; give the "
                                "nodes' user the device (the dialout group)");
    return;
  }
  // The result is kept so that the descriptor is closed whether or not the device is a tty.
  bool tty = ::isatty(fd) == 1;
  ::close(fd);
  if (!tty) {
    findings.problems.push_back(shown +
                                " is not a tty: a call with a caller on the line ends at once; "
                                "name the caller's tty in COMDEVICE, or use FOSSIL or SOCKET");
  }
}

// The settings that give whoever types at the node's terminal the sysop's keys: a caller on a
// BBS's pty would get them.
void CheckSysopKeys(const std::string& prefix, const DoorConfig& config, CheckFindings& findings) {
  // Only a COMPORT that is set and 0 counts: a file without the line adds no problem here, nor
  // does COMPORT 2, which SerialLine turns into a device instead.
  if (config.ComPort && *config.ComPort == 0) {
    findings.problems.push_back(
        prefix +
        "COMPORT 0 makes every session local, whatever the seventh parameter says, and so is "
        "every drop-file start whose drop file names no line (door32.sys comm type 0 or DOOR.SYS "
        "COM0:, which BBSes that run doors on a pty write for their callers): whoever types at "
        "the node's terminal has the sysop's keys; take the line out for a node callers reach");
  }
  // Independent of the COMPORT test, so a file with both settings gets two problems.
  if (config.LocalScreen) {
    findings.problems.push_back(prefix +
                                "LOCALSCREEN ON: the terminal the node starts on shows the "
                                "sysop's screen and takes the sysop's keys, so a caller who sees "
                                "that terminal too (a BBS's pty) gets them; take it out and use "
                                "keldo-admin attach, unless that terminal is the sysop's alone");
  }
}

void CheckConfig(int node, const std::string& name, const std::string& bytes,
                 CheckFindings& findings) {
  const std::string prefix = "node " + std::to_string(node) + ": " + name + ": ";
  DoorConfigParse parse = ParseDoorConfig(bytes);
  if (parse.error != DoorConfigError::kNone) {
    findings.problems.push_back(prefix + "line " + std::to_string(parse.error_line) + " \"" +
                                ForPeople(ShownText(parse.error_text)) +
                                "\": " + std::string(ErrorText(parse.error)) +
                                "; the node stops at its start (\"Invalid parameter\"); correct "
                                "the line");
    return;
  }
  const DoorConfig& config = parse.config;
  CheckSysopKeys(prefix, config, findings);
  // With no device fixed by the file there is nothing to open, and that is no problem in itself.
  if (std::optional<std::string> device = SerialLine(config)) {
    CheckDevice(prefix, *device, findings);
  }
}

// Who answers on a socket file: nullopt when nobody does (the file is stale); else the
// process's uid and pid as the kernel gives them (SO_PEERCRED), -1 for a pid not known.
struct Answer {
  // The listening process's uid when the kernel gave it, else the owner of the socket file.
  uid_t uid;
  pid_t pid;
};
// A socket file outlives the process that made it, so only a connection attempt tells a live one
// from a stale one. Whatever leaves the question open counts as answered, with the file's owner
// and pid -1.
std::optional<Answer> AnswerOn(const std::filesystem::path& path, const struct stat& info) {
  struct sockaddr_un address {};
  const std::string& text = path.native();
  // The terminating null must fit as well: with Linux's 108 bytes a path of 107 characters passes
  // and one of 108 does not.
  if (text.size() >= sizeof address.sun_path) return Answer{info.st_uid, -1};  // cannot tell
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (probe < 0) return Answer{info.st_uid, -1};
  // The socket does not block, so a listener with a full queue cannot hold up the check.
  int result = ::connect(probe, reinterpret_cast<const struct sockaddr*>(&address), sizeof address);
  // Saved at once, because later calls may overwrite errno.
  int error = errno;
  std::optional<Answer> answer = Answer{info.st_uid, -1};
  // Refused means nobody listens; ENOENT means the file went away after the caller's lstat. Other
  // errors, such as EACCES, do not prove the file stale and keep the answer set above.
  if (result != 0 && (error == ECONNREFUSED || error == ENOENT)) {
    answer = std::nullopt;
  } else if (result == 0) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(probe, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0) {
      answer = Answer{peer.uid, peer.pid};
    }
  }
  ::close(probe);
  return answer;
}

void CheckConsoleSocket(Door& door, int node, CheckFindings& findings) {
  std::filesystem::path name = ConsoleSocketName(node);
  std::filesystem::path path = door.files.path() / name;
  struct stat info {};
  // lstat looks at the name itself, so a symbolic link is reported as no socket even when it
  // points to one.
  if (::lstat(path.c_str(), &info) != 0) return;  // free
  const std::string prefix = "node " + std::to_string(node) + ": " + name.string();
  if (!S_ISSOCK(info.st_mode)) {
    findings.problems.push_back(prefix +
                                " is there and is no socket: the node keeps it and runs "
                                "without its console (no keldo-admin attach); delete it");
    return;
  }
  std::optional<Answer> answer = AnswerOn(path, info);
  if (!answer) return;  // stale: the node replaces it
  std::string who = "uid " + std::to_string(answer->uid);
  // Uid 1000 with pid 4242 reads "a process of uid 1000 (pid 4242)"; with pid -1 it stays "uid
  // 1000".
  if (answer->pid > 0) who = "a process of " + who + " (pid " + std::to_string(answer->pid) + ")";
  findings.problems.push_back(prefix + " is answered by " + who + ": node " + std::to_string(node) +
                              " is running now, and another node of that number would run "
                              "without its console; keldo-admin attach " +
                              std::to_string(node) + " shows it");
}

}  // namespace

// Follows the node's own choice of file, ZR.<node> before ddplus.ctl, so that the settings checked
// are those the node would use.
void CheckNode(Door& door, int node, CheckFindings& findings) {
  const std::string own = "ZR." + std::to_string(node);
  std::optional<File> file = File::Open(door.files, own, OpenMode::kRead);
  std::string name = own;
  if (!file) {
    // A missing ZR.<node> is normal and passes silently; one that exists but does not open is
    // reported, since the node would then run on other settings.
    if (FileExists(door.files, own)) {
      findings.problems.push_back("node " + std::to_string(node) + ": " + own + " cannot be read" +
                                  " by " + CheckingUser() + ", so the node reads ddplus.ctl; " +
                                  "give it to the user the nodes run as");
    }
    // The name changes along with the file, so later findings cite the one really read.
    file = File::Open(door.files, "ddplus.ctl", OpenMode::kRead);
    name = "ddplus.ctl";
  }
  std::optional<std::string> bytes;
  if (file) bytes = file->ReadAll(kConfigFileLimit);
  // Empty both when neither file opened and when reading the opened one failed.
  if (!bytes) {
    findings.problems.push_back("node " + std::to_string(node) + ": no configuration file (" + own +
                                " or ddplus.ctl) can be read: the node stops at its start " +
                                "with exit code 103; write " + own +
                                " (a directory keldo-admin demo wrote has one)");
  } else {
    CheckConfig(node, name, *bytes, findings);
    CheckLogLines(door, node, name, *bytes, findings);
  }
  // Runs even after a configuration problem, because the socket's name depends on the node number
  // alone.
  CheckConsoleSocket(door, node, findings);
}

}  // namespace keldo::admin
