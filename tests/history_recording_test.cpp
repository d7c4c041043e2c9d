/*
 * Tests which records a save leaves behind for a given pair of states, and in which order. The
 * save helper of the fixture notes how many records exist, saves, and returns only the new ones as
 * lines of kind, path and data; an empty path therefore shows as two spaces. States are compared
 * leaf by leaf with markup removed, and pictures and pastes follow the text changes. Most tests
 * stay on the day of create(), whose tally already covers it, so that no further tally mixes with
 * the records under test.
 */
#include "history_recording.h"

#include <gtest/gtest.h>

#include "history_check.h"
#include "history_test_support.h"
#include "sha256.h"
#include "test_support.h"

namespace velloquine {
namespace {

using Lines = std::vector<std::string>;
constexpr const char* kDay1 = "2026-03-01T09:00:00.000Z";
// The last millisecond of the first day; kDay2 is the next one, so the pair straddles the change
// of day.
constexpr const char* kDay1Later = "2026-03-01T23:59:59.999Z";
constexpr const char* kDay2 = "2026-03-02T00:00:00.000Z";

class HistoryRecording : public ::testing::Test {
 protected:
  // The book starts without a history. A test calls create() to begin one, or saves straight away
  // to act as a book that never had one.
  void SetUp() override { db_ = testing::open_fresh_book(dir_.file("book.velloquine")); }

  void create(const std::string& state, const std::string& at = kDay1) {
    ASSERT_TRUE(in_transaction(db_.get(), [&] { return start_book_history(db_.get(), state, at); }).ok());
  }
  std::vector<HistoryRecord> records() { return testing::read_history(db_.get()); }
  // The records a save appended, summarised.
  Lines save(const std::string& before, const std::string& after, const std::string& at = kDay1,
             const std::vector<StoredPicture>& added = {}, const std::vector<std::string>& removed = {},
             std::int64_t pasted = 0) {
    // Taken before the save, so that the summaries start at the first record it appends.
    const std::size_t from = records().size();
    testing::save(db_.get(), before, after, at, added, removed, pasted);
    return testing::summaries(records(), from);
  }

  testing::ScratchDir dir_;
  Db db_;
};

TEST_F(HistoryRecording, NewBookHasBeginPastesAndTally) {
  create(R"({"workingTitle":"Salt","author":"<b>Ann</b> Lee","wipNumber":3})");
  const auto all = records();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(testing::summaries(all)[0], R"(begin  {"reason":"created"})");
  EXPECT_EQ(testing::summaries(all)[1], R"(pastes  {"counted":true})");
  // Leaves in path order: author, wipNumber, workingTitle.
  const std::string print = sha256_hex("author=Ann Lee\nwipNumber=3\nworkingTitle=Salt\n");
  // The markup around Ann isn't counted, but the digit of the number is: 7 for "Ann Lee", 1 for
  // "3" and 4 for "Salt" make 12.
  EXPECT_EQ(testing::summaries(all)[2], R"(tally  {"characters":12,"fields":3,"print":")" + print + "\"}");
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].seq, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(all[i].at, kDay1);
  }
  EXPECT_EQ(testing::meta_value(db_.get(), "history_head"), all[2].hash);
}

TEST_F(HistoryRecording, TallyOncePerDay) {
  create(R"({"t":"a"})");
  // Nearly fifteen hours later but still the same day, so the tally written by create() suffices.
  EXPECT_EQ(save(R"({"t":"a"})", R"({"t":"ab"})", kDay1Later), Lines{R"(edit t {"added":1,"removed":0})"});
  const Lines next_day = save(R"({"t":"ab"})", R"({"t":"abc"})", kDay2);
  ASSERT_EQ(next_day.size(), 2u);
  EXPECT_EQ(next_day[0], R"(edit t {"added":1,"removed":0})");
  // The tally describes the state after the save: 3 characters for "abc", not 2 for "ab".
  EXPECT_EQ(next_day[1].substr(0, 32), R"(tally  {"characters":3,"fields":)");
  EXPECT_EQ(save(R"({"t":"abc"})", R"({"t":"abc"})", kDay2), Lines{});
  // A save that appended nothing still rewrites the head with the last hash.
  EXPECT_EQ(testing::meta_value(db_.get(), "history_head"), records().back().hash);
}

