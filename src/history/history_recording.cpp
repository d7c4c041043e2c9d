/*
 * Appends the history records for a new book or for one save. Both paths make sure the table
 * exists, open one HistoryWriter, append through it and store the head last. The writer carries
 * the last seq and hash from record to record, so the order of the calls is the order of the
 * chain. A save compares the old and new state leaf by leaf, then adds pictures, paste counts and,
 * when the day has none yet, a tally. A failing step returns at once, before the head is written.
 */
#include "history_recording.h"

#include <algorithm>
#include <chrono>

#include "plain_text.h"
#include "sha256.h"
#include "sqlite_db.h"
#include "text_diff.h"

namespace velloquine {
namespace {

using nlohmann::json;

constexpr std::chrono::milliseconds kDiffBudget{200};
constexpr std::chrono::milliseconds kSaveDiffBudget{1000};
// Counted in characters of the plain text: an edit that leaves 19 gets no fingerprint, one that
// leaves 20 does.
constexpr std::uint64_t kShortestPrintedText = 20;

Status append_begin(HistoryWriter& writer, const char* reason) {
  return append_history_record(writer, history_kind::kBegin, "", json{{"reason", reason}});
}

// At most one is needed per history: record_save_history looks for this kind and adds the marker
// only when it is missing.
Status append_pastes_marker(HistoryWriter& writer) {
  return append_history_record(writer, history_kind::kPastes, "", json{{"counted", true}});
}

// The time one save's text comparisons take together. Each comparison gets
// its own deadline, cut short to what is left of the save's; once that is
// spent, the texts still to compare get a deadline already passed and so the
// coarse counts of a comparison that ran out of time.
class ComparisonTime {
 public:
  explicit ComparisonTime(const DiffClock& clock) : clock_(clock) {}

  DiffCounts compare(std::string_view before, std::string_view now) {
    const auto start = clock_();
    // With 900 ms already used, 100 ms are left and the deadline is start + 100 ms instead of 200.
    // The duration type is spelled out because std::min needs both arguments to have one type.
    const auto deadline = start + std::min<std::chrono::steady_clock::duration>(kDiffBudget, left_);
    const DiffCounts counts = diff_text_counts(before, now, deadline, clock_);
    // Charges the time really taken, so a comparison that overruns its deadline can push left_
    // below zero; the next deadline then lies before its own start.
    left_ -= clock_() - start;
    return counts;
  }

