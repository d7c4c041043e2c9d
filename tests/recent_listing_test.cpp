// What the start desk's list reads of each listed book, against the full
// open that it once made for it: over books that open, books that do not and
// files that are no book at all, the same document or the same error text,
// the same title and author, the same entries shown, kept and dropped.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "book_commands.h"
#include "book_file.h"
#include "dispatch.h"
#include "headless_platform.h"
#include "json_text.h"
#include "recent_list.h"
#include "sqlite_db.h"
#include "stored_document.h"
#include "test_support.h"

namespace velloquine {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using namespace std::string_literals;

// Given to create_book_file for every book made here, so nothing in these tests depends on the
// clock.
constexpr const char* kAt = "2026-03-01T09:00:00.000Z";

// What the list made of a book by opening it whole, pictures included.
std::optional<ListedBook> listed_by_full_open(const std::string& path) {
  // The whole book is read here, pictures included, so a fault in a picture row can refuse a book
  // whose title is perfectly readable.
  auto book = open_book_file(path);
  // The reason for the failure is dropped; a test that needs the error text calls open_book_file
  // itself.
  if (!book) return std::nullopt;
  const auto document = parse_as_page_does(book->state);
  // Text that does not parse and JSON that is not an object end alike: a list such as
  // ["workingTitle","Salt"] opens as a book but gives no entry.
  if (!document || !document->is_object()) return std::nullopt;
  // Looks only at the top level of the document. A missing key or a value of another type gives an
  // empty text and does not refuse the book: {"workingTitle":5,"author":"Ann"} is listed with the
  // title "" and the author "Ann".
  const auto text_of = [&](const char* key) {
    const auto found = document->find(key);
    return found != document->end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  return ListedBook{text_of("workingTitle"), text_of("author")};
}

// Gives each test its own scratch folder, with a data folder for the settings and a books folder
// for the files. Tests make their inputs through book() and file() and go on with the path these
// return.
class RecentListing : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before a test touches the recent list, so that code finding its data folder
    // through XDG_DATA_HOME stays inside the scratch folder.
    setenv("XDG_DATA_HOME", dir_.file("data").c_str(), 1);
    fs::create_directories(books_);
  }
  // The variable belongs to the whole process and would otherwise go on naming a folder that is
  // removed with this fixture.
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  // A book made the ordinary way, then changed with `sql` (when given).
  std::string book(const std::string& name, const std::string& state, const std::string& sql = "") {
    // The path to use afterwards is the one create_book_file reports, which is what book()
    // returns, not the one joined here.
    auto made = create_book_file(books_ + "/" + name, state, kAt, true);
    EXPECT_TRUE(made.ok()) << made.error();
    if (!sql.empty()) {
      // The connection is local to this block, so it is gone before the caller opens the book.
      // Only the test of the locked book wants a second connection held open.
      Db db = std::move(*open_book_connection(*made));
      const Status changed = exec_batch(db.get(), sql.c_str());
      EXPECT_TRUE(changed.ok()) << name << ": " << changed.error();
    }
    return *made;
  }
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = books_ + "/" + name;
    testing::write_file(path, bytes);
    return path;
  }

  // Must stay declared before books_, whose initial value is made by calling file() on it.
  testing::ScratchDir dir_;
  std::string books_ = dir_.file("books");
};

