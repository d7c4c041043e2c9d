#pragma once
// The writing history: an append-only table of records, each sealed to the
// one before it by a SHA-256 chain, whose last hash is kept in meta as
// `history_head`. Records hold amounts and fingerprints, never the words.

#include <sqlite3.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "outcome.h"
#include "sqlite_db.h"

namespace velloquine {

// Creates the history table and its index when they are missing.
extern const char* const kHistorySchema;

// The previous hash of the first record: 64 zeros.
extern const std::string kChainStart;

namespace history_kind {
inline constexpr const char* kBegin = "begin";
inline constexpr const char* kPastes = "pastes";
inline constexpr const char* kPaste = "paste";
inline constexpr const char* kTally = "tally";
inline constexpr const char* kEdit = "edit";
inline constexpr const char* kRemove = "remove";
inline constexpr const char* kPictureAdded = "picture+";
inline constexpr const char* kPictureRemoved = "picture-";
}  // namespace history_kind

struct HistoryRecord {
  std::int64_t seq = 0;
  std::string at;
  std::string kind;
  std::string path;
  std::string data;
  std::string hash;
};

// Appends the records of one creation or one save.
struct HistoryWriter {
  std::string last_hash;
  std::string at;
  sqlite3* db = nullptr;
  std::int64_t last_seq = 0;
  std::optional<Statement> insert;  // prepared by the first record, run again for the others
};

// A writer that continues the seqs from the last stored record and chains
// from the stored history_head as found (the 64 zeros when there is none).
Outcome<HistoryWriter> open_history_writer(sqlite3* db, std::string_view at);
Status append_history_record(HistoryWriter& writer, std::string_view kind, std::string_view path,
                             const nlohmann::json& data);
Status set_history_head(HistoryWriter& writer);

// SHA-256 over the previous hash, seq, at, kind, path and data, joined by
// line feeds.
std::string history_record_hash(std::string_view previous_hash, std::int64_t seq, std::string_view at,
                                std::string_view kind, std::string_view path, std::string_view data);

// The data object as stored: compact, members in ascending byte order.
std::string encode_history_data(const nlohmann::json& data);

// The member `print` of a data object, made (as null) when missing; a null
// data value becomes an empty object first.
nlohmann::json& json_print_slot(nlohmann::json& data);

}  // namespace velloquine