 private:
  // Held by reference, so the clock must outlive this object.
  const DiffClock& clock_;
  std::chrono::steady_clock::duration left_ = kSaveDiffBudget;
};

// The edit record of one leaf of the new state, when it changed in words.
Status append_edit(HistoryWriter& writer, ComparisonTime& time, std::string_view path, const Leaf& leaf,
                   const Leaf* old_leaf) {
  if (old_leaf != nullptr && leaves_equal(*old_leaf, leaf)) return done();
  // A changed leaf that is no text is recorded with an empty object: that it changed, without
  // amounts.
  if (!leaf.is_text()) return append_history_record(writer, history_kind::kEdit, path, json::object());

  const std::string now = plain_text(leaf.text);
  // A leaf that is new, or was no text before, is compared with the empty string, so its whole
  // text counts as added.
  const std::string before = old_leaf != nullptr && old_leaf->is_text() ? plain_text(old_leaf->text) : std::string();
  // The leaves can differ while their plain text is the same; that leaves no record. Nor does a
  // new leaf whose plain text is empty.
  if (now == before) return done();

  const DiffCounts counts = time.compare(before, now);
  json data{{"added", counts.added}, {"removed", counts.removed}};
  if (character_count(now) >= kShortestPrintedText) json_print_slot(data) = sha256_hex(now);
  return append_history_record(writer, history_kind::kEdit, path, data);
}

// A vanished leaf that was no text still gets its record, with 0 removed.
Status append_removal(HistoryWriter& writer, std::string_view path, const Leaf& old_leaf) {
  const std::uint64_t removed = old_leaf.is_text() ? character_count(plain_text(old_leaf.text)) : 0;
  return append_history_record(writer, history_kind::kRemove, path, json{{"removed", removed}});
}

}  // namespace

std::string_view history_day(std::string_view at) {
  // Cuts only where the eleventh byte does not continue a UTF-8 character, so the result never
  // ends inside one. A time of ten bytes or fewer comes back whole.
  if (at.size() > 10 && (static_cast<unsigned char>(at[10]) & 0xC0) != 0x80) return at.substr(0, 10);
  return at;
}

Outcome<bool> has_tally_for_day(sqlite3* db, std::string_view day) {
  // SQLite's substr counts characters from 1, so for ASCII times it takes the same ten bytes as
  // history_day.
  return query_flag(db, "SELECT EXISTS(SELECT 1 FROM history WHERE kind = 'tally' AND substr(at, 1, 10) = ?1)", day);
}

Status append_tally(HistoryWriter& writer, const FlatState& state) {
  std::uint64_t characters = 0;
  Sha256 print;
  for (const auto& [path, leaf] : state.entries()) {
    const std::string text = leaf_text(leaf);
    characters += character_count(text);
    // The fingerprint covers one line per leaf, path=text, in the order of the entries. Two leaves
    // a and b with the texts x and yz are hashed as "a=x\nb=yz\n" and count 3 characters. Changing
    // this layout or the order would give an unchanged book a new fingerprint.
    print.update(path).update("=").update(text).update("\n");
  }
  return append_history_record(
      writer, history_kind::kTally, "",
      json{{"characters", characters}, {"fields", state.size()}, {"print", print.finish_hex()}});
}

Status start_book_history(sqlite3* db, std::string_view state, std::string_view at) {
  // Has to come first, since opening the writer already queries the history table.
  if (auto schema = exec_batch(db, kHistorySchema); !schema) return schema;
  auto writer = open_history_writer(db, at);
  if (!writer) return writer.failure();
  if (auto s = append_begin(*writer, "created"); !s) return s;
  if (auto s = append_pastes_marker(*writer); !s) return s;
  const FlatState flat = flatten_state_text(state);
  if (auto s = append_tally(*writer, flat); !s) return s;
  return set_history_head(*writer);
}

const DiffClock& steady_diff_clock() {
  // A static, so the reference handed out stays valid for as long as ComparisonTime or a caller
  // holds it.
  static const DiffClock clock = [] { return std::chrono::steady_clock::now(); };
  return clock;
}

Status record_save_history(sqlite3* db, std::string_view old_state, std::string_view new_state, std::string_view at,
                           const std::vector<StoredPicture>& added_pictures,
                           const std::vector<std::string>& removed_ids, std::int64_t pasted) {
  return record_save_history(db, PaddedText::copy_of(old_state), new_state, at, added_pictures, removed_ids, pasted,
                             steady_diff_clock());
}

Status record_save_history(sqlite3* db, std::string_view old_state, std::string_view new_state, std::string_view at,
                           const std::vector<StoredPicture>& added_pictures,
                           const std::vector<std::string>& removed_ids, std::int64_t pasted, const DiffClock& clock) {
  return record_save_history(db, PaddedText::copy_of(old_state), new_state, at, added_pictures, removed_ids, pasted,
                             clock);
}

Status record_save_history(sqlite3* db, PaddedText old_state, std::string_view new_state, std::string_view at,
                           const std::vector<StoredPicture>& added_pictures,
                           const std::vector<std::string>& removed_ids, std::int64_t pasted, const DiffClock& clock) {
  return record_save_history(db, flatten_state_text(std::move(old_state)), new_state, at, added_pictures, removed_ids,
                             pasted, clock);
}

// `before` is handed over by the save and freed with this call.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
Status record_save_history(sqlite3* db, FlatState before, std::string_view new_state, std::string_view at,
                           const std::vector<StoredPicture>& added_pictures,
                           const std::vector<std::string>& removed_ids, std::int64_t pasted, const DiffClock& clock) {
  if (auto schema = exec_batch(db, kHistorySchema); !schema) return schema;
  const FlatState after = flatten_state_text(new_state);

  auto writer = open_history_writer(db, at);
  if (!writer) return writer.failure();

  // No record is stored yet, so the state before this save is tallied as the starting point. That
  // tally carries this save's time and so counts as the day's: the check near the end finds it and
  // adds none for the new state.
  if (writer->last_seq == 0) {
    if (auto s = append_begin(*writer, "history added to an existing book"); !s) return s;
    if (auto s = append_tally(*writer, before); !s) return s;
  }

  // Both lists are in path order, so one merge-like walk finds each leaf's
  // old counterpart and the leaves that vanished, whose records follow the
  // edits in the old list's order.
  {
    ComparisonTime time(clock);
    const auto& old_entries = before.entries();
    std::vector<std::size_t> vanished;
    std::size_t o = 0;
    for (const auto& [path, leaf] : after.entries()) {
      int order = 1;
      // Old paths below the new one have no counterpart and have vanished. With old a, b, d and
      // new a, c, d: a pairs up, at c the walk passes b and stops at d, so c is new, and then d
      // pairs up. Lists out of path order would produce false edits and removals.
      for (; o < old_entries.size() && (order = old_entries[o].first.compare(path)) < 0; ++o) vanished.push_back(o);
      const Leaf* old_leaf = nullptr;
      if (o < old_entries.size() && order == 0) old_leaf = &old_entries[o++].second;
      if (auto s = append_edit(*writer, time, path, leaf, old_leaf); !s) return s;
    }
    // Whatever lies beyond the last new path has vanished too.
    for (; o < old_entries.size(); ++o) vanished.push_back(o);
    for (const std::size_t k : vanished) {
      if (auto s = append_removal(*writer, old_entries[k].first, old_entries[k].second); !s) return s;
    }
  }

  for (const auto& [id, bytes] : added_pictures) {
    // For pictures the path column holds the id, and the fingerprint is taken over the decoded
    // bytes.
    if (auto s = append_history_record(*writer, history_kind::kPictureAdded, id, json{{"print", sha256_hex(bytes)}});
        !s) {
      return s;
    }
  }
  for (const auto& id : removed_ids) {
    if (auto s = append_history_record(*writer, history_kind::kPictureRemoved, id, json::object()); !s) return s;
  }

  auto counting = query_flag(db, "SELECT EXISTS(SELECT 1 FROM history WHERE kind = 'pastes')");
  if (!counting) return counting.failure();
  // Placed before the paste record, so that the marker precedes the first paste counted in this
  // history.
  if (!*counting) {
    if (auto s = append_pastes_marker(*writer); !s) return s;
  }
  if (pasted > 0) {
    if (auto s = append_history_record(*writer, history_kind::kPaste, "", json{{"characters", pasted}}); !s) return s;
  }

  auto tallied = has_tally_for_day(db, history_day(at));
  if (!tallied) return tallied.failure();
  if (!*tallied) {
    // Describes the state after the save, unlike the starting tally above.
    if (auto s = append_tally(*writer, after); !s) return s;
  }
  // Must follow the last append: a head left at an earlier record would make verify_history report
  // the chain as broken, and the next writer would chain from the wrong hash.
  return set_history_head(*writer);
}

}  // namespace velloquine
