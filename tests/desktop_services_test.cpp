/*
 * Checks the mail address encoding by direct calls, and the desktop commands by passing JSON
 * request lines to testing::run_invoke and comparing the answer lines by position. The environment
 * handed over points into a scratch folder, so file effects can be checked on disk afterwards.
 * Where a test passes --opened, the named file afterwards lists what the commands gave to the
 * opener, one entry per line. Expected answers are compared as whole texts, so a change of wording
 * or key order fails here.
 */
#include "desktop_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "test_support.h"

namespace velloquine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The dump escapes line breaks inside values, so a request always stays on one line.
std::string call_line(const std::string& cmd, const json& args) { return json{{"cmd", cmd}, {"args", args}}.dump(); }

TEST(DesktopServices, PercentEncodingAndTheFeedbackMail) {
  EXPECT_EQ(percent_encode_mail("a b"), "a%20b");
  // Encoding goes byte by byte over UTF-8: this one letter is two bytes and becomes two escapes.
  EXPECT_EQ(percent_encode_mail("\xC3\xA9"), "%C3%A9");
  EXPECT_EQ(percent_encode_mail("50%"), "50%25");
  EXPECT_EQ(percent_encode_mail("A-Z_a.z~"), "A-Z_a.z~");
  // Parentheses are escaped too, unlike in JavaScript's encodeURIComponent, which leaves them as
  // they are.
  EXPECT_EQ(percent_encode_mail("()"), "%28%29");
  EXPECT_EQ(percent_encode_mail(""), "");
  EXPECT_EQ(build_platform_text(), "linux x86_64");
  // The expected URL contains the version and the platform text, so a change to either must be
  // made here and in FeedbackHandsTheExactUrlToTheOpener.
  EXPECT_EQ(feedback_mail_url("someone"),
            "mailto:someone?subject=VELLOQUINE%20feedback%20%280.6.0%29&body=%0A%0A%0A%E2%80%94%0AVELLOQUINE%200.6.0%"
            "20%C2%B7%20"
            "linux%20x86_64");
}

class DesktopCommands : public ::testing::Test {
 protected:
  std::map<std::string, std::string> env() const {
    return {{"HOME", home_}, {"XDG_CONFIG_HOME", home_ + "/.config"}, {"XDG_DATA_HOME", home_ + "/.local/share"}};
  }
  // Must stay declared before home_ and opened_, whose initialisers call it; members are
  // initialised in declaration order.
  testing::ScratchDir dir_;
  // Used here as a path; the tests that need the folder create it themselves.
  std::string home_ = dir_.file("home");
  std::string opened_ = dir_.file("opened.txt");
};

