// The cost of book_work_record's answer for a book with two years of
// history (about 700 days of 40 saves, some 150,000 records) against the work
// it cannot do without: verify_history and writing the entries' JSON text.
// Then the two history commands side by side, as the program calls them, on
// books of 100,000 and 1,000,000 records.
//
//   record_bench                          the benchmarks and their ratios
//   record_bench --write-book PATH [N]    writes the two-year book (or one of
//                                         N records) to PATH and exits
//                                         (bench/record/run.mjs times the page on it)
//   record_bench --peak-memory PATH       runs book_work_record once on the
//                                         book at PATH and prints its peak
//                                         resident memory

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>

#include <sys/resource.h>

#include "bench_support.h"
#include "book_commands.h"
#include "book_connection.h"
#include "command_bodies.h"
#include "headless_platform.h"
#include "history_chain.h"
#include "history_check.h"
#include "json_text.h"
#include "sha256.h"
#include "sqlite_db.h"

namespace velloquine::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kCalendarDays = 730;
constexpr int kSavesPerDay = 40;
constexpr const char* kCreatedAt = "2025-01-06T08:30:00.000Z";

std::string note_id(int n) {
  return "00000000-0000-4000-8000-" + std::string(10, '0') + (n < 10 ? "0" : "") + std::to_string(n);
}
std::string card_id(int n) {
  return "00000000-0000-4000-9000-" + std::string(10, '0') + (n < 10 ? "0" : "") + std::to_string(n);
}

// The book the history belongs to: a story, a small cast and world, and the
// notes whose fields the saves edit.
std::string book_state() {
  nlohmann::json cast = nlohmann::json::array(), world = nlohmann::json::array(), notes = nlohmann::json::array();
  for (int i = 0; i < 6; ++i) {
    cast.push_back({{"id", card_id(i)},
                    {"createdAt", kCreatedAt},
                    {"updatedAt", kCreatedAt},
                    {"name", "Person " + std::to_string(i + 1)},
                    {"role", "a keeper"},
                    {"image", nullptr},
                    {"position", i},
                    {"playedBy", ""},
                    {"wantsMost", "to be answered"},
                    {"internalConflict", "doubt"},
                    {"externalConflict", "the sea"}});
    world.push_back({{"id", card_id(20 + i)},
                     {"createdAt", kCreatedAt},
                     {"updatedAt", kCreatedAt},
                     {"name", "Place " + std::to_string(i + 1)},
                     {"role", "where it happens"},
                     {"image", nullptr},
                     {"position", i},
                     {"description", "Salt and wind."}});
  }
  static const char* const kKinds[] = {"synopsis", "outline", "characters", "setting", "open_questions", "thoughts",
                                       "chapter",  "chapter", "chapter",    "chapter", "chapter",        "chapter"};
  for (int i = 0; i < 12; ++i) {
    notes.push_back({{"id", note_id(i)},
                     {"createdAt", kCreatedAt},
                     {"updatedAt", kCreatedAt},
                     {"kind", kKinds[i]},
                     {"title", std::string("Note ") + std::to_string(i + 1)},
                     {"body", "<p>The keeper counts ships.</p>"},
                     {"position", i},
                     {"open", false},
                     {"linkedCardId", nullptr}});
  }
  nlohmann::json state = {
      {"wipNumber", 1},
      {"workingTitle", "The Keeper"},
      {"author", "Ann Lee"},
      {"binderStyle", "notebook"},
      {"ostrel", "Simplify."},
      {"ostrelScreenSeen", true},
      {"story", {{"sentence", "A keeper counts ships."}, {"twoSentences", ""}, {"paragraph", ""}, {"firstLine", ""}}},
      {"storyStep", 2},
      {"cast", cast},
      {"selectedCastId", nullptr},
      {"world", world},
      {"selectedPlaceId", nullptr},
      {"mood", nlohmann::json::array()},
      {"playlist", {{"url", ""}, {"label", ""}}},
      {"notes", notes}};
  return state.dump();
}

// "2025-01-06T09:00:00.000Z" for a day after the start and a second of that day.
std::string at_text(int day, int second) {
  // 2025-01-06 is day 20094 since 1970; turn the count back into a date.
  long z = 20094 + day + 719468;
  const long era = z / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp < 10 ? mp + 3 : mp - 9;
  const long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char text[64];
  std::snprintf(text, sizeof text, "%04ld-%02ld-%02ldT%02d:%02d:%02d.%03dZ", y, m, d, second / 3600, second / 60 % 60,
                second % 60, (day * 37 + second) % 1000);
  return text;
}

