/*
 * Drives the commands in-process through run_command and dispatch_command, with a headless
 * platform behind them. Three outcomes are kept apart: no value for an unknown name, a reply with
 * ok false and an exact text for arguments that cannot be read, and whatever the command's body
 * answers once its arguments are read. Expected texts are compared in full, so the wording of
 * argument errors is fixed by these tables. Paths that do not exist, or a scratch folder, let book
 * commands run without touching a real book.
 */
#include "dispatch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "headless_platform.h"
#include "test_support.h"

namespace velloquine {
namespace {

using nlohmann::json;

struct CallCase {
  std::string name;
  std::string args;      // JSON text of the payload
  std::string expected;  // the error text the call is answered with
};

// Returns no value when the name is unknown. Platform and app are new for each call, so nothing
// held in them carries over to the next. The args text must itself be valid JSON, because
// json::parse throws otherwise.
std::optional<CommandReply> call(const std::string& name, const std::string& args) {
  HeadlessPlatform platform;
  AppHandle app{platform};
  return run_command(name, json_payload(json::parse(args)), app);
}

// Each case fails while its arguments are read, before any body runs.
TEST(Dispatch, ArgumentErrorsNameKeyCommandAndReason) {
  // Arguments are read in a fixed order and the first failure is the answer: book_open with an
  // empty object complains about path, and once path is given, about at. Likewise book_save
  // without a path names path, even though its request is an empty object too. Keys match by exact
  // case, so "Path" counts as missing. Values are not converted: 1 and "true" are both refused as
  // a boolean. A number written with an exponent is floating, so 2e3 is reported as 2000.0.
  const CallCase cases[] = {
      {"book_open", "{}", "invalid args `path` for command `book_open`: command book_open missing required key path"},
      {"book_open", R"({"path":"/tmp/x.velloquine"})",
       "invalid args `at` for command `book_open`: command book_open missing required key at"},
      {"book_open", R"({"path":null})",
       "invalid args `path` for command `book_open`: invalid type: null, expected a string"},
      {"book_open", R"({"path":5})",
       "invalid args `path` for command `book_open`: invalid type: integer `5`, expected a string"},
      {"book_open", R"({"path":-12})",
       "invalid args `path` for command `book_open`: invalid type: integer `-12`, expected a string"},
      {"book_open", R"({"path":1.5})",
       "invalid args `path` for command `book_open`: invalid type: floating point `1.5`, expected a string"},
      {"book_open", R"({"path":2e3})",
       "invalid args `path` for command `book_open`: invalid type: floating point `2000.0`, expected a string"},
      {"book_open", R"({"path":true})",
       "invalid args `path` for command `book_open`: invalid type: boolean `true`, expected a string"},
      {"book_open", R"({"path":["a"]})",
       "invalid args `path` for command `book_open`: invalid type: sequence, expected a string"},
      {"book_open", R"({"path":{"a":1}})",
       "invalid args `path` for command `book_open`: invalid type: map, expected a string"},
      {"book_open", R"({"Path":"/x"})",
       "invalid args `path` for command `book_open`: command book_open missing required key path"},
      {"save_pdf", R"({"path":null,"base64":""})",
       "invalid args `path` for command `save_pdf`: invalid type: null, expected a string"},
      {"save_pdf", R"({"path":"a.pdf"})",
       "invalid args `base64` for command `save_pdf`: command save_pdf missing required key base64"},
      {"book_create", R"({"path":"/tmp/a","state":"{}","at":"T","replace":1})",
       "invalid args `replace` for command `book_create`: invalid type: integer `1`, expected a boolean"},
      {"book_create", R"({"path":"/tmp/a","state":"{}","at":"T","replace":"true"})",
       "invalid args `replace` for command `book_create`: invalid type: string \"true\", expected a boolean"},
      {"book_create", R"({"path":"/tmp/a","state":{},"at":"T","replace":false})",
       "invalid args `state` for command `book_create`: invalid type: map, expected a string"},
      {"set_notebook_menu", R"({"style":3})",
       "invalid args `style` for command `set_notebook_menu`: invalid type: integer `3`, expected a string"},
      {"set_notebook_menu", R"({"style":false})",
       "invalid args `style` for command `set_notebook_menu`: invalid type: boolean `false`, expected a string"},
      {"send_feedback", "{}",
       "invalid args `address` for command `send_feedback`: command send_feedback missing required key address"},
      {"book_history_check", R"({"path":[]})",
       "invalid args `path` for command `book_history_check`: invalid type: sequence, expected a string"},
      {"book_work_record", "{}",
       "invalid args `path` for command `book_work_record`: command book_work_record missing required key path"},
      {"book_save", R"({"path":"/x"})",
       "invalid args `request` for command `book_save`: command book_save missing required key request"},
      {"book_save", R"({"path":"/x","request":"now"})",
       "invalid args `request` for command `book_save`: invalid type: string \"now\", expected struct SaveRequest"},
      {"book_save", R"({"request":{}})",
       "invalid args `path` for command `book_save`: command book_save missing required key path"},
      // An array of arguments holds no keys: the first required one is missing.
      {"book_open", R"(["/x","T"])",
       "invalid args `path` for command `book_open`: command book_open missing required key path"},
      {"book_open", "null", "invalid args `path` for command `book_open`: command book_open missing required key path"},
      {"book_open", R"("path")",
       "invalid args `path` for command `book_open`: command book_open missing required key path"},
      // Strings in a reason are quoted with their escapes.
      {"book_create", "{\"path\":\"/a\",\"state\":\"{}\",\"at\":\"T\",\"replace\":\"a\\\"b\\\\c\\n\\u0001\"}",
       "invalid args `replace` for command `book_create`: invalid type: string \"a\\\"b\\\\c\\n\\u{1}\", expected a "
       "boolean"},
  };
  for (const auto& c : cases) {
    // Adds the command and its payload to a failure message, as the rows share the same checks.
    SCOPED_TRACE(c.name + " " + c.args);
    const auto reply = call(c.name, c.args);
    // Has to stop the test here, since the lines below read through the optional.
    ASSERT_TRUE(reply.has_value());
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(reply->text, c.expected);
  }
}

TEST(Dispatch, NamesMatchExactlyAndUnknownOnesAreLeftToTheCaller) {
  // Near misses of a real name: other capitals, a space at either end, one letter too few or too
  // many, and the empty name. None may be trimmed or folded into a match.
  for (const char* name :
       {"book_delete", "Book_open", "book_open ", " book_open", "BOOK_OPEN", "book_ope", "book_openx", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(call(name, "{}").has_value());
  }
  // Only the text is built here; sending it is up to the caller, which learns of the unknown name
  // from the missing value.
  EXPECT_EQ(command_not_found_text("book_delete"), "Command book_delete not found");

  HeadlessPlatform platform;
  AppHandle app{platform};
  bool answered = false;
  // The callback captures answered by reference and the call holds a pointer to app, so both must
  // outlive the dispatch.
  CommandCall unknown{"book_delete", json_payload(json::object()), [&](const CommandReply&) { answered = true; }, &app};
  EXPECT_FALSE(dispatch_command(std::move(unknown)));
  // On false the callback has not run, so whoever called dispatch_command still owes an answer.
  EXPECT_FALSE(answered);

  int answers = 0;
  CommandCall known{"book_open", json_payload(json::object()), [&](const CommandReply&) { ++answers; }, &app};
  // True means the name was found, not that the command succeeded: this call has no path and is
  // answered with an argument error.
  EXPECT_TRUE(dispatch_command(std::move(known)));
  // Exactly one answer, and it has already arrived when dispatch_command returns.
  EXPECT_EQ(answers, 1);
}

TEST(Dispatch, EveryCommandNameReachesItsBody) {
  // Past its arguments each call reaches the command's body: the answer is
  // no longer an argument error.
  const std::pair<const char*, const char*> calls[] = {
      {"book_open", R"({"path":"/nonexistent/a.velloquine","at":"T","extra":1})"},
      {"book_save", R"({"path":"/nonexistent/a.velloquine","request":{"state":"{}","at":"T"}})"},
      {"book_create", R"({"path":"/nonexistent/dir/a.velloquine","state":"{}","at":"T","replace":false})"},
      {"recent_books", "{}"},
      {"next_wip_number", "{}"},
      {"default_books_dir", "[]"},
      {"save_pdf", R"({"path":"a.txt","base64":""})"},
      {"send_feedback", R"({"address":"someone"})"},
      {"set_notebook_menu", "{}"},
      {"book_history_check", R"({"path":"/nonexistent/a.velloquine"})"},
      {"book_work_record", R"({"path":"/nonexistent/a.velloquine"})"},
  };
  for (const auto& [name, args] : calls) {
    SCOPED_TRACE(name);
    const auto reply = call(name, args);
    ASSERT_TRUE(reply.has_value());
    // Success and failure both pass, because several rows are meant to fail in the body, such as
    // save_pdf with a .txt name. Only the argument error prefix is ruled out.
    EXPECT_EQ(reply->text.find("invalid args"), std::string::npos) << reply->text;
  }
}

TEST(Dispatch, RawBytesPayloadFailsEveryArgumentKind) {
  HeadlessPlatform platform;
  AppHandle app{platform};
  // The style of set_notebook_menu may be left out of a JSON payload, yet a bytes payload is still
  // an error for it: no keys can be looked up there, which is not the same as a missing key.
  const std::pair<const char*, const char*> expected[] = {
      {"book_open",
       "invalid args `path` for command `book_open`: command book_open expected a value for key path but the IPC call "
       "used a bytes payload"},
      {"set_notebook_menu",
       "invalid args `style` for command `set_notebook_menu`: command set_notebook_menu expected a value for key style "
       "but the IPC call used a bytes payload"},
  };
  for (const auto& [name, text] : expected) {
    const auto reply = run_command(name, raw_payload("\x01\x02"), app);
    ASSERT_TRUE(reply.has_value());
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(reply->text, text);
  }
  // Commands without arguments never look at the payload.
  const auto reply = run_command("next_wip_number", raw_payload("x"), app);
  ASSERT_TRUE(reply.has_value());
  // The payload "x" is not JSON either, so an attempt to read it as arguments would show up in
  // this text.
  EXPECT_EQ(reply->text.find("invalid args"), std::string::npos);
}

TEST(Dispatch, BookCreateWithoutReplaceCreatesNothing) {
  testing::ScratchDir dir;
  const std::string path = dir.file("Novel.velloquine");
  // Path, state and at are all valid here, so the missing replace is the sole reason for refusal;
  // it has no default and must be stated by the caller.
  const auto reply =
      call("book_create", json{{"path", path}, {"state", "{}"}, {"at", "2026-01-01T00:00:00.000Z"}}.dump());
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->text,
            "invalid args `replace` for command `book_create`: command book_create missing required key replace");
  // Looks at the whole folder rather than the one path, so a temporary or companion file left
  // behind would fail the test too.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace velloquine
