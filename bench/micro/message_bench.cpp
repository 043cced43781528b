// The message file: reading every message of a file with ReadFirstMessage beside a scan of the
// same bytes for end lines, and the inbox's pass that takes the first message out by rewriting
// the rest of the file beside the same read, split and rewrite in bare system calls.  Files of
// 10, 100 and 1,000 messages are written with the module's own formatter, MessageText.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/module_end.h"
#include "messages/inbox.h"
#include "messages/message_file.h"
#include "messages/message_reader.h"
#include "micro.h"
#include "support/game_files.h"
#include "support/visit_fixture.h"

namespace keldo {
namespace {

constexpr int kPlayer = 5;

struct Staged {
  const char* kind;
  const char* sender;
  int number;
  std::vector<std::string> lines;
};

// What other players and the main game leave for a player, one of each in turn.
const std::vector<Staged>& Mix() {
  static const std::vector<Staged> mix = {
      {"MESSAGE",
       "`#Rita",
       1,
       {"`3Sarge, meet me in the alley after your shift.", "",
        "`3Bring the money you owe me.  Reply if you dare!", "`3-- R."}},
      {"TRANSFER",
       "`$Vera `0Long",
       3,
       {"`!Vera Long `3has transferred `0$500 `3to your account.", "500"}},
      {"FLIRT", "`#Rita", 1, {"2"}},
      {"PARTNER", "`$Vera `0Long", 3, {}},
      {"The Chief",
       "\xAEThe Chief\xAF",
       0,
       {"`3Good work on the Hendricks case, Sergeant.", "", "`3Keep your nose clean."}},
      {"PITEMS",
       "`$Vera `0Long",
       3,
       {"`3Vera slips you a few things she found:", "2", "3*150", "12*40"}},
      {"PBONUS", "\xAEThe Chief\xAF", 0, {"`3For the arrest:", "5", "`3Overtime:", "2"}},
  };
  return mix;
}

// A message file of `count` messages: a sabotage notice first, then the mix over and over.
std::string InboxFile(int64_t count) {
  std::string file = MessageText("SABOTAGE", "3/6/26", "`!Bob", 4, {"2"});
  for (int64_t i = 1; i < count; ++i) {
    const Staged& m = Mix()[static_cast<size_t>(i - 1) % Mix().size()];
    file += MessageText(m.kind, "3/6/26", m.sender, m.number, m.lines);
  }
  return file;
}

// Where the first line after the first end line starts, found line by line as the format says
// (an end line is a whole line, CR LF or LF ended); the file's size when there is none.
size_t FirstMessageEnd(std::string_view file) {
  size_t at = 0;
  while (at < file.size()) {
    size_t lf = file.find('\n', at);
    size_t end = lf == std::string_view::npos ? file.size() : lf;
    std::string_view line = file.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = lf == std::string_view::npos ? file.size() : lf + 1;
    if (line == kEndLine) return at;
  }
  return file.size();
}

std::string MessagesText(int64_t count, std::string_view bytes_of) {
  return std::to_string(count) + " messages, " + std::string(bytes_of);
}

void BM_MessageParse(benchmark::State& state) {
  const std::string file = InboxFile(state.range(0));
  int64_t messages = 0;
  for (auto _ : state) {
    std::string_view rest = file;
    messages = 0;
    while (!rest.empty()) {
      MessageRead read = ReadFirstMessage(rest);
      benchmark::DoNotOptimize(read);
      rest.remove_prefix(read.End);
      ++messages;
    }
  }
  if (messages != state.range(0)) state.SkipWithError("the reader did not find every message");
  state.SetBytesProcessed(micro::Bytes(state.iterations(), file.size()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  micro::Figure(state, "message parse",
                "ReadFirstMessage over each message of a file in turn, " +
                    MessagesText(state.range(0), std::to_string(file.size()) + " bytes"));
}
BENCHMARK(BM_MessageParse)->Arg(10)->Arg(100)->Arg(1000);

void BM_MessageParse_Baseline(benchmark::State& state) {
  const std::string file = InboxFile(state.range(0));
  int64_t messages = 0;
  for (auto _ : state) {
    std::string_view rest = file;
    messages = 0;
    while (!rest.empty()) {
      rest.remove_prefix(FirstMessageEnd(rest));
      ++messages;
    }
    benchmark::DoNotOptimize(messages);
  }
  if (messages != state.range(0)) state.SkipWithError("the scan did not find every end line");
  state.SetBytesProcessed(micro::Bytes(state.iterations(), file.size()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  micro::Baseline(state, "a scan of the same bytes, line by line, for the end lines");
}
BENCHMARK(BM_MessageParse_Baseline)->Arg(10)->Arg(100)->Arg(1000);

// Player 5 in a game directory with his message file; his hours are too few for a sabotage to
// take effect, so one inbox pass reads the file, takes the sabotage notice out by rewriting the
// rest and stops there, with the record unchanged.
struct InboxDir : testing::VisitFixture {
  InboxDir(int64_t count, int64_t others) : bytes(InboxFile(count)) {
    std::vector<PlayerRecord> players;
    for (int i = 0; i < 8; ++i) players.push_back(testing::MakePlayer(i, "Cop"));
    players[kPlayer].Set(player::DailyHours, int16_t{2});
    UsePlayers(players, kPlayer);
    micro::AddOtherPlayersFiles(dir.path(), static_cast<int>(others));
    path = file(MessageFileName(kPlayer)).string();
    rest = bytes.size() - FirstMessageEnd(bytes);
  }
  void Stage() const { testing::WriteFile(path, bytes); }
  size_t OnDisk() const {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
  }

  std::string bytes;
  std::string path;
  size_t rest = 0;  // what is left once the first message is out
};

std::string InboxText(benchmark::State& state, const InboxDir& inbox) {
  return MessagesText(state.range(0), std::to_string(inbox.bytes.size()) + " bytes, " +
                                          micro::DirectoryText(state.range(1)));
}

void BM_InboxRemoval(benchmark::State& state) {
  InboxDir inbox(state.range(0), state.range(1));
  inbox.Stage();
  try {
    CheckInbox(inbox.visit);
  } catch (const ModuleEnd& end) {
    state.SkipWithError(
        ("the inbox ended the module with code " + std::to_string(end.code)).c_str());
    return;
  }
  if (inbox.OnDisk() != inbox.rest) {
    state.SkipWithError("the pass did not take out exactly the first message");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    inbox.Stage();
    state.ResumeTiming();
    CheckInbox(inbox.visit);
  }
  state.SetBytesProcessed(micro::Bytes(state.iterations(), inbox.bytes.size()));
  micro::Figure(state, "inbox removal",
                "CheckInbox taking the first message out (lock, read, parse, rest to TempM, "
                "rename), " +
                    InboxText(state, inbox));
}

void BM_InboxRemoval_Baseline(benchmark::State& state) {
  InboxDir inbox(state.range(0), state.range(1));
  const std::string temp = inbox.file("TempM.5").string();
  std::string buffer;
  for (auto _ : state) {
    state.PauseTiming();
    inbox.Stage();
    state.ResumeTiming();
    int in = ::open(inbox.path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    bool ok = in >= 0 && ::fstat(in, &st) == 0;
    buffer.resize(ok ? static_cast<size_t>(st.st_size) : 0);
    ok = ok && ::read(in, buffer.data(), buffer.size()) == static_cast<ssize_t>(buffer.size());
    if (in >= 0) ::close(in);
    std::string_view rest = std::string_view(buffer).substr(FirstMessageEnd(buffer));
    int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    ok = ok && out >= 0 &&
         ::write(out, rest.data(), rest.size()) == static_cast<ssize_t>(rest.size());
    if (out >= 0) ok = ::close(out) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), inbox.path.c_str()) == 0;
    if (!ok) {
      state.SkipWithError("the bare rewrite failed");
      break;
    }
  }
  if (inbox.OnDisk() != inbox.rest) state.SkipWithError("the bare rewrite left the wrong rest");
  state.SetBytesProcessed(micro::Bytes(state.iterations(), inbox.bytes.size()));
  micro::Baseline(state, "the same read, end-line scan, rewrite and rename in bare system calls");
}

// Files of 10, 100 and 1,000 messages in a directory of the game's own files, and 100 messages
// among the message files of 150 other players.
void InboxSizes(benchmark::internal::Benchmark* b) {
  b->Args({10, 0})->Args({100, 0})->Args({1000, 0})->Args({100, 150});
}
BENCHMARK(BM_InboxRemoval)->Apply(InboxSizes);
BENCHMARK(BM_InboxRemoval_Baseline)->Apply(InboxSizes);

}  // namespace
}  // namespace keldo
