// A save while another process holds the book's write lock waits for it, up
// to the busy timeout, instead of giving up at once. The other process is
// the sqlite3 shell holding "BEGIN IMMEDIATE" for a while.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "book_commands.h"
#include "book_connection.h"
#include "dispatch.h"
#include "headless_platform.h"
#include "history_check.h"
#include "test_support.h"

namespace velloquine {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The sqlite3 shell holding the write lock of one book for `seconds`.
class LockHolder {
 public:
  LockHolder(const std::string& book, const std::string& ready_file, int seconds) : ready_(ready_file) {
    int feed[2];
    if (pipe(feed) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(feed[0], 0);
      close(feed[0]);
      close(feed[1]);
      execlp("sqlite3", "sqlite3", "-bail", book.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(feed[0]);
    // The ready file appears only once the lock is held (-bail stops the
    // shell at a failed BEGIN). The shell waits at its COMMIT, as any
    // writer would, for the moment in which the waiting save looks at the
    // file between its tries.
    const std::string script = ".timeout 5000\nBEGIN IMMEDIATE;\n.shell touch '" + ready_file + "'\n.shell sleep " +
                               std::to_string(seconds) + "\nCOMMIT;\n";
    const bool written = write(feed[1], script.data(), script.size()) == static_cast<ssize_t>(script.size());
    close(feed[1]);
    if (!written) finish();
  }
  ~LockHolder() { finish(); }

  // Whether the lock is held within a few seconds.
  bool wait_until_held() const {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      if (fs::exists(ready_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // Waits for the shell to end; true when it ended well.
  bool finish() {
    if (pid_ <= 0) return false;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  std::string ready_;
  pid_t pid_ = -1;
};

class LockedSave : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", dir_.file("data").c_str(), 1);
    const auto reply = run_command("book_create",
                                   json_payload({{"path", dir_.file("Novel")},
                                                 {"state", R"({"workingTitle":"Old"})"},
                                                 {"at", "2026-03-01T09:00:00.000Z"},
                                                 {"replace", true}}),
                                   app_);
    ASSERT_TRUE(reply && reply->ok) << (reply ? reply->text : "no reply");
    book_ = json::parse(reply->text).get<std::string>();
  }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  CommandReply save() {
    const auto reply = run_command("book_save",
                                   json_payload({{"path", book_},
                                                 {"request",
                                                  {{"state", R"({"workingTitle":"New"})"},
                                                   {"changes", {"workingTitle"}},
                                                   {"at", "2026-03-01T09:05:00.000Z"}}}}),
                                   app_);
    return reply.value_or(CommandReply{});
  }

  testing::ScratchDir dir_;
  HeadlessPlatform platform_;
  AppHandle app_{platform_};
  std::string book_;
};

TEST_F(LockedSave, ALockReleasedWithinTheTimeoutIsWaitedFor) {
  LockHolder holder(book_, dir_.file("ready"), 2);
  ASSERT_TRUE(holder.wait_until_held()) << "the sqlite3 shell did not take the lock";
  const auto started = Clock::now();
  const CommandReply reply = save();
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
  EXPECT_TRUE(reply.ok) << reply.text;
  EXPECT_GE(waited, 1500) << "the save ran while the other process held the lock";
  EXPECT_TRUE(holder.finish());

  auto book = open_book_file(book_);
  ASSERT_TRUE(book.ok()) << book.error();
  EXPECT_EQ(book->state, R"({"workingTitle":"New"})");
  auto db = open_book_connection(book_);
  ASSERT_TRUE(db.ok());
  auto check = verify_history(db->get());
  ASSERT_TRUE(check.ok());
  EXPECT_TRUE(check->intact);
  EXPECT_EQ(check->entries, 4);
}

TEST_F(LockedSave, ALockHeldBeyondTheTimeoutFailsTheSaveAfterTheWait) {
  const std::string before = testing::read_file(book_);
  LockHolder holder(book_, dir_.file("ready"), 6);
  ASSERT_TRUE(holder.wait_until_held()) << "the sqlite3 shell did not take the lock";
  const auto started = Clock::now();
  const CommandReply reply = save();
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.text, "database is locked");
  EXPECT_GE(waited, 4500) << "milliseconds";
  EXPECT_LE(waited, 30000) << "milliseconds";
  EXPECT_TRUE(holder.finish());
  EXPECT_EQ(testing::read_file(book_), before) << "the failed save must leave the book as it was";
  EXPECT_FALSE(fs::exists(book_ + "-journal"));
}

}  // namespace
}  // namespace velloquine
