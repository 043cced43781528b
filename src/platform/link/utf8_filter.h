#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/link/link_filter.h"
#include "platform/utf8_decoder.h"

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
  Utf8Decoder decoder_;
};

}  // namespace keldo
