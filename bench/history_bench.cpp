// The cost of the writing history: a save's records against parsing the two
// states alone, the chain check against hashing its bytes alone, and a text
// comparison that runs into its deadline.

#include <simdjson.h>
#include <filesystem>
#include <random>

#include "bench_support.h"
#include "book_file.h"
#include "flat_state.h"
#include "history_chain.h"
#include "history_check.h"
#include "history_recording.h"
#include "sha256.h"
#include "sqlite_db.h"
#include "text_diff.h"

namespace velloquine::bench {
namespace {

constexpr const char* kAt = "2026-03-01T09:00:00.000Z";
constexpr const char* kLater = "2026-03-01T10:00:00.000Z";

// The benchmark library may call a case's function several times while it settles the number of
// passes. Removing the file gives each call a fresh book; a missing file is no error. Two cases
// must not share a name, or one would delete the other's book.
std::string scratch_file(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / "velloquine-bench";
  std::filesystem::create_directories(dir);
  const auto path = dir / name;
  std::filesystem::remove(path);
  return path.string();
}

// The floor: one full parse of each state by the JSON parser alone.
void BM_ParseTwoStates(benchmark::State& state) {
  const SavePair pair = save_pair(static_cast<std::size_t>(state.range(0)));
  // Kept outside the loop so that its buffers are reused from pass to pass. `root` points into the
  // parser's memory and holds only until the next parse, so it is used up before the second text
  // is read.
  simdjson::dom::parser parser;
  for (auto _ : state) {
    for (const std::string* text : {&pair.before, &pair.after}) {
      simdjson::dom::element root;
      if (parser.parse(*text).get(root)) state.SkipWithError("the state is not JSON");
      benchmark::DoNotOptimize(root);
    }
  }
  // The label shows the real size in whole thousands of bytes. make_notebook stops at the first
  // size that reaches the one asked for, so it can be above the Arg.
  state.SetLabel(std::to_string(pair.before.size() / 1000) + " KB");
}

void BM_FlattenTwoStates(benchmark::State& state) {
  const SavePair pair = save_pair(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // The result is a temporary, so freeing it is timed along with building it.
    benchmark::DoNotOptimize(flatten_state_text(pair.before));
    benchmark::DoNotOptimize(flatten_state_text(pair.after));
  }
  state.SetLabel(std::to_string(pair.before.size() / 1000) + " KB");
}

// The same states each with an escape of a lone surrogate in its title,
// which the page reads as U+FFFD: the strict reading fails at the end of the
// text, and the page's reading is made and flattened instead.
void BM_FlattenTwoStatesReadAsThePageDoes(benchmark::State& state) {
  SavePair pair = save_pair(static_cast<std::size_t>(state.range(0)));
  for (std::string* text : {&pair.before, &pair.after}) {
    // The quotes are part of the search, so it matches the whole JSON string and not the words
    // inside a longer one.
    const std::size_t title = text->find("\"The Salt Letters\"");
    if (title == std::string::npos) state.SkipWithError("the state has no title");
    else text->insert(title + 17, "\\ud83d");
  }
  for (auto _ : state) {
    const FlatState before = flatten_state_text(pair.before);
    if (!before.object()) state.SkipWithError("the state was not read");
    benchmark::DoNotOptimize(before);
    benchmark::DoNotOptimize(flatten_state_text(pair.after));
  }
  state.SetLabel(std::to_string(pair.before.size() / 1000) + " KB");
}

// Records the save from `pair.before` to `pair.after` in a fresh book at
// `path`, each time in a transaction rolled back afterwards.
void time_record_save(benchmark::State& state, const SavePair& pair, const std::string& path) {
  // The schema and the start of the history are stored for good before the timing, so every pass
  // begins from the same history of `pair.before`.
  Db db = std::move(*open_book_connection(path));
  (void)exec_batch(db.get(), kBookSchema);
  (void)in_transaction(db.get(), [&] { return start_book_history(db.get(), pair.before, kAt); });
  // BEGIN and ROLLBACK are inside the time. Without the rollback each pass would add its records
  // to those of the last, and later passes would work on a longer history than the first. The
  // rollback runs after a failed recording too, so the next pass can begin a transaction again.
  for (auto _ : state) {
    (void)exec_batch(db.get(), "BEGIN DEFERRED");
    const Status status = record_save_history(db.get(), pair.before, pair.after, kLater, {}, {}, 0);
    if (!status) state.SkipWithError(status.error().c_str());
    (void)exec_batch(db.get(), "ROLLBACK");
  }
}

void BM_RecordSaveHistory(benchmark::State& state) {
  const SavePair pair = save_pair(static_cast<std::size_t>(state.range(0)));
  const std::string path = scratch_file("save-" + std::to_string(state.range(0)) + ".velloquine");
  time_record_save(state, pair, path);
  state.SetLabel(std::to_string(pair.before.size() / 1000) + " KB");
}

// A save in which each of 370 notes was rewritten from start to end: every
// body and title differs in full from the stored one.
SavePair every_note_rewritten() {
  constexpr std::size_t kNotes = 370;
  // The two seeds give different words, while the ids depend only on the running number: note 5
  // has the same id in both books but another title and body.
  nlohmann::json before = make_notebook(2'100'000, 1);
  nlohmann::json after = make_notebook(2'100'000, 2);
  for (auto* book : {&before, &after}) {
    auto& notes = (*book)["notes"];
    // Both books need at least 370 notes here, since an erase starting past the end is undefined.
    // The 2,100,000 bytes asked for give that as long as a card and its note together average
    // under about 5,675 bytes.
    notes.erase(notes.begin() + kNotes, notes.end());
  }
  // These two also hold seeded words, so they are copied back from `before`; the books then differ
  // in their notes alone.
  for (const char* kept : {"story", "cast"}) after[kept] = before[kept];
  return {before.dump(), after.dump()};
}

void BM_RecordSaveEveryNoteRewritten(benchmark::State& state) {
  // Static, so the two large notebooks are generated once even when the library calls this
  // function again.
  static const SavePair pair = every_note_rewritten();
  const std::string path = scratch_file("rewrite.velloquine");
  time_record_save(state, pair, path);
  state.SetLabel("370 notes, " + std::to_string(pair.before.size() / 1000) + " KB");
}

// The label of the verify ratio in main spells this number out, so the two change together.
constexpr int kRecords = 100000;

// Both the chain check and the bare hashing read this one book, which the first of them to run
// makes.
std::string history_book() {
  static const std::string path = [] {
    const std::string file = scratch_file("verify.velloquine");
    Db db = std::move(*open_book_connection(file));
    (void)exec_batch(db.get(), kBookSchema);
    (void)in_transaction(db.get(), [&]() -> Status {
      if (auto s = exec_batch(db.get(), kHistorySchema); !s) return s;
      auto writer = open_history_writer(db.get(), kAt);
      // All records go in under one transaction. Left to itself, SQLite would commit after each
      // insert, and making the book would take far longer.
      for (int i = 0; i < kRecords; ++i) {
        // For i = 100 this gives added 3, removed 9, a print of 64 times 'e' and the path
        // notes/100/body. The letters run from a to f, so the print has the length and the digits
        // of a SHA-256 in hex.
        nlohmann::json data = {{"added", i % 97}, {"removed", i % 13}};
        json_print_slot(data) = std::string(64, 'a' + i % 6);
        if (auto s =
                append_history_record(*writer, history_kind::kEdit, "notes/" + std::to_string(i % 300) + "/body", data);
            !s) {
          return s;
        }
      }
      // Called once, after the last record and in the same transaction as the records.
      return set_history_head(*writer);
    });
    return file;
  }();
  return path;
}

void BM_VerifyHistory(benchmark::State& state) {
  Db db = std::move(*open_book_connection(history_book()));
  for (auto _ : state) {
    auto check = verify_history(db.get());
    // A chain reported as broken fails the case, so a check that ended early could not pass for a
    // fast one.
    if (!check || !check->intact) state.SkipWithError("history not intact");
  }
}

void BM_HashHistoryBytes(benchmark::State& state) {
  // The same six pieces of every record, hashed with nothing else around.
  Db db = std::move(*open_book_connection(history_book()));
  std::vector<std::string> texts;
  // The order matters: each text starts with the hash of the row before it, which `previous`
  // carries over from the last step.
  auto rows = Statement::prepare(db.get(), "SELECT seq, at, kind, path, data, hash FROM history ORDER BY seq");
  std::string previous = kChainStart;
  while (*rows->step()) {
    texts.push_back(previous + "\n" + std::to_string(rows->column_int64(0)) + "\n" + rows->column_text(1) + "\n" +
                    rows->column_text(2) + "\n" + rows->column_text(3) + "\n" + rows->column_text(4));
    previous = rows->column_text(5);
  }
  // The texts are all joined before this point, so only the hashing is timed, one call for each
  // record.
  for (auto _ : state) {
    for (const auto& text : texts) benchmark::DoNotOptimize(sha256_hex(text));
  }
}

void BM_DiffUnrelated200k(benchmark::State& state) {
  std::mt19937 random(3);
  // Both texts draw from the same generator one after the other, so they are different sequences,
  // yet the same ones in every run.
  std::u32string a(200000, U'a'), b(200000, U'a');
  for (auto& c : a) c = static_cast<char32_t>(U'a' + random() % 26);
  for (auto& c : b) c = static_cast<char32_t>(U'a' + random() % 26);
  for (auto _ : state) {
    // The deadline is a point in time, so it is set anew in each pass; one set before the loop
    // would already be over for the later passes.
    const auto counts = diff_counts(a, b, std::chrono::steady_clock::now() + std::chrono::milliseconds(200));
    benchmark::DoNotOptimize(counts);
  }
}

BENCHMARK(BM_ParseTwoStates)->Arg(20000)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlattenTwoStates)->Arg(20000)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlattenTwoStatesReadAsThePageDoes)->Arg(20000)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordSaveHistory)->Arg(20000)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond);
// A fixed number of passes adds /iterations:3 to the case's name, which a ratio would have to
// include to find it.
BENCHMARK(BM_RecordSaveEveryNoteRewritten)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VerifyHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashHistoryBytes)->Unit(benchmark::kMillisecond);
// Five passes that each run to the 200 ms deadline take about a second.
BENCHMARK(BM_DiffUnrelated200k)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace velloquine::bench

