#pragma once
// The stored state's JSON text read as the JSON reader reads it: white
// space, the escapes of strings, numbers and the literals, and the parser
// with its limits. The flattening (flat_state.cpp) walks the values with
// these. Only the history library's own sources include this header:
// simdjson is private to the library.

#include <simdjson.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "flat_state.h"
#include "json_text.h"
#include "stored_document.h"

namespace velloquine::state_reader {

namespace od = simdjson::ondemand;

// How deep arrays and objects may nest in a state.
constexpr int kMaxStateDepth = kDocumentDepthLimit;

// Whether the \u escapes of a string's body (from after its opening
// quotation mark up to its closing one) pair their surrogates: a high one
// only directly before a low one, a low one never alone. The parser takes
// some unpaired ones that the reader refuses.
bool surrogates_paired(const char* p, const char* end);

// Whether the \u escapes of a string token (with its quotation marks) pair
// their surrogates.
bool string_escapes_ok(std::string_view raw);

// A number, true, false or null, classed as the JSON reader does: an
// integer without sign that fits 64 unsigned bits is unsigned, one with a
// minus that fits 64 signed bits (also "-0") is negative, everything else
// (fractions, exponents, integers too long for their class) is floating,
// read with correct rounding; one beyond the floating range is refused.
bool read_atom(std::string_view raw, Leaf& leaf);

// Room for the texts that held escapes, decoded, in blocks that never move.
class DecodedTexts {
 public:
  // Decodes the string at `raw` (after its opening quotation mark).
  simdjson::simdjson_result<std::string_view> decode(const od::parser& parser, od::raw_json_string raw,
                                                     std::size_t raw_size) {
    // The decoder writes in wide blocks, up to the padding past the end.
    const std::size_t needed = raw_size + simdjson::SIMDJSON_PADDING;
    if (needed > left_) {
      const std::size_t size = std::max(needed, kBlock);
      blocks_.emplace_back(new std::uint8_t[size]);
      next_ = blocks_.back().get();
      left_ = size;
    }
    std::uint8_t* end = next_;
    std::string_view text;
    if (auto error = parser.unescape(raw, end).get(text)) return error;
    left_ -= static_cast<std::size_t>(end - next_);
    next_ = end;
    return text;
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
  std::uint8_t* next_ = nullptr;
  std::size_t left_ = 0;
};

// One parser per thread, its buffers kept from one state to the next; the
// leaves point into their state's own storage, never into the parser.
od::parser& thread_parser();

// The thread's parser lets go of the buffers of a very large state.
constexpr std::size_t kLargestKeptCapacity = std::size_t{64} * 1024 * 1024;

// The body of a string token without escapes: between its quotation marks,
// white space after it set aside. Empty when the token is not so shaped.
std::optional<std::string_view> plain_string_body(std::string_view raw);

}  // namespace velloquine::state_reader