// Saves as a writer makes them, handed one record at a time to
// `emit(at, kind, path, data)`: a tally at the first save of a day, four to
// six edits, now and then a paste or a removal. A day in 25 is a day off;
// the rest have a morning and an evening sitting of 20 saves a minute and a
// half apart. Stops after `days` calendar days or `limit` records.
template <typename Emit>
Status write_saves(int days, std::int64_t limit, Emit&& emit) {
  std::mt19937 random(14);
  static const char* const kFields[] = {"body", "body", "body", "title"};
  std::uint64_t characters = 4000, print = 0;
  std::int64_t written = 0;
  auto fingerprint = [&] { return sha256_hex(std::to_string(print++)); };
  auto put = [&](const std::string& at, const char* kind, const std::string& path, const nlohmann::json& data) {
    ++written;
    return emit(at, kind, path, data);
  };
  for (int day = 0; day < days; ++day) {
    if (day % 25 == 24) continue;
    for (int save = 0; save < kSavesPerDay; ++save) {
      if (written >= limit) return done();
      const int second = (save < 20 ? 9 * 3600 : 19 * 3600) + (day % 7) * 300 + (save % 20) * 90;
      const std::string at = at_text(day, second);
      if (save == 0) {
        nlohmann::json tally = {{"characters", characters}, {"fields", 180}, {"print", fingerprint()}};
        if (auto s = put(at, history_kind::kTally, "", tally); !s) return s;
      }
      const int edits = 4 + static_cast<int>(random() % 3);
      for (int e = 0; e < edits && written < limit; ++e) {
        const unsigned pick = random() % 20;
        std::string path;
        if (pick < 12) path = "notes/" + note_id(static_cast<int>(pick)) + "/" + kFields[random() % 4];
        else if (pick < 15)
          path = std::string("story/") + (pick == 12 ? "paragraph" : pick == 13 ? "twoSentences" : "firstLine");
        else if (pick < 18) path = "cast/" + card_id(static_cast<int>(random() % 6)) + "/wantsMost";
        else path = "world/" + card_id(20 + static_cast<int>(random() % 6)) + "/description";
        const std::uint64_t added = random() % 400, removed = random() % 60;
        characters += added - std::min(removed, characters);
        nlohmann::json data = {{"added", added}, {"removed", removed}};
        json_print_slot(data) = fingerprint();
        if (auto s = put(at, history_kind::kEdit, path, data); !s) return s;
      }
      if (random() % 50 == 0 && written < limit) {
        nlohmann::json data = {{"removed", random() % 200}};
        if (auto s = put(at, history_kind::kRemove, "cast/" + card_id(6) + "/role", data); !s) return s;
      }
      if (save % 3 == 2 && written < limit) {
        nlohmann::json data = {{"characters", 1 + random() % 300}};
        if (auto s = put(at, history_kind::kPaste, "", data); !s) return s;
      }
    }
  }
  return done();
}

// Two years of saves, each written through the history writer as a save
// writes them.
Status write_two_years(sqlite3* db) {
  auto writer = open_history_writer(db, kCreatedAt);
  if (!writer) return writer.failure();
  const auto through_writer = [&](const std::string& at, const char* kind, const std::string& path,
                                  const nlohmann::json& data) {
    writer->at = at;
    return append_history_record(*writer, kind, path, data);
  };
  if (auto s = write_saves(kCalendarDays, std::numeric_limits<std::int64_t>::max(), through_writer); !s) return s;
  return set_history_head(*writer);
}

