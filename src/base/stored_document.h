#pragma once
// How every native reader of a book's stored document reads it: as the page
// does, so that a book the page shows is listed and its edits are recorded,
// counted in the characters the page holds.
//
// The page parses the document's text with JSON.parse and writes
// JSON.stringify of what it holds back with its next save. Where JSON.parse
// takes a text that the JSON reader refuses, the readers read in its place
// the text the page would end up holding, and opening a book hands the page
// that text too:
//  - each maximal ill-formed UTF-8 subpart is U+FFFD, as a web page's own
//    UTF-8 decoder has it (the page can only be handed well-formed text);
//  - each \u escape of a surrogate without its other half is \ufffd: the
//    page would hold a lone surrogate and show it as U+FFFD;
//  - a number beyond the floating range is null: the page would hold an
//    infinity, which it writes as null.
// Anything else reads as the JSON reader reads it, within 128 levels of
// arrays and objects. A book's document is one JSON object so read; null, a
// text, a list, a deeper nesting or no JSON at all is none.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velloquine {

// How deep a document's arrays and objects may nest, the document included.
inline constexpr int kDocumentDepthLimit = 128;

// The text the page reads in place of `stored`: none when nothing in it is
// read otherwise there, and so it reads as it stands.
std::optional<std::string> page_reading_of(std::string_view stored);

// Reads `stored` with `read`, a strict JSON reader given a text (true when
// it took it): the text as it stands and, only where that is refused, the
// page's reading of it, kept in `page_text`. False when neither was taken;
// `page_text` is left empty unless the page's reading was the text taken.
template <typename Read>
bool read_as_page_does(std::string_view stored, std::string& page_text, Read&& read) {
  page_text.clear();
  if (read(stored)) return true;
  auto page = page_reading_of(stored);
  if (!page) return false;
  page_text = std::move(*page);
  if (read(std::string_view(page_text))) return true;
  page_text.clear();
  return false;
}

// The value `stored` holds, read as the page reads it; none when it holds no
// JSON value within the depth limit.
std::optional<nlohmann::json> parse_as_page_does(std::string_view stored);

}  // namespace velloquine
