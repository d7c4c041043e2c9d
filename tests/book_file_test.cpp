/*
 * Checks the layer below the commands: opening a book's database, judging its format version,
 * running work in a transaction and converting pictures to and from data URLs. Most tests build a
 * small file in a scratch folder, close it, and open it again through version_verdict, which joins
 * the connection and the version check into one status. Failure texts are compared exactly where
 * they are fixed, and files that are refused are also checked for unchanged contents.
 */
#include "book_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace velloquine {
namespace {

// A database holding only a meta table with the given format_version.
std::string book_with_version(const testing::ScratchDir& dir, const std::string& name, const std::string& version) {
  const std::string path = dir.file(name);
  auto db = open_book_connection(path);
  EXPECT_TRUE(db.ok()) << db.error();
  EXPECT_TRUE(exec_batch(db->get(), kBookSchema).ok());
  // The version is bound as text, so odd values such as an empty string or one with spaces are
  // stored just as given. The statement is declared after the connection and is therefore released
  // before it when the function returns.
  auto insert = Statement::prepare(db->get(), "INSERT INTO meta (key, value) VALUES ('format_version', ?1)");
  EXPECT_TRUE(insert.ok());
  insert->bind(1, version);
  EXPECT_TRUE(insert->run().ok());
  return path;
}

// A file that is no database may be turned away while connecting or while the version is read;
// callers see one status in either case.
Status version_verdict(const std::string& path) {
  auto db = open_book_connection(path);
  if (!db) return db.failure();
  return check_format_version(db->get());
}

// The text must be a whole signed 64-bit number: one sign and leading zeros are allowed, spaces
// and fractions are not. Values up to 2 pass, negative ones included, and larger ones mean a newer
// book. 9223372036854775807 still fits and counts as newer, while one more overflows and is not a
// book at all.
TEST(BookFile, VersionRule) {
  testing::ScratchDir dir;
  const std::pair<std::string, const char*> cases[] = {
      {"2", nullptr},
      {"+2", nullptr},
      {"02", nullptr},
      {"1", nullptr},
      {"0", nullptr},
      {"-7", nullptr},
      {"-9223372036854775808", nullptr},
      {"3", kNewerBookText},
      {"17", kNewerBookText},
      {"9223372036854775807", kNewerBookText},
      {"2.0", kNotABookText},
      {" 2", kNotABookText},
      {"2 ", kNotABookText},
      {"two", kNotABookText},
      {"", kNotABookText},
      {"+", kNotABookText},
      {"+-2", kNotABookText},
      {"12345678901234567890", kNotABookText},
      {"9223372036854775808", kNotABookText},
  };
  int n = 0;
  for (const auto& [version, expected] : cases) {
    SCOPED_TRACE("format_version '" + version + "'");
    // The counter gives every case its own file; a reused name would meet the tables of the case
    // before.
    const auto status = version_verdict(book_with_version(dir, "v" + std::to_string(n++) + ".velloquine", version));
    if (expected == nullptr) {
      EXPECT_TRUE(status.ok()) << status.error();
    } else {
      ASSERT_FALSE(status.ok());
      EXPECT_EQ(status.error(), expected);
    }
  }
}

TEST(BookFile, FilesWithoutAVersionAreNotBooks) {
  testing::ScratchDir dir;
  const std::string empty = dir.file("empty.velloquine");
  // SQLite opens an empty file without complaint, so the refusal comes from the meta table not
  // being there.
  testing::write_file(empty, "");
  auto status = version_verdict(empty);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), kNotABookText);
  EXPECT_EQ(std::filesystem::file_size(empty), 0u) << "the check must leave the file as it was";

  const std::string no_row = dir.file("norow.velloquine");
  {
    auto db = open_book_connection(no_row);
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(exec_batch(db->get(), kBookSchema).ok());
  }
  status = version_verdict(no_row);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), kNotABookText);

  const std::string blob = dir.file("blob.velloquine");
  {
    auto db = open_book_connection(blob);
    ASSERT_TRUE(db.ok());
    // The byte x'32' is the character 2, but it is stored as a blob. The check goes by the stored
    // type and does not convert it.
    ASSERT_TRUE(exec_batch(db->get(),
                           "CREATE TABLE meta (key TEXT PRIMARY KEY, value); "
                           "INSERT INTO meta VALUES ('format_version', x'32');")
                    .ok());
  }
  status = version_verdict(blob);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), kNotABookText);
}

TEST(BookFile, ConnectionFailuresPassSqliteTextsOn) {
  testing::ScratchDir dir;
  const std::string missing_folder = dir.file("no/such/folder/a.velloquine");
  auto db = open_book_connection(missing_folder);
  ASSERT_FALSE(db.ok());
  EXPECT_EQ(db.error(), "unable to open database file: " + missing_folder);

  // The NUL is added through a counted string because a literal would end there. SQLite takes C
  // strings, so an unchecked path would open, and create, a file called `a`; its absence is
  // verified below.
  const std::string with_nul = dir.file("a") + std::string(1, '\0') + "b.velloquine";
  db = open_book_connection(with_nul);
  ASSERT_FALSE(db.ok());
  EXPECT_EQ(db.error(), "nul byte found in provided data at position: " + std::to_string(dir.file("a").size()));
  EXPECT_FALSE(std::filesystem::exists(dir.file("a")));

  const std::string not_sqlite = dir.file("notes.velloquine");
  const std::string text(4096, 'x');
  testing::write_file(not_sqlite, text);
  auto status = version_verdict(not_sqlite);
  // No text is compared here: the test asks for a failure and for unchanged bytes.
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(testing::read_file(not_sqlite), text);
}

