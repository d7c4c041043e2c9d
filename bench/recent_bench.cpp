// recent_books as the start desk calls it each time it shows: ten listed
// books of about 12 MB each (a 200 KB notebook and 40 pictures of 300 KB),
// against reading the same ten list entries alone.
//   recent_bench --benchmark_repetitions=5
// prints the medians and the command's figure against its goal of 30 ms.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "bench_support.h"
#include "book_commands.h"
#include "book_connection.h"
#include "command_bodies.h"
#include "dispatch.h"
#include "headless_platform.h"
#include "recent_list.h"
#include "sqlite_db.h"

namespace velloquine::bench {
namespace {

namespace fs = std::filesystem;
constexpr const char* kAt = "2026-03-01T09:00:00.000Z";
constexpr int kBooks = 10;
constexpr int kPictures = 40;
// 40 pictures of 307,200 bytes make 12,288,000 bytes a book, so the ten books take about 123 MB of
// disk while the benchmark runs.
constexpr std::size_t kPictureBytes = 300 * 1024;

fs::path scratch() {
  static const fs::path dir = [] {
    // The process id keeps two runs at the same time apart. It also means a later run would not
    // clear this directory under its own name, so GoalReporter removes it at the end.
    const fs::path path = fs::temp_directory_path() / ("velloquine-recent-bench-" + std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
    setenv("XDG_DATA_HOME", (path / "data").c_str(), 1);
    return path;
  }();
  return dir;
}

// Makes the ten books once and lists them.
void make_listed_books() {
  // Both cases call this first, and the static makes the books only for whichever comes first. A
  // failure ends the process, since neither case means anything without the ten books.
  static const bool made = [] {
    HeadlessPlatform platform;
    std::mt19937 random(5);
    const std::string state = make_notebook(200000).dump();
    std::vector<RecentEntry> entries;
    for (int b = 0; b < kBooks; ++b) {
      auto file = create_book_file((scratch() / ("Book " + std::to_string(b))).string(), state, kAt, true);
      if (!file) {
        std::fprintf(stderr, "could not make a book: %s\n", file.error().c_str());
        std::exit(1);
      }
      // The entry takes the path create_book_file returned, not the one it was asked for.
      entries.push_back({*file, kAt});
      Db db = std::move(*open_book_connection(*file));
      const Status stored = in_transaction(db.get(), [&]() -> Status {
        auto insert = Statement::prepare(
            db.get(), "INSERT INTO images (id, mime, bytes, created_at) VALUES (?1, 'image/webp', ?2, ?3)");
        if (!insert) return insert.failure();
        // One buffer serves all the pictures: each row is stored by run() before the buffer is
        // filled again.
        std::string bytes(kPictureBytes, '\0');
        for (int i = 0; i < kPictures; ++i) {
          for (auto& byte : bytes) byte = static_cast<char>(random());
          insert->reset();
          insert->bind(1, "picture-" + std::to_string(i)).bind_blob(2, bytes).bind(3, std::string_view(kAt));
          if (auto run = insert->run(); !run) return run;
        }
        return done();
      });
      if (!stored) {
        std::fprintf(stderr, "could not store the pictures: %s\n", stored.error().c_str());
        std::exit(1);
      }
    }
    // By now scratch() has been called, so XDG_DATA_HOME already points into the scratch directory
    // when the list is written.
    if (auto listed = save_recent_entries(platform, entries); !listed) {
      std::fprintf(stderr, "could not list the books: %s\n", listed.error().c_str());
      std::exit(1);
    }
    return true;
  }();
  (void)made;
}

void BM_RecentBooksTenListed(benchmark::State& state) {
  make_listed_books();
  HeadlessPlatform platform;
  AppHandle app{platform};
  for (auto _ : state) {
    auto reply = run_command("recent_books", json_payload(nlohmann::json::object()), app);
    if (!reply || !reply->ok) state.SkipWithError(reply ? reply->text.c_str() : "no answer");
    else if (reply->text.find("Book 9") == std::string::npos) state.SkipWithError("a book is missing from the answer");
    benchmark::DoNotOptimize(reply);
  }
}

void BM_ListEntriesAlone(benchmark::State& state) {
  make_listed_books();
  HeadlessPlatform platform;
  for (auto _ : state) {
    auto entries = load_recent_entries(platform);
    if (entries.size() != kBooks) state.SkipWithError("the list does not hold the ten books");
    // Writes back just what was read, so the list stays the same from pass to pass.
    if (auto saved = save_recent_entries(platform, entries); !saved) state.SkipWithError(saved.error().c_str());
  }
}

// With no Arg the names stay bare, as GoalReporter and the ratio in main expect them. The unit
// matters too: GetAdjustedRealTime answers in it, and the goal is in milliseconds.
BENCHMARK(BM_RecentBooksTenListed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListEntriesAlone)->Unit(benchmark::kMillisecond);

// Prints the command's time against its goal after the usual report.
class GoalReporter : public RatioReporter {
 public:
  using RatioReporter::RatioReporter;
  void ReportRuns(const std::vector<Run>& runs) override {
    RatioReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      const std::string name = run.benchmark_name();
      // With repetitions the single runs are reported before their median, so the median is the
      // last to be stored and the one that stays. Without them only the plain name turns up.
      if (name == "BM_RecentBooksTenListed" || name == "BM_RecentBooksTenListed_median") {
        command_ms_ = run.GetAdjustedRealTime();
      }
    }
  }
  void Finalize() override {
    RatioReporter::Finalize();
    // Still 0 when a filter left the command's case out, and then no goal line is printed. A time
    // of 24 ms would print as 0.80x of the goal.
    if (command_ms_ > 0) {
      std::printf("recent_books, ten listed books of 12 MB: %.1f ms (goal: at most 30 ms, %.2fx of it)\n", command_ms_,
                  command_ms_ / 30.0);
    }
    // Finalize comes after the last case, so no case needs the books any more.
    fs::remove_all(scratch());
  }

 private:
  double command_ms_ = 0;
};

}  // namespace
}  // namespace velloquine::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // run_with_ratios makes a plain RatioReporter of its own, so the same steps are written out here
  // to pass in a GoalReporter.
  velloquine::bench::GoalReporter reporter(velloquine::bench::with_medians(
      {{"recent_books / the list read and written alone", "BM_RecentBooksTenListed", "BM_ListEntriesAlone"}}));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
