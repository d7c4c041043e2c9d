// The recent-notebook list on a full disk: a list that cannot be written
// leaves the old one whole. The disk is a small tmpfs that the test mounts
// (which needs the right to mount; without it the test is skipped).

#include "recent_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "book_commands.h"
#include "dispatch.h"
#include "headless_platform.h"
#include "test_support.h"

namespace velloquine {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(disk_);
    if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    mounted_ = true;
    setenv("XDG_DATA_HOME", (disk_ + "/data").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_DATA_HOME");
    if (mounted_ && ::umount(disk_.c_str()) != 0) (void)::umount2(disk_.c_str(), MNT_DETACH);
  }

  // Writes a filler file until the disk has no room left.
  void fill_disk() {
    const int fd = ::open((disk_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string block(1024, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const int error = errno;
    ::close(fd);
    ASSERT_EQ(error, ENOSPC);
  }

  std::string list_folder() const { return disk_ + "/data/com.quorvane.velloquine"; }

  testing::ScratchDir dir_;
  std::string disk_ = dir_.file("disk");
  bool mounted_ = false;
  HeadlessPlatform platform_;
  AppHandle app_{platform_};
};

TEST_F(FullDisk, AListThatCannotBeWrittenLeavesTheOldOneWhole) {
  ASSERT_TRUE(save_recent_entries(platform_, {{"/books/Old.velloquine", "2026-03-01T09:00:00.000Z"}}).ok());
  const std::string list = list_folder() + "/recent.json";
  const std::string old_list = testing::read_file(list);

  // The book itself lives off the small disk; only the list is on it.
  auto book = create_book_file(dir_.file("Novel"), "{}", "2026-03-01T09:00:00.000Z", true);
  ASSERT_TRUE(book.ok()) << book.error();
  fill_disk();

  // A long `at` makes the new list need more room than the old one had.
  const std::string at(6000, '7');
  auto reply = run_command("book_open", json_payload({{"path", *book}, {"at", at}}), app_);
  ASSERT_TRUE(reply.has_value());
  EXPECT_FALSE(reply->ok);
  EXPECT_EQ(reply->text, "No space left on device (os error 28)");
  EXPECT_EQ(testing::read_file(list), old_list);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(list_folder())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"recent.json"}) << "nothing is left behind";

  fs::remove(disk_ + "/filler");
  reply = run_command("book_open", json_payload({{"path", *book}, {"at", at}}), app_);
  ASSERT_TRUE(reply && reply->ok) << (reply ? reply->text : "");
  const auto entries = parse_recent_list(testing::read_file(list));
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ(entries->front().path, *book);
  EXPECT_EQ(entries->front().opened_at, at);
  EXPECT_EQ(testing::read_file(list), recent_list_text(*entries));
}

}  // namespace
}  // namespace velloquine
