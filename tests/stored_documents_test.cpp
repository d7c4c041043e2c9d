// Odd stored documents read by every command that reads one, as the page
// reads them: the start desk's list shows the title the opened book shows,
// opening hands the page a text it can parse, and the page's next save is
// recorded as the one edit it made, counted in the characters the page
// showed. A stored document that is no JSON object is neither listed nor
// opened nor saved over, and its file stays as it was.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "book_file.h"
#include "dispatch.h"
#include "headless_platform.h"
#include "history_test_support.h"
#include "plain_text.h"
#include "sqlite_db.h"
#include "test_support.h"

namespace velloquine {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kAt = "2026-03-01T09:00:00.000Z";
constexpr const char* kLater = "2026-03-01T09:05:00.000Z";
constexpr const char* kFffd = "\xEF\xBF\xBD";

struct Shown {
  std::string title;
  std::string author;
};

struct OddDocument {
  std::string name;
  std::string stored;
  std::optional<Shown> shown;  // none: refused
};

std::vector<OddDocument> odd_documents() {
  const std::string fffd = kFffd;
  return {
      {"a plain book", R"({"workingTitle":"Salt","author":"Ann"})", Shown{"Salt", "Ann"}},
      {"unpaired surrogates",
       R"({"workingTitle":"Tide \ud83d Salt","author":"\udc00","story":{"sentence":"lone \ud800\u0041, paired \ud83d\ude00"}})",
       Shown{"Tide " + fffd + " Salt", fffd}},
      {"ill-formed UTF-8",
       "{\"workingTitle\":\"Tide \xE2\x82 "
       "Salt\xFF\",\"author\":\"\xF0\x9F\x98\",\"story\":{\"sentence\":\"\xED\xA0\x80\"}}",
       Shown{"Tide " + fffd + " Salt" + fffd, fffd}},
      {"null", "null", std::nullopt},
      {"a text", R"("asd")", std::nullopt},
      {"a list", R"(["workingTitle","Salt"])", std::nullopt},
      {"a number", "17", std::nullopt},
      {"numbers beyond a double",
       R"({"workingTitle":"Big","n":1e400,"m":-1e999,"k":123456789012345678901234567890,"w":1)" +
           std::string(400, '0') + "}",
       Shown{"Big", ""}},
      {"500-deep nesting", R"({"workingTitle":"Deep","deep":)" + std::string(499, '[') + std::string(499, ']') + "}",
       std::nullopt},
  };
}

class StoredDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", dir_.file("data").c_str(), 1);
    fs::create_directories(books_);
  }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  CommandReply call(const std::string& name, const json& args) {
    auto reply = run_command(name, json_payload(args), app_);
    EXPECT_TRUE(reply.has_value());
    return reply.value_or(CommandReply{});
  }

  // A book the program made, whose document another program replaced.
  std::string book(const std::string& name, const std::string& stored) {
    const CommandReply made =
        call("book_create", {{"path", books_ + "/" + name}, {"state", "{}"}, {"at", kAt}, {"replace", true}});
    EXPECT_TRUE(made.ok) << made.text;
    const std::string path = json::parse(made.text).get<std::string>();
    Db db = std::move(*open_book_connection(path));
    auto update = Statement::prepare(db.get(), "UPDATE book SET state = ?1");
    EXPECT_TRUE(update.ok());
    update->bind(1, stored);
    EXPECT_TRUE(update->run().ok());
    return path;
  }

  std::vector<HistoryRecord> history(const std::string& path) {
    Db db = std::move(*open_book_connection(path));
    return testing::read_history(db.get());
  }

  // One odd document through the list, the open and the page's next save.
  void read_as_the_page_does(const OddDocument& odd) {
    const std::string path = book(odd.name, odd.stored);
    const std::string before = testing::read_file(path);

    const CommandReply listing = call("recent_books", json::object());
    ASSERT_TRUE(listing.ok) << listing.text;
    std::optional<json> listed;
    for (const auto& entry : json::parse(listing.text)) {
      if (entry["path"] == path) listed = entry;
    }

    const CommandReply opened = call("book_open", {{"path", path}, {"at", kAt}});
    if (!odd.shown) {
      EXPECT_FALSE(listed.has_value()) << listed->dump();
      EXPECT_EQ(opened.text, kNotABookText);
      const json request = {{"state", R"({"workingTitle":"Mock"})"}, {"at", kLater}};
      EXPECT_EQ(call("book_save", {{"path", path}, {"request", request}}).text, kNotABookText);
      EXPECT_EQ(testing::read_file(path), before) << "the file is left as it was";
      return;
    }

    // The page parses what it is handed, and shows it as the list does.
    ASSERT_TRUE(opened.ok) << opened.text;
    const auto document = json::parse(json::parse(opened.text)["state"].get<std::string>(), nullptr, false);
    ASSERT_TRUE(document.is_object()) << opened.text;
    EXPECT_EQ(document.value("workingTitle", ""), odd.shown->title);
    EXPECT_EQ(document.value("author", ""), odd.shown->author);
    ASSERT_TRUE(listed.has_value()) << listing.text;
    EXPECT_EQ((*listed)["title"], odd.shown->title);
    EXPECT_EQ((*listed)["author"], odd.shown->author);
    EXPECT_EQ(testing::read_file(path), before) << "opening writes nothing";

    // The page's save of a new title: one edit, the title it showed removed.
    json edited = document;
    edited["workingTitle"] = "Mock";
    const std::size_t records = history(path).size();
    const json request = {{"state", edited.dump()}, {"changes", {"workingTitle"}}, {"at", kLater}};
    const CommandReply saved = call("book_save", {{"path", path}, {"request", request}});
    ASSERT_TRUE(saved.ok) << saved.text;
    const std::string removed = std::to_string(character_count(odd.shown->title));
    EXPECT_EQ(testing::summaries(history(path), records),
              std::vector<std::string>{"edit workingTitle {\"added\":4,\"removed\":" + removed + "}"});
  }

  testing::ScratchDir dir_;
  std::string books_ = dir_.file("books");
  HeadlessPlatform platform_;
  AppHandle app_{platform_};
};

TEST_F(StoredDocuments, EveryReaderReadsThemAsThePageDoes) {
  for (const auto& odd : odd_documents()) {
    SCOPED_TRACE(odd.name);
    read_as_the_page_does(odd);
  }
}

TEST_F(StoredDocuments, ALoneSurrogateThePageWritesBackIsTheFffdStoredBefore) {
  // A lone surrogate the page holds (one pasted in) goes out as the escape
  // JSON.stringify writes, and reads as the U+FFFD it shows.
  const std::string path = book("Lone", R"({"workingTitle":"Tide \ud83d Salt","notes":"x \udc00"})");
  const std::size_t records = history(path).size();
  const std::string state = "{\"workingTitle\":\"Tide " + std::string(kFffd) + " Salt\",\"notes\":\"x \\udc00y\"}";
  const CommandReply saved = call("book_save", {{"path", path}, {"request", {{"state", state}, {"at", kLater}}}});
  ASSERT_TRUE(saved.ok) << saved.text;
  EXPECT_EQ(testing::summaries(history(path), records),
            std::vector<std::string>{R"(edit notes {"added":1,"removed":0})"});
}

}  // namespace
}  // namespace velloquine
