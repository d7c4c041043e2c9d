// A save as the page makes it against the same save called directly: the
// page's call text read, its arguments taken and the command dispatched,
// against book_save_command with the request already built.

#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench_support.h"
#include "book_commands.h"
#include "command_bodies.h"
#include "dispatch.h"
#include "headless_platform.h"
#include "page_call.h"

namespace velloquine::bench {
namespace {

namespace fs = std::filesystem;
constexpr const char* kAt = "2026-03-01T09:00:00.000Z";
constexpr const char* kSavedAt = "2026-03-01T10:00:00.000Z";

fs::path scratch() {
  static const fs::path dir = [] {
    const fs::path path = fs::temp_directory_path() / "velloquine-page-call-bench";
    fs::remove_all(path);
    fs::create_directories(path);
    setenv("XDG_DATA_HOME", (path / "data").c_str(), 1);
    return path;
  }();
  return dir;
}

std::string new_book(const std::string& name, const std::string& state) {
  return *create_book_file((scratch() / name).string(), state, kAt, true);
}

// The text the page's bridge posts for a save: JSON.stringify of
// {cmd, args: {path, request}} with the members in the page's order.
std::string save_call_text(const std::string& path, const std::string& state) {
  nlohmann::ordered_json request = {{"state", state},
                                    {"add_images", nlohmann::ordered_json::object()},
                                    {"remove_images", nlohmann::ordered_json::array()},
                                    {"changes", {"notes"}},
                                    {"pasted", 0},
                                    {"at", kSavedAt}};
  nlohmann::ordered_json call = {{"cmd", "book_save"}, {"args", {{"path", path}, {"request", std::move(request)}}}};
  return call.dump();
}

void BM_PageSaveCall(benchmark::State& state) {
  const SavePair v = save_pair(static_cast<std::size_t>(state.range(0)));
  HeadlessPlatform platform;
  AppHandle app{platform};
  const std::string path = new_book("page-" + std::to_string(state.range(0)), v.before);
  const std::string texts[2] = {save_call_text(path, v.after), save_call_text(path, v.before)};
  std::size_t turn = 0;
  for (auto _ : state) {
    std::optional<PageCall> call = read_page_call(texts[turn++ % 2]);
    if (!call) {
      state.SkipWithError("the call could not be read");
      break;
    }
    std::string answer;
    const bool known = dispatch_command({call->name, std::move(call->payload),
                                         [&](const CommandReply& reply) { answer = answer_envelope(reply); }, &app});
    if (!known || answer != "{\"ok\":null}") {
      state.SkipWithError(answer.c_str());
      break;
    }
  }
}

// The part of the page's call before the save's body: its text read and the
// request taken out of its arguments.
void BM_ReadSaveCall(benchmark::State& state) {
  const SavePair v = save_pair(static_cast<std::size_t>(state.range(0)));
  const std::string text = save_call_text((scratch() / "unused").string(), v.after);
  for (auto _ : state) {
    std::optional<PageCall> call = read_page_call(text);
    auto request = take_save_request_arg(call->payload, "book_save", "request");
    if (!request) {
      state.SkipWithError(request.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(request->state.data());
  }
}

void BM_DirectSave(benchmark::State& state) {
  const SavePair v = save_pair(static_cast<std::size_t>(state.range(0)));
  HeadlessPlatform platform;
  AppHandle app{platform};
  const std::string path = new_book("direct-" + std::to_string(state.range(0)), v.before);
  SaveRequest requests[2];
  for (int i = 0; i < 2; ++i) {
    requests[i].state = i == 0 ? v.after : v.before;
    requests[i].changes = {"notes"};
    requests[i].at = kSavedAt;
  }
  std::size_t turn = 0;
  for (auto _ : state) {
    auto result = book_save_command(app, path, requests[turn++ % 2]);
    if (!result) {
      state.SkipWithError(result.error().c_str());
      break;
    }
  }
}

// Saves wait for the disk, which the machine's other work disturbs: each
// case is measured several times, the runs of both cases interleaved in random
// order, and the medians compared.
constexpr int kRepetitions = 7;
BENCHMARK(BM_PageSaveCall)
    ->Arg(22000)
    ->Arg(2000000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadSaveCall)
    ->Arg(22000)
    ->Arg(2000000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DirectSave)
    ->Arg(22000)
    ->Arg(2000000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace velloquine::bench

int main(int argc, char** argv) {
  // The allocator's own choice of when to map fresh memory for a large block
  // follows what was freed before, so it would differ between the two cases
  // by their order and history; fixed here, large blocks of both are reused.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  return velloquine::bench::run_with_ratios(
      static_cast<int>(args.size()), args.data(),
      {{"page's save call / direct book_save_command, 22 KB (medians)", "BM_PageSaveCall/22000/repeats:7_median",
        "BM_DirectSave/22000/repeats:7_median"},
       {"page's save call / direct book_save_command, 2 MB (medians)", "BM_PageSaveCall/2000000/repeats:7_median",
        "BM_DirectSave/2000000/repeats:7_median"},
       {"reading the page's save call / direct book_save_command, 2 MB", "BM_ReadSaveCall/2000000/repeats:7_median",
        "BM_DirectSave/2000000/repeats:7_median"}});
}
