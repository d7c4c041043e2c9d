// Two windows of the program on one book: each is its own process with its
// own AppHandle, so two handles here stand for two windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "dispatch.h"
#include "headless_platform.h"
#include "test_support.h"

namespace velloquine {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kChangedElsewhere =
    "this book was changed in another window since this window opened it; saving here would erase those changes. "
    "Copy what you've written here since, then open the book again.";

class TwoWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    data_home_ = dir_.file("data");
    setenv("XDG_DATA_HOME", data_home_.c_str(), 1);
    fs::create_directories(dir_.file("books"));
  }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  static CommandReply call(AppHandle& window, const std::string& name, const json& args) {
    auto reply = run_command(name, json_payload(args), window);
    EXPECT_TRUE(reply.has_value());
    return reply.value_or(CommandReply{});
  }
  std::string create(AppHandle& window, const std::string& name, const std::string& state) {
    const CommandReply made =
        call(window, "book_create",
             {{"path", dir_.file("books/" + name)}, {"state", state}, {"at", at()}, {"replace", true}});
    EXPECT_TRUE(made.ok) << made.text;
    return json::parse(made.text).get<std::string>();
  }
  CommandReply open(AppHandle& window, const std::string& path) {
    return call(window, "book_open", {{"path", path}, {"at", at()}});
  }
  // Saves `title` as the whole notebook, with a time of its own each time.
  CommandReply save(AppHandle& window, const std::string& path, const std::string& title,
                    const json& extra = json::object()) {
    json request = {{"state", json({{"workingTitle", title}}).dump()}, {"changes", {"workingTitle"}}, {"at", at()}};
    request.update(extra);
    return call(window, "book_save", {{"path", path}, {"request", request}});
  }
  std::string stored_state(AppHandle& window, const std::string& path) {
    const CommandReply opened = call(window, "book_open", {{"path", path}, {"at", at()}});
    EXPECT_TRUE(opened.ok) << opened.text;
    return json::parse(json::parse(opened.text)["state"].get<std::string>())["workingTitle"];
  }
  bool history_intact(AppHandle& window, const std::string& path) {
    const CommandReply check = call(window, "book_history_check", {{"path", path}});
    EXPECT_TRUE(check.ok) << check.text;
    return json::parse(check.text)["intact"].get<bool>();
  }
  std::string at() {
    char text[32];
    std::snprintf(text, sizeof text, "2026-03-01T09:%02d:00.000Z", minute_++);
    return text;
  }

  testing::ScratchDir dir_;
  std::string data_home_;
  int minute_ = 0;
  HeadlessPlatform platform_a_;
  HeadlessPlatform platform_b_;
  HeadlessPlatform platform_c_;
  AppHandle a_{platform_a_};
  AppHandle b_{platform_b_};
  AppHandle c_{platform_c_};
};

TEST_F(TwoWindows, ASaveOverAnotherWindowsSaveIsRefusedUntilTheBookIsOpenedAgain) {
  const std::string path = create(c_, "Salt", R"({"workingTitle":"Salt"})");
  ASSERT_TRUE(open(a_, path).ok);
  ASSERT_TRUE(open(b_, path).ok);

  ASSERT_TRUE(save(a_, path, "written in A").ok);
  const std::string after_a = testing::read_file(path);
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The page sends its changes again with its next one: still refused.
    const CommandReply refused = save(b_, path, "written in B");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.text, kChangedElsewhere);
    EXPECT_TRUE(testing::read_file(path) == after_a) << "the file is left byte for byte";
  }

  // B reads what A stored, and then saves over its own reading.
  EXPECT_EQ(stored_state(b_, path), "written in A");
  ASSERT_TRUE(save(b_, path, "written in B").ok);
  EXPECT_EQ(stored_state(c_, path), "written in B");
  // Now A has fallen behind.
  EXPECT_EQ(save(a_, path, "A again").text, kChangedElsewhere);
  EXPECT_TRUE(history_intact(c_, path));
}

TEST_F(TwoWindows, OwnSavesFollowOneAnotherAndAFailedSaveChangesNothingKnown) {
  // Made, then saved again and again by the same window.
  const std::string path = create(a_, "Salt", R"({"workingTitle":"Salt"})");
  for (const char* title : {"one", "two", "three"}) {
    const CommandReply saved = save(a_, path, title);
    EXPECT_TRUE(saved.ok) << title << ": " << saved.text;
  }
  // A save that fails on its own leaves A where it was: its next one lands.
  const CommandReply bad = save(a_, path, "four", {{"add_images", {{"p", "DATA:image/png;base64,AAAA"}}}});
  EXPECT_EQ(bad.text, "picture isn't a data URL");
  EXPECT_TRUE(save(a_, path, "five").ok);

  // A window that opened the book after all of that saves too.
  ASSERT_TRUE(open(b_, path).ok);
  EXPECT_TRUE(save(b_, path, "six").ok);
  EXPECT_EQ(stored_state(c_, path), "six");
}

TEST_F(TwoWindows, APathThisWindowNeverOpenedIsSavedAsBefore) {
  const std::string path = create(a_, "Salt", R"({"workingTitle":"Salt"})");
  ASSERT_TRUE(save(a_, path, "from A").ok);
  // The headless tool and scripts save books they never opened.
  EXPECT_TRUE(save(c_, path, "from C").ok);
  EXPECT_TRUE(save(c_, path, "from C again").ok);
  EXPECT_EQ(stored_state(b_, path), "from C again");
}

TEST_F(TwoWindows, AnOpenThatFailsKeepsTheOldReadingChecked) {
  const std::string path = create(c_, "Salt", R"({"workingTitle":"Salt"})");
  ASSERT_TRUE(open(b_, path).ok);
  ASSERT_TRUE(save(c_, path, "from C").ok);  // C made it, so C is checked too
  // B opens the book again, but the recent list cannot be written: the page
  // keeps the notebook it had, and that one must not overwrite C's.
  const std::string in_the_way = dir_.file("in-the-way");
  testing::write_file(in_the_way, "not a folder");
  setenv("XDG_DATA_HOME", in_the_way.c_str(), 1);
  EXPECT_FALSE(open(b_, path).ok);
  setenv("XDG_DATA_HOME", data_home_.c_str(), 1);
  EXPECT_EQ(save(b_, path, "from B").text, kChangedElsewhere);
  EXPECT_EQ(stored_state(a_, path), "from C");
}

}  // namespace
}  // namespace velloquine
