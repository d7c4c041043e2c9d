#pragma once
// Which history records a book's creation and each save append.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flat_state.h"
#include "history_chain.h"
#include "outcome.h"
#include "text_diff.h"

namespace velloquine {

// A picture stored by a save: its id and its decoded bytes.
using StoredPicture = std::pair<std::string, std::string>;

// The first three records of a new book: begin, pastes and its tally.
Status start_book_history(sqlite3* db, std::string_view state, std::string_view at);

// The records of one save: the history start for a book without one, an
// edit per changed leaf, a remove per vanished leaf, the pictures, paste
// counting and the first tally of the day.
Status record_save_history(sqlite3* db, std::string_view old_state, std::string_view new_state, std::string_view at,
                           const std::vector<StoredPicture>& added_pictures,
                           const std::vector<std::string>& removed_ids, std::int64_t pasted);

// The same with the clock that times the text comparisons: each gets at most
// 200 ms, and all of one save together about 1 s, after which the texts
// still to compare are counted coarsely.
Status record_save_history(sqlite3* db, std::string_view old_state, std::string_view new_state, std::string_view at,
                           const std::vector<StoredPicture>& added_pictures,
                           const std::vector<std::string>& removed_ids, std::int64_t pasted, const DiffClock& clock);

// The clock of a save's text comparisons: std::chrono::steady_clock.
const DiffClock& steady_diff_clock();

// The same with the stored state already read into a padded buffer, which
// is flattened where it lies.
Status record_save_history(sqlite3* db, PaddedText old_state, std::string_view new_state, std::string_view at,
                           const std::vector<StoredPicture>& added_pictures,
                           const std::vector<std::string>& removed_ids, std::int64_t pasted,
                           const DiffClock& clock = steady_diff_clock());

// The same with the stored state already flattened.
Status record_save_history(sqlite3* db, FlatState old_state, std::string_view new_state, std::string_view at,
                           const std::vector<StoredPicture>& added_pictures,
                           const std::vector<std::string>& removed_ids, std::int64_t pasted,
                           const DiffClock& clock = steady_diff_clock());

// A snapshot of the whole book's size: characters, fields and a fingerprint.
Status append_tally(HistoryWriter& writer, const FlatState& state);

Outcome<bool> has_tally_for_day(sqlite3* db, std::string_view day);

// The calendar day of a save's time: its first ten bytes, or all of it.
std::string_view history_day(std::string_view at);

}  // namespace velloquine
