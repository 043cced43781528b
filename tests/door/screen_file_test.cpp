/*
 * Checks which bytes ShowScreen makes of a picture file. Each test writes a small file into the
 * game directory, shows it by its name without the extension, and compares what the caller's link
 * recorded; some also look at the local screen. The link collects bytes until a test clears it, so
 * tests that show several pictures empty it in between.
 */
#include "door/screen_file.h"

#include <gtest/gtest.h>

#include "support/door_fixture.h"
#include "support/game_files.h"

namespace keldo {
namespace {

using testing::DoorFixture;
using testing::WriteFile;

class ScreenFileTest : public ::testing::Test, public DoorFixture {
 protected:
  void SetUp() override { link_ = &Remote(); }
  const std::string& Sent() const { return link_->sent_; }
  testing::ScriptedLink* link_ = nullptr;
};

TEST_F(ScreenFileTest, SendsTheLinesWithoutTheirEndsAfterClearing) {
  WriteFile(file("alley.ans"), "\x1b[1;1Hone\r\n\r\n\x1b[3;1Hthree\r\n");
  ShowScreen(door, "Alley");
  // The empty second line leaves no bytes behind: line ends are dropped, and the picture places
  // its text by its own cursor sequences. The single CR LF is the closing one, after the switch to
  // colour 0.
  EXPECT_EQ(Sent(), "\x1b[2J\x1b[1;1Hone\x1b[3;1Hthree\x1b[30m\r\n");
  EXPECT_EQ(screen().RowText(1).substr(0, 3), "one");
  EXPECT_EQ(screen().RowText(3).substr(0, 5), "three");
  EXPECT_EQ(screen().row(), 4) << "the next text starts on a new line";
  EXPECT_EQ(door.output().CurrentColor, 0);
  EXPECT_FALSE(door.output().AnsiLocal);
}

TEST_F(ScreenFileTest, TheAtmAndTheFirstPickerBoxAreDrawnOverTheScreen) {
  for (const char* name : {"ATM0", "BOX15", "BOX14", "ALLEY"}) {
    link_->sent_.clear();
    WriteFile(file(std::string(name) + ".Ans"), "x");
    ShowScreen(door, name);
    bool clears = Sent().starts_with("\x1b[2J");
    EXPECT_EQ(clears, std::string(name) == "BOX14" || std::string(name) == "ALLEY") << name;
  }
}

TEST_F(ScreenFileTest, LinesAreCutAt112CharactersAndTextEndsAtCtrlZ) {
  std::string long_line(150, 'a');
  // 100 a's, then 50 b's: the cut at 112 keeps 12 b's, and the other 38 are dropped, not carried
  // to the next line.
  long_line.replace(100, 50, std::string(50, 'b'));
  // The literal is split after \x1a because the d and e that follow are hex digits and would be
  // read into the escape.
  WriteFile(file("ALLEY.Ans"), long_line +
                                   "\r\nlast\x1a"
                                   "description record\r\nnot shown");
  ShowScreen(door, "ALLEY");
  EXPECT_EQ(Sent(), "\x1b[2J" + long_line.substr(0, 112) + "last\x1b[30m\r\n");
}

TEST_F(ScreenFileTest, AnEmptyFileIsOneEmptyLineAndAt40LinesThePictureEnds) {
  WriteFile(file("ALLEY.Ans"), "");
  ShowScreen(door, "ALLEY");
  EXPECT_EQ(Sent(), "\x1b[2J\x1b[30m\r\n");
  std::string many;
  for (int i = 1; i <= 45; ++i) many += std::to_string(i % 10) + "\n";
  WriteFile(file("ALLEY.Ans"), many);
  link_->sent_.clear();
  ShowScreen(door, "ALLEY");
  EXPECT_EQ(Sent(), "\x1b[2J1234567890123456789012345678901234567890\r\n")
      << "colour 0 is current already: no sequence";
}

TEST_F(ScreenFileTest, BinaryJunkIsSentAsItIs) {
  std::string junk;
  for (int i = 0; i < 256; ++i) {
    // These three end a line or the text, so they are left out. The 112 bytes that get through are
    // the values 0 to 114 without them, NUL and ESC included.
    if (i != '\n' && i != '\r' && i != 0x1a) junk.push_back(static_cast<char>(i));
  }
  WriteFile(file("ALLEY.Ans"), junk + junk);
  ShowScreen(door, "ALLEY");
  EXPECT_EQ(Sent(), "\x1b[2J" + (junk + junk).substr(0, 112) + "\x1b[30m\r\n");
}

// The local screen names the file; the caller, who has no local screen on a BBS, is told in one
// line he can read (the last picture left the text black) that the door ended on an error, and
// nothing of the cause.
TEST_F(ScreenFileTest, AMissingPictureEndsTheModule) {
  WriteFile(file("ALLEY.Ans"), "x");
  ShowScreen(door, "ALLEY");
  link_->sent_.clear();
  ModuleEnd end = EndOf([&] { ShowScreen(door, "ATM0"); });
  EXPECT_EQ(end.code, 0);
  EXPECT_NE(screen().Text().find("ATM0.Ans Does Not Exist!"), std::string::npos);
  EXPECT_EQ(Sent(), "\x1b[0m\r\nThe door ended on an error; the sysop has been told.\r\n");
  EXPECT_EQ(screen().Text().find("the sysop has been told"), std::string::npos);
}

}  // namespace
}  // namespace keldo
