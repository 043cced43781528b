/*
 * Records what the door sends to its caller by putting a wrapper into the door's link slot: the
 * door keeps using a Link, while the bytes sent also go to a SessionRecorder the door owns.
 * StartRecording comes first, once the link exists; OpenRecording later supplies the file's
 * folder, limits and title; CloseRecording ends it. The recorder slot is the shared switch: while
 * it is null, the last two do nothing.
 */
#include "door/recording_link.h"

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/text.h"
#include "door/door.h"
#include "door/door_output.h"
#include "door/door_state.h"
#include "platform/recording_dir.h"
#include "recording/asciicast.h"
#include "recording/session_recorder.h"

namespace keldo {
namespace {

constexpr int64_t kBytesPerMegabyte = int64_t{1024} * 1024;

// The caller's link with the recorder beside it: every call goes on to the link, the bytes sent
// are also recorded, and each flush of the line closes an event.
class RecordingLink : public Link {
 public:
  RecordingLink(Door& door, std::unique_ptr<Link> line, SessionRecorder& recorder)
      : door_(door), line_(std::move(line)), recorder_(recorder) {}

  bool Carrier() override { return line_->Carrier(); }
  void Send(std::string_view bytes) override {
    line_->Send(bytes);
    recorder_.Add(bytes);
  }
  bool ByteAvailable() override { return line_->ByteAvailable(); }
  uint8_t Receive() override { return line_->Receive(); }
  void Purge() override {
    Record();
    line_->Purge();
  }
  void Flush() override {
    line_->Flush();
    Record();
  }
  void Drain() override {
    line_->Drain();
    Record();
  }
  void Close() override {
    line_->Close();
    Record();
  }
  int input_fd() const override { return line_->input_fd(); }

 private:
  // Closes the event; a failure (now or at the file's opening) is said here, at a wait, where
  // the sysop sees it on the screen just drawn.
  void Record() {
    recorder_.Flush();
    if (std::optional<std::string> why = recorder_.TakeFailure()) WriteLocalLine(door_, *why);
  }

  Door& door_;
  std::unique_ptr<Link> line_;
  SessionRecorder& recorder_;
};

// Takes date and time as local time: tm counts years from 1900 and months from 0, so March 2024
// goes in as 124 and 2. The -1 leaves it to mktime whether daylight saving applies.
int64_t SecondsSince1970(const Date& date, const TimeOfDay& time) {
  std::tm local{};
  local.tm_year = date.year - 1900;
  local.tm_mon = date.month - 1;
  local.tm_mday = date.day;
  local.tm_hour = time.hour;
  local.tm_min = time.minute;
  local.tm_sec = time.second;
  local.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&local));
}

}  // namespace

void StartRecording(Door& door) {
  std::unique_ptr<Link>& link = LinkSlotOf(door);
  if (door.config().RecordDir.empty() || !link) return;
  std::unique_ptr<SessionRecorder>& recorder = RecorderSlotOf(door);
  // The recorder is made before the wrapper, which keeps only a reference to it, so it must stay
  // in its slot as long as the wrapper is in use.
  recorder = std::make_unique<SessionRecorder>(door.clock, door.time().SessionStart);
  link = std::make_unique<RecordingLink>(door, std::move(link), *recorder);
}

void OpenRecording(Door& door) {
  SessionRecorder* recorder = RecorderSlotOf(door).get();
  if (recorder == nullptr) return;
  const DoorConfig& config = door.config();
  RecordingLimits limits;
  limits.keep_files = config.RecordKeep;
  // Widened to 64 bits before multiplying: 2048 megabytes are 2147483648 bytes, one more than a
  // 32-bit int holds.
  limits.max_bytes = int64_t{config.RecordMax} * kBytesPerMegabyte;
  RecordingSubject subject;
  subject.date = door.clock.Today();
  subject.time = door.clock.Now();
  subject.node = door.time().NodeNumber;
  // Without a user the player is 0; a user that knows no number gives -1 by default.
  subject.player = door.User() ? door.User()->PlayerNumber() : 0;
  subject.timestamp = SecondsSince1970(subject.date, subject.time);
  std::string title = door.setup().Title + ", node " + std::to_string(subject.node) + ", player " +
                      std::to_string(subject.player);
  if (door.User()) title += " (" + StripCodes(ShownText(door.User()->PromptAlias())) + ")";
  subject.title = CastText(title);
  RecordingDir dir(door.files.path() / config.RecordDir, door.files.faults());
  recorder->Open(dir, limits, subject);
}

void CloseRecording(Door& door) {
  SessionRecorder* recorder = RecorderSlotOf(door).get();
  if (recorder == nullptr) return;
  recorder->Flush();
  if (std::optional<std::string> why = recorder->TakeFailure()) WriteLocalLine(door, *why);
  recorder->Close();
}

}  // namespace keldo
