#pragma once
// Reading the writing history back: the chain check and the work record.

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outcome.h"

namespace velloquine {

struct HistoryCheck {
  std::int64_t entries = 0;
  bool intact = true;
  std::optional<std::int64_t> broken_at;
};

// One record as the page's summary needs it.
struct WorkRecordEntry {
  std::string at;
  std::string kind;
  std::string path;
  std::int64_t added = 0;
  std::int64_t removed = 0;
  std::int64_t characters = 0;
  std::optional<std::string> reason;
};

// Whether the book holds a table (or index) of that name.
Outcome<bool> table_exists(sqlite3* db, const char* name);

// The stored head: none when meta has no such row.
Outcome<std::optional<std::string>> read_history_head(sqlite3* db);

// Recomputes the chain from the first record to the last and compares the
// last hash with history_head.
Outcome<HistoryCheck> verify_history(sqlite3* db);

// The same check, handing each record's at, kind, path and data to `visit`
// as its row is read (the texts last only for the call), so that what needs
// every record reads the history once.
using HistoryRowVisitor =
    std::function<void(std::string_view at, std::string_view kind, std::string_view path, std::string_view data)>;
Outcome<HistoryCheck> verify_history(sqlite3* db, const HistoryRowVisitor& visit);

nlohmann::ordered_json write_history_check(const HistoryCheck& check);

// The entry of one record from its at, kind, path and data text.
WorkRecordEntry work_record_entry(std::string at, std::string kind, std::string path, std::string_view data);
// Appends the entry as a compact JSON object, members in the order above.
void append_work_record_entry(std::string& out, const WorkRecordEntry& entry);
// The same text straight from a record's texts, without making the entry.
void append_work_record_entry(std::string& out, std::string_view at, std::string_view kind, std::string_view path,
                              std::string_view data);

}  // namespace velloquine