int main(int argc, char** argv) {
  // With --benchmark_repetitions the medians are compared too.
  using velloquine::bench::RatioReporter;
  std::vector<RatioReporter::Ratio> ratios;
  // The sizes must match the Args above, as the ratios look cases up by name. Three sizes with
  // three ratios each and the one below make ten, which with_medians doubles to twenty.
  for (const char* size : {"20000", "200000", "2000000"}) {
    ratios.push_back({std::string("record_save_history / two parses, ") + size + " B state",
                      std::string("BM_RecordSaveHistory/") + size, std::string("BM_ParseTwoStates/") + size});
    ratios.push_back({std::string("flattening both / two parses, ") + size + " B state",
                      std::string("BM_FlattenTwoStates/") + size, std::string("BM_ParseTwoStates/") + size});
    ratios.push_back({std::string("flattening both read as the page does / as they stand, ") + size + " B state",
                      std::string("BM_FlattenTwoStatesReadAsThePageDoes/") + size,
                      std::string("BM_FlattenTwoStates/") + size});
  }
  ratios.push_back({"verify_history / bare SHA-256, 100,000 records", "BM_VerifyHistory", "BM_HashHistoryBytes"});
  return velloquine::bench::run_with_ratios(argc, argv, velloquine::bench::with_medians(ratios));
}
