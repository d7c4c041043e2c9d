/*
 * Checks that verify_history finds the first break in a history, and that the two commands built
 * on it report the same verdict. Most cases start from a 20-record book whose chain and head
 * agree, change it with plain SQL through a second connection, and compare the resulting JSON
 * text. The kTampers table drives three tests: the direct check, the check after further saves,
 * and the work record command. The remaining tests cover books without records, how stored data
 * becomes a work record entry, and files that can't be opened as books.
 */
#include "history_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "dispatch.h"
#include "headless_platform.h"
#include "history_test_support.h"
#include "json_text.h"
#include "test_support.h"

namespace velloquine {
namespace {

using nlohmann::json;

// A book whose history holds `count` records and a matching head.
std::string book_with_records(const testing::ScratchDir& dir, int count) {
  // The file name is fixed, so a second book needs a ScratchDir of its own.
  const std::string path = dir.file("twenty.velloquine");
  Db db = testing::open_fresh_book(path);
  EXPECT_TRUE(exec_batch(db.get(), kHistorySchema).ok());
  auto writer = open_history_writer(db.get(), "2026-03-01T09:00:00.000Z");
  EXPECT_TRUE(writer.ok());
  for (int i = 0; i < count; ++i) {
    // The count makes the data differ from record to record: seq 1 holds 1 character and seq 20
    // holds 20.
    EXPECT_TRUE(append_history_record(*writer, history_kind::kPaste, "", json{{"characters", i + 1}}).ok());
  }
  // One head update after the loop is enough, because the writer carries the last hash from one
  // append to the next.
  EXPECT_TRUE(set_history_head(*writer).ok());
  return path;
}

// Folds a verdict or an error into one string, so that a test can compare either outcome with a
// single expectation.
std::string check_of(const std::string& path) {
  auto db = open_book_connection(path);
  EXPECT_TRUE(db.ok());
  auto check = verify_history(db->get());
  if (!check) return "error: " + check.error();
  return compact_json(write_history_check(*check));
}

// Ways of tampering with a history of 20 records, and where the check finds
// them: right away, and after later saves have appended to the history.
struct Tamper {
  const char* what;
  std::string sql;
  // The number of rows left after the SQL has run, which is what the check reports as entries. It
  // is independent of the seqs: with the last seq raised to 1000000000000000 it is still 20.
  std::int64_t rows;
  // The seq of the first record at which the chain fails, or nullopt for an intact history. If the
  // rows agree with each other but not with the head, the last row's seq is reported.
  std::optional<std::int64_t> broken_at;
  // A break between rows stays where it is. A mismatch with the head moves to the first new
  // record, because the save rewrites the head to fit its own last record: an altered head is
  // reported at 20 before the save and at 21 after it.
  std::optional<std::int64_t> broken_after_saves;
};

// A changed field breaks its own record, since the stored hash no longer fits: altering 5 and 9
// reports 5, the first. A deleted row breaks the one behind it: without 7, record 8 follows 6 but
// was hashed from 7. Deleting 20 leaves rows 1 to 19 consistent, and only the head, still the hash
// of 20, gives it away, so 19 is reported. A new tamper has to leave record 1 alone, because the
// work record test reads its time and count.
const Tamper kTampers[] = {
    {"untouched", "", 20, std::nullopt, std::nullopt},
    {"record 5 altered", "UPDATE history SET data = '{\"characters\":99}' WHERE seq = 5", 20, 5, 5},
    {"records 5 and 9 altered", "UPDATE history SET at = 'X' WHERE seq IN (5, 9)", 20, 5, 5},
    {"record 7 deleted", "DELETE FROM history WHERE seq = 7", 19, 8, 8},
    // The next save continues the seqs from the last row but chains from
    // the head, so its first record breaks.
    {"last record deleted", "DELETE FROM history WHERE seq = 20", 19, 19, 20},
    {"last two records deleted", "DELETE FROM history WHERE seq >= 19", 18, 18, 19},
    {"head deleted", "DELETE FROM meta WHERE key = 'history_head'", 20, 20, 21},
    {"head altered", "UPDATE meta SET value = '" + std::string(64, 'f') + "' WHERE key = 'history_head'", 20, 20, 21},
    {"head set to the previous record's hash",
     "UPDATE meta SET value = (SELECT hash FROM history WHERE seq = 19) WHERE key = 'history_head'", 20, 20, 21},
    {"hash cut short", "UPDATE history SET hash = substr(hash, 1, 63) WHERE seq = 12", 20, 12, 12},
    {"record appended without the head", "INSERT INTO history VALUES (21, 'T', 'paste', '', '{}', 'h')", 21, 21, 21},
    {"last seq far beyond the count", "UPDATE history SET seq = 1000000000000000 WHERE seq = 20", 20, 1000000000000000,
     1000000000000000},
};

// Builds the expected verdict from the two table columns; intact follows from the absence of a
// break.
std::string check_text(std::int64_t entries, std::optional<std::int64_t> broken_at) {
  return compact_json(write_history_check(HistoryCheck{entries, !broken_at, broken_at}));
}

std::string tampered_book(const testing::ScratchDir& dir, const Tamper& tamper) {
  const std::string path = book_with_records(dir, 20);
  auto db = open_book_connection(path);
  EXPECT_TRUE(db.ok());
  // The SQL goes past the history writer, so neither hashes nor head are brought up to date with
  // the change.
  EXPECT_TRUE(exec_batch(db->get(), tamper.sql.c_str()).ok());
  return path;
}

TEST(HistoryCheck, TamperTable) {
  for (const auto& c : kTampers) {
    SCOPED_TRACE(c.what);
    testing::ScratchDir dir;
    EXPECT_EQ(check_of(tampered_book(dir, c)), check_text(c.rows, c.broken_at));
  }
}

TEST(HistoryCheck, LaterSavesKeepTheTraceOfTampering) {
  // One save shows where the break lands, ten show that later appends don't move or hide it.
  for (const int saves : {1, 10}) {
    for (const auto& c : kTampers) {
      SCOPED_TRACE(std::string(c.what) + ", then " + std::to_string(saves) + " saves");
      testing::ScratchDir dir;
      const std::string path = tampered_book(dir, c);
      {
        auto db = open_book_connection(path);
        ASSERT_TRUE(db.ok());
        for (int i = 0; i < saves; ++i) {
          // The days cycle through 02, 03 and 04 and then return to 02, so the ten saves include
          // new days as well as a step back in time.
          const std::string at = "2026-03-0" + std::to_string(2 + i % 3) + "T10:00:00.000Z";
          // The text goes from "a" to "ab", "abb" and so on, so each save has an edit to record.
          // The last argument is the number of pasted characters, which is zero in the first save.
          testing::save(db->get(), R"({"t":"a"})", R"({"t":"a)" + std::string(i + 1, 'b') + R"("})", at, {}, {}, i);
        }
      }
      // A fresh connection, opened after the saving one has gone out of scope, reads what the
      // saves left in the file.
      auto db = open_book_connection(path);
      ASSERT_TRUE(db.ok());
      const auto check = verify_history(db->get());
      ASSERT_TRUE(check.ok()) << check.error();
      // Only a lower bound, since a save may append more than its edit, such as a tally or a
      // paste.
      EXPECT_GT(check->entries, c.rows);
      EXPECT_EQ(check->intact, !c.broken_after_saves);
      EXPECT_EQ(check->broken_at, c.broken_after_saves);
    }
  }
}

TEST(HistoryCheck, BooksWithoutHistoryOrHead) {
  testing::ScratchDir dir;
  // This book never gets kHistorySchema, and the next one gets the table but no rows. Both count
  // as intact with no entries.
  const std::string old_book = dir.file("old.velloquine");
  { Db db = testing::open_fresh_book(old_book); }
  EXPECT_EQ(check_of(old_book), R"({"entries":0,"intact":true,"broken_at":null})");

  const std::string empty_history = dir.file("empty.velloquine");
  {
    Db db = testing::open_fresh_book(empty_history);
    ASSERT_TRUE(exec_batch(db.get(), kHistorySchema).ok());
  }
  EXPECT_EQ(check_of(empty_history), R"({"entries":0,"intact":true,"broken_at":null})");

  const std::string odd_seq = dir.file("odd.velloquine");
  {
    Db db = testing::open_fresh_book(odd_seq);
    ASSERT_TRUE(exec_batch(db.get(), kHistorySchema).ok());
    // The blob holds the bytes of {} but isn't stored as text. The check answers with a type error
    // instead of naming a broken record; the index counts columns from zero, so data is 4.
    ASSERT_TRUE(exec_batch(db.get(), "INSERT INTO history VALUES (1, 'T', 'paste', '', x'7b7d', 'h')").ok());
  }
  EXPECT_EQ(check_of(odd_seq), "error: Invalid column type Blob at index: 4, name: data");
}

TEST(HistoryCheck, WorkRecordEntriesTakeIntegersOnlyInRange) {
  // Runs stored data through both steps, reading it into an entry and printing that entry. Time,
  // kind and path are fixed, so the results differ only in what the data yields.
  const auto entry = [](const char* data) {
    std::string text;
    append_work_record_entry(text, work_record_entry("T", "k", "p", data));
    return text;
  };
  // The print is left out of the entry; an absent count becomes 0 and an absent reason null.
  EXPECT_EQ(entry(R"({"added":3,"removed":1,"print":"x"})"),
            R"({"at":"T","kind":"k","path":"p","added":3,"removed":1,"characters":0,"reason":null})");
  EXPECT_EQ(entry(R"({"characters":-4,"reason":"created"})"),
            R"({"at":"T","kind":"k","path":"p","added":0,"removed":0,"characters":-4,"reason":"created"})");
  // A fraction, a string and 2^63, one more than a signed 64-bit integer holds, each fall back to
  // 0 instead of being rounded, converted or wrapped.
  EXPECT_EQ(entry(R"({"added":1.5,"removed":"2","characters":9223372036854775808,"reason":5})"),
            R"({"at":"T","kind":"k","path":"p","added":0,"removed":0,"characters":0,"reason":null})");
  EXPECT_EQ(entry(R"({"characters":9223372036854775807})"),
            R"({"at":"T","kind":"k","path":"p","added":0,"removed":0,"characters":9223372036854775807,"reason":null})");
  EXPECT_EQ(entry("not json"),
            R"({"at":"T","kind":"k","path":"p","added":0,"removed":0,"characters":0,"reason":null})");
  // A leading byte order mark makes the text count as no JSON, though nlohmann's own parser would
  // skip one.
  EXPECT_EQ(entry("\xEF\xBB\xBF{\"added\":3}"),
            R"({"at":"T","kind":"k","path":"p","added":0,"removed":0,"characters":0,"reason":null})");
  EXPECT_EQ(entry("[1]"), R"({"at":"T","kind":"k","path":"p","added":0,"removed":0,"characters":0,"reason":null})");
  // The stored form is read directly; what lies just outside it is read by
  // the parser, and what is no JSON still counts as no members.
  const char* const none = R"({"at":"T","kind":"k","path":"p","added":0,"removed":0,"characters":0,"reason":null})";
  // 1e2 is a whole number in value but not in form, so it counts as 0. Keys are case-sensitive,
  // which drops Added. Whitespace around tokens and after the object is accepted, but a leading
  // zero, a trailing comma or a raw tab inside a string discards the whole text.
  const std::pair<const char*, const char*> plain[] = {
      {"{}", none},
      {R"({"added":0,"print":"ab","removed":123456789012345678})",
       R"({"at":"T","kind":"k","path":"p","added":0,"removed":123456789012345678,"characters":0,"reason":null})"},
      {R"({"added":1234567890123456789})",
       R"({"at":"T","kind":"k","path":"p","added":1234567890123456789,"removed":0,"characters":0,"reason":null})"},
      {R"({"added":1e2,"removed":true,"characters":null,"reason":false})", none},
      {R"({ "added" : 3 })", R"({"at":"T","kind":"k","path":"p","added":3,"removed":0,"characters":0,"reason":null})"},
      {R"({"reason":"café","Added":4})",
       R"({"at":"T","kind":"k","path":"p","added":0,"removed":0,"characters":0,"reason":"café"})"},
      {R"({"added":01})", none},
      {R"({"added":3,})", none},
      {R"({"added":3}x)", none},
      {R"({"added":3)", none},
      {R"({"added")", none},
      {R"({"reason":"open)", none},
      {"{\"reason\":\"a\tb\"}", none},
      {"{\"added\":3}\n", R"({"at":"T","kind":"k","path":"p","added":3,"removed":0,"characters":0,"reason":null})"},
  };
  for (const auto& [data, expected] : plain) EXPECT_EQ(entry(data), expected) << data;
  // Only the top-level object's own members count, the later of two wins,
  // keys are compared once unescaped, and a text nested too deep is no JSON.
  EXPECT_EQ(entry(R"({"x":{"added":5,"reason":"r"},"y":[{"removed":2}],"characters":1})"),
            R"({"at":"T","kind":"k","path":"p","added":0,"removed":0,"characters":1,"reason":null})");
  // The later member wins even when its type is unusable: the string replaces 5 and yields 0, and
  // the object replaces "a" and yields null.
  EXPECT_EQ(entry(R"({"added":5,"added":"x","removed":1,"removed":7,"reason":"a","reason":{"b":1}})"),
            R"({"at":"T","kind":"k","path":"p","added":0,"removed":7,"characters":0,"reason":null})");
  EXPECT_EQ(entry(R"( {"add\u0065d":2,"reason":"line\nfeed \"q\""} )"),
            R"({"at":"T","kind":"k","path":"p","added":2,"removed":0,"characters":0,"reason":"line\nfeed \"q\""})");
  EXPECT_EQ(entry(R"({"added":3} {"removed":1})"),
            R"({"at":"T","kind":"k","path":"p","added":0,"removed":0,"characters":0,"reason":null})");
  // The 3 was complete before the text broke off, yet it is dropped too: a text counts as a whole
  // or not at all.
  EXPECT_EQ(entry(R"({"added":3,"removed":)"),
            R"({"at":"T","kind":"k","path":"p","added":0,"removed":0,"characters":0,"reason":null})");
  // The outer object counts as a level. With 128 arrays inside it the depth is 129 and the text is
  // refused; the 127 arrays below make 128, which is still read.
  EXPECT_EQ(entry(("{\"added\":3,\"x\":" + std::string(128, '[') + std::string(128, ']') + "}").c_str()),
            R"({"at":"T","kind":"k","path":"p","added":0,"removed":0,"characters":0,"reason":null})");
  EXPECT_EQ(entry(("{\"added\":3,\"x\":" + std::string(127, '[') + std::string(127, ']') + "}").c_str()),
            R"({"at":"T","kind":"k","path":"p","added":3,"removed":0,"characters":0,"reason":null})");
}

