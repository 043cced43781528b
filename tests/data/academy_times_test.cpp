// The academy files: Highs.dat (the records, created when missing) and zpa.dat (own times).
#include "data/academy_times.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/academy_files.h"
#include "support/door_fixture.h"
#include "support/game_files.h"

namespace keldo {
namespace {

using testing::ReadFile;
using testing::WriteFile;

struct Expected {
  std::string holder;
  int16_t time;
};

// The trace puts the event number into each failure message. The checks do not stop at the first
// difference, so one run shows what is wrong in all the events.
void ExpectTimes(const std::array<BestTime, kAcademyEvents>& got,
                 const std::array<Expected, kAcademyEvents>& want) {
  for (size_t event = 0; event < kAcademyEvents; ++event) {
    SCOPED_TRACE(event);
    EXPECT_EQ(got[event].Holder, want[event].holder);
    EXPECT_EQ(got[event].Time, want[event].time);
  }
}

// Lines alternate between a name and its time. A number must end at a blank or at the end of its
// line, so "7000  sec" gives 7000 but "12x" gives 0. A time that does not fit 16 bits also gives
// 0: 32768 must not wrap to -32768. Lines that are missing read as an empty name and a time of 0.
TEST(AcademyTimesTest, HighsDatLinesGiveNamesOfTwentyAndSixteenBitTimes) {
  struct Case {
    const char* name;
    std::string text;
    std::array<Expected, kAcademyEvents> want;
  };
  const Case cases[] = {
      {"as the academy writes it",
       "Ann\r\n2345\r\n`4Bob\r\n7123\r\nCy\r\n1234\r\n",
       {{{"Ann", 2345}, {"`4Bob", 7123}, {"Cy", 1234}}}},
      {"line feeds only, then Ctrl-Z",
       "Ann\n2345\nBob\n7123\nCy\n1234\n\x1a junk",
       {{{"Ann", 2345}, {"Bob", 7123}, {"Cy", 1234}}}},
      {"a name of 25 is read as 20",
       "abcdefghijklmnopqrstuvwxy\r\n1\r\n\r\n2\r\n\r\n3\r\n",
       {{{"abcdefghijklmnopqrst", 1}, {"", 2}, {"", 3}}}},
      {"blanks before a time, anything after it",
       "A\r\n   7722\r\nB\r\n7000  sec\r\nC\r\n\t9\r\n",
       {{{"A", 7722}, {"B", 7000}, {"C", 9}}}},
      {"no number counts as 0",
       "A\r\nfast\r\nB\r\n\r\nC\r\n12x\r\n",
       {{{"A", 0}, {"B", 0}, {"C", 0}}}},
      {"16 bits or 0",
       "A\r\n-32768\r\nB\r\n32767\r\nC\r\n32768\r\n",
       {{{"A", -32768}, {"B", 32767}, {"C", 0}}}},
      {"lines missing at the end", "Ann\r\n2345\r\nBob", {{{"Ann", 2345}, {"Bob", 0}, {"", 0}}}},
      {"empty", "", {{{"", 0}, {"", 0}, {"", 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectTimes(ParseBestTimes(c.text), c.want);
  }
}

TEST(AcademyTimesTest, ATruncatedHighsDatGivesPartsOfItsLinesAndNothingElse) {
  testing::DoorFixture f;
  const std::string full = "Ann\r\n2345\r\nBob\r\n7123\r\nCy\r\n1234\r\n";
  const std::array<Expected, kAcademyEvents> whole = {{{"Ann", 2345}, {"Bob", 7123}, {"Cy", 1234}}};
  // Length 0 is part of the loop: an empty file counts as present, so it must stay empty and not
  // be filled with the starting records as a missing one is.
  for (size_t length = 0; length <= full.size(); ++length) {
    SCOPED_TRACE(length);
    WriteFile(f.file("Highs.dat"), full.substr(0, length));
    auto got = LoadBestTimes(f.door, "Harry");
    for (size_t event = 0; event < kAcademyEvents; ++event) {
      EXPECT_TRUE(whole[event].holder.starts_with(got[event].Holder));
      std::string digits = std::to_string(whole[event].time);
      // A cut inside a number leaves its first digits. The first 7 bytes are "Ann", CR LF and
      // "23", which read as 23, the beginning of 2345. A time that is cut off completely reads as
      // 0, which is no beginning of 2345 and so needs the first half of the condition.
      EXPECT_TRUE(got[event].Time == 0 || digits.starts_with(std::to_string(got[event].Time)));
    }
    EXPECT_EQ(ReadFile(f.file("Highs.dat")), full.substr(0, length)) << "read, never rewritten";
  }
  ExpectTimes(LoadBestTimes(f.door, "Harry"), whole);
  EXPECT_FALSE(std::filesystem::exists(f.file("HIGHS.DAX"))) << "the lock is given back";
}

TEST(AcademyTimesTest, AMissingHighsDatIsCreatedWithThePlayerHoldingEveryRecord) {
  testing::DoorFixture f;
  auto got = LoadBestTimes(f.door, "`!Harry");
  // Each event has its own starting time, and the colour code stays part of the holder's name both
  // in the result and in the file.
  ExpectTimes(got, {{{"`!Harry", 7722}, {"`!Harry", 7000}, {"`!Harry", 9999}}});
  EXPECT_EQ(ReadFile(f.file("Highs.dat")),
            "`!Harry\r\n7722\r\n`!Harry\r\n7000\r\n`!Harry\r\n9999\r\n");
  EXPECT_FALSE(std::filesystem::exists(f.file("HIGHS.DAX")));
}

// Two nodes start together: the other one holds the lock and writes the file while this one
// waits for it.  This node then reads that file and leaves it as it is.
TEST(AcademyTimesTest, AHighsDatAnotherNodeCreatesMeanwhileIsReadNotEmptied) {
  testing::DoorFixture f;
  const std::string theirs = "Rita\r\n1111\r\nRita\r\n2222\r\nRita\r\n3333\r\n";
  // The other node's lock is in place before the call while Highs.dat is still missing, so this
  // node has to wait at its first try.
  WriteFile(f.file("HIGHS.DAX"), "");
  int waits = 0;
  f.platform.fake_clock().on_advance = [&](int64_t) {
    // The callback runs as the fake clock advances, which happens while this node waits. The third
    // wait writes the file first and removes the lock second, so the lock is never free while the
    // file is missing.
    if (++waits == 3) {
      WriteFile(f.file("Highs.dat"), theirs);
      std::filesystem::remove(f.file("HIGHS.DAX"));
    }
  };
  auto got = LoadBestTimes(f.door, "Harry");
  EXPECT_GE(waits, 3) << "this node waited for the lock";
  ExpectTimes(got, {{{"Rita", 1111}, {"Rita", 2222}, {"Rita", 3333}}});
  // A node that found the file missing before its wait, and did not look again once it held the
  // lock, would put Harry's records over these.
  EXPECT_EQ(ReadFile(f.file("Highs.dat")), theirs);
}

TEST(AcademyTimesTest, OwnTimesComeFromThePlayersWholeRecordOfZpaDat) {
  testing::DoorFixture f;
  // Three records of 35 bytes each. Player 1 is the second of them and needs bytes 35 to 69, hence
  // the limit of 70 below. With 69 bytes the answer is three zeros, not the times that happen to
  // be complete.
  const std::string bytes = testing::AcademyFileBytes({{1, 2, 3}, {4, 5, 6}, {2345, -7, 32767}});
  for (size_t length = 0; length <= bytes.size(); ++length) {
    SCOPED_TRACE(length);
    WriteFile(f.file("zpa.dat"), bytes.substr(0, length));
    using Times = std::array<int16_t, kAcademyEvents>;
    const Times none{0, 0, 0};
    const Times third{2345, -7, 32767};
    const Times second{4, 5, 6};
    EXPECT_EQ(LoadAcademyTimes(f.door, 2), length == bytes.size() ? third : none);
    EXPECT_EQ(LoadAcademyTimes(f.door, 1), length >= 70 ? second : none);
    // An index below 0 gives zeros at every length and does not end the module.
    EXPECT_EQ(LoadAcademyTimes(f.door, -1), (Times{0, 0, 0}));
  }
  EXPECT_FALSE(std::filesystem::exists(f.file("ZPA.DAX")));
}

TEST(AcademyTimesTest, AZpaDatOfMoreThan255RecordsIsReadToItsEnd) {
  testing::DoorFixture f;
  // Every other record holds nines, so landing on a wrong one shows. An index kept in a single
  // byte would turn 299 into 299 - 256 = 43 and read nines. Index 300 lies just past the last
  // record and gives zeros.
  std::vector<testing::OwnTimes> players(300, {9, 9, 9});
  players[255] = {1255, 2255, 3255};
  players[299] = {1299, 2299, 3299};
  testing::WriteAcademyFile(f.file("zpa.dat"), players);
  using Times = std::array<int16_t, kAcademyEvents>;
  EXPECT_EQ(LoadAcademyTimes(f.door, 255), (Times{1255, 2255, 3255}));
  EXPECT_EQ(LoadAcademyTimes(f.door, 299), (Times{1299, 2299, 3299}));
  EXPECT_EQ(LoadAcademyTimes(f.door, 300), (Times{0, 0, 0}));
}

}  // namespace
}  // namespace keldo