TEST(BookFile, ConnectionUsesTheAgreedPragmas) {
  testing::ScratchDir dir;
  auto db = open_book_connection(dir.file("p.velloquine"));
  ASSERT_TRUE(db.ok());
  auto value = [&](const char* sql) {
    auto query = Statement::prepare(db->get(), sql);
    EXPECT_TRUE(query.ok());
    EXPECT_TRUE(*query->step());
    return query->column_text(0);
  };
  EXPECT_EQ(value("PRAGMA foreign_keys"), "1");
  EXPECT_EQ(value("PRAGMA journal_mode"), "delete");
  EXPECT_EQ(value("PRAGMA secure_delete"), "1");
}

TEST(BookFile, LockedFileFailsAfterTheBusyTimeout) {
  testing::ScratchDir dir;
  const std::string path = book_with_version(dir, "locked.velloquine", "2");
  auto holder = open_book_connection(path);
  ASSERT_TRUE(holder.ok());
  // An exclusive transaction in this journal mode shuts out readers as well as writers, so the
  // second connection is blocked whichever step touches the file first.
  ASSERT_TRUE(exec_batch(holder->get(), "BEGIN EXCLUSIVE").ok());

  // Either the pragmas or the first write wait for the lock; both give up
  // after the busy timeout with SQLite's text.
  const auto started = std::chrono::steady_clock::now();
  auto waiter = open_book_connection(path);
  Status status =
      waiter.ok() ? in_transaction(waiter->get(),
                                   [&]() -> Status {
                                     return exec_batch(waiter->get(),
                                                       "INSERT INTO meta (key, value) VALUES ('app_version', '0.6.0')");
                                   })
                  : waiter.failure();
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "database is locked");
  // Only a lower limit is set, so a slow machine cannot fail the test, while giving up at once
  // would.
  EXPECT_GE(waited, std::chrono::milliseconds(4500));
  if (waiter.ok()) {
    // SQLite reports autocommit as nonzero when no transaction is open on the connection.
    EXPECT_NE(sqlite3_get_autocommit(waiter->get()), 0) << "the failed transaction must be rolled back";
  }
}

TEST(BookFile, TransactionRollsBackOnTheFirstFailure) {
  testing::ScratchDir dir;
  const std::string path = book_with_version(dir, "t.velloquine", "2");
  auto db = open_book_connection(path);
  ASSERT_TRUE(db.ok());
  // The first insert succeeds and the second names a table that does not exist. The count of 1
  // below is the format_version row, so the successful insert was undone as well.
  const Status status = in_transaction(db->get(), [&]() -> Status {
    if (auto s = exec_batch(db->get(), "INSERT INTO meta (key, value) VALUES ('app_version', '0.6.0')"); !s) return s;
    return exec_batch(db->get(), "INSERT INTO nowhere VALUES (1)");
  });
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "no such table: nowhere");
  auto count = Statement::prepare(db->get(), "SELECT count(*) FROM meta");
  ASSERT_TRUE(count.ok());
  ASSERT_TRUE(*count->step());
  EXPECT_EQ(count->column_int64(0), 1);
}

TEST(BookFile, DataUrls) {
  // mime_or_error holds the expected mime type when parsing succeeds and the expected message when
  // it fails; left empty on a failing row, it means that the message is not compared.
  struct Case {
    std::string url;
    std::string mime_or_error;
    std::string bytes;
    bool fails;
  };
  // The URL is split at the first `;base64,`. The row with two of them shows it: `;base64,QQ==` is
  // left as data and cannot be decoded, whereas a split at the last one would have succeeded.
  const Case cases[] = {
      {"data:image/png;base64,QUJD", "image/png", "ABC", false},
      {"data:;base64,QUI=", "", "AB", false},
      {"data:image/png;base64,", "image/png", "", false},
      {"data:image/png;charset=utf-8;base64,QQ==", "image/png;charset=utf-8", "A", false},
      {"data:a;base64,;base64,QQ==", "", "", true},
      {"DATA:image/png;base64,AAAA", "picture isn't a data URL", "", true},
      {"data", "picture isn't a data URL", "", true},
      {"", "picture isn't a data URL", "", true},
      {"data:text/plain,hello", "picture isn't base64", "", true},
      {"data:image/png;base64,QUI", "Invalid padding", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const auto picture = parse_data_url(c.url);
    if (c.fails) {
      ASSERT_FALSE(picture.ok());
      if (!c.mime_or_error.empty()) {
        EXPECT_EQ(picture.error(), c.mime_or_error);
      }
      continue;
    }
    ASSERT_TRUE(picture.ok()) << picture.error();
    EXPECT_EQ(picture->mime, c.mime_or_error);
    EXPECT_EQ(picture->bytes, c.bytes);
    // Building the URL again must give the input back, so a stored picture returns to its reader
    // unchanged.
    EXPECT_EQ(make_data_url(picture->mime, picture->bytes), c.url);
  }
}

}  // namespace
}  // namespace velloquine