// Runs the commands by name with a JSON payload, through the same dispatch for every test here.
class HistoryCommands : public ::testing::Test {
 protected:
  CommandReply call(const std::string& name, const std::string& path) {
    auto reply = run_command(name, json_payload(json{{"path", path}}), app_);
    EXPECT_TRUE(reply.has_value());
    // A missing reply is already recorded as a failure above; the default reply lets the test
    // carry on without reading an empty optional.
    return reply.value_or(CommandReply{});
  }
  // Declared before app_, which is constructed from it: members are initialised in declaration
  // order and destroyed in reverse.
  HeadlessPlatform platform_;
  AppHandle app_{platform_};
  testing::ScratchDir dir_;
};

TEST_F(HistoryCommands, MissingPathsAreRefusedAndNotCreated) {
  const std::string missing = dir_.file("missing.velloquine");
  for (const char* name : {"book_history_check", "book_work_record"}) {
    const CommandReply reply = call(name, missing);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.text, missing + " doesn't exist");
    // SQLite can create a file when it opens a path that doesn't exist, so refusing the command
    // isn't enough; nothing may appear on disk.
    EXPECT_FALSE(std::filesystem::exists(missing));
  }
}

TEST_F(HistoryCommands, WorkRecordOfANewBook) {
  const std::string path = dir_.file("new.velloquine");
  {
    Db db = testing::open_fresh_book(path);
    ASSERT_TRUE(in_transaction(db.get(), [&] {
                  return start_book_history(db.get(), R"({"t":"Salt"})", "2026-03-01T09:00:00.000Z");
                }).ok());
    // The text is unchanged and the day is the one the book was started on, so the save adds
    // neither an edit nor a tally. Only the paste record joins the first three, which makes four.
    testing::save(db.get(), R"({"t":"Salt"})", R"({"t":"Salt"})", "2026-03-01T10:00:00.000Z", {}, {}, 12);
  }
  const CommandReply check = call("book_history_check", path);
  ASSERT_TRUE(check.ok) << check.text;
  EXPECT_EQ(check.text, R"({"entries":4,"intact":true,"broken_at":null})");

  const CommandReply record = call("book_work_record", path);
  ASSERT_TRUE(record.ok) << record.text;
  const json parsed = json::parse(record.text);
  // Member order is tested on the raw text, because parsing into nlohmann's json sorts the
  // members.
  EXPECT_EQ(record.text.substr(0, 57), R"({"check":{"entries":4,"intact":true,"broken_at":null},"en)");
  ASSERT_EQ(parsed["entries"].size(), 4u);
  EXPECT_EQ(parsed["entries"][0]["reason"], "created");
  EXPECT_EQ(parsed["entries"][1]["kind"], "pastes");
  EXPECT_EQ(parsed["entries"][2]["characters"], 4);
  EXPECT_TRUE(parsed["entries"][2]["reason"].is_null());
  EXPECT_EQ(parsed["entries"][3]["kind"], "paste");
  EXPECT_EQ(parsed["entries"][3]["characters"], 12);
  EXPECT_EQ(parsed["entries"][3]["at"], "2026-03-01T10:00:00.000Z");
  Db db = std::move(*open_book_connection(path));
  // The reported head has to equal both the value stored in meta and the last record's hash, which
  // coincide in an untampered book.
  EXPECT_EQ(parsed["head"], testing::meta_value(db.get(), "history_head"));
  EXPECT_EQ(parsed["head"], testing::read_history(db.get()).back().hash);
}