TEST_F(HistoryRecording, FirstSaveOfABookWithoutHistoryStartsIt) {
  // The history is started from the state before the save, so the old text is on record before its
  // changes. Edits come before removals, although gone sorts before t, then pictures added and
  // removed, then pastes. The pastes marker is written here just ahead of the first count, whereas
  // a new book gets it at the start.
  const Lines appended =
      save(R"({"t":"old","gone":"xy"})", R"({"t":"new"})", kDay1, {{"pic", "bytes"}}, {"old-pic"}, 5);
  // Covers the leaves before the save, in path order; their 2 and 3 characters give the tally's 5.
  const std::string old_tally_print = sha256_hex("gone=xy\nt=old\n");
  EXPECT_EQ(appended, (Lines{
                          R"(begin  {"reason":"history added to an existing book"})",
                          R"(tally  {"characters":5,"fields":2,"print":")" + old_tally_print + "\"}",
                          R"(edit t {"added":3,"removed":3})",
                          R"(remove gone {"removed":2})",
                          R"(picture+ pic {"print":")" + sha256_hex("bytes") + "\"}",
                          R"(picture- old-pic {})",
                          R"(pastes  {"counted":true})",
                          R"(paste  {"characters":5})",
                      }));
}

TEST_F(HistoryRecording, WhatAnEditRecords) {
  // The states below needn't continue from one another, since a save compares the two texts it is
  // given.
  create("{}");
  // Markup alone leaves no trace; markup-only text records its loss.
  EXPECT_EQ(save(R"({"n":"<p>a word</p>"})", R"({"n":"<p>a <b>word</b></p>"})"), Lines{});
  // The count is of visible text: "a word" has 6 characters, its space included.
  EXPECT_EQ(save(R"({"n":"<p>a word</p>"})", R"({"n":"<p></p>"})"), Lines{R"(edit n {"added":0,"removed":6})"});
  // Text to null: an edit without members; null to text: counted in full.
  EXPECT_EQ(save(R"({"n":"abc"})", R"({"n":null})"), Lines{"edit n {}"});
  EXPECT_EQ(save(R"({"n":null})", R"({"n":"abc"})"), Lines{R"(edit n {"added":3,"removed":0})"});
  // A number class change is a change; the same number is not.
  EXPECT_EQ(save(R"({"n":1})", R"({"n":1.0})"), Lines{"edit n {}"});
  EXPECT_EQ(save(R"({"n":1})", R"({"n":1})"), Lines{});
  // 19 characters get no fingerprint, 20 do.
  const std::string nineteen(19, 'x');
  const std::string twenty(20, 'x');
  EXPECT_EQ(save("{}", R"({"n":")" + nineteen + "\"}"), Lines{R"(edit n {"added":19,"removed":0})"});
  EXPECT_EQ(save("{}", R"({"n":")" + twenty + "\"}"),
            Lines{R"(edit n {"added":20,"print":")" + sha256_hex(twenty) + R"(","removed":0})"});
  // Only skipped keys changed.
  EXPECT_EQ(save(R"({"selectedCastId":"a","cast":[{"id":"c","updatedAt":"1"}]})",
                 R"({"selectedCastId":"b","cast":[{"id":"c","updatedAt":"2"}]})"),
            Lines{});
}

// One save's comparisons share about a second: on a clock that moves a
// millisecond each time it is read, the first notes get their shortest
// counts and, once the second is spent, the rest get the coarse counts of a
// comparison out of time. Every count stays valid and the chain intact.
TEST_F(HistoryRecording, ASavesComparisonsShareOneBudget) {
  create("{}");
  nlohmann::json before = nlohmann::json::object();
  nlohmann::json after = nlohmann::json::object();
  // Enough notes for a clock that gains a millisecond per reading to use up the second before the
  // last comparison.
  constexpr int kNotes = 400;
  for (int i = 0; i < kNotes; ++i) {
    char key[8];
    // Zero padding makes byte order agree with numeric order, n002 before n010. The key takes four
    // characters and a terminator, which fits the buffer.
    std::snprintf(key, sizeof key, "n%03d", i);
    before[key] = "abcXdefYghi";  // two characters replaced: 2 added, 2 removed at best
    after[key] = "abcZdefWghi";   // out of time, all of "XdefY" replaced: 5 and 5
  }
  std::int64_t ticks = 0;
  // Time passes only when the clock is read, so the result doesn't depend on the speed of the
  // machine.
  const DiffClock clock = [&ticks] {
    return std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(++ticks);
  };
  const std::size_t from = records().size();
  // Calls the recording function directly because the test has to pass its own clock.
  ASSERT_TRUE(in_transaction(db_.get(), [&] {
                return record_save_history(db_.get(), before.dump(), after.dump(), kDay1, {}, {}, 0, clock);
              }).ok());
  const auto appended = records();
  // One edit per note and nothing else, as the day already has its tally.
  ASSERT_EQ(appended.size(), from + kNotes);

  int shortest = 0;
  int coarse = 0;
  for (std::size_t i = from; i < appended.size(); ++i) {
    ASSERT_EQ(appended[i].kind, "edit");
    const auto data = nlohmann::json::parse(appended[i].data);
    const auto added = data.at("added").get<std::uint64_t>();
    const auto removed = data.at("removed").get<std::uint64_t>();
    EXPECT_EQ(added, removed) << appended[i].path;  // the length did not change
    // Counts of 3 or 4 are allowed for a comparison that runs out of time midway; they add to
    // neither tally below.
    EXPECT_GE(added, 2u) << appended[i].path;
    EXPECT_LE(added, 5u) << appended[i].path;
    if (added == 2) {
      // The budget is shared and doesn't refill, so no shortest count may follow a coarse one.
      EXPECT_EQ(coarse, 0) << appended[i].path << ": shortest counts after the budget was spent";
      ++shortest;
    } else if (added == 5) {
      ++coarse;
    }
  }
  // Both kinds have to occur, or the order checked in the loop would hold without having tested
  // anything.
  EXPECT_GT(shortest, 0);
  EXPECT_GT(coarse, 0);
  EXPECT_EQ(appended.back().data, R"({"added":5,"removed":5})");

  auto check = verify_history(db_.get());
  ASSERT_TRUE(check.ok()) << check.error();
  EXPECT_TRUE(check->intact);
}

