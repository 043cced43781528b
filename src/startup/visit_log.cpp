/*
 * Turns the facts about a visit into one line of key=value pairs for the sysop's log, and measures
 * the time between two moments. Text from game files is first made plain UTF-8 by LogText, then
 * put into value form by LogValue or QuotedLogValue. A fact without a value becomes the bare word
 * unknown.
 */
#include "startup/visit_log.h"

#include <cstdio>

#include "base/text.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/sysop_log.h"

namespace keldo {
namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysOf(const Date& date) {
  // Years are counted from March, so a leap day is the last day of its year and January and
  // February belong to the year before.
  int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  // Division rounds towards zero, so negative years are shifted first: year -1 gives era -1 and
  // year_of_era 399.
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t year_of_era = y - era * 400;
  int64_t month = date.month + (date.month > 2 ? -3 : 9);
  // The fraction gives the days before the month, with March as 0: April (1) gives 31, May (2)
  // gives 61.
  int64_t day_of_year = (153 * month + 2) / 5 + date.day - 1;
  int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // For 1970-01-01 era 4 gives 584388 days and day_of_era is 135080, together 719468, so the
  // result is 0.
  return era * 146097 + day_of_era - 719468;
}

// Text from a game file for the log: colour codes and control bytes out, code page 437 as
// UTF-8, and no double quote, which would end the value.
std::string LogText(std::string_view text) {
  std::string utf8;
  for (char c : StripCodes(ShownText(text))) {
    // Where char is signed, a byte from 0x80 up would be negative and pass the test for ASCII
    // below.
    auto byte = static_cast<uint8_t>(c);
    if (c == '"') {
      utf8 += '\'';
    } else if (byte < 0x80) {
      utf8 += c;
    } else {
      utf8 += Utf8Encode(Cp437ToUnicode(byte));
    }
  }
  return utf8;
}

std::string Quoted(std::string_view text) {
  return QuotedLogValue(LogText(text));
}

std::string HowItEnded(const ModuleEnd& end) {
  if (end.run_time_error) {
    char head[64];
    std::snprintf(head, sizeof head, "run-time error %d at %04X:%04X", end.code,
                  static_cast<unsigned>(end.where.segment),
                  static_cast<unsigned>(end.where.offset));
    return end.cause.empty() ? std::string(head) : head + (": " + end.cause);
  }
  if (!end.cause.empty()) return end.cause;
  return end.code == 0 ? "quit" : "exit code " + std::to_string(end.code);
}

}  // namespace

int64_t SecondsBetween(const Date& start_date, const TimeOfDay& start, const Date& end_date,
                       const TimeOfDay& end) {
  // The day difference carries the count over midnight: 23:59:50 to 00:00:10 is 86400 + 10 - 86390
  // = 20.
  return (DaysOf(end_date) - DaysOf(start_date)) * kSecondsPerDay + SecondOfDay(end) -
         SecondOfDay(start);
}

std::string VisitLogLine(const VisitLogFacts& facts) {
  char start[40];
  std::snprintf(start, sizeof start, "%04d-%02d-%02d %02d:%02d:%02d", facts.StartDate.year,
                facts.StartDate.month, facts.StartDate.day, facts.StartTime.hour,
                facts.StartTime.minute, facts.StartTime.second);
  // A clock set back during the visit can make the length negative; it is logged as 0:00:00.
  int64_t length = facts.LengthSeconds < 0 ? 0 : facts.LengthSeconds;
  char length_text[32];
  std::snprintf(length_text, sizeof length_text, "%lld:%02d:%02d",
                static_cast<long long>(length / 3600), static_cast<int>(length / 60 % 60),
                static_cast<int>(length % 60));
  std::string line =
      "node=" + (facts.Node ? LogValue(LogText(*facts.Node)) : std::string("unknown"));
  line += " player=" + (facts.Player ? std::to_string(*facts.Player) : std::string("unknown"));
  line += " alias=" + (facts.Alias ? Quoted(*facts.Alias) : std::string("unknown"));
  line += " start=\"" + std::string(start) + "\"";
  line += " length=" + std::string(length_text);
  line += " end=" + Quoted(HowItEnded(facts.End));
  line += " exit=" + std::to_string(facts.End.code);
  return line;
}

}  // namespace keldo