TEST_F(DesktopCommands, SavePdfChecksNameAndBase64ThenWritesAndOpens) {
  fs::create_directories(home_);
  const std::string pdf = dir_.file("Record.PDF");
  const auto answers = testing::run_invoke(
      {
          call_line("save_pdf", {{"path", dir_.file("a.pdf.txt")}, {"base64", "QUJD"}}),
          call_line("save_pdf", {{"path", dir_.file("noext")}, {"base64", "!!"}}),
          call_line("save_pdf", {{"path", pdf}, {"base64", "QUJD"}}),
          call_line("save_pdf", {{"path", dir_.file("b.pdf")}, {"base64", "QUI="}}),
          call_line("save_pdf", {{"path", dir_.file("c.pdf")}, {"base64", "QUI"}}),
          call_line("save_pdf", {{"path", dir_.file("c.pdf")}, {"base64", "QUJDR"}}),
          call_line("save_pdf", {{"path", dir_.file("c.pdf")}, {"base64", "QU JD"}}),
          call_line("save_pdf", {{"path", dir_.file("c.pdf")}, {"base64", "QR=="}}),
          call_line("save_pdf", {{"path", dir_.file("empty.pdf")}, {"base64", ""}}),
          call_line("save_pdf", {{"path", dir_.file("missing/d.pdf")}, {"base64", "QUJD"}}),
      },
      env(), {"--opened", opened_});
  ASSERT_EQ(answers.size(), 10u);
  // Only the last extension counts, so a.pdf.txt is refused, while Record.PDF below passes in
  // capitals.
  EXPECT_EQ(answers[0], R"({"err":"Only PDFs can be saved here."})");
  // The base64 here is invalid as well, but the name is checked first and decides the answer.
  EXPECT_EQ(answers[1], R"({"err":"Only PDFs can be saved here."})");
  EXPECT_EQ(answers[2], R"({"ok":null})");
  EXPECT_EQ(answers[3], R"({"ok":null})");
  // "QUI" is the accepted "QUI=" without its padding sign.
  EXPECT_EQ(answers[4], R"({"err":"Invalid padding"})");
  // Five symbols leave one over after a group of four, and its 6 bits cannot fill a byte.
  EXPECT_EQ(answers[5], R"({"err":"Invalid input length: 5"})");
  // This text is five characters long as well, yet the bad symbol is reported rather than the
  // length; 32 is the space.
  EXPECT_EQ(answers[6], R"({"err":"Invalid symbol 32, offset 2."})");
  // R is byte 82 and stands for 17, binary 010001. Before "==" only its top two bits are used, and
  // the other four, 0001, would have to be zero.
  EXPECT_EQ(answers[7], R"({"err":"Invalid last symbol 82, offset 1."})");
  EXPECT_EQ(answers[8], R"({"ok":null})");
  // The answer contains a parenthesis followed by a quote, which would end a plain raw string,
  // hence the x delimiter. The missing folder is not created.
  EXPECT_EQ(answers[9], R"x({"err":"No such file or directory (os error 2)"})x");
  EXPECT_EQ(testing::read_file(pdf), "ABC");
  EXPECT_EQ(testing::read_file(dir_.file("b.pdf")), "AB");
  EXPECT_TRUE(fs::exists(dir_.file("empty.pdf")));
  EXPECT_EQ(fs::file_size(dir_.file("empty.pdf")), 0u);
  EXPECT_FALSE(fs::exists(dir_.file("a.pdf.txt")));
  // Four calls with bad base64 name this file, and none of them may leave it behind.
  EXPECT_FALSE(fs::exists(dir_.file("c.pdf")));
  // One line per successful save, in call order; refused and failed calls never reach the opener.
  EXPECT_EQ(testing::read_file(opened_), pdf + "\n" + dir_.file("b.pdf") + "\n" + dir_.file("empty.pdf") + "\n");
}

TEST_F(DesktopCommands, OpenerFailureIsTheAnswerAfterTheFileIsWritten) {
  const std::string pdf = dir_.file("r.pdf");
  const auto answers =
      testing::run_invoke({call_line("save_pdf", {{"path", pdf}, {"base64", "QUJD"}}),
                           call_line("send_feedback", {{"address", "someone"}})},
                          env(), {"--opener-fails", "No application is registered as handling this file"});
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], R"({"err":"No application is registered as handling this file"})");
  // The file is written before the opener runs and stays although the call answers with an error.
  EXPECT_EQ(testing::read_file(pdf), "ABC");
  EXPECT_EQ(answers[1], R"({"ok":null})") << "a failing mail program is no error";
}

TEST_F(DesktopCommands, FeedbackHandsTheExactUrlToTheOpener) {
  const auto answers =
      testing::run_invoke({call_line("send_feedback", {{"address", "someone"}})}, env(), {"--opened", opened_});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], R"({"ok":null})");
  EXPECT_EQ(testing::read_file(opened_),
            "mailto:someone?subject=VELLOQUINE%20feedback%20%280.6.0%29&body=%0A%0A%0A%E2%80%94%0AVELLOQUINE%200.6.0%"
            "20%C2%B7%20"
            "linux%20x86_64\n");
}

