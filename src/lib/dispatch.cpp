/*
 * Maps a command name and its payload to the function that carries the command out, and wraps the
 * outcome as a reply. dispatch_command hands the payload on to run_command, which looks the name
 * up in a constant table and calls that entry's runner. The runner reads its arguments through
 * with_args, so the command function starts only once its whole argument list has been read.
 * Success and failure come back as one CommandResult, which run_command turns into a CommandReply;
 * an unknown name gives no reply. answer_envelope then builds the JSON text from a reply.
 */
#include "dispatch.h"

#include <tuple>
#include <utility>

#include "command_bodies.h"
#include "json_text.h"

namespace velloquine {
namespace {

// Each runner holds the payload as its own and may take texts out of it.
using Runner = CommandResult (*)(CommandPayload&, AppHandle&);

// Reads the arguments in the order given and runs `body` only when all of them
// were read; the first argument that fails is the answer.
template <typename Body, typename... Readers>
CommandResult with_args(Body body, Readers... readers) {
  // The index sequence pairs each reader with its own slot in the tuple. The slots are optionals
  // because they start empty and are filled one at a time as the readers succeed.
  return [&]<std::size_t... I>(std::index_sequence<I...>)->CommandResult {
    std::tuple<std::optional<decltype(readers())>...> args{};
    std::optional<Failure> failure;
    auto read_one = [&](auto& slot, auto& reader) {
      // The comma fold below calls this for the readers from left to right. Once one has failed,
      // the later readers are not called, so the failure kept is the first one.
      if (failure) return;
      auto value = reader();
      if (!value) failure = value.failure();
      else slot.emplace(std::move(value));
    };
    (read_one(std::get<I>(args), readers), ...);
    if (failure) return *failure;
    // Two dereferences: the first opens the optional slot, the second the outcome the reader
    // returned. Both hold a value here, since a failed reader would have ended the call above.
    return body(**std::get<I>(args)...);
  }
  (std::index_sequence_for<Readers...>{});
}

// Both macros make a reader that captures by reference, so they work only where `payload` and
// `command` are in scope. That is why runners that use them declare a local `command` equal to
// their table name.
#define VQ_STRING(key) [&] { return take_string_arg(payload, command, key); }
#define VQ_BOOL(key) [&] { return read_bool_arg(payload, command, key); }

struct CommandEntry {
  std::string_view name;
  Runner run;
};

// Lambdas without captures convert to the plain function pointer Runner, so the table can be
// constexpr. The scan stops at the first equal name, so names must be unique, and each runner's
// `command` has to repeat its entry's name by hand.
constexpr CommandEntry kCommands[] = {
    {"book_open",
     [](CommandPayload& payload, AppHandle& app) {
       constexpr std::string_view command = "book_open";
       return with_args(
           [&](const std::string& path, const std::string& at) { return book_open_command(app, path, at); },
           VQ_STRING("path"), VQ_STRING("at"));
     }},
    {"book_save",
     [](CommandPayload& payload, AppHandle& app) {
       constexpr std::string_view command = "book_save";
       // The path is read before the request, so a call in which both are bad is answered with the
       // error for the path.
       return with_args(
           [&](const std::string& path, const SaveRequest& request) { return book_save_command(app, path, request); },
           VQ_STRING("path"), [&] { return take_save_request_arg(payload, command, "request"); });
     }},
    {"book_create",
     [](CommandPayload& payload, AppHandle& app) {
       constexpr std::string_view command = "book_create";
       // Readers match the body's parameters by position alone. The first three are all strings,
       // so swapping two of them would still compile and pass the wrong text.
       return with_args([&](const std::string& path, const std::string& state, const std::string& at,
                            bool replace) { return book_create_command(app, path, state, at, replace); },
                        VQ_STRING("path"), VQ_STRING("state"), VQ_STRING("at"), VQ_BOOL("replace"));
     }},
    {"recent_books", [](CommandPayload&, AppHandle& app) { return recent_books_command(app); }},
    {"next_wip_number", [](CommandPayload&, AppHandle& app) { return next_wip_number_command(app); }},
    {"default_books_dir", [](CommandPayload&, AppHandle& app) { return default_books_dir_command(app); }},
    {"save_pdf",
     [](CommandPayload& payload, AppHandle& app) {
       constexpr std::string_view command = "save_pdf";
       return with_args(
           [&](const std::string& path, const std::string& base64) { return save_pdf_command(app, path, base64); },
           VQ_STRING("path"), VQ_STRING("base64"));
     }},
    {"send_feedback",
     [](CommandPayload& payload, AppHandle& app) {
       constexpr std::string_view command = "send_feedback";
       return with_args([&](const std::string& address) { return send_feedback_command(app, address); },
                        VQ_STRING("address"));
     }},
    {"set_notebook_menu",
     [](CommandPayload& payload, AppHandle& app) {
       constexpr std::string_view command = "set_notebook_menu";
       // The body takes an optional text, so a style that was read as none is still a successful
       // read and reaches the command; it is no argument failure.
       return with_args([&](const std::optional<std::string>& style) { return set_notebook_menu_command(app, style); },
                        [&] { return read_optional_string_arg(payload, command, "style"); });
     }},
    {"book_history_check",
     [](CommandPayload& payload, AppHandle& app) {
       constexpr std::string_view command = "book_history_check";
       return with_args([&](const std::string& path) { return book_history_check_command(app, path); },
                        VQ_STRING("path"));
     }},
    {"book_work_record",
     [](CommandPayload& payload, AppHandle& app) {
       constexpr std::string_view command = "book_work_record";
       return with_args([&](const std::string& path) { return book_work_record_command(app, path); },
                        VQ_STRING("path"));
     }},
};

#undef VQ_STRING
#undef VQ_BOOL

}  // namespace

// The copy is a temporary and therefore selects the overload below, whose runners may empty it.
// The caller's payload stays whole.
std::optional<CommandReply> run_command(std::string_view name, const CommandPayload& payload, AppHandle& app) {
  return run_command(name, CommandPayload(payload), app);
}

std::optional<CommandReply> run_command(std::string_view name, CommandPayload&& payload, AppHandle& app) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.name != name) continue;
    // A named rvalue reference is an lvalue, so it binds to the runner's CommandPayload&. Texts
    // may have been taken out of the payload afterwards, whether or not the command succeeded.
    CommandResult result = entry.run(payload, app);
    if (!result) return CommandReply{false, result.error()};
    return CommandReply{true, std::move(*result)};
  }
  // None means only that no entry has this name. A command that ran and failed is a reply with ok
  // set to false.
  return std::nullopt;
}

