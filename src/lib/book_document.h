#pragma once
// A book's stored document as the commands read it: the way the page reads
// it (stored_document.h), and a book's document only when that is one JSON
// object.

#include <optional>
#include <string>

namespace velloquine {

struct BookDocument {
  // The text the page is handed: the stored one, or where the page reads
  // that otherwise than the JSON reader, what it reads.
  std::string text;
  // The document's "workingTitle" and "author"; "" where missing or not a text.
  std::string title;
  std::string author;
};

// None when the stored text is no book's document.
std::optional<BookDocument> read_book_document(std::string stored);

}  // namespace velloquine
