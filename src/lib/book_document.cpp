#include "book_document.h"

#include <nlohmann/json.hpp>

#include "json_text.h"
#include "stored_document.h"

namespace velloquine {
namespace {

// Reads a document's own "workingTitle" and "author" without building the
// document, and so whether the text is JSON at all and an object. As in a
// parsed document, the last of repeated keys is the one that counts, and a
// value that is not a text shows as "".
class TitleReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::string title;
  std::string author;
  bool root_is_object() const { return root_is_object_; }

  bool null() override { return value(nullptr); }
  bool boolean(bool) override { return value(nullptr); }
  bool number_integer(number_integer_t) override { return value(nullptr); }
  bool number_unsigned(number_unsigned_t) override { return value(nullptr); }
  bool number_float(number_float_t, const string_t&) override { return value(nullptr); }
  bool binary(binary_t&) override { return value(nullptr); }
  bool string(string_t& text) override { return value(&text); }

  bool start_object(std::size_t) override {
    value(nullptr);
    if (depth_++ == 0) root_is_object_ = true;
    return true;
  }
  bool start_array(std::size_t) override {
    value(nullptr);
    ++depth_;
    return true;
  }
  bool end_object() override { return end(); }
  bool end_array() override { return end(); }

  bool key(string_t& name) override {
    if (depth_ == 1) {
      wanted_ = name == "workingTitle" ? &title : name == "author" ? &author : nullptr;
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // A value begins; one of the root object's members when at depth 1.
  bool value(const string_t* text) {
    if (depth_ == 1 && root_is_object_ && wanted_ != nullptr) {
      *wanted_ = text != nullptr ? *text : std::string();
      wanted_ = nullptr;
    }
    return true;
  }
  bool end() {
    --depth_;
    return true;
  }

  int depth_ = 0;
  bool root_is_object_ = false;
  std::string* wanted_ = nullptr;
};

}  // namespace

std::optional<BookDocument> read_book_document(std::string stored) {
  TitleReader reader;
  std::string page_text;
  const bool read = read_as_page_does(stored, page_text, [&](std::string_view text) {
    reader = TitleReader();
    // The same texts as parse_json_limited takes for JSON.
    if (json_reader_would_misread(text) || nests_deeper_than(text, kDocumentDepthLimit)) return false;
    return nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, /*strict=*/true) &&
           reader.root_is_object();
  });
  if (!read) return std::nullopt;
  return BookDocument{page_text.empty() ? std::move(stored) : std::move(page_text), std::move(reader.title),
                      std::move(reader.author)};
}

}  // namespace velloquine
