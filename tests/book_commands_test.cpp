/*
 * Runs the book commands by name through run_command with JSON arguments, then checks the reply
 * text against what is left on disk. The fixture points XDG_DATA_HOME into a scratch folder, so
 * the recent list and the book files of a test are kept apart from those of the user. A typical
 * test makes a book with create, acts on it through save or call, and then reads the file again,
 * either over a fresh database connection or as raw bytes. Refusals are mostly checked by
 * comparing files before and after, since a right error text alone would not show that nothing was
 * written. The path rules and the recent list's parser are also called directly, without a
 * command.
 */
#include "book_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "book_file.h"
#include "dispatch.h"
#include "headless_platform.h"
#include "history_test_support.h"
#include "recent_list.h"
#include "sha256.h"
#include "test_support.h"

namespace velloquine {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Commands take the time as an argument instead of reading a clock, which makes stored values
// exact. Two different times let a test tell what create wrote, with kAt, from what a later
// command wrote.
constexpr const char* kAt = "2026-03-01T09:00:00.000Z";
constexpr const char* kLater = "2026-03-01T09:05:00.000Z";

// The suffix is added unless the last name already has it as an extension, compared by exact case.
// A name that is nothing but `.velloquine` counts as having no extension and gets a second one. A
// trailing slash is dropped, while `..` and `/` have no usable last name, so the suffix becomes a
// name of its own below them.
TEST(BookPaths, ExtensionRule) {
  const std::pair<const char*, const char*> cases[] = {
      {"/books/Novel", "/books/Novel.velloquine"},
      {"/books/Novel.txt", "/books/Novel.txt.velloquine"},
      {"/books/Novel.VELLOQUINE", "/books/Novel.VELLOQUINE.velloquine"},
      {"/books/.velloquine", "/books/.velloquine.velloquine"},
      {"/books/Novel.", "/books/Novel..velloquine"},
      {"/books/Novel.velloquine", "/books/Novel.velloquine"},
      {"/books/Novel/", "/books/Novel.velloquine"},
      {"/books/..", "/books/../.velloquine"},
      {"/", "/.velloquine"},
      {"", ".velloquine"},
      {"Novel", "Novel.velloquine"},
      {"/books/a.b/Novel", "/books/a.b/Novel.velloquine"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(final_book_path(path), expected) << path;
}

// The temporary name is the finished book path with `-new` at its very end, so it lies in the same
// folder as the book. CreateReplaceAndLeftovers relies on this when it plants a leftover under
// that name.
TEST(BookPaths, TemporaryPath) {
  const std::pair<const char*, const char*> cases[] = {
      {"/books/Novel.velloquine", "/books/Novel.velloquine-new"},
      {"/books/.velloquine.velloquine", "/books/.velloquine.velloquine-new"},
      {"/books/a.b/Novel.velloquine", "/books/a.b/Novel.velloquine-new"},
      {"Novel.velloquine", "Novel.velloquine-new"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(temporary_book_path(path), expected) << path;
}

class BookCommands : public ::testing::Test {
 protected:
  // The data folder is named here but not created: commands have to make it themselves, and
  // UnusableApplicationDataFolder depends on the name still being free to put a plain file there.
  // The books folder must exist, because book_create does not make missing folders.
  void SetUp() override {
    data_home_ = dir_.file("data");
    setenv("XDG_DATA_HOME", data_home_.c_str(), 1);
    books_ = dir_.file("books");
    fs::create_directories(books_);
  }
  // The environment belongs to the whole process, so a value left behind would reach tests that
  // run later in it. The variable is removed, not put back to what it held before SetUp.
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  // An empty result from run_command is recorded as a failure and replaced by a default reply, so
  // the test goes on without reading an empty optional. The fatal ASSERT macros cannot be used
  // here, as they need a function returning void.
  CommandReply call(const std::string& name, const json& args) {
    auto reply = run_command(name, json_payload(args), app_);
    EXPECT_TRUE(reply.has_value());
    return reply.value_or(CommandReply{});
  }
  // Returns the path from the reply, which is a JSON string holding the final name with its
  // extension, so callers may pass `Novel` and use the result directly. A refused create would
  // leave plain error text to be parsed, so tests that expect a refusal use call instead.
  std::string create(const std::string& name, const std::string& state = R"({"workingTitle":"Salt","author":"Ann"})",
                     bool replace = true) {
    const CommandReply reply =
        call("book_create", {{"path", books_ + "/" + name}, {"state", state}, {"at", kAt}, {"replace", replace}});
    EXPECT_TRUE(reply.ok) << reply.text;
    return json::parse(reply.text).get<std::string>();
  }
  // Hands the reply back unchecked, because many callers expect the save to fail and compare its
  // text.
  CommandReply save(const std::string& path, const json& request) {
    return call("book_save", {{"path", path}, {"request", request}});
  }
  std::string recent_file() { return data_home_ + "/com.quorvane.velloquine/recent.json"; }

  // Members are built from top to bottom and destroyed in reverse: app_ is made from platform_ and
  // so has to stay below it, and the scratch folder outlives the others.
  testing::ScratchDir dir_;
  std::string data_home_;
  std::string books_;
  HeadlessPlatform platform_;
  AppHandle app_{platform_};
};

TEST_F(BookCommands, CreateMakesACompleteBook) {
  const std::string path = create("Novel");
  EXPECT_EQ(path, books_ + "/Novel.velloquine");
  EXPECT_FALSE(fs::exists(path + "-new"));
  // The connection helper returns a result that may hold an error; the dereference takes for
  // granted that the file opens, which the create just before it has established.
  Db db = std::move(*open_book_connection(path));
  EXPECT_EQ(testing::meta_value(db.get(), "format_version"), "2");
  EXPECT_EQ(testing::meta_value(db.get(), "app_version"), "0.6.0");
  EXPECT_EQ(testing::meta_value(db.get(), "created_at"), kAt);
  const auto history = testing::read_history(db.get());
  // A new book already carries three history records, and other tests count from there. This is an
  // ASSERT because the next line reads the third record, whose hash must be the stored head.
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(testing::meta_value(db.get(), "history_head"), history[2].hash);
  // The two subqueries fold the change rows and the picture count into the single book row, so one
  // step reads them all.
  auto rows = Statement::prepare(db.get(),
                                 "SELECT state, created_at, updated_at, (SELECT group_concat(summary) FROM changes), "
                                 "(SELECT count(*) FROM images) FROM book");
  ASSERT_TRUE(*rows->step());
  EXPECT_EQ(rows->column_text(0), R"({"workingTitle":"Salt","author":"Ann"})");
  EXPECT_EQ(rows->column_text(1), kAt);
  EXPECT_EQ(rows->column_text(2), kAt);
  EXPECT_EQ(rows->column_text(3), "created");
  EXPECT_EQ(rows->column_int64(4), 0);
  // Compared as exact text, which pins the two-space indentation, the order of the fields and the
  // lack of a final newline.
  EXPECT_EQ(testing::read_file(recent_file()),
            "[\n  {\n    \"path\": \"" + path + "\",\n    \"openedAt\": \"" + kAt + "\"\n  }\n]");
}

TEST_F(BookCommands, CreateReplaceAndLeftovers) {
  const std::string first = create("Novel", R"({"v":1})");
  CommandReply refused =
      call("book_create", {{"path", books_ + "/Novel"}, {"state", "{}"}, {"at", kAt}, {"replace", false}});
  EXPECT_FALSE(refused.ok);
  // The refusal names the final path, extension included, although the argument was given without
  // one.
  EXPECT_EQ(refused.text, first + " already exists");
  // The state travels as a string of JSON text, not as a nested object, hence the comparison with
  // raw text.
  EXPECT_EQ(json::parse(call("book_open", {{"path", first}, {"at", kAt}}).text)["state"], R"({"v":1})");

  // A file already lying at the temporary path must neither stop the next create nor survive it.
  // The name is now given with its extension and still leads to the same book, so the second state
  // replaces the first.
  testing::write_file(first + "-new", "left over from an earlier attempt");
  create("Novel.velloquine", R"({"v":2})");
  EXPECT_FALSE(fs::exists(first + "-new"));
  EXPECT_EQ(json::parse(call("book_open", {{"path", first}, {"at", kAt}}).text)["state"], R"({"v":2})");

  const std::string nowhere = books_ + "/missing/Novel";
  const CommandReply missing =
      call("book_create", {{"path", nowhere}, {"state", "{}"}, {"at", kAt}, {"replace", true}});
  EXPECT_FALSE(missing.ok);
  // The path in the message ends in `-new`, showing that creation starts at the temporary path.
  // The missing parent folder is reported, not made.
  EXPECT_EQ(missing.text, "unable to open database file: " + nowhere + ".velloquine-new");
  EXPECT_FALSE(fs::exists(books_ + "/missing"));
}

TEST_F(BookCommands, OpenReadsStateAndPicturesAndRemembersOnce) {
  const std::string path = create("Novel");
  const std::string png = "data:image/png;base64,iVBORw0KGgo=";
  // Edge cases for the round trip: one picture has no mime type and the other has no bytes. Both
  // must come back as the same URL they were saved from.
  const std::string bare = "data:;base64,QUJD";
  const std::string empty = "data:image/webp;base64,";
  ASSERT_TRUE(save(path, {{"state", R"({"workingTitle":"Salt 2"})"},
                          {"add_images", {{"a", png}, {"b", bare}, {"c", empty}}},
                          {"changes", {"workingTitle"}},
                          {"at", kLater}})
                  .ok);
  const CommandReply opened = call("book_open", {{"path", path}, {"at", kLater}});
  ASSERT_TRUE(opened.ok) << opened.text;
  // The order of fields is checked on the raw text, because a parsed json object sorts its keys
  // and would put images before state. The nine characters compared are the opening brace, the
  // quoted key and the colon.
  EXPECT_EQ(opened.text.substr(0, 9), R"({"state":)");
  const json book = json::parse(opened.text);
  EXPECT_EQ(book["state"], R"({"workingTitle":"Salt 2"})");
  EXPECT_EQ(book["images"], (json{{"a", png}, {"b", bare}, {"c", empty}}));
  // By now the book has been remembered three times, once by create and twice by book_open. The
  // single entry left must carry the latest time, so reopening replaces an entry instead of adding
  // one.
  call("book_open", {{"path", path}, {"at", "2026-03-02T00:00:00.000Z"}});
  const auto entries = parse_recent_list(testing::read_file(recent_file()));
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ((*entries)[0].opened_at, "2026-03-02T00:00:00.000Z");

  const std::string plain = create("Plain");
  // A book without pictures gives an empty object, not null or an absent field.
  EXPECT_EQ(json::parse(call("book_open", {{"path", plain}, {"at", kAt}}).text)["images"], json::object());
}

TEST_F(BookCommands, OpenRefusalsLeaveFilesAndListAlone) {
  const std::string missing = books_ + "/none.velloquine";
  CommandReply reply = call("book_open", {{"path", missing}, {"at", kAt}});
  EXPECT_EQ(reply.text, missing + " doesn't exist");
  // Opening a connection creates the database file when there is none, so the command has to
  // notice the missing book before it connects.
  EXPECT_FALSE(fs::exists(missing));

  const std::string zero = books_ + "/zero.velloquine";
  // SQLite accepts a zero-length file as an empty database, so this refusal comes from the version
  // check and not from opening the file.
  testing::write_file(zero, "");
  EXPECT_EQ(call("book_open", {{"path", zero}, {"at", kAt}}).text, "this isn't a VELLOQUINE book");

  const std::string newer = create("Newer");
  const std::string list_before = testing::read_file(recent_file());
  {
    // The inner scope closes this connection before the command opens the same file.
    Db db = std::move(*open_book_connection(newer));
    ASSERT_TRUE(exec_batch(db.get(), "UPDATE meta SET value = '3' WHERE key = 'format_version'").ok());
  }
  // The open uses kLater while the list holds kAt, so remembering the refused book would change
  // the list's text and be caught below.
  EXPECT_EQ(call("book_open", {{"path", newer}, {"at", kLater}}).text,
            "this book was saved by a newer version of VELLOQUINE");
  EXPECT_EQ(testing::read_file(recent_file()), list_before);

  const std::string letter = books_ + "/letter.velloquine";
  testing::write_file(letter, std::string(3000, 'x'));
  // Unlike book_open, the save passes SQLite's own message on when the file is not a database. The
  // bytes must still be untouched afterwards.
  reply = call("book_save", {{"path", letter}, {"request", {{"state", "{}"}, {"at", kAt}}}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.text, "file is not a database");
  EXPECT_EQ(testing::read_file(letter), std::string(3000, 'x'));
}

// A version 1 book with no history counts as intact with zero entries, and opening it does not
// start a history. The first save does that: it raises the version to 2 and puts a begin record in
// front that gives the reason.
TEST_F(BookCommands, OldBookWithoutHistoryOpensAndGetsOneOnSave) {
  const std::string path = books_ + "/old.velloquine";
  {
    Db db = testing::open_fresh_book(path);
    ASSERT_TRUE(exec_batch(db.get(),
                           "INSERT INTO meta VALUES ('format_version', '1');"
                           "INSERT INTO book VALUES (1, '{\"workingTitle\":\"Old\"}', 'T0', 'T0');")
                    .ok());
  }
  ASSERT_TRUE(call("book_open", {{"path", path}, {"at", kAt}}).ok);
  EXPECT_EQ(call("book_history_check", {{"path", path}}).text, R"({"entries":0,"intact":true,"broken_at":null})");
  // The saved state equals the stored one, so the three entries counted below arise without a
  // change to the text.
  ASSERT_TRUE(save(path, {{"state", R"({"workingTitle":"Old"})"}, {"at", kAt}}).ok);
  Db db = std::move(*open_book_connection(path));
  EXPECT_EQ(testing::meta_value(db.get(), "format_version"), "2");
  EXPECT_EQ(testing::meta_value(db.get(), "app_version"), "0.6.0");
  EXPECT_EQ(testing::summaries(testing::read_history(db.get())).front(),
            R"(begin  {"reason":"history added to an existing book"})");
  EXPECT_EQ(call("book_history_check", {{"path", path}}).text, R"({"entries":3,"intact":true,"broken_at":null})");
}

TEST_F(BookCommands, SaveStoresEverythingInOneTransaction) {
  const std::string path = create("Novel");
  {
    Db db = std::move(*open_book_connection(path));
    // Raised beforehand so that finding 2 after the save proves the save writes the version
    // itself, rather than leaving the value from create.
    ASSERT_TRUE(exec_batch(db.get(), "UPDATE meta SET value = '3' WHERE key = 'format_version'").ok());
  }
  ASSERT_TRUE(
      save(path, {{"state", R"({"workingTitle":"Salt","author":"Ann Lee"})"},
                  {"add_images", {{"p", "data:image/png;charset=utf-8;base64,QUJD"}, {"gone", "data:x;base64,"}}},
                  {"remove_images", {"gone", "never-there"}},
                  {"changes", {"author", "everything"}},
                  {"pasted", 4},
                  {"at", kLater}})
          .ok);
  Db db = std::move(*open_book_connection(path));
  EXPECT_EQ(testing::meta_value(db.get(), "format_version"), "2");
  auto images = Statement::prepare(db.get(), "SELECT id, mime, bytes, created_at FROM images");
  ASSERT_TRUE(*images->step());
  EXPECT_EQ(images->column_text(0), "p");
  // The mime type is all the text between `data:` and `;base64,`, parameters included.
  EXPECT_EQ(images->column_text(1), "image/png;charset=utf-8");
  EXPECT_EQ(images->column_blob(2), "ABC");
  EXPECT_EQ(images->column_text(3), kLater);
  EXPECT_FALSE(*images->step());
  auto changes = Statement::prepare(db.get(), "SELECT group_concat(summary, '|') FROM changes");
  ASSERT_TRUE(*changes->step());
  // Change names are stored as given: `everything` gets a row here although the state has no such
  // field, and no edit record follows from it below.
  EXPECT_EQ(changes->column_text(0), "created|author|everything");
  // Skips the three records written by create, leaving those of this save: edits, added pictures,
  // removed pictures, then the paste.
  const auto kinds = testing::summaries(testing::read_history(db.get()), 3);
  ASSERT_EQ(kinds.size(), 6u);
  // From `Ann` to `Ann Lee` four characters are added, the space counted with the three letters.
  EXPECT_EQ(kinds[0], R"(edit author {"added":4,"removed":0})");
  // Pictures are recorded in key order, `gone` before `p`, though the request names them the other
  // way round. The print is the hash of the decoded bytes, so the empty picture has the hash of an
  // empty string.
  EXPECT_EQ(kinds[1], "picture+ gone {\"print\":\"" + sha256_hex("") + "\"}");
  EXPECT_EQ(kinds[2], "picture+ p {\"print\":\"" + sha256_hex("ABC") + "\"}");
  // Removals are recorded as requested, even for an id that was never stored.
  EXPECT_EQ(kinds[3], "picture- gone {}");
  EXPECT_EQ(kinds[4], "picture- never-there {}");
  EXPECT_EQ(kinds[5], R"(paste  {"characters":4})");
}

TEST_F(BookCommands, TheSaveReadsTheStoredStateHoweverTheFileKeepsIt) {
  // Each file holds {"workingTitle":"Old"} as the book's state (and, where
  // the table allows, another row that is not the book); the save compares
  // against exactly that text, or fails as reading it fails.
  const char* const kOld = R"('{"workingTitle":"Old"}')";
  const char* const kOther = R"('{"workingTitle":"Other"}')";
  const std::string columns = "state TEXT NOT NULL, created_at TEXT NOT NULL, updated_at TEXT NOT NULL";
  const std::string meta = "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);";
  // The files are built with raw SQL because book_create would not lay them out this way. In the
  // second case the row with id 5 is inserted first and gets row id 1, so a lookup by row id would
  // read `Other`. In the third, a real column named rowid hides SQLite's own and holds 1 in the
  // wrong row. The last two cases must fail with the reader's own message.
  const struct {
    const char* name;
    std::string sql;
    const char* failure;  // or nullptr when the save succeeds
  } cases[] = {
      {"utf16",
       std::string("PRAGMA encoding = 'UTF-16le';") + kBookSchema + "INSERT INTO book VALUES (1, " + kOld +
           ", 'T', 'T');",
       nullptr},
      {"id not the row id",
       meta + "CREATE TABLE book (id INTEGER, " + columns + "); INSERT INTO book VALUES (5, " + kOther +
           ", 'T', 'T'), (1, " + kOld + ", 'T', 'T');",
       nullptr},
      {"a column called rowid",
       meta + "CREATE TABLE book (id INTEGER, " + columns + ", rowid INTEGER); INSERT INTO book VALUES (1, " + kOld +
           ", 'T', 'T', 2), (5, " + kOther + ", 'T', 'T', 1);",
       nullptr},
      {"stored as bytes",
       std::string(kBookSchema) + "INSERT INTO book VALUES (1, CAST(" + kOld + " AS BLOB), 'T', 'T');",
       "Invalid column type Blob at index: 0, name: state"},
      {"no book row", std::string(kBookSchema), "Query returned no rows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = books_ + "/" + c.name + ".velloquine";
    {
      Db db = std::move(*open_book_connection(path));
      ASSERT_TRUE(exec_batch(db.get(), c.sql.c_str()).ok());
    }
    const CommandReply reply = save(path, {{"state", R"({"workingTitle":"Older"})"}, {"at", kAt}});
    if (c.failure != nullptr) {
      EXPECT_FALSE(reply.ok);
      EXPECT_EQ(reply.text, c.failure);
      continue;
    }
    ASSERT_TRUE(reply.ok) << reply.text;
    Db db = std::move(*open_book_connection(path));
    const auto records = testing::summaries(testing::read_history(db.get()));
    ASSERT_GE(records.size(), 3u);
    // `Old` to `Older` adds two characters and removes none. `Other` is as long as `Older`, so a
    // comparison with the wrong row could not give these numbers.
    EXPECT_EQ(records[2], R"(edit workingTitle {"added":2,"removed":0})");
  }
}

TEST_F(BookCommands, ABadPictureRollsTheWholeSaveBack) {
  const std::string path = create("Novel");
  const std::string before = testing::read_file(path);
  // In the first case picture `a` is valid and sorts before the broken `b`, so a save that stops
  // at `b` must not leave `a` behind. In the last case 32 is the code of the space, and offset 2
  // is its place counted from the start of the base64 data, not of the URL.
  const std::pair<json, const char*> cases[] = {
      {{{"a", "data:image/png;base64,QUJD"}, {"b", "data:image/png;base64,QUI"}, {"c", "data:image/png;base64,QUJD"}},
       "Invalid padding"},
      {{{"a", "DATA:image/png;base64,AAAA"}}, "picture isn't a data URL"},
      {{{"a", "data:text/plain,hello"}}, "picture isn't base64"},
      {{{"a", "data:image/png;base64,QU JD"}}, "Invalid symbol 32, offset 2."},
  };
  for (const auto& [pictures, text] : cases) {
    const CommandReply reply = save(path, {{"state", R"({"workingTitle":"Changed"})"},
                                           {"add_images", pictures},
                                           {"changes", {"workingTitle"}},
                                           {"pasted", 9},
                                           {"at", kLater}});
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.text, text);
    EXPECT_EQ(testing::read_file(path), before) << "the book must be exactly as before";
    // SQLite removes its rollback journal when a transaction ends in this journal mode, so a
    // remaining file would mean the rollback had not finished.
    EXPECT_FALSE(fs::exists(path + "-journal"));
  }
  // A request without a required field is refused while the arguments are read, and the message
  // names the argument, the command and the field.
  const CommandReply refused = call("book_save", {{"path", path}, {"request", {{"state", "{}"}}}});
  EXPECT_EQ(refused.text, "invalid args `request` for command `book_save`: missing field `at`");
  const std::string missing = books_ + "/none.velloquine";
  EXPECT_EQ(save(missing, {{"state", "{}"}, {"at", kAt}}).text, missing + " doesn't exist");
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(BookCommands, PictureErrorsComeBeforeTheDatabaseOnADamagedBook) {
  const std::string path = create("Damaged");
  {
    Db db = std::move(*open_book_connection(path));
    // Without the images table, storing a picture is bound to fail. If a malformed URL still
    // yields its own message, the picture was decoded before the database was asked to store it.
    ASSERT_TRUE(exec_batch(db.get(), "DROP TABLE images").ok());
  }
  const std::string before = testing::read_file(path);
  // In `QR==` the two letters carry twelve bits for one byte, and the four spare bits must be
  // zero. `R` has the value 17, or 010001, whose last four bits are not, hence the complaint about
  // symbol 82 at offset 1. The third URL is sound and so reaches the missing table.
  const std::pair<const char*, const char*> cases[] = {
      {"DATA:x", "picture isn't a data URL"},
      {"data:x;base64,QR==", "Invalid last symbol 82, offset 1."},
      {"data:x;base64,QUJD", "no such table: images"},
  };
  for (const auto& [url, text] : cases) {
    EXPECT_EQ(save(path, {{"state", "{}"}, {"add_images", {{"p", url}}}, {"at", kLater}}).text, text) << url;
    EXPECT_EQ(testing::read_file(path), before);
  }
}

TEST_F(BookCommands, AStateThatIsNotJsonStaysListedButNeitherShowsNorOpens) {
  using namespace std::string_literals;
  // The `s` suffix keeps the bytes after an embedded NUL; a plain literal turned into a string
  // would be cut there and the last two cases would test nothing.
  const std::pair<const char*, std::string> states[] = {
      {"Marked", "\xEF\xBB\xBF{\"workingTitle\":\"T\"}"s},
      {"NulJunk", "{\"workingTitle\":\"T\"}\0junk"s},
      {"NulEnd", "{\"workingTitle\":\"T\"}\0"s},
  };
  for (const auto& [name, state] : states) {
    SCOPED_TRACE(name);
    // Starts each round with no list, so the counts below concern this book alone. Removing a file
    // that does not exist is no error, which covers the first round.
    fs::remove(recent_file());
    const std::string path = create(name, state);
    const std::string before = testing::read_file(path);
    EXPECT_EQ(call("book_open", {{"path", path}, {"at", kAt}}).text, "this isn't a VELLOQUINE book");
    EXPECT_EQ(call("recent_books", json::object()).text, "[]");
    EXPECT_EQ(testing::read_file(path), before);
    const auto entries = parse_recent_list(testing::read_file(recent_file()));
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 1u) << "the file is there, so its entry stays";
    EXPECT_EQ(entries->front().path, path);
    // The number is the count of listed entries plus one, and an entry that recent_books does not
    // show still counts.
    EXPECT_EQ(call("next_wip_number", json::object()).text, "2");
  }
}

TEST_F(BookCommands, RemovedPictureBytesAreOverwritten) {
  const std::string path = create("Novel");
  const std::string marker(4000, 'Q');  // "QQQQ" decodes to bytes 0x41 0x04 0x10 repeating
  // The 4000 base64 characters decode to 3000 bytes of a pattern that is easy to search for in the
  // raw file.
  ASSERT_TRUE(save(path, {{"state", "{}"}, {"add_images", {{"p", "data:x;base64," + marker}}}, {"at", kLater}}).ok);
  const std::string stored = testing::read_file(path);
  const std::string needle = "\x41\x04\x10\x41\x04\x10\x41\x04\x10";
  // Shows that the pattern can be found while the picture is stored; without this, its absence
  // after the removal would prove nothing.
  ASSERT_NE(stored.find(needle), std::string::npos);
  ASSERT_TRUE(save(path, {{"state", "{}"}, {"remove_images", {"p"}}, {"at", kLater}}).ok);
  // SQLite normally leaves deleted content in the file until the space is reused. The connection
  // turns on secure_delete, which overwrites it with zeros.
  EXPECT_EQ(testing::read_file(path).find(needle), std::string::npos);
}

TEST_F(BookCommands, RecentListImportPruneAndLength) {
  const std::string parent = data_home_;
  // Both older folders hold a list. With no list of its own yet, the program takes over the first
  // one byte for byte, without merging in the second, and leaves the source in place. One imported
  // entry makes the next number 2.
  fs::create_directories(parent + "/com.gristane.velloquine");
  fs::create_directories(parent + "/com.pellocrane.ostrel");
  testing::write_file(parent + "/com.gristane.velloquine/recent.json", R"([{"path":"/g","openedAt":"T1"}])");
  testing::write_file(parent + "/com.pellocrane.ostrel/recent.json", R"([{"path":"/p","openedAt":"T2"},["/q","T3"]])");
  EXPECT_EQ(call("next_wip_number", json::object()).text, "2");
  EXPECT_EQ(testing::read_file(recent_file()), R"([{"path":"/g","openedAt":"T1"}])");
  EXPECT_EQ(testing::read_file(parent + "/com.gristane.velloquine/recent.json"), R"([{"path":"/g","openedAt":"T1"}])");

  // recent_books drops the vanished file and writes the list back.
  EXPECT_EQ(call("recent_books", json::object()).text, "[]");
  EXPECT_EQ(testing::read_file(recent_file()), "[]");

  std::vector<std::string> paths;
  // Eleven books go into a list that keeps ten, newest first, so the first book drops off and the
  // second becomes the last entry. Books with an odd number get a null author.
  for (int i = 0; i < 11; ++i)
    paths.push_back(
        create("Book" + std::to_string(i),
               json{{"workingTitle", "T" + std::to_string(i)}, {"author", i % 2 ? json(nullptr) : json("A")}}.dump()));
  auto entries = parse_recent_list(testing::read_file(recent_file()));
  ASSERT_EQ(entries->size(), 10u);
  EXPECT_EQ(entries->front().path, paths[10]);
  EXPECT_EQ(entries->back().path, paths[1]);
  EXPECT_EQ(call("next_wip_number", json::object()).text, "11");

  fs::remove(paths[5]);
  // Ten entries, less the deleted book and the one that is no longer a book, leave eight to show.
  // The stored list loses just the deleted one and keeps nine.
  testing::write_file(paths[6], "not a book any more");
  const json books = json::parse(call("recent_books", json::object()).text);
  ASSERT_EQ(books.size(), 8u);
  EXPECT_EQ(books[0], (json{{"path", paths[10]}, {"openedAt", kAt}, {"title", "T10"}, {"author", "A"}}));
  // This is the tenth book, number 9, whose author is null in the state and is shown as empty
  // text.
  EXPECT_EQ(books[1]["author"], "");
  EXPECT_EQ(call("recent_books", json::object()).text.substr(0, 9), R"([{"path":)");
  entries = parse_recent_list(testing::read_file(recent_file()));
  ASSERT_EQ(entries->size(), 9u) << "the deleted book leaves the list; the foreign file stays";
}

TEST_F(BookCommands, MalformedListsReadAsEmpty) {
  // One bad entry spoils the whole list, even after a good one as in the last row. Also refused
  // are a repeated key, a value of the wrong type, a pair with too few or too many parts, a
  // top-level object, trailing text, a byte order mark and empty input.
  const char* lists[] = {
      R"([{"path":"/a"}])",
      R"([{"path":"/a","openedAt":"T","path":"/b"}])",
      R"([{"path":"/a","openedAt":5}])",
      R"([["/a"]])",
      R"([["/a","T","x"]])",
      R"({"path":"/a","openedAt":"T"})",
      "[] x",
      "\xEF\xBB\xBF[]",
      "",
      R"([{"path":"/a","openedAt":"T"},7])",
  };
  for (const char* text : lists) EXPECT_FALSE(parse_recent_list(text).has_value()) << text;
  // What the parser does accept: surrounding spaces, fields in another order, unknown fields, and
  // the short form with path and time as a pair. The `path` nested inside `extra` must not be
  // taken for the entry's own.
  const auto fine = parse_recent_list(R"( [{"openedAt":"T","extra":{"x":[1,{"path":2}]},"path":"/a"}, ["/b","U"]] )");
  ASSERT_TRUE(fine.has_value());
  ASSERT_EQ(fine->size(), 2u);
  EXPECT_EQ((*fine)[0].path, "/a");
  EXPECT_EQ((*fine)[1].opened_at, "U");

  fs::create_directories(data_home_ + "/com.quorvane.velloquine");
  testing::write_file(recent_file(), R"([{"path":"/a"}])");
  // A malformed list counts as having no entries, so the number is 1 and not an error. The create
  // that follows replaces the file with a list of one.
  EXPECT_EQ(call("next_wip_number", json::object()).text, "1");
  const std::string path = create("Only");
  EXPECT_EQ(parse_recent_list(testing::read_file(recent_file()))->size(), 1u);
  EXPECT_EQ(recent_list_text({{"C:\\Books\\a \"b\"", "T"}}),
            "[\n  {\n    \"path\": \"C:\\\\Books\\\\a \\\"b\\\"\",\n    \"openedAt\": \"T\"\n  }\n]");
}

// Every name below the folder, with a fingerprint of each file's bytes.
std::map<std::string, std::string> folder_contents(const std::string& folder) {
  // Keyed by path, so two snapshots compare equal whatever order the directory is walked in.
  // Folders get a fixed mark, which lets a newly made empty folder show up as a difference too.
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    contents[entry.path().string()] =
        entry.is_regular_file() ? sha256_hex(testing::read_file(entry.path().string())) : "<folder>";
  }
  return contents;
}

TEST_F(BookCommands, APathHoldingANulTouchesNoFile) {
  using namespace std::string_literals;
  const std::string novel = create("Novel");
  const std::string cut = novel + "\0x"s;  // the system would read it as `novel`
  // The position counts from zero, so the NUL that follows the path sits at exactly the path's
  // length.
  const std::string book_nul = "nul byte found in provided data at position: " + std::to_string(novel.size());
  const std::string home = dir_.file("home");
  fs::create_directories(home + "/.config");
  // default_books_dir takes the documents folder from this file, and the NUL after `Papers` is
  // there to make that path unusable.
  testing::write_file(home + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\0x\"\n"s);
  // A path cut at its NUL would name this existing file, so a save_pdf that went wrong would show
  // as changed contents.
  testing::write_file(books_ + "/Record.pdf", "an older record");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);

  struct Case {
    const char* command;
    json args;
    std::string text;
  };
  // The message depends on how the command uses the path. Creating reports the position of the
  // NUL, which for `/Novel` is six past the folder's length; commands that need an existing book
  // call it missing; the file operations give a general text.
  const Case cases[] = {
      {"book_create", {{"path", cut}, {"state", "{}"}, {"at", kLater}, {"replace", true}}, book_nul},
      {"book_create", {{"path", cut}, {"state", "{}"}, {"at", kLater}, {"replace", false}}, book_nul},
      {"book_create",
       {{"path", books_ + "/Novel\0x"s}, {"state", "{}"}, {"at", kLater}, {"replace", true}},
       "nul byte found in provided data at position: " + std::to_string(books_.size() + 6)},
      {"book_open", {{"path", cut}, {"at", kLater}}, cut + " doesn't exist"},
      {"book_save", {{"path", cut}, {"request", {{"state", "{}"}, {"at", kLater}}}}, cut + " doesn't exist"},
      {"book_history_check", {{"path", cut}}, cut + " doesn't exist"},
      {"book_work_record", {{"path", cut}}, cut + " doesn't exist"},
      {"save_pdf",
       {{"path", books_ + "/Record.pdf\0.pdf"s}, {"base64", "QUJD"}},
       "file name contained an unexpected NUL byte"},
      {"default_books_dir", json::object(), "file name contained an unexpected NUL byte"},
  };
  const std::string pristine = testing::read_file(novel);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    testing::write_file(novel, pristine);  // whatever an earlier row did to it
    const auto books_before = folder_contents(books_);
    const auto home_before = folder_contents(home);
    const std::string list_before = testing::read_file(recent_file());
    const CommandReply reply = call(c.command, c.args);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.text, c.text);
    EXPECT_EQ(folder_contents(books_), books_before);
    EXPECT_EQ(folder_contents(home), home_before);
    EXPECT_EQ(testing::read_file(recent_file()), list_before);
  }
  // TearDown clears just the data folder's variable, so the two set in this test are removed here.
  unsetenv("HOME");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(call("book_history_check", {{"path", novel}}).text, R"({"entries":3,"intact":true,"broken_at":null})");

  // A listed path holding a NUL is neither that book nor a file that is not
  // found: it stays listed and is not shown.
  const std::string gone = books_ + "/gone.velloquine\0x"s;
  // The last entry is the plain counterpart of the second: an ordinary path to a missing file, and
  // the one entry that recent_books drops.
  ASSERT_TRUE(
      save_recent_entries(platform_, {{cut, "T1"}, {gone, "T2"}, {novel, "T3"}, {books_ + "/gone.velloquine", "T4"}})
          .ok());
  const CommandReply books = call("recent_books", json::object());
  ASSERT_TRUE(books.ok) << books.text;
  EXPECT_EQ(books.text, R"([{"path":")" + novel + R"(","openedAt":"T3","title":"Salt","author":"Ann"}])");
  const auto kept = parse_recent_list(testing::read_file(recent_file()));
  ASSERT_TRUE(kept.has_value());
  ASSERT_EQ(kept->size(), 3u);
  EXPECT_EQ((*kept)[0].path, cut);
  EXPECT_EQ((*kept)[1].path, gone);
  EXPECT_EQ((*kept)[2].path, novel);
}

TEST_F(BookCommands, UnusableApplicationDataFolder) {
  // A plain file where the folder should be: the list cannot be made.
  testing::write_file(data_home_, "in the way");
  const CommandReply books = call("recent_books", json::object());
  EXPECT_FALSE(books.ok);
  // The system's text for ENOTDIR, raised because a folder is needed below a path that is a plain
  // file.
  EXPECT_EQ(books.text, "Not a directory (os error 20)");
  // This command does not report the unusable folder: it falls back to the number for an empty
  // list.
  EXPECT_EQ(call("next_wip_number", json::object()).text, "1");
  // The book is made, but the command reports the list's failure.
  const CommandReply created =
      call("book_create", {{"path", books_ + "/N"}, {"state", "{}"}, {"at", kAt}, {"replace", true}});
  EXPECT_FALSE(created.ok);
  EXPECT_EQ(created.text, "Not a directory (os error 20)");
  EXPECT_TRUE(fs::exists(books_ + "/N.velloquine"));
}

}  // namespace
}  // namespace velloquine
