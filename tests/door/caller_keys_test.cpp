/*
 * Feeds a caller's bytes to CallerKeys one at a time and spells out the keys it hands back, with
 * the arrows as "<up>" and "<down>". A '|' in the input calls GapPassed, which settles whether an
 * escape was a key of its own or the start of a sequence that never finished. The table covers
 * plain bytes, arrows, swallowed keys and broken sequences, and a last test follows Waiting
 * through one sequence.
 */
#include "door/caller_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"

namespace keldo {
namespace {

using testing::CaseName;

// What the decoder gives for `bytes`, a '|' standing for the gap after the bytes before it.
std::string Decoded(std::string_view bytes) {
  CallerKeys keys;
  std::string out;
  auto drain = [&] {
    // A loop and not a single test, because one byte can release two keys: in "\x1bq" the q
    // settles the escape, and both come out.
    while (keys.HasKey()) {
      CallerKey key = keys.TakeKey();
      switch (key.kind) {
        case CallerKey::Kind::kKey:
          out += static_cast<char>(key.key);
          break;
        case CallerKey::Kind::kUp:
          out += "<up>";
          break;
        case CallerKey::Kind::kDown:
          out += "<down>";
          break;
      }
    }
  };
  for (char c : bytes) {
    // The '|' is never fed to the decoder, so the table cannot test it as a key.
    if (c == '|') {
      keys.GapPassed();
    } else {
      // The cast keeps a byte such as 0x80 from turning negative where char is signed.
      keys.Feed(static_cast<uint8_t>(c));
    }
    drain();
  }
  return out;
}

struct DecodeCase {
  std::string name;
  std::string bytes;
  std::string keys;
};

class CallerKeysTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(CallerKeysTest, Decodes) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(Decoded(c.bytes), c.keys);
}

INSTANTIATE_TEST_SUITE_P(Keys, CallerKeysTest,
                         ::testing::ValuesIn(std::vector<DecodeCase>{
                             {"PlainBytes", "Ab1 \r\x08", "Ab1 \r\x08"},
                             {"HighBytes", "\x80\xff", "\x80\xff"},
                             {"DelIsBackspace",
                              "12\x7f"
                              "3",
                              "12\x08"
                              "3"},
                             {"CsiUpDown", "\x1b[A\x1b[B", "<up><down>"},
                             {"Ss3UpDown", "\x1bOA\x1bOB", "<up><down>"},
                             {"UpWithModifiers", "\x1b[1;5A", "<up>"},
                             {"RightLeftHomeEndSwallowed", "\x1b[C\x1b[D\x1b[H\x1b[F\x1bOH\x1bOF",
                              ""},
                             {"FunctionKeysSwallowed", "\x1bOP\x1b[15~\x1b[18~\x1b[24~", ""},
                             {"EditingKeysSwallowed", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", ""},
                             {"KeysAroundASequence", "a\x1b[18~b", "ab"},
                             {"LoneEscAfterTheGap", "\x1b|", "\x1b"},
                             {"EscTwice", "\x1b\x1b|", "\x1b\x1b"},
                             {"EscThenALetter", "\x1bq", "\x1bq"},
                             {"EscThenEnter", "\x1b\r", "\x1b\r"},
                             {"UnfinishedSequenceDropped", "\x1b[1;|x", "x"},
                             {"SequenceCutByEnter", "\x1b[12\r", "\r"},
                             {"SequenceCutByEsc", "\x1b[\x1b[A", "<up>"},
                             {"LongParameters", "\x1b[" + std::string(500, '9') + "~z", "z"},
                             {"NothingWaitsAfterAKey", "a|", "a"},
                         }),
                         CaseName<DecodeCase>);

TEST(CallerKeysWaitingTest, OnlyAnEscOrAnUnfinishedSequenceWaits) {
  CallerKeys keys;
  keys.Feed('a');
  EXPECT_FALSE(keys.Waiting());
  keys.Feed(0x1b);
  EXPECT_TRUE(keys.Waiting());
  keys.Feed('[');
  EXPECT_TRUE(keys.Waiting());
  // 'A' completes the up arrow. Waiting is false although no key has been taken yet, so it tells
  // of undecided bytes and not of keys ready to fetch.
  keys.Feed('A');
  EXPECT_FALSE(keys.Waiting());
}

}  // namespace
}  // namespace keldo