// Each case makes one file, then compares two pairs of readers on it: open_book_document with
// open_book_file for text and error, and read_listed_book with listed_by_full_open for title and
// author. No expected value is written down, so a new case needs only a way to make its file.
TEST_F(RecentListing, ReadsWhatTheFullOpenReadsOverOddBooks) {
  // Each picture is 3,000,000 random bytes, so the book with three of them holds about 9 MB that a
  // title does not need. The id is a parameter so that one book can hold several rows with
  // different ids.
  const auto picture_named = [](const std::string& id) {
    return "INSERT INTO images VALUES ('" + id + "', 'image/webp', randomblob(3000000), 'T');";
  };
  const std::string picture = picture_named("p");
  // The same table without its column rules, to hold what they keep out.
  const std::string loose_images = "DROP TABLE images; CREATE TABLE images (id, mime, bytes, created_at);";
  // The common starting document: where a case uses it with extra SQL, a different result comes
  // from that SQL and not from the text.
  const std::string plain = R"({"workingTitle":"Salt","author":"Ann"})";
  // The document itself is one level: 127 lists inside it are as deep as a
  // document may go, 128 too deep.
  const std::string deep = R"({"workingTitle":"Deep","n":)" + std::string(127, '[') + std::string(127, ']') + "}";
  const std::string deeper = R"({"workingTitle":"Deeper","n":)" + std::string(128, '[') + std::string(128, ']') + "}";

  // Each entry pairs a label with a function that makes the file and returns its path. The
  // functions capture the strings above by reference and run in the loop below, so those strings
  // must outlive it. Each case also needs a file name of its own, since all share one folder.
  const std::pair<std::string, std::function<std::string()>> cases[] = {
      {"a plain book", [&] { return book("Plain", plain); }},
      {"huge pictures",
       [&] { return book("Huge", plain, picture_named("p1") + picture_named("p2") + picture_named("p3")); }},
      {"an empty picture",
       [&] { return book("Empty picture", plain, "INSERT INTO images VALUES ('p', '', x'', 'T');"); }},
      {"a missing file", [&] { return books_ + "/Gone.velloquine"; }},
      {"a NUL in the path", [&] { return book("Nul", plain) + "\0x"s; }},
      {"a folder",
       [&] {
         // The path exists but holds no readable file, unlike the missing one above, so the two
         // can fail for different reasons.
         fs::create_directories(books_ + "/Folder");
         return books_ + "/Folder";
       }},
      {"not SQLite", [&] { return file("Text.velloquine", "this is not a database, only words"); }},
      {"a zero-byte file", [&] { return file("Zero.velloquine", ""); }},
      {"no book row", [&] { return book("No row", plain, "DELETE FROM book;"); }},
      {"no book table", [&] { return book("No table", plain, "DROP TABLE book;"); }},
      {"no images table", [&] { return book("No images", plain, "DROP TABLE images;"); }},
      {"images without bytes",
       [&] { return book("No bytes", plain, "DROP TABLE images; CREATE TABLE images (id TEXT, mime TEXT);"); }},
      {"a newer version",
       [&] { return book("Newer", plain, "UPDATE meta SET value = '3' WHERE key = 'format_version';"); }},
      {"an older version",
       [&] { return book("Older", plain, "UPDATE meta SET value = '-7' WHERE key = 'format_version';"); }},
      {"a version that is no number",
       [&] { return book("Two", plain, "UPDATE meta SET value = '2.0' WHERE key = 'format_version';"); }},
      {"no version", [&] { return book("Unversioned", plain, "DELETE FROM meta WHERE key = 'format_version';"); }},
      {"a state that is a blob",
       [&] { return book("Blob state", plain, "UPDATE book SET state = CAST(state AS BLOB);"); }},
      {"a state that is a number", [&] { return book("Number state", plain, "UPDATE book SET state = 17;"); }},
      {"a picture id that is a number",
       [&] { return book("Number id", plain, loose_images + picture + "UPDATE images SET id = 7;"); }},
      {"a picture with no mime",
       [&] { return book("Null mime", plain, loose_images + picture + "UPDATE images SET mime = NULL;"); }},
      {"picture bytes stored as text",
       [&] { return book("Text bytes", plain, "INSERT INTO images VALUES ('p', 'x', 'AAAA', 'T');"); }},
      {"picture bytes stored as a number",
       [&] { return book("Real bytes", plain, picture + "INSERT INTO images VALUES ('q', 'x', 1.5, 'T');"); }},
      {"a state that is not JSON", [&] { return book("Not JSON", R"({"workingTitle":"Salt",})"); }},
      {"a state with a byte-order mark", [&] { return book("Marked", "\xEF\xBB\xBF" + plain); }},
      {"a state with a NUL", [&] { return book("Nul state", plain + "\0junk"s); }},
      {"a state with a bad UTF-8 text", [&] { return book("Bad UTF-8", "{\"workingTitle\":\"Sa\xFFlt\"}"); }},
      {"a state nested as deep as allowed", [&] { return book("Deep", deep); }},
      {"a state nested too deep", [&] { return book("Deeper", deeper); }},
      {"a title that is a number", [&] { return book("Number title", R"({"workingTitle":5,"author":"Ann"})"); }},
      {"a title that is null", [&] { return book("Null title", R"({"workingTitle":null,"author":"Ann"})"); }},
      {"a title that is an object",
       [&] { return book("Object title", R"({"workingTitle":{"workingTitle":"x"},"author":"Ann"})"); }},
      {"an author that is a list",
       [&] { return book("List author", R"({"workingTitle":"Salt","author":["Ann","Bo"]})"); }},
      {"no title or author", [&] { return book("Bare", R"({"notes":[{"workingTitle":"inner","author":"inner"}]})"); }},
      {"repeated keys, a text last",
       [&] { return book("Repeated", R"({"workingTitle":1,"author":"A","workingTitle":"Last"})"); }},
      {"repeated keys, no text last",
       [&] {
         // With the last of repeated keys winning, as in JSON.parse, the title is a list and the
         // author is false, so both read as empty. A reader that kept the first text it met would
         // show "First" and "A".
         return book("Repeated again", R"({"workingTitle":"First","workingTitle":[],"author":"A","author":false})");
       }},
      {"a document that is a list", [&] { return book("List", R"(["workingTitle","Salt"])"); }},
      {"a document that is a text", [&] { return book("Text", R"("Salt")"); }},
      {"escapes and other scripts",
       [&] { return book("Escapes", R"( {"workingTitle":"Caf\u00e9 \"Noir\"\n","author":"Łucja 🖋"} )"); }},
      {"a UTF-16 book with a picture",
       [&] {
         const std::string path = books_ + "/Sixteen.velloquine";
         Db db = std::move(*open_book_connection(path));
         EXPECT_TRUE(exec_batch(db.get(), ("PRAGMA encoding = 'UTF-16le';"s + kBookSchema +
                                           "INSERT INTO meta VALUES ('format_version', '2');"
                                           "INSERT INTO book VALUES (1, '{\"workingTitle\":\"Salt\"}', 'T', 'T');" +
                                           picture)
                                              .c_str())
                         .ok());
         return path;
       }},
  };
  for (const auto& [name, make] : cases) {
    // Names the case in each failure message, since all cases share the same checks.
    SCOPED_TRACE(name);
    // Called once, so that all the readers below look at the same file.
    const std::string path = make();
    const auto whole = open_book_file(path);
    const auto document = open_book_document(path);
    // Expectations, not assertions, so one failing case does not hide the rest. The two blocks
    // below then compare only what both results really hold.
    EXPECT_EQ(document.ok(), whole.ok());
    if (document.ok() && whole.ok()) {
      // The stored text must come back unchanged even where it is no JSON: both readers hand it
      // over before anyone parses it.
      EXPECT_EQ(document->text, whole->state);
    }
    if (!document.ok() && !whole.ok()) {
      // The wording must match too, not just the fact of failing.
      EXPECT_EQ(document.error(), whole.error());
    }

    // Goes a step beyond the comparison above, as the text is now parsed. The book with the stray
    // comma is the kind of case where the texts can agree and both listings must still be empty.
    const auto expected = listed_by_full_open(path);
    const auto listed = read_listed_book(path);
    EXPECT_EQ(listed.has_value(), expected.has_value());
    if (listed && expected) {
      EXPECT_EQ(listed->title, expected->title);
      EXPECT_EQ(listed->author, expected->author);
    }
  }
}

TEST_F(RecentListing, ABookLockedByAnotherWriterIsLeftOutAsBefore) {
  const std::string path = book("Locked", R"({"workingTitle":"Salt"})");
  // A second connection to the same file stands in for another program that is writing to it.
  Db holder = std::move(*open_book_connection(path));
  // The transaction changes nothing; it is there for its lock, which must last until both opens
  // below have been tried.
  ASSERT_TRUE(exec_batch(holder.get(), "BEGIN EXCLUSIVE").ok());
  const auto whole = open_book_file(path);
  // An assertion, because the error texts compared below exist only when both opens fail.
  ASSERT_FALSE(whole.ok());
  const auto document = open_book_document(path);
  ASSERT_FALSE(document.ok());
  EXPECT_EQ(document.error(), whole.error());
  ASSERT_TRUE(exec_batch(holder.get(), "COMMIT").ok());
  // Once the lock is released the same file lists normally, which shows that the failures came
  // from the lock and not from a damaged book.
  EXPECT_EQ(read_listed_book(path)->title, "Salt");
}

// Runs the real command over a saved list of nine entries and checks both of its effects: the
// reply text, and the list left in storage. The expected values of both are worked out from the
// full open.
TEST_F(RecentListing, TheCommandShowsKeepsAndDropsAsTheFullOpenWould) {
  HeadlessPlatform platform;
  AppHandle app{platform};
  // The times T1 to T9 are plain labels that let a failure be traced to its entry. The list mixes
  // books to show, files that exist but cannot be shown, and paths with no file.
  const std::vector<RecentEntry> entries = {
      {book("Plain", R"({"workingTitle":"Salt","author":"Ann"})",
            "INSERT INTO images VALUES ('p', 'image/webp', randomblob(2000000), 'T');"),
       "T1"},
      {books_ + "/Gone.velloquine", "T2"},
      {book("Newer", "{}", "UPDATE meta SET value = '3' WHERE key = 'format_version';"), "T3"},
      {book("Not JSON", "{"), "T4"},
      {book("Text bytes", R"({"workingTitle":"Hidden"})", "INSERT INTO images VALUES ('p', 'x', 'AAAA', 'T');"), "T5"},
      {file("Text.velloquine", "words"), "T6"},
      {book("Nul", "{}") + "\0x"s, "T7"},
      {books_ + "/Gone/too.velloquine", "T8"},
      {book("Number title", R"({"workingTitle":3,"author":"Bo \"B\""})"), "T9"},
  };
  ASSERT_TRUE(save_recent_entries(platform, entries).ok());

  // The answer and the kept list as the full open made them.
  std::string expected = "[";
  std::vector<RecentEntry> kept;
  // One pass sorts every entry into shown and kept, dropped, or kept without being shown. It runs
  // before the command, so it reads the files as the command will find them.
  for (const auto& entry : entries) {
    if (const auto listed = listed_by_full_open(entry.path)) {
      // The opening bracket alone has size 1, so the comma is added from the second shown entry
      // on.
      if (expected.size() > 1) expected += ',';
      // The reply is compared as text, so the order of the keys and the escaping count as well.
      // The author Bo "B" makes the quotes matter, and the number as a title must appear as "".
      expected += "{\"path\":" + json_string_text(entry.path) + ",\"openedAt\":" + json_string_text(entry.opened_at) +
                  ",\"title\":" + json_string_text(listed->title) + ",\"author\":" + json_string_text(listed->author) +
                  "}";
      kept.push_back(entry);
    } else if (!open_book_file(entry.path).ok() && entry.path.find('\0') == std::string::npos &&
               !fs::exists(entry.path)) {
      continue;
    } else {
      kept.push_back(entry);
    }
  }
  expected += "]";

  // The command takes no arguments, so it gets an empty object.
  const auto reply = run_command("recent_books", json_payload(json::object()), app);
  ASSERT_TRUE(reply && reply->ok) << (reply ? reply->text : "");
  EXPECT_EQ(reply->text, expected);
  // Does not rely on the comparison above: the title of the book with text as picture bytes must
  // not reach the reply even if both ways of reading let it through.
  EXPECT_EQ(reply->text.find("Hidden"), std::string::npos);
  // Loaded after the command has run, to see what it left in storage.
  const auto list = load_recent_entries(platform);
  // Must stop here on a mismatch, since the loop below indexes both lists by the same position.
  ASSERT_EQ(list.size(), kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(list[i].path, kept[i].path);
  EXPECT_EQ(list.size(), 7u) << "the two missing files leave the list";
}

}  // namespace
}  // namespace velloquine
