#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keldo {

/// The asciicast v2 format of session recordings: a header line (a JSON object), then one line
/// per piece of output, `[seconds, "o", "text"]`, the text UTF-8.  asciinema plays it; so does
/// `keldo-admin replay`.

struct CastHeader {
  int width = 80;
  int height = 25;
  int64_t timestamp = 0;  // the start, seconds since 1970 (UTC)
  std::string title;      // UTF-8
  std::string term;       // the TERM of the env object
};

/// The header line, with its line end.
std::string CastHeaderLine(const CastHeader& header);

/// `cp437` as the recording's text: bytes 128..255 become their UTF-8 characters, as a UTF-8
/// caller receives them; the rest (text, control codes, escape sequences) is kept as it is.
std::string CastText(std::string_view cp437);

/// The event line for `cp437` bytes sent `hundredths` of a second after the start, with its
/// line end: their CastText, JSON-escaped.
std::string CastEventLine(int64_t hundredths, std::string_view cp437);

/// The version, width and height of a header line; none when it is no JSON object with a
/// numeric "version".
struct CastFormat {
  int version = 0;
  int width = 0;
  int height = 0;
};
std::optional<CastFormat> ParseCastHeader(std::string_view line);

/// One output event as read: its time and its text (UTF-8).
struct CastEvent {
  double seconds = 0;
  std::string code;  // "o" for output
  std::string text;
};
/// An event line; none when it is not `[number, "code", "text"]`.
std::optional<CastEvent> ParseCastEvent(std::string_view line);

}  // namespace keldo