// As many saves as make the history `records` long, the rows written
// directly with one insert statement: the same records, encoding and chain
// as the writer's, without preparing the insert for every record.
Status write_records(sqlite3* db, std::int64_t records) {
  auto writer = open_history_writer(db, kCreatedAt);
  if (!writer) return writer.failure();
  auto insert =
      Statement::prepare(db, "INSERT INTO history (seq, at, kind, path, data, hash) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  if (!insert) return insert.failure();
  const auto direct = [&](const std::string& at, const char* kind, const std::string& path,
                          const nlohmann::json& data) {
    const std::string text = encode_history_data(data);
    writer->last_seq += 1;
    writer->last_hash = history_record_hash(writer->last_hash, writer->last_seq, at, kind, path, text);
    insert->reset();
    insert->bind(1, writer->last_seq).bind(2, at).bind(3, kind).bind(4, path).bind(5, text).bind(6, writer->last_hash);
    return insert->run();
  };
  if (auto s = write_saves(std::numeric_limits<int>::max(), records - writer->last_seq, direct); !s) return s;
  return set_history_head(*writer);
}

// A new book with the two-year history, or with one of `records` records.
Outcome<std::string> make_book(const std::string& path, std::optional<std::int64_t> records = std::nullopt) {
  auto made = create_book_file(path, book_state(), kCreatedAt, true);
  if (!made) return made.failure();
  auto db = open_book_connection(*made);
  if (!db) return db.failure();
  if (auto s = in_transaction(
          db->get(), [&] { return records ? write_records(db->get(), *records) : write_two_years(db->get()); });
      !s)
    return s.failure();
  return *made;
}

fs::path scratch_dir() {
  static const fs::path dir = [] {
    const fs::path made = fs::temp_directory_path() / "velloquine-record-bench";
    fs::remove_all(made);
    fs::create_directories(made);
    return made;
  }();
  return dir;
}

// Made once per run, in a scratch folder.
const std::string& two_year_book() {
  static const std::string path = [] {
    auto made = make_book((scratch_dir() / "two-years.velloquine").string());
    if (!made) {
      std::fprintf(stderr, "could not make the book: %s\n", made.error().c_str());
      std::exit(1);
    }
    return *made;
  }();
  return path;
}

const std::string& book_of(std::int64_t records) {
  static std::map<std::int64_t, std::string> books;
  auto& path = books[records];
  if (path.empty()) {
    auto made = make_book((scratch_dir() / (std::to_string(records) + ".velloquine")).string(), records);
    if (!made) {
      std::fprintf(stderr, "could not make the book of %lld records: %s\n", static_cast<long long>(records),
                   made.error().c_str());
      std::exit(1);
    }
    path = *made;
  }
  return path;
}

// The entries as book_work_record makes them, read once.
const std::vector<WorkRecordEntry>& two_year_entries() {
  static const std::vector<WorkRecordEntry> entries = [] {
    std::vector<WorkRecordEntry> out;
    Db db = std::move(*open_book_connection(two_year_book()));
    auto rows = Statement::prepare(db.get(), "SELECT at, kind, path, data FROM history ORDER BY seq");
    while (*rows->step()) {
      out.push_back(
          work_record_entry(rows->column_text(0), rows->column_text(1), rows->column_text(2), rows->column_text(3)));
    }
    return out;
  }();
  return entries;
}

// The answer's text from the check, the entries and the head, written the
// way the command writes it.
std::string serialise(const HistoryCheck& check, const std::vector<WorkRecordEntry>& entries, const std::string& head) {
  std::string out = "{\"check\":" + compact_json(write_history_check(check)) + ",\"entries\":[";
  out.reserve(out.size() + entries.size() * 160);
  for (const auto& entry : entries) {
    if (&entry != entries.data()) out.push_back(',');
    append_work_record_entry(out, entry);
  }
  out.append("],\"head\":");
  append_json_string(out, head);
  out.push_back('}');
  return out;
}

void BM_BookWorkRecord(benchmark::State& state) {
  HeadlessPlatform platform;
  AppHandle app{platform};
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto answer = book_work_record_command(app, two_year_book());
    if (!answer) state.SkipWithError(answer.error().c_str());
    else bytes = answer->size();
  }
  state.SetLabel(std::to_string(two_year_entries().size()) + " records, " + std::to_string(bytes / 1000) +
                 " KB of JSON");
}

// The floor: the book opened, its chain checked, and entries already in
// memory written out as the answer's text.
void BM_VerifyAndSerialise(benchmark::State& state) {
  const auto& entries = two_year_entries();
  for (auto _ : state) {
    Db db = std::move(*open_book_connection(two_year_book()));
    auto check = verify_history(db.get());
    if (!check || !check->intact) state.SkipWithError("history not intact");
    auto head = read_history_head(db.get());
    benchmark::DoNotOptimize(serialise(*check, entries, **head));
  }
}

