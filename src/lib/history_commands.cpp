// The two commands that read a book's writing history back.

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

#include "book_file.h"
#include "command_bodies.h"
#include "history_check.h"
#include "json_text.h"
#include "sqlite_db.h"

namespace velloquine {

CommandResult book_history_check_command(AppHandle&, const std::string& path) {
  auto db = open_existing_book(path);
  if (!db) return db.failure();
  auto check = verify_history(db->get());
  if (!check) return check.failure();
  return compact_json(write_history_check(*check));
}

namespace {

std::string work_record_opening(const HistoryCheck& check) {
  return "{\"check\":" + compact_json(write_history_check(check)) + ",\"entries\":[";
}

// The last seq of the history, as a guess at how many records it holds,
// kept within what the file holds so that a damaged seq cannot ask for
// memory the book could never fill: a record as the history writer stores
// it takes more than 96 bytes of the file (its hash alone is 64). Zero when
// the history cannot tell.
std::int64_t record_count_guess(sqlite3* db) {
  auto query = Statement::prepare(
      db, "SELECT max(seq), (SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()) FROM history");
  if (!query) return 0;
  auto row = query->step();
  if (!row || !*row || query->column_type(0) != SQLITE_INTEGER) return 0;
  return std::clamp<std::int64_t>(query->column_int64(0), 0, query->column_int64(1) / 96);
}

// Asks the kernel to back a large block with huge pages where it can: the
// answer of a long history is written into fresh memory, and touching it page
// by page costs more than writing it. Only the whole 2 MiB pages inside the
// block are named; where the kernel does not offer them nothing changes.
void prefer_huge_pages(char* data, std::size_t size) {
  constexpr std::uintptr_t kHugePage = 2u << 20;
  const auto start = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHugePage - 1);
  // The mapping's own address, rounded to whole pages.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace

// The entries are written out as text while the chain check reads the rows,
// so the history is read once and no entry is held apart from the answer.
// The check comes first in the answer but is known only at the end: the
// entries start after room for its text as an intact history of the last
// seq's records would read, and the text written in at the end moves them
// only when it is of another length.
CommandResult book_work_record_command(AppHandle&, const std::string& path) {
  auto db = open_existing_book(path);
  if (!db) return db.failure();

  auto has_history = table_exists(db->get(), "history");
  if (!has_history) return has_history.failure();
  const std::int64_t guess = *has_history ? record_count_guess(db->get()) : 0;
  std::string out(work_record_opening(HistoryCheck{guess, true, std::nullopt}).size(), ' ');
  const std::size_t room = out.size();
  out.reserve(room + static_cast<std::size_t>(guess) * 160);
  prefer_huge_pages(out.data(), out.capacity());
  bool first = true;
  auto check = verify_history(
      db->get(), [&](std::string_view at, std::string_view kind, std::string_view record_path, std::string_view data) {
        if (!first) out.push_back(',');
        first = false;
        append_work_record_entry(out, at, kind, record_path, data);
      });
  if (!check) return check.failure();
  out.replace(0, room, work_record_opening(*check));
  out.append("],\"head\":");

  std::optional<std::string> head;
  auto has_meta = table_exists(db->get(), "meta");
  if (!has_meta) return has_meta.failure();
  if (*has_meta) {
    auto stored = read_history_head(db->get());
    if (!stored) return stored.failure();
    head = std::move(*stored);
  }
  if (head) append_json_string(out, *head);
  else out.append("null");
  out.push_back('}');
  return out;
}

}  // namespace velloquine