// Takes the call by value so that the payload can be moved on while the name and responder stay
// usable. A null app gives false before any lookup, and no responder is called.
bool dispatch_command(CommandCall call) {
  if (call.app == nullptr) return false;
  std::optional<CommandReply> reply = run_command(call.name, std::move(call.payload), *call.app);
  if (!reply) return false;
  // An empty std::function would throw when called. Without a responder the command has still run,
  // and the result is still true.
  if (call.respond) call.respond(*reply);
  return true;
}

// An error is plain text and must be quoted and escaped to become JSON. A result is JSON already
// and goes in as it stands; quoting it would turn an object into a string.
std::string answer_envelope(const CommandReply& reply) {
  if (!reply.ok) return "{\"err\":" + json_string_text(reply.text) + "}";
  // Answers run to tens of megabytes: one buffer of the final size, the
  // answer copied into it once.
  constexpr std::string_view head = "{\"ok\":";
  std::string text;
  // The 1 is for the closing brace: the answer "null" needs 6 + 4 + 1 = 11 bytes, the length of
  // {"ok":null}.
  text.reserve(head.size() + reply.text.size() + 1);
  text.append(head).append(reply.text).push_back('}');
  return text;
}

std::string command_not_found_text(std::string_view name) {
  std::string text = "Command ";
  text.append(name).append(" not found");
  return text;
}

}  // namespace velloquine