// The work record lists the entries while the chain is checked, and opens
// with the check as book_history_check answers it, whatever the history's
// last seq led it to expect.
TEST_F(HistoryCommands, WorkRecordOfATamperedBookOpensWithItsCheck) {
  for (const auto& c : kTampers) {
    SCOPED_TRACE(c.what);
    testing::ScratchDir dir;
    const std::string path = tampered_book(dir, c);
    const CommandReply check = call("book_history_check", path);
    const CommandReply record = call("book_work_record", path);
    ASSERT_TRUE(check.ok) << check.text;
    ASSERT_TRUE(record.ok) << record.text;
    EXPECT_EQ(check.text, check_text(c.rows, c.broken_at));
    const std::string opening = "{\"check\":" + check.text + ",\"entries\":[{\"at\":\"2026-03-01T09:00:00.000Z\",";
    EXPECT_EQ(record.text.substr(0, opening.size()), opening);
    const json parsed = json::parse(record.text);
    // Every remaining row is listed, including those behind the break.
    ASSERT_EQ(parsed["entries"].size(), static_cast<std::size_t>(c.rows));
    EXPECT_EQ(parsed["entries"][0]["characters"], 1);
  }
}

TEST_F(HistoryCommands, OldBookAndForeignFiles) {
  const std::string old_book = dir_.file("old.velloquine");
  { Db db = testing::open_fresh_book(old_book); }
  CommandReply record = call("book_work_record", old_book);
  ASSERT_TRUE(record.ok) << record.text;
  EXPECT_EQ(record.text, R"({"check":{"entries":0,"intact":true,"broken_at":null},"entries":[],"head":null})");

  const std::string not_sqlite = dir_.file("letter.velloquine");
  // Longer than SQLite's 100-byte file header, so the file is refused for its content and not for
  // being short.
  const std::string text(2048, 'L');
  testing::write_file(not_sqlite, text);
  record = call("book_work_record", not_sqlite);
  EXPECT_FALSE(record.ok);
  EXPECT_EQ(record.text, "file is not a database");
  // A refused file keeps its content byte for byte.
  EXPECT_EQ(testing::read_file(not_sqlite), text);
}

}  // namespace
}  // namespace velloquine
