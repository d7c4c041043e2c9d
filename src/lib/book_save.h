#pragma once
// A save written into its book file: one write transaction.

#include <optional>

#include "book_fingerprint.h"
#include "outcome.h"
#include "save_request.h"

struct sqlite3;

namespace velloquine {

// Writes `request` into the open book `db` in one write transaction: the
// state, the pictures added and removed, the change summaries, the writing
// history's records and the program's version; on any failure nothing of it
// is kept. With `expected` given, a book whose fingerprint is another (a
// save from another window in between) is refused; with `written` given,
// the book's fingerprint after the save is read into it (none when it cannot
// be read).
Status write_book_save(sqlite3* db, const SaveRequest& request, const BookFingerprint* expected,
                       std::optional<BookFingerprint>* written);

}  // namespace velloquine
