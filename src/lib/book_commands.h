#pragma once
// Opening, creating and saving book files.

#include <string>
#include <utility>
#include <vector>

#include "outcome.h"

namespace velloquine {

struct OpenedBookFile {
  std::string state;
  // Picture id and data URL, in the order the database gave them.
  std::vector<std::pair<std::string, std::string>> images;
};

// Reads a book's document and pictures; refuses what is not a book of a
// format this program can open. Writes nothing.
Outcome<OpenedBookFile> open_book_file(const std::string& path);

// Where a new book goes: ".velloquine" added to a file name without it.
std::string final_book_path(const std::string& path);
// Where a new book is built first: the final path's extension replaced by
// "velloquine-new".
std::string temporary_book_path(const std::string& final_path);

// Builds a new book beside its target and moves it into place; answers the
// final path.
Outcome<std::string> create_book_file(const std::string& path, const std::string& state, const std::string& at,
                                      bool replace);

}  // namespace velloquine
