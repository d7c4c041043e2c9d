#pragma once
// The one way every command opens a book file: read-write, a 5,000 ms wait
// for other holders and the pragmas every book connection works under.

#include <string>

#include "outcome.h"
#include "sqlite_db.h"

namespace velloquine {

// Fails with "nul byte found in provided data at position: {n}" when the
// book path holds a NUL, {n} being the first one's byte offset. The system
// would read such a path cut short, so it must come before any file
// operation on a path that require_existing_path has not refused already.
Status refuse_nul_in_book_path(const std::string& path);

// Opens the book file at `path` read-write (creating an empty database when
// it is missing), waits up to 5,000 ms for other holders and sets the pragmas.
// A path holding a NUL is refused before SQLite sees it.
Outcome<Db> open_book_connection(const std::string& path);

// Fails with "{path} doesn't exist" when the file system cannot read the
// path's metadata; commands that must not create a file ask this first.
Status require_existing_path(const std::string& path);

// require_existing_path, then open_book_connection: for the commands that
// work on a book and must never create one.
Outcome<Db> open_existing_book(const std::string& path);

}  // namespace velloquine
