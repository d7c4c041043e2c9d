#pragma once
// UTF-8 as a web page's decoder takes it: each well-formed sequence is its
// character, and each maximal ill-formed subpart (the bytes that begin a
// sequence and cannot go on, or one stray byte) stands for one U+FFFD.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velloquine {

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

struct Utf8Step {
  std::size_t length;  // at least 1
  bool well_formed;
};

// The sequence at `i` (below the text's size): a well-formed one, or the
// maximal ill-formed subpart that one U+FFFD replaces.
Utf8Step utf8_step(std::string_view text, std::size_t i);

// The text with each maximal ill-formed subpart replaced by U+FFFD; none
// when it is well-formed UTF-8 already.
std::optional<std::string> with_ill_formed_utf8_replaced(std::string_view text);

}  // namespace velloquine