TEST_F(HistoryRecording, CardsAddedAndDeleted) {
  create("{}");
  const std::string none = R"({"cast":[]})";
  const std::string card =
      R"({"cast":[{"id":"c1","name":"","wantsMost":"","createdAt":"2026","position":0,"image":null,"updatedAt":"x"}]})";
  // Paths name the card by its id, not by its place in the list. The empty name and wantsMost
  // leave no record when added, while null and the number give an edit without counts; updatedAt
  // is skipped altogether.
  EXPECT_EQ(save(none, card), (Lines{
                                  R"(edit cast/c1/createdAt {"added":4,"removed":0})",
                                  R"(edit cast/c1/id {"added":2,"removed":0})",
                                  "edit cast/c1/image {}",
                                  "edit cast/c1/position {}",
                              }));
  // Deleting is recorded more fully than adding: the empty texts, the null and the number each get
  // a removal of 0 characters.
  EXPECT_EQ(save(card, none), (Lines{
                                  R"(remove cast/c1/createdAt {"removed":4})",
                                  R"(remove cast/c1/id {"removed":2})",
                                  R"(remove cast/c1/image {"removed":0})",
                                  R"(remove cast/c1/name {"removed":0})",
                                  R"(remove cast/c1/position {"removed":0})",
                                  R"(remove cast/c1/wantsMost {"removed":0})",
                              }));
}

TEST_F(HistoryRecording, PicturesPastesAndDays) {
  // create() has already written the pastes marker, so the paste further down stands alone.
  create("{}");
  EXPECT_EQ(save("{}", "{}", kDay1, {{"p", "x"}}, {"p"}, 0),
            (Lines{"picture+ p {\"print\":\"" + sha256_hex("x") + "\"}", "picture- p {}"}));
  // A negative paste count is treated like zero and leaves no record.
  EXPECT_EQ(save("{}", "{}", kDay1, {}, {}, -3), Lines{});
  EXPECT_EQ(save("{}", "{}", kDay1, {}, {}, 7), Lines{R"(paste  {"characters":7})"});
  EXPECT_EQ(history_day("2026-03-01T09:00:00.000Z"), "2026-03-01");
  EXPECT_EQ(history_day("2026-03-01"), "2026-03-01");
  EXPECT_EQ(history_day("short"), "short");
  // The day is the first ten bytes. Here é begins at the eleventh, so the cut falls between
  // characters.
  EXPECT_EQ(history_day("2026-03-01\xC3\xA9"), "2026-03-01");
  // Here é takes the tenth and eleventh bytes. Cutting after ten would split it, so the whole text
  // comes back.
  EXPECT_EQ(history_day("2026-03-0\xC3\xA9x"), "2026-03-0\xC3\xA9x");
}

TEST_F(HistoryRecording, NotJsonStateIsOneNullLeaf) {
  create("{}");
  // The unreadable state acts as one null leaf with an empty path. That leaf is gone afterwards,
  // which gives the removal of 0 characters, listed after the edit.
  EXPECT_EQ(save("garbage", R"({"t":"ab"})"), (Lines{R"(edit t {"added":2,"removed":0})", R"(remove  {"removed":0})"}));
}

}  // namespace
}  // namespace velloquine
