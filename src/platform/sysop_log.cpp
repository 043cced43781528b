#include "platform/sysop_log.h"

namespace keldo {
namespace {

bool PlainWord(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '_' || c == '.' || c == ':' || c == '-';
    if (!plain) return false;
  }
  return true;
}

}  // namespace

std::string QuotedLogValue(std::string_view text) {
  // Inside double quotes the shell gives only these four a meaning; a backslash before each
  // makes it a plain character, and a backslash before anything else stays a backslash.
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '$' || c == '`' || c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string LogValue(std::string_view text) {
  return PlainWord(text) ? std::string(text) : QuotedLogValue(text);
}

}  // namespace keldo
