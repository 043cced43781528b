// ShowScreen sending the alley picture to a caller on a memory link, beside reading the same file
// and sending its bytes to the same link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "door/screen_file.h"
#include "micro.h"
#include "support/door_fixture.h"
#include "support/pictures.h"

namespace keldo {
namespace {

using testing::DoorFixture;
using testing::ScriptedLink;

constexpr const char* kPicture = "ALLEY.Ans";

// A door with a caller on a memory link, in a data directory holding the project's pictures and
// `others` other players' message files.
struct PictureDoor {
  explicit PictureDoor(int64_t others) : link(fixture.Remote()) {
    testing::WritePictures(fixture.dir.path());
    micro::AddOtherPlayersFiles(fixture.dir.path(), static_cast<int>(others));
    picture = fixture.file(kPicture).string();
    struct stat st;
    bytes = ::stat(picture.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
  }
  DoorFixture fixture;
  ScriptedLink& link;
  std::string picture;
  size_t bytes = 0;
};

void BM_ShowScreen(benchmark::State& state) {
  PictureDoor door(state.range(0));
  ShowScreen(door.fixture.door, "ALLEY");
  if (door.link.sent_.size() < door.bytes / 2) {
    state.SkipWithError("ShowScreen sent less than half the picture");
    return;
  }
  for (auto _ : state) {
    door.link.sent_.clear();
    ShowScreen(door.fixture.door, "ALLEY");
    benchmark::DoNotOptimize(door.link.sent_.data());
  }
  state.SetBytesProcessed(micro::Bytes(state.iterations(), door.bytes));
  micro::Figure(state, "ShowScreen",
                "ALLEY.Ans (" + std::to_string(door.bytes) +
                    " bytes) under its lock, to a caller on a memory link and the local screen, " +
                    micro::DirectoryText(state.range(0)));
}
BENCHMARK(BM_ShowScreen)->Arg(0)->Arg(150);

void BM_ShowScreen_Baseline(benchmark::State& state) {
  PictureDoor door(state.range(0));
  Link& sink = *door.fixture.door.link();
  std::string buffer(door.bytes, '\0');
  for (auto _ : state) {
    door.link.sent_.clear();
    int fd = ::open(door.picture.c_str(), O_RDONLY | O_CLOEXEC);
    ssize_t got = fd < 0 ? -1 : ::read(fd, buffer.data(), buffer.size());
    if (fd >= 0) ::close(fd);
    if (got != static_cast<ssize_t>(buffer.size())) {
      state.SkipWithError("the picture could not be read");
      break;
    }
    sink.Send(buffer);
    benchmark::DoNotOptimize(door.link.sent_.data());
  }
  state.SetBytesProcessed(micro::Bytes(state.iterations(), door.bytes));
  micro::Baseline(state, "open, read and close the same file, its bytes sent to the same link");
}
BENCHMARK(BM_ShowScreen_Baseline)->Arg(0)->Arg(150);

}  // namespace
}  // namespace keldo
