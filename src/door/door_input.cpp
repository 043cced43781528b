#include "door/door_input.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/text.h"
#include "door/door.h"
#include "door/door_modes.h"
#include "door/door_output.h"
#include "door/door_state.h"
#include "door/sysop_keys.h"
#include "door/time_check.h"

namespace keldo {
namespace {

// What a local key delivers: a character as itself; an extended key by the hot-key context.
uint8_t LocalKeyResult(Door& door, const LocalKey& key) {
  if (key.ch != 0) return key.ch;
  if (key.scan == kScanUp && ArrowKeysAllowed(door.input().HotKeyContext)) {
    InputOf(door).NavigationFlags.up = true;
    return 'H';
  }
  if (key.scan == kScanDown && ArrowKeysAllowed(door.input().HotKeyContext)) {
    InputOf(door).NavigationFlags.down = true;
    return 'P';
  }
  if (key.scan >= kScanF1 && key.scan <= kScanF10 && SysopKeysAllowed(door.input().HotKeyContext)) {
    return SysopKey(door, key.scan - kScanF1 + 1);
  }
  return 0;
}

// What the node tells `keldo-admin nodes` about itself now.
ConsoleStatus StatusNow(Door& door, const TimeOfDay& now) {
  ConsoleStatus status;
  status.node = door.time().NodeNumber;
  if (const DoorUser* user = door.User()) {
    status.player = user->PlayerNumber();
    status.alias = StripCodes(user->PromptAlias());
    status.where = user->Where();
  }
  status.time_left = door.time().TimeWatch ? TimeLeft(door) : 0;
  status.idle_minutes = IdleMinutes(door, now);
  return status;
}

int MillisecondsToNextSecond(const TimeOfDay& now) {
  int ms = 1000 - now.hundredths * 10;
  return ms <= 0 ? 1000 : ms;
}

// A key as a line input takes it: unprintable codes become ".".
uint8_t InputCharOf(uint8_t key) {
  bool passes = key == kBackspace || key == 9 || key == kEnter || (key >= 22 && key <= 25) ||
                (key >= 32 && key <= 126);
  return passes ? key : static_cast<uint8_t>('.');
}

// Milliseconds from `then` (a millisecond of the day) to `now`, round the clock.
int MillisecondsSince(int then, const TimeOfDay& now) {
  return ((MillisecondOfDay(now) - then) % kMillisecondsPerDay + kMillisecondsPerDay) %
         kMillisecondsPerDay;
}

// The next key the caller pressed, or 0 when none is complete yet.  A lone ESC is handed over
// once the gap after it has passed, also when the line has dropped meanwhile, since it was typed
// before; Up and Down count only in a name input, every other sequence is swallowed.
uint8_t CallerKeyPressed(Door& door) {
  DoorInput& input = InputOf(door);
  CallerKeys& keys = input.CallerBytes;
  TimeOfDay now = door.clock.Now();
  if (!keys.HasKey() && keys.Waiting() &&
      MillisecondsSince(input.CallerByteMs, now) >= CallerKeys::kGapMs) {
    keys.GapPassed();
  }
  if (!keys.HasKey() && !door.link()->Carrier()) CarrierLost(door);
  for (;;) {
    if (!keys.HasKey()) {
      if (!door.link()->ByteAvailable()) return 0;
      keys.Feed(door.link()->Receive());
      input.CallerByteMs = MillisecondOfDay(now);
      continue;
    }
    CallerKey pressed = keys.TakeKey();
    switch (pressed.kind) {
      case CallerKey::Kind::kKey:
        if (pressed.key != 0) return pressed.key;
        break;
      case CallerKey::Kind::kUp:
        if (input.NameInput) {
          input.NavigationFlags.up = true;
          return 'H';
        }
        break;
      case CallerKey::Kind::kDown:
        if (input.NameInput) {
          input.NavigationFlags.down = true;
          return 'P';
        }
        break;
    }
  }
}

}  // namespace

uint8_t WaitKey(Door& door) {
  InputOf(door).KeyFromRemote = false;
  bool first_pass = true;
  int checked_second = -1;
  for (;;) {
    uint8_t key = 0;
    // SIGHUP or SIGTERM: the visit ends as a dropped carrier, a local session's too.
    if (door.platform.HangupSignalled()) CarrierLost(door);
    // The status a query from `keldo-admin nodes` is answered with while the wait reads keys.
    door.console.SetStatus(StatusNow(door, door.clock.Now()));
    if (!door.output().LocalSession && door.link()) {
      key = CallerKeyPressed(door);
      if (key != 0) InputOf(door).KeyFromRemote = true;
    }
    if (auto local = door.console.PollKey()) {
      key = LocalKeyResult(door, *local);
      InputOf(door).KeyFromRemote = false;
    }
    // `keldo-admin eject` (or F10 in attach) ends the visit at any prompt, whatever its key
    // context lets the local F-keys do.
    if (door.console.EjectRequested()) Eject(door);
    if (key != 0) {
      // Any key from either side shows the caller is awake, whatever prompt is waiting.
      NoteActivity(door);
      return key;
    }

    // Nothing waiting: run the time check on the first pass and whenever the second has moved
    // on, then block until a key may have arrived or the next second begins.
    TimeOfDay now = door.clock.Now();
    int second_of_day = SecondOfDay(now);
    if (door.config().StatusOn && (first_pass || second_of_day != checked_second)) {
      TimeCheck(door);
      checked_second = second_of_day;
    }
    first_pass = false;
    // About to block: what the caller was sent goes out now, in one piece.
    if (door.link()) door.link()->Flush();
    door.console.Present();
    door.platform.AboutToWait();
    int fds[3] = {door.link() ? door.link()->input_fd() : -1, door.console.input_fd(),
                  door.platform.hangup_fd()};
    // The clock on the status line ticks every second; a screen nobody sees needs a wake-up
    // only when the inactivity or the time limit falls due, or something arrives.
    int timeout = door.console.Watched() || !door.time().TimeWatch
                      ? MillisecondsToNextSecond(now)
                      : MillisecondsToDeadline(door, now);
    // An ESC from the caller waits only the short gap for the rest of its sequence.
    if (door.input().CallerBytes.Waiting()) {
      int gap_left = CallerKeys::kGapMs - MillisecondsSince(door.input().CallerByteMs, now);
      timeout = std::clamp(gap_left, 1, timeout);
    }
    door.clock.WaitReadable(fds, timeout);
  }
}

uint8_t ReadKey(Door& door) {
  for (;;) {
    uint8_t key = WaitKey(door);
    if (key != 0 && key != 1 && key != 14) return key;
  }
}

uint8_t ReadInputChar(Door& door) {
  return InputCharOf(ReadKey(door));
}

uint8_t ChooseKey(Door& door, std::string_view allowed) {
  for (;;) {
    int column = door.screen.column();
    int row = door.screen.row();
    TimeOfDay now = door.clock.Now();
    InputOf(door).LastActivity = MinuteOfDay(now);
    InputOf(door).LastKey = ReadKey(door);
    if (door.input().LastKey == kChatReturnKey) {
      if (door.input().HotKeyContext == KeyContext::kStatusScreen) {
        CommandPrompt(door, PromptType::kAlias, PromptFlag::kNewLine);
      }
      GotoXY(door, column, row);
    } else {
      InputOf(door).HotKeyContext = KeyContext::kNone;
    }
    uint8_t key = door.input().LastKey;
    if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
    InputOf(door).LastKey = key;
    bool is_allowed = allowed.find(static_cast<char>(key)) != std::string_view::npos;
    if (door.User() != nullptr) door.User()->KeyChosen(key, is_allowed);
    if (is_allowed) return key;
  }
}

void CommandPrompt(Door& door, PromptType type, PromptFlag flag) {
  ScopedAnsiLocal plain(door, false);
  if (flag == PromptFlag::kNewLine) WriteLineRaw(door, "");
  std::string alias = door.User() != nullptr ? door.User()->PromptAlias() : std::string();
  const std::string lead = "`5                   `3Your Command `!";
  std::string text;
  switch (type) {
    case PromptType::kAlias:
      text = lead + alias + "`3 : ";
      break;
    case PromptType::kAliasQuit:
      text = lead + alias + "`9 [`!Q`9]`3 : ";
      break;
    case PromptType::kShortQuit:
      text = "`5  `3Your Command `!" + alias + "`9 [`!Q`9]`3 : ";
      break;
    case PromptType::kStatusQuit:
      text = lead + alias + " `7V`9 [`!Q`9]`3 : ";
      break;
    case PromptType::kPocket: {
      int32_t pocket = door.User() != nullptr ? door.User()->PromptPocket() : 0;
      text = lead + alias + " `7V`9 [`0$" + NumText(pocket) + "`9]`3 : ";
      break;
    }
    default:
      break;
  }
  if (!text.empty()) Print(door, text);
  if (flag == PromptFlag::kReadKey) InputOf(door).LastKey = ReadKey(door);
}

std::string TakeStackedCommand(Door& door) {
  std::string& stacked = InputOf(door).StackedCommands;
  size_t semicolon = stacked.find(';');
  std::string answer = stacked.substr(0, semicolon);
  stacked = semicolon == std::string::npos ? std::string() : stacked.substr(semicolon + 1);
  return answer;
}

std::string InputLine(Door& door, int max_len) {
  InputOf(door).InputResult.clear();
  std::string text = door.input().CommandStacking ? TakeStackedCommand(door) : std::string();
  // The field is drawn with ANSI sequences, which the local screen interprets while it is open.
  std::optional<ScopedAnsiLocal> field_open;
  if (!text.empty()) {
    Print(door, text);
  } else {
    field_open.emplace(door);
    Print(door, "`$");
    std::string field;
    for (int i = 0; i < max_len + 2; ++i) field += "\x1b[;44m ";
    field.append(static_cast<size_t>(max_len) + 1, '\b');
    WriteRaw(door, field);
    for (;;) {
      uint8_t key = ReadInputChar(door);
      if (key == kEnter) break;
      if (key == kBackspace) {
        if (!text.empty()) {
          text.pop_back();
          WriteRaw(door, "\b\x1b[;44m \b");
        }
        continue;
      }
      bool accepted = (key >= '0' && key <= '9') || key == 'A' || key == 'a';
      if (!accepted) continue;
      if (static_cast<int>(text.size()) >= max_len) continue;
      text.push_back(static_cast<char>(key));
      std::string echo = "\x1b[;44m\x1b[1;33m";
      echo.push_back(door.input().MaskInput ? '*' : static_cast<char>(key));
      WriteRaw(door, echo);
    }
  }
  InputOf(door).InputResult = text;
  WriteRaw(door, "\x1b[0;40m");
  return text;
}

std::string InputWord(Door& door) {
  // Left set, one navigation key would make every later name input refuse all characters, and a
  // stacked answer would read as a navigation key pressed before it.
  InputOf(door).NavigationFlags = {};
  std::string text = door.input().CommandStacking ? TakeStackedCommand(door) : std::string();
  if (!text.empty()) {
    WriteRaw(door, text);
    return text;
  }
  auto& flags = InputOf(door).NavigationFlags;
  ScopedNameInput name_input(door);
  for (;;) {
    uint8_t typed = ReadKey(door);
    // Escape has no meaning in a name; shown, it would be a "." in it.
    if (typed == kEscape) continue;
    uint8_t key = InputCharOf(typed);
    if (key == kEnter) break;
    if (door.setup().NavigationKeys) {
      bool ends = true;
      switch (key) {
        case '[':
        case 'H':
          flags.up = true;
          break;
        case ']':
        case 'P':
          flags.down = true;
          break;
        case '-':
          flags.minus = true;
          break;
        case 22:
        case 23:
          flags.minus = true;
          ends = false;
          break;
        default:
          ends = false;
          break;
      }
      if (ends) break;
    }
    if (key == kBackspace) {
      if (!text.empty()) {
        text.pop_back();
        WriteRaw(door, "\b \b");
      }
      continue;
    }
    if (text.size() < 20 && !flags.up && !flags.down && !flags.minus) {
      text.push_back(static_cast<char>(key));
      WriteRaw(door, std::string(1, static_cast<char>(key)));
    }
  }
  if (door.input().CommandStacking && text.find(';') != std::string::npos) {
    InputOf(door).StackedCommands = text;
    text = TakeStackedCommand(door);
  }
  return text;
}

}  // namespace keldo
