#pragma once
// How a book file stood when this process last read or wrote it: the time
// of its last save and the head of its history chain. A save sets the first
// to its own time and moves the second with every record it appends, so a
// save from another process shows as a different fingerprint without the
// state itself being looked at.

#include <map>
#include <optional>
#include <string>

#include "outcome.h"

struct sqlite3;

namespace velloquine {

struct BookFingerprint {
  // None where the file holds no value (an older file without a history).
  std::optional<std::string> updated_at;
  std::optional<std::string> history_head;

  bool operator==(const BookFingerprint&) const = default;
};

// The books this process opened, made or saved, by their path as the page
// sent it.
using KnownBooks = std::map<std::string, BookFingerprint>;

// One small query on an open connection; fails where the file lacks the
// tables it reads.
Outcome<BookFingerprint> read_book_fingerprint(sqlite3* db);
// The same, none where it cannot be read.
std::optional<BookFingerprint> fingerprint_if_readable(sqlite3* db);

// Keeps `fingerprint` for `path`, or forgets the path when there is none:
// a book whose fingerprint cannot be read is saved without the check.
void remember_book(KnownBooks& books, const std::string& path, const std::optional<BookFingerprint>& fingerprint);

}  // namespace velloquine
