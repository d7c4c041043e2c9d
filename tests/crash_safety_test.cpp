// Real processes killed with SIGKILL in the middle of their work: the book
// must always open, hold the last answered state or the one after it, and
// keep an intact history.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "book_commands.h"
#include "book_file.h"
#include "dispatch.h"
#include "headless_platform.h"
#include "history_check.h"
#include "test_support.h"

namespace velloquine {
namespace {

using nlohmann::json;

// A pid of -1 marks a failed start. The test process writes the child's standard input through
// input and reads its standard output through output, and has to close both.
struct Child {
  pid_t pid = -1;
  int input = -1;
  int output = -1;
};

Child spawn_invoke() {
  int in_pipe[2], out_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    close(in_pipe[1]);
    close(out_pipe[0]);
    execl(VELLOQUINE_INVOKE, VELLOQUINE_INVOKE, static_cast<char*>(nullptr));
    // Leaves without running the exit handlers and buffer flushes the fork copied from the test
    // process.
    _exit(127);
  }
  close(in_pipe[0]);
  // While the parent held this write end, read_all would wait forever, even after the child's
  // death.
  close(out_pipe[1]);
  return {pid, in_pipe[1], out_pipe[0]};
}

// Loops because a pipe may take only part of the text. SIGPIPE must be ignored, or writing to a
// dead child would end the test process before n is checked.
void write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;  // the child is gone
    done += static_cast<std::size_t>(n);
  }
}

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

// Starts the tool with `lines` queued, kills it after `delay` and gives back
// what it answered before it died.
std::string run_and_kill(const std::string& lines, std::chrono::microseconds delay) {
  Child child = spawn_invoke();
  EXPECT_GT(child.pid, 0);
  signal(SIGPIPE, SIG_IGN);
  // Forty saves of over 2000 bytes each exceed a default Linux pipe's capacity, so this write can
  // block; on its own thread it does not delay the kill.
  std::thread feeder([&] {
    write_all(child.input, lines);
    close(child.input);
  });
  std::this_thread::sleep_for(delay);
  kill(child.pid, SIGKILL);
  // The child's death closes the last read end, so a blocked write fails and the thread ends.
  feeder.join();
  const std::string answers = read_all(child.output);
  close(child.output);
  // Returns once the child is gone, so no writer is left when the book is looked at.
  waitpid(child.pid, nullptr, 0);
  return answers;
}

std::size_t count_of(const std::string& text, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}

struct BookLook {
  bool opens = false;
  std::string state;
  bool intact = false;
};

// Stops at the first failure and returns what is known so far: a book that opens but gets no
// second connection has opens true and intact false.
BookLook look_at(const std::string& path) {
  BookLook look;
  auto book = open_book_file(path);
  if (!book) return look;
  look.opens = true;
  look.state = book->state;
  auto db = open_book_connection(path);
  if (!db) return look;
  auto check = verify_history(db->get());
  look.intact = check && check->intact;
  return look;
}

class CrashSafety : public ::testing::Test {
 protected:
  // Set before any fork, so the child inherits the scratch folder too.
  void SetUp() override { setenv("XDG_DATA_HOME", dir_.file("data").c_str(), 1); }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  std::string create(const std::string& state) {
    HeadlessPlatform platform;
    AppHandle app{platform};
    auto reply = run_command(
        "book_create",
        json_payload(
            {{"path", dir_.file("Novel")}, {"state", state}, {"at", "2026-03-01T09:00:00.000Z"}, {"replace", true}}),
        app);
    EXPECT_TRUE(reply && reply->ok);
    return json::parse(reply->text).get<std::string>();
  }

  testing::ScratchDir dir_;
};

// The number n is stored in the state, which lets the save test tell exactly which save a reopened
// book holds.
std::string state_with(int n) {
  // A notebook with one growing note, so each save has real work to do.
  return json{{"workingTitle", "Salt"}, {"n", n}, {"notes", {{{"id", "a"}, {"body", std::string(2000 + n % 50, 'w')}}}}}
      .dump();
}

TEST_F(CrashSafety, KilledDuringSavesTheBookKeepsACommittedState) {
  const std::string path = create(state_with(0));
  std::mt19937 random(99);
  int next = 1;
  int kills = 0;
  for (int round = 0; round < 200; ++round) {
    const int first = next;
    std::string lines;
    for (int k = 0; k < 40; ++k) {
      // The day runs from 1 to 8, so the fixed "0" before it always makes two digits.
      const std::string at = "2026-03-0" + std::to_string(1 + (first + k) % 8) + "T10:00:00.000Z";
      lines += json{{"cmd", "book_save"},
                    {"args",
                     {{"path", path},
                      {"request",
                       {{"state", state_with(first + k)}, {"at", at}, {"pasted", k % 3}, {"changes", {"notes"}}}}}}}
                   .dump() +
               "\n";
    }
    const std::string answers = run_and_kill(lines, std::chrono::microseconds(random() % 40000));
    ++kills;
    ASSERT_EQ(count_of(answers, "\"err\""), 0u) << answers;
    const int answered = static_cast<int>(count_of(answers, "{\"ok\":null}"));

    const BookLook look = look_at(path);
    ASSERT_TRUE(look.opens) << "round " << round;
    ASSERT_TRUE(look.intact) << "round " << round;
    const int stored = json::parse(look.state)["n"].get<int>();
    // With first 1 and three answers this is 3, and the book may hold 3 or 4: save 4 can be
    // committed before its answer gets out. With no answers it is first - 1, the state the
    // previous round left.
    const int last_answered = first + answered - 1;
    ASSERT_TRUE(stored == last_answered || stored == last_answered + 1)
        << "round " << round << ": stored " << stored << ", last answered " << last_answered;
    // Counting on from the stored number, not the answered one, keeps that last case true in the
    // next round.
    next = stored + 1;
  }
  RecordProperty("kills", kills);
  std::printf("save loop: %d kills, %d saves landed\n", kills, next - 1);
}

TEST_F(CrashSafety, KilledDuringCreateTheOldBookOrTheNewOneIsWhole) {
  const std::string old_state = json{{"workingTitle", "Old"}}.dump();
  const std::string new_state = json{{"workingTitle", "New"}, {"notes", std::string(1500000, 'n')}}.dump();
  std::mt19937 random(5);
  int old_seen = 0, new_seen = 0;
  for (int round = 0; round < 60; ++round) {
    // Puts the old book back, since the previous round may have left the new one.
    const std::string path = create(old_state);
    const std::string line =
        json{{"cmd", "book_create"},
             {"args", {{"path", path}, {"state", new_state}, {"at", "2026-03-02T09:00:00.000Z"}, {"replace", true}}}}
            .dump() +
        "\n";
    run_and_kill(line, std::chrono::microseconds(random() % 100000));
    const BookLook look = look_at(path);
    ASSERT_TRUE(look.opens) << "round " << round;
    ASSERT_TRUE(look.intact) << "round " << round;
    // Whether the child answered does not matter here; the state must equal one of the two texts
    // byte for byte.
    ASSERT_TRUE(look.state == old_state || look.state == new_state) << "round " << round;
    (look.state == old_state ? old_seen : new_seen)++;
  }
  std::printf("create: 60 kills, old book %d times, new book %d times\n", old_seen, new_seen);
}

}  // namespace
}  // namespace velloquine
