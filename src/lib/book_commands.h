#pragma once
// Opening, creating and saving book files.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "book_document.h"
#include "book_fingerprint.h"
#include "outcome.h"

namespace velloquine {

struct OpenedBookFile {
  std::string state;  // the document's text as the page reads it
  // Picture id and data URL, in the order the database gave them.
  std::vector<std::pair<std::string, std::string>> images;
};

// Reads a book's document and pictures; refuses what is not a book of a
// format this program can open, or whose document is no book's document
// (book_document.h). Writes nothing. With `fingerprint` given,
// the book's fingerprint is read into it too (none when it cannot be read),
// before the document, so that it is never newer than what was read.
Outcome<OpenedBookFile> open_book_file(const std::string& path, std::optional<BookFingerprint>* fingerprint = nullptr);

// The document of the book that open_book_file would read, failing where it
// fails, without reading or encoding the pictures' bytes.
Outcome<BookDocument> open_book_document(const std::string& path);

// Where a new book goes: ".velloquine" added to a file name without it.
std::string final_book_path(const std::string& path);
// Where a new book is built first: the final path's extension replaced by
// "velloquine-new".
std::string temporary_book_path(const std::string& final_path);

// Builds a new book beside its target and moves it into place; answers the
// final path. With `fingerprint` given, the new book's is read into it
// (none when it cannot be read).
Outcome<std::string> create_book_file(const std::string& path, const std::string& state, const std::string& at,
                                      bool replace, std::optional<BookFingerprint>* fingerprint = nullptr);

}  // namespace velloquine