TEST_F(DesktopCommands, DefaultBooksFolder) {
  // With a user-dirs file naming the documents folder, and without one.
  fs::create_directories(home_ + "/.config");
  testing::write_file(home_ + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  // The second call finds the folder already made by the first and must give the same answer.
  auto answers = testing::run_invoke(
      {call_line("default_books_dir", json::object()), call_line("default_books_dir", json::object())}, env());
  ASSERT_EQ(answers.size(), 2u);
  // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(answers[0], (json{{"ok", home_ + "/Papers/VELLOQUINE"}}.dump()));
  EXPECT_EQ(answers[1], answers[0]);
  EXPECT_TRUE(fs::is_directory(home_ + "/Papers/VELLOQUINE"));

  // Without this file the command falls back to Documents under the home folder, where a plain
  // file now blocks the folder's name.
  fs::remove(home_ + "/.config/user-dirs.dirs");
  fs::create_directories(home_ + "/Documents");
  testing::write_file(home_ + "/Documents/VELLOQUINE", "a plain file");
  answers = testing::run_invoke({call_line("default_books_dir", json::object())}, env());
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], R"x({"err":"File exists (os error 17)"})x");

  // With HOME empty and no user-dirs file in the configuration folder, no documents folder can be
  // worked out.
  answers = testing::run_invoke({call_line("default_books_dir", json::object())},
                                {{"HOME", ""}, {"XDG_CONFIG_HOME", home_ + "/none"}});
  EXPECT_EQ(answers.at(0), R"({"err":"unknown path"})");
}

TEST_F(DesktopCommands, NotebookMenuStates) {
  const std::string all_off =
      R"({"ok":{"look-notebook":{"enabled":false,"checked":false},"look-oxblood":{"enabled":false,"checked":false},"look-claret":{"enabled":false,"checked":false},"look-forest":{"enabled":false,"checked":false}}})";
  // The menu keeps its state from one line to the next; the even answers are readings of it, the
  // odd ones replies to the changes in between.
  const auto answers = testing::run_invoke(
      {
          R"({"cmd":"__menu_state"})",
          call_line("set_notebook_menu", {{"style", "claret"}}),
          R"({"cmd":"__menu_state"})",
          call_line("set_notebook_menu", {{"style", "Claret"}}),
          R"({"cmd":"__menu_state"})",
          call_line("set_notebook_menu", json::object()),
          R"({"cmd":"__menu_state"})",
          call_line("set_notebook_menu", {{"style", nullptr}}),
          R"({"cmd":"__menu_state"})",
      },
      env());
  ASSERT_EQ(answers.size(), 9u);
  // Before any change look-notebook is checked although nothing is enabled, which differs from
  // all_off.
  EXPECT_EQ(
      answers[0],
      R"({"ok":{"look-notebook":{"enabled":false,"checked":true},"look-oxblood":{"enabled":false,"checked":false},"look-claret":{"enabled":false,"checked":false},"look-forest":{"enabled":false,"checked":false}}})");
  EXPECT_EQ(answers[1], R"({"ok":null})");
  EXPECT_EQ(
      answers[2],
      R"({"ok":{"look-notebook":{"enabled":true,"checked":false},"look-oxblood":{"enabled":true,"checked":false},"look-claret":{"enabled":true,"checked":true},"look-forest":{"enabled":true,"checked":false}}})");
  // Styles match by exact case: "Claret" still enables the entries but checks none.
  EXPECT_EQ(
      answers[4],
      R"({"ok":{"look-notebook":{"enabled":true,"checked":false},"look-oxblood":{"enabled":true,"checked":false},"look-claret":{"enabled":true,"checked":false},"look-forest":{"enabled":true,"checked":false}}})");
  // A missing style and a null one both switch the entries off and clear the check mark; neither
  // restores the starting state.
  EXPECT_EQ(answers[6], all_off);
  EXPECT_EQ(answers[8], all_off);
}

}  // namespace
}  // namespace velloquine
