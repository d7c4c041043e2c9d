// The cost of the book commands against the bare work underneath them: a
// save against one SQLite transaction writing the same state text, an open
// against reading the file and Base64-encoding its pictures.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "base64.h"
#include "bench_support.h"
#include "book_commands.h"
#include "book_file.h"
#include "command_bodies.h"
#include "headless_platform.h"
#include "sqlite_db.h"

namespace velloquine::bench {
namespace {

namespace fs = std::filesystem;
constexpr const char* kAt = "2026-03-01T09:00:00.000Z";

// The lambda initialises a static, so the directory is emptied and made once in a process, on the
// first call. Later calls return the same path and leave the books already made in it standing.
fs::path scratch() {
  static const fs::path dir = [] {
    const fs::path path = fs::temp_directory_path() / "velloquine-book-bench";
    fs::remove_all(path);
    fs::create_directories(path);
    // The last argument, 1, replaces a value the variable already has, so a lookup of
    // XDG_DATA_HOME from here on leads into the scratch directory and not to the user's own data.
    setenv("XDG_DATA_HOME", (path / "data").c_str(), 1);
    return path;
  }();
  return dir;
}

// The texts and the book are made before the loop and stay out of the time. The request is filled
// inside it, so copying the state text into it counts as part of the save.
void BM_BookSave(benchmark::State& state) {
  const SavePair v = save_pair(static_cast<std::size_t>(state.range(0)));
  HeadlessPlatform platform;
  AppHandle app{platform};
  const std::string path =
      *create_book_file((scratch() / ("save-" + std::to_string(state.range(0)))).string(), v.before, kAt, true);
  bool flip = false;
  for (auto _ : state) {
    SaveRequest request;
    // The book starts out holding `before`, and flip turns true on the first pass, so the passes
    // write after, before, after and so on. Each save thus changes one note; writing one text
    // repeatedly would leave nothing to change from the second pass on.
    request.state = (flip = !flip) ? v.after : v.before;
    request.changes = {"notes"};
    request.at = "2026-03-01T10:00:00.000Z";
    auto result = book_save_command(app, path, request);
    if (!result) state.SkipWithError(result.error().c_str());
  }
}

void BM_BareStateTransaction(benchmark::State& state) {
  const SavePair v = save_pair(static_cast<std::size_t>(state.range(0)));
  const std::string path =
      *create_book_file((scratch() / ("bare-" + std::to_string(state.range(0)))).string(), v.before, kAt, true);
  bool flip = false;
  for (auto _ : state) {
    // Opened in every pass, so the cost of a fresh connection is in the baseline's time.
    auto db = open_book_connection(path);
    const Status status = in_transaction(db->get(), [&]() -> Status {
      auto update = Statement::prepare(db->get(), "UPDATE book SET state = ?1 WHERE id = 1");
      if (!update) return update.failure();
      update->bind(1, (flip = !flip) ? v.after : v.before);
      return update->run();
    });
    if (!status) state.SkipWithError(status.error().c_str());
  }
}

// Both picture cases call this, and whichever runs first makes the book; the other then measures
// the very same file.
std::string picture_book() {
  static const std::string path = [] {
    const std::string file = *create_book_file((scratch() / "pictures").string(), "{}", kAt, true);
    std::mt19937 random(11);
    Db db = std::move(*open_book_connection(file));
    (void)in_transaction(db.get(), [&]() -> Status {
      auto insert = Statement::prepare(
          db.get(), "INSERT INTO images (id, mime, bytes, created_at) VALUES (?1, 'image/webp', ?2, ?3)");
      for (int i = 0; i < 50; ++i) {
        std::string bytes(300 * 1024, '\0');
        for (auto& b : bytes) b = static_cast<char>(random());
        // SQLite takes new bindings on a statement that has run only after a reset. The statement
        // is prepared once and reused for all 50 rows.
        insert->reset();
        insert->bind(1, "picture-" + std::to_string(i)).bind_blob(2, bytes).bind(3, std::string_view(kAt));
        if (auto s = insert->run(); !s) return s;
      }
      return done();
    });
    return file;
  }();
  return path;
}

void BM_BookOpen50Pictures(benchmark::State& state) {
  HeadlessPlatform platform;
  AppHandle app{platform};
  const std::string path = picture_book();
  for (auto _ : state) {
    auto result = book_open_command(app, path, kAt);
    if (!result) state.SkipWithError(result.error().c_str());
    benchmark::DoNotOptimize(result);
  }
}

void BM_ReadFileAndEncode50Pictures(benchmark::State& state) {
  const std::string path = picture_book();
  std::vector<std::string> pictures;
  {
    // The block ends the statement and the connection before the timing starts; only the copied
    // picture bytes outlive it.
    Db db = std::move(*open_book_connection(path));
    auto rows = Statement::prepare(db.get(), "SELECT bytes FROM images");
    while (*rows->step()) pictures.emplace_back(rows->column_blob(0));
  }
  // What is timed is the plain reading of the whole file and the encoding of pictures already in
  // memory, with no SQLite work.
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    benchmark::DoNotOptimize(bytes.str());
    for (const auto& picture : pictures) benchmark::DoNotOptimize(encode_base64(picture));
  }
}

// Each Arg becomes state.range(0) and also the end of the case's name, as in BM_BookSave/22000.
// The ratios in main find their cases by these names.
BENCHMARK(BM_BookSave)->Arg(22000)->Arg(200000)->Arg(2000000)->Arg(20000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStateTransaction)->Arg(22000)->Arg(200000)->Arg(2000000)->Arg(20000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookOpen50Pictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileAndEncode50Pictures)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velloquine::bench

int main(int argc, char** argv) {
  // With --benchmark_repetitions the medians are compared too.
  using velloquine::bench::RatioReporter;
  std::vector<RatioReporter::Ratio> ratios;
  // The first of each pair must match an Arg above digit for digit: RatioReporter leaves out a
  // ratio whose case it has no time for.
  for (const auto& [size, name] : {std::pair{"22000", "22 KB"}, std::pair{"200000", "200 KB"},
                                   std::pair{"2000000", "2 MB"}, std::pair{"20000000", "20 MB"}}) {
    ratios.push_back({std::string("book_save / bare state transaction, ") + name, std::string("BM_BookSave/") + size,
                      std::string("BM_BareStateTransaction/") + size});
  }
  ratios.push_back({"book_open / read file + Base64, 50 pictures of 300 KB", "BM_BookOpen50Pictures",
                    "BM_ReadFileAndEncode50Pictures"});
  return velloquine::bench::run_with_ratios(argc, argv, velloquine::bench::with_medians(ratios));
}
