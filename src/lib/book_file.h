#pragma once
// The book file: a SQLite database holding one notebook, its pictures, a log
// of change summaries, a few meta values and the writing history.

#include <optional>
#include <string>
#include <string_view>

#include "book_connection.h"
#include "outcome.h"
#include "sqlite_db.h"

namespace velloquine {

// The tables of a new book, run once when a book is made.
extern const char* const kBookSchema;

inline constexpr const char* kNotABookText = "this isn't a VELLOQUINE book";
inline constexpr const char* kNewerBookText = "this book was saved by a newer version of VELLOQUINE";

// Whether this program may open the book: its `format_version` must read as
// a signed 64-bit whole number of at most 2.
Status check_format_version(sqlite3* db);

// The stored document's text, as the page reads it.
Outcome<std::string> read_book_state(sqlite3* db);

// A signed 64-bit decimal: one optional sign, then digits only.
std::optional<long long> read_signed_decimal(std::string_view text);

// Pictures cross the command interface as "data:{mime};base64,{data}".
struct DataUrlPicture {
  std::string mime;
  std::string bytes;
};
Outcome<DataUrlPicture> parse_data_url(std::string_view url);
std::string make_data_url(std::string_view mime, std::string_view bytes);

}  // namespace velloquine
