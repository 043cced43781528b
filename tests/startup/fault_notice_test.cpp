// A visit that ends on an error tells its caller so in one plain line, never the cause, while
// the sysop's log, the local screen and KELDO.ERR keep what they had; every other end sends the
// caller nothing new.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/case_name.h"
#include "support/game_files.h"
#include "support/session.h"

namespace keldo {

// Each case sets up one way for a visit to end, runs it with a caller on the line, then checks the
// exit code, the caller's bytes, the log and the local screen of that session. An expected code of
// 0 does not mean no error: a missing picture exits with 0 and still brings the notice.
struct FaultNoticeCase {
  std::string name;
  std::function<void(testing::Session&)> prepare;
  int code;
  bool told;
  std::string cause;  // in the sysop's line, never in the caller's bytes
};

namespace {

using testing::Session;
using testing::WriteFile;

constexpr std::string_view kNotice = "The door ended on an error; the sysop has been told.";

class FaultNoticeTest : public ::testing::TestWithParam<FaultNoticeCase> {};

TEST_P(FaultNoticeTest, TheCallerIsToldOnceAndOnlyOnAnError) {
  const FaultNoticeCase& c = GetParam();
  Session s;
  testing::WriteMinimalGame(s.dir(), "STATUS ON\r\n");  // a caller on the line
  // Runs after the game is written, because cases remove or overwrite its files, and before the
  // visit that meets the change.
  c.prepare(s);
  EXPECT_EQ(s.Run(Session::NormalParams()), c.code);
  const std::string& bytes = s.received();
  size_t at = bytes.find(kNotice);
  EXPECT_EQ(at != std::string::npos, c.told) << bytes;
  if (c.told) {
    // Searching from at + 1 skips the first match, so any hit is a second notice.
    EXPECT_EQ(bytes.find(kNotice, at + 1), std::string::npos) << "told twice";
    EXPECT_TRUE(bytes.ends_with(std::string(kNotice) + "\r\n")) << "the last the caller gets";
  }
  // Stops the test here on an empty log, since the next check indexes entry 0.
  ASSERT_EQ(s.platform().logged().size(), 1u);
  EXPECT_NE(s.platform().logged()[0].line.find(c.cause), std::string::npos)
      << s.platform().logged()[0].line;
  EXPECT_EQ(bytes.find(c.cause), std::string::npos);
  // The search is case-sensitive, so a cause holding "does not exist" would not catch this
  // capitalised form.
  EXPECT_EQ(bytes.find("Does Not Exist"), std::string::npos);
  EXPECT_EQ(bytes.find("Errorlevel"), std::string::npos);
  EXPECT_EQ(s.ScreenText().find(kNotice), std::string::npos) << "the caller's line only";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, FaultNoticeTest,
    ::testing::Values(
        FaultNoticeCase{"MissingAlleyPicture",
                        [](Session& s) { std::filesystem::remove(s.file("ALLEY.Ans")); }, 0, true,
                        "ALLEY.Ans does not exist"},
        FaultNoticeCase{"MissingAtmPicture",
                        [](Session& s) {
                          std::filesystem::remove(s.file("ATM0.Ans"));
                          s.CallerTypes("A");
                        },
                        0, true, "ATM0.Ans does not exist"},
        FaultNoticeCase{"PictureThatCannotBeOpened",
                        [](Session& s) {
                          // The file must go first, since create_directory does not replace one.
                          // The directory then keeps the name present but unreadable as a picture,
                          // giving code 11 instead of the missing file's 0.
                          std::filesystem::remove(s.file("ALLEY.Ans"));
                          std::filesystem::create_directory(s.file("ALLEY.Ans"));
                        },
                        11, true, "ALLEY.Ans: not a regular file"},
        FaultNoticeCase{"RunTimeError",
                        [](Session& s) { WriteFile(s.file("ZRMAINT.DAT"), std::string(100, 'z')); },
                        100, true, "ZRMaint.Dat is shorter than its record"},
        FaultNoticeCase{"Quit", [](Session& s) { s.CallerTypes("Q"); }, 0, false, "\"quit\""},
        FaultNoticeCase{"HangUp", [](Session&) {}, 0, false, "\"hang-up\""}),
    testing::CaseName<FaultNoticeCase>);

}  // namespace
}  // namespace keldo