// Its two parts, and reading the rows into entries in a pass of their own
// (book_work_record reads each record's data during the check's pass).
void BM_VerifyHistory(benchmark::State& state) {
  Db db = std::move(*open_book_connection(two_year_book()));
  for (auto _ : state) benchmark::DoNotOptimize(verify_history(db.get()));
}

void BM_SerialiseEntries(benchmark::State& state) {
  const auto& entries = two_year_entries();
  const HistoryCheck check{static_cast<std::int64_t>(entries.size()), true, std::nullopt};
  for (auto _ : state) benchmark::DoNotOptimize(serialise(check, entries, std::string(64, 'a')));
}

void BM_ReadEntries(benchmark::State& state) {
  Db db = std::move(*open_book_connection(two_year_book()));
  for (auto _ : state) {
    std::vector<WorkRecordEntry> out;
    auto rows = Statement::prepare(db.get(), "SELECT at, kind, path, data FROM history ORDER BY seq");
    while (*rows->step()) {
      out.push_back(
          work_record_entry(rows->column_text(0), rows->column_text(1), rows->column_text(2), rows->column_text(3)));
    }
    benchmark::DoNotOptimize(out);
  }
}

// The two commands as the program calls them, on a book of state.range(0)
// records (made before the timing starts).
void BM_WorkRecordCommand(benchmark::State& state) {
  const std::string& book = book_of(state.range(0));
  HeadlessPlatform platform;
  AppHandle app{platform};
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto answer = book_work_record_command(app, book);
    if (!answer) state.SkipWithError(answer.error().c_str());
    else bytes = answer->size();
  }
  state.SetLabel(std::to_string(bytes / 1000) + " KB of JSON");
}

void BM_HistoryCheckCommand(benchmark::State& state) {
  const std::string& book = book_of(state.range(0));
  HeadlessPlatform platform;
  AppHandle app{platform};
  for (auto _ : state) {
    auto answer = book_history_check_command(app, book);
    if (!answer) state.SkipWithError(answer.error().c_str());
    else if (answer->find("\"intact\":true") == std::string::npos) state.SkipWithError("history not intact");
  }
}

BENCHMARK(BM_BookWorkRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyAndSerialise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialiseEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkRecordCommand)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryCheckCommand)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkRecordCommand)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryCheckCommand)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velloquine::bench

// Runs book_work_record once and prints its answer's size and the peak
// resident memory before and after.
int peak_memory(const std::string& path) {
  auto peak_mib = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
  };
  velloquine::HeadlessPlatform platform;
  velloquine::AppHandle app{platform};
  const double before = peak_mib();
  auto answer = velloquine::book_work_record_command(app, path);
  if (!answer) {
    std::fprintf(stderr, "%s\n", answer.error().c_str());
    return 1;
  }
  const double after = peak_mib();
  std::printf(
      "book_work_record: %.1f MiB of answer, peak resident %.1f MiB (%.1f MiB before the call), book file %.1f MiB\n",
      static_cast<double>(answer->size()) / (1024.0 * 1024.0), after, before,
      static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0));
  return 0;
}

int main(int argc, char** argv) {
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--write-book") == 0) {
    std::optional<std::int64_t> records;
    if (argc == 4) records = std::strtoll(argv[3], nullptr, 10);
    auto made = velloquine::bench::make_book(argv[2], records);
    if (!made) {
      std::fprintf(stderr, "%s\n", made.error().c_str());
      return 1;
    }
    std::printf("%s\n", made->c_str());
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--peak-memory") == 0) return peak_memory(argv[2]);
  std::printf("book: %zu history records\n", velloquine::bench::two_year_entries().size());
  // With --benchmark_repetitions the medians are compared.
  using velloquine::bench::RatioReporter;
  std::vector<RatioReporter::Ratio> ratios;
  ratios.push_back({"book_work_record / (verify_history + serialising the entries) (goal: at most 2x)",
                    "BM_BookWorkRecord", "BM_VerifyAndSerialise"});
  for (const std::string records : {"100000", "1000000"}) {
    ratios.push_back({"book_work_record / book_history_check, " + records + " records (goal: at most 2x)",
                      "BM_WorkRecordCommand/" + records, "BM_HistoryCheckCommand/" + records});
  }
  return velloquine::bench::run_with_ratios(argc, argv, velloquine::bench::with_medians(ratios));
}
