#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/link/link_filter.h"

namespace keldo {

/// For a caller whose terminal speaks UTF-8 instead of code page 437.  Outgoing bytes 128..255
/// become their UTF-8 characters; everything below 128 (text, control codes and escape
/// sequences) goes out as it is.  Incoming ASCII passes; a UTF-8 character the code page has in
/// its upper half becomes that byte; anything else (a glyph that would read as a control code,
/// a character the code page lacks, a malformed sequence) is dropped.
class Utf8Filter : public LinkFilter {
 public:
  std::string Encode(std::string_view bytes) override;
  void Decode(std::string_view wire, std::string& data, std::string& reply) override;

 private:
  void Finish(std::string& data);

  char32_t code_ = 0;  // the character being collected
  int missing_ = 0;    // continuation bytes still expected
  int length_ = 0;     // bytes of the whole sequence
};

}  // namespace keldo
