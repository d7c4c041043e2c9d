#pragma once
// Plain words out of a field's text: markup never counts as writing.

#include <cstdint>
#include <string>
#include <string_view>

namespace velloquine {

// Tags become single spaces, six entities are decoded, and runs of white
// space fold to one space with none at either end.
std::string plain_text(std::string_view text);

// The number of Unicode scalar values: the bytes that are not UTF-8
// continuation bytes.
std::uint64_t character_count(std::string_view text);

// The text's Unicode scalar values (an ill-formed byte counts as one value).
std::u32string scalar_values(std::string_view text);

}  // namespace velloquine
