#pragma once
// Standard Base64 (RFC 4648 table 1) with "=" padding, decoded strictly:
// every refused input names itself the way the page and the book file expect.

#include <string>
#include <string_view>

#include "outcome.h"

namespace velloquine {

// Decodes `text`, refusing blanks, the URL-safe symbols, missing or surplus
// padding and stray bits in the last symbol. The error texts are:
//   "Invalid symbol {byte}, offset {index}."
//   "Invalid input length: {length}"
//   "Invalid padding"
//   "Invalid last symbol {byte}, offset {index}."
Outcome<std::string> decode_base64_strict(std::string_view text);

// Encodes `bytes` with the same alphabet and "=" padding.
std::string encode_base64(std::string_view bytes);

}  // namespace velloquine
