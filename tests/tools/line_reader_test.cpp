// The lines of a file read a piece at a time, with a bound on each line and on the file.
#include "line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/game_files.h"
#include "support/session.h"

namespace keldo {
namespace {

using Step = admin::LineReader::Step;

// In each case of the table stop_number is one more than the number of lines given: the line being
// looked for when the reader stopped.
struct LinesCase {
  std::string name;
  std::string file;
  // Counted without the line end: at a limit of 8, "12345678\n" passes and "123456789\n" stops the
  // reader.
  size_t line_limit;
  // Counted in bytes, line ends included: "ab\ncd\n" just fits 6. One byte more gives kTooLarge
  // before the first line is handed out, not after the lines that would fit.
  int64_t file_limit;
  std::vector<std::string> lines;  // given before the reader stops
  Step stop;
  int64_t stop_number;  // the line number when it stops
};

class LineReaderTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LineReaderTest, GivesTheLinesThenStops) {
  const LinesCase& c = GetParam();
  testing::TempDir dir;
  testing::WriteFile(dir.path() / "f", c.file);
  std::optional<File> file = File::Open(DataDir(dir.path()), "f", OpenMode::kRead);
  ASSERT_TRUE(file.has_value());
  admin::LineReader reader(*file, c.line_limit, c.file_limit);
  std::vector<std::string> lines;
  std::string line;
  Step step;
  while ((step = reader.Next(line)) == Step::kLine) lines.push_back(line);
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(step, c.stop);
  EXPECT_EQ(reader.number(), c.stop_number);
  // A further call must repeat the stop. After kTooLong the reader may not go on to the "x" that
  // follows the long line.
  EXPECT_EQ(reader.Next(line), c.stop) << "it stays stopped";
}

// The long cases are built from the reader's own piece size, so they still meet its edges if that
// size changes. In LinesAcrossPieces, kPiece - 1 letters and their line end fill the first piece
// exactly, and the 2 * kPiece + 5 letters after them reach into a third further piece.
constexpr size_t kPiece = admin::LineReader::kPiece;

INSTANTIATE_TEST_SUITE_P(
    LineReader, LineReaderTest,
    ::testing::Values(
        LinesCase{"Empty", "", 8, 100, {}, Step::kEnd, 1},
        LinesCase{"LinesAndAnEmptyOne", "ab\n\ncd\n", 8, 100, {"ab", "", "cd"}, Step::kEnd, 4},
        LinesCase{"ALastLineWithoutItsEnd", "ab\ncd", 8, 100, {"ab", "cd"}, Step::kEnd, 3},
        LinesCase{"CrIsKept", "ab\r\n", 8, 100, {"ab\r"}, Step::kEnd, 2},
        LinesCase{"ALineOfTheLimit", "12345678\nx\n", 8, 100, {"12345678", "x"}, Step::kEnd, 3},
        LinesCase{"ALineOverTheLimit", "ab\n123456789\nx\n", 8, 100, {"ab"}, Step::kTooLong, 2},
        LinesCase{"ALastLineOverTheLimit", "ab\n123456789", 8, 100, {"ab"}, Step::kTooLong, 2},
        LinesCase{"AFileOfTheLimit", "ab\ncd\n", 8, 6, {"ab", "cd"}, Step::kEnd, 3},
        LinesCase{"AFileOverTheLimit", "ab\ncd\ne", 8, 6, {}, Step::kTooLarge, 1},
        // Lines longer than a piece, and a line end at a piece's last byte.
        LinesCase{"LinesAcrossPieces",
                  std::string(kPiece - 1, 'a') + "\n" + std::string(2 * kPiece + 5, 'b') + "\nc",
                  3 * kPiece,
                  int64_t{10} * kPiece,
                  {std::string(kPiece - 1, 'a'), std::string(2 * kPiece + 5, 'b'), "c"},
                  Step::kEnd,
                  4},
        LinesCase{"ALineOverTheLimitAcrossPieces",
                  "x\n" + std::string(5 * kPiece, 'b') + "\n",
                  kPiece,
                  int64_t{10} * kPiece,
                  {"x"},
                  Step::kTooLong,
                  2}),
    testing::CaseName<LinesCase>);

}  // namespace
}  // namespace keldo
