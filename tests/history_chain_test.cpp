/*
 * Pins the exact bytes behind the hash chain of a book's history. A record's hash covers the
 * previous hash and the record's own seq, time, kind, path and encoded data, so
 * encode_history_data has to print equal data identically or stored hashes stop matching. The
 * writer test follows the order a save needs: open_history_writer picks up the last seq and the
 * stored head, append_history_record extends the chain, and set_history_head stores the newest
 * hash in meta.
 */
#include "history_chain.h"

#include <gtest/gtest.h>

#include <fstream>

#include "history_test_support.h"
#include "sha256.h"
#include "test_support.h"

namespace velloquine {
namespace {

using nlohmann::json;

TEST(HistoryChain, FirstRecordOfANewBookMatchesTheKnownDigest) {
  std::ifstream fixture(std::string(VELLOQUINE_FIXTURES) + "/first-record.sha256");
  std::string expected;
  fixture >> expected;
  // An unreadable fixture leaves the string empty, so the test stops here instead of comparing
  // digests with nothing.
  ASSERT_EQ(expected.size(), 64u);

  const std::string at = "2026-03-01T09:30:00.000Z";
  EXPECT_EQ(history_record_hash(kChainStart, 1, at, "begin", "", R"({"reason":"created"})"), expected);

  testing::ScratchDir dir;
  Db db = testing::open_fresh_book(dir.file("new.velloquine"));
  ASSERT_TRUE(in_transaction(db.get(), [&] { return start_book_history(db.get(), "{}", at); }).ok());
  const auto records = testing::read_history(db.get());
  // Even a book created from the state {} starts with three records. The first is held against the
  // fixture, the others are rehashed from their predecessor.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].hash, expected);
  EXPECT_EQ(records[0].data, R"({"reason":"created"})");
  EXPECT_EQ(testing::meta_value(db.get(), "history_head"), records[2].hash);
  for (std::size_t i = 1; i < records.size(); ++i) {
    const auto& r = records[i];
    EXPECT_EQ(r.hash, history_record_hash(records[i - 1].hash, r.seq, r.at, r.kind, r.path, r.data));
  }
}

TEST(HistoryChain, DataIsCompactWithMembersInByteOrder) {
  json edit = json::object();
  edit["removed"] = 3;
  edit["added"] = 12;
  // The slot is the print member, which sorts between added and removed whatever the order of
  // assignment.
  json_print_slot(edit) = std::string(64, 'a');
  EXPECT_EQ(encode_history_data(edit), R"({"added":12,"print":")" + std::string(64, 'a') + R"(","removed":3})");

  json tally = json::object();
  tally["print"] = "p";
  tally["fields"] = 2u;
  tally["characters"] = 40u;
  EXPECT_EQ(encode_history_data(tally), R"({"characters":40,"fields":2,"print":"p"})");
  EXPECT_EQ(encode_history_data(json::object()), "{}");
  EXPECT_EQ(encode_history_data(json{{"counted", true}}), R"({"counted":true})");
  // Quote, backslash and control characters are escaped, while é stays as raw UTF-8.
  EXPECT_EQ(encode_history_data(json{{"reason", "a\"b\\c\n\x01é"}}), "{\"reason\":\"a\\\"b\\\\c\\n\\u0001é\"}");

  // Taking the slot of a null value turns it into an object first.
  json null_data = nullptr;
  json_print_slot(null_data) = "x";
  EXPECT_EQ(encode_history_data(null_data), R"({"print":"x"})");
}

TEST(HistoryChain, WriterContinuesTheSeqsAndChainsFromTheStoredHeadAsFound) {
  // In an untouched book the head is the last record's hash. Where they
  // differ, chaining from the head keeps the difference visible to the check
  // as a break at the first new record, whatever later saves do.
  struct Case {
    const char* what;
    const char* rows;  // statements run on a book with an empty history
    // Zero stands for an empty history, so the first appended record gets seq 1.
    std::int64_t last_seq;
    std::string previous_hash;
  };
  const Case cases[] = {
      {"empty history, no head", "", 0, kChainStart},
      {"empty history with a head", "INSERT INTO meta VALUES ('history_head', 'left-over-head')", 0, "left-over-head"},
      {"last hash altered, and the head with it",
       "INSERT INTO history VALUES (7, 'T', 'paste', '', '{}', 'not-a-real-hash');"
       "INSERT INTO meta VALUES ('history_head', 'not-a-real-hash')",
       7, "not-a-real-hash"},
      {"head differs from the last hash",
       "INSERT INTO history VALUES (7, 'T', 'paste', '', '{}', 'last-row-hash');"
       "INSERT INTO meta VALUES ('history_head', 'stored-head')",
       7, "stored-head"},
      {"records without a head", "INSERT INTO history VALUES (7, 'T', 'paste', '', '{}', 'last-row-hash')", 7,
       kChainStart},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchDir dir;
    Db db = testing::open_fresh_book(dir.file("w.velloquine"));
    ASSERT_TRUE(exec_batch(db.get(), kHistorySchema).ok());
    ASSERT_TRUE(exec_batch(db.get(), c.rows).ok());
    auto writer = open_history_writer(db.get(), "T2");
    ASSERT_TRUE(writer.ok()) << writer.error();
    EXPECT_EQ(writer->last_seq, c.last_seq);
    EXPECT_EQ(writer->last_hash, c.previous_hash);
    ASSERT_TRUE(append_history_record(*writer, history_kind::kPictureRemoved, "id", json::object()).ok());
    ASSERT_TRUE(set_history_head(*writer).ok());
    const auto records = testing::read_history(db.get());
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().seq, c.last_seq + 1);
    EXPECT_EQ(records.back().hash, history_record_hash(c.previous_hash, c.last_seq + 1, "T2", "picture-", "id", "{}"));
    EXPECT_EQ(testing::meta_value(db.get(), "history_head"), records.back().hash);
  }
}

TEST(HistoryChain, HashJoinsTheSixPiecesWithLineFeeds) {
  // The empty path keeps its separator, hence two line feeds in a row, and nothing follows the
  // data.
  EXPECT_EQ(history_record_hash("p", 12, "T", "tally", "", "{}"), sha256_hex("p\n12\nT\ntally\n\n{}"));
  // Ties sha256_hex to a published digest, since the comparison above would also hold if both
  // sides shared a wrong hash function.
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
}  // namespace velloquine
