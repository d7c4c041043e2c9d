// The cost of book_work_record's answer for a book with two years of
// history (about 700 days of 40 saves, some 150,000 records) against the work
// it cannot do without: verify_history and writing the entries' JSON text.
//
//   record_bench                      the benchmarks and their ratios
//   record_bench --write-book PATH    writes that book to PATH and exits
//                                     (bench/record/run.mjs times the page on it)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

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

std::string note_id(int n) { return "00000000-0000-4000-8000-" + std::string(10, '0') + (n < 10 ? "0" : "") + std::to_string(n); }
std::string card_id(int n) { return "00000000-0000-4000-9000-" + std::string(10, '0') + (n < 10 ? "0" : "") + std::to_string(n); }

// The book the history belongs to: a story, a small cast and world, and the
// notes whose fields the saves edit.
std::string book_state() {
  nlohmann::json cast = nlohmann::json::array(), world = nlohmann::json::array(), notes = nlohmann::json::array();
  for (int i = 0; i < 6; ++i) {
    cast.push_back({{"id", card_id(i)}, {"createdAt", kCreatedAt}, {"updatedAt", kCreatedAt}, {"name", "Person " + std::to_string(i + 1)},
                    {"role", "a keeper"}, {"image", nullptr}, {"position", i}, {"playedBy", ""}, {"wantsMost", "to be answered"},
                    {"internalConflict", "doubt"}, {"externalConflict", "the sea"}});
    world.push_back({{"id", card_id(20 + i)}, {"createdAt", kCreatedAt}, {"updatedAt", kCreatedAt}, {"name", "Place " + std::to_string(i + 1)},
                     {"role", "where it happens"}, {"image", nullptr}, {"position", i}, {"description", "Salt and wind."}});
  }
  static const char* const kKinds[] = {"synopsis", "outline", "characters", "setting", "open_questions", "thoughts",
                                       "chapter", "chapter", "chapter", "chapter", "chapter", "chapter"};
  for (int i = 0; i < 12; ++i) {
    notes.push_back({{"id", note_id(i)}, {"createdAt", kCreatedAt}, {"updatedAt", kCreatedAt}, {"kind", kKinds[i]},
                     {"title", std::string("Note ") + std::to_string(i + 1)}, {"body", "<p>The keeper counts ships.</p>"},
                     {"position", i}, {"open", false}, {"linkedCardId", nullptr}});
  }
  nlohmann::json state = {{"wipNumber", 1}, {"workingTitle", "The Keeper"}, {"author", "Ann Lee"}, {"binderStyle", "notebook"},
                          {"ostrel", "Simplify."}, {"ostrelScreenSeen", true},
                          {"story", {{"sentence", "A keeper counts ships."}, {"twoSentences", ""}, {"paragraph", ""}, {"firstLine", ""}}},
                          {"storyStep", 2}, {"cast", cast}, {"selectedCastId", nullptr}, {"world", world},
                          {"selectedPlaceId", nullptr}, {"mood", nlohmann::json::array()},
                          {"playlist", {{"url", ""}, {"label", ""}}}, {"notes", notes}};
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
  char text[32];
  std::snprintf(text, sizeof text, "%04ld-%02ld-%02ldT%02d:%02d:%02d.%03dZ", y, m, d, second / 3600, second / 60 % 60,
                second % 60, (day * 37 + second) % 1000);
  return text;
}

// Two years of saves, each written through the history writer as a save
// writes them: a tally at the first save of a day, four to six edits, now
// and then a paste or a removal. A day in 25 is a day off; the rest have a
// morning and an evening sitting of 20 saves a minute and a half apart.
Status write_two_years(sqlite3* db) {
  std::mt19937 random(14);
  static const char* const kFields[] = {"body", "body", "body", "title"};
  auto writer = open_history_writer(db, kCreatedAt);
  if (!writer) return writer.failure();
  std::uint64_t characters = 4000, print = 0;
  auto fingerprint = [&] { return sha256_hex(std::to_string(print++)); };
  for (int day = 0; day < kCalendarDays; ++day) {
    if (day % 25 == 24) continue;
    for (int save = 0; save < kSavesPerDay; ++save) {
      const int second = (save < 20 ? 9 * 3600 : 19 * 3600) + (day % 7) * 300 + (save % 20) * 90;
      writer->at = at_text(day, second);
      if (save == 0) {
        nlohmann::json tally = {{"characters", characters}, {"fields", 180}, {"print", fingerprint()}};
        if (auto s = append_history_record(*writer, history_kind::kTally, "", tally); !s) return s;
      }
      const int edits = 4 + static_cast<int>(random() % 3);
      for (int e = 0; e < edits; ++e) {
        const unsigned pick = random() % 20;
        std::string path;
        if (pick < 12) path = "notes/" + note_id(static_cast<int>(pick)) + "/" + kFields[random() % 4];
        else if (pick < 15) path = std::string("story/") + (pick == 12 ? "paragraph" : pick == 13 ? "twoSentences" : "firstLine");
        else if (pick < 18) path = "cast/" + card_id(static_cast<int>(random() % 6)) + "/wantsMost";
        else path = "world/" + card_id(20 + static_cast<int>(random() % 6)) + "/description";
        const std::uint64_t added = random() % 400, removed = random() % 60;
        characters += added - std::min(removed, characters);
        nlohmann::json data = {{"added", added}, {"removed", removed}};
        json_print_slot(data) = fingerprint();
        if (auto s = append_history_record(*writer, history_kind::kEdit, path, data); !s) return s;
      }
      if (random() % 50 == 0) {
        nlohmann::json data = {{"removed", random() % 200}};
        if (auto s = append_history_record(*writer, history_kind::kRemove, "cast/" + card_id(6) + "/role", data); !s) return s;
      }
      if (save % 3 == 2) {
        nlohmann::json data = {{"characters", 1 + random() % 300}};
        if (auto s = append_history_record(*writer, history_kind::kPaste, "", data); !s) return s;
      }
    }
  }
  return set_history_head(*writer);
}

Outcome<std::string> make_two_year_book(const std::string& path) {
  auto made = create_book_file(path, book_state(), kCreatedAt, true);
  if (!made) return made.failure();
  auto db = open_book_connection(*made);
  if (!db) return db.failure();
  if (auto s = in_transaction(db->get(), [&] { return write_two_years(db->get()); }); !s) return s.failure();
  return *made;
}

// Made once per run, in a scratch folder.
const std::string& two_year_book() {
  static const std::string path = [] {
    const fs::path dir = fs::temp_directory_path() / "velloquine-record-bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto made = make_two_year_book((dir / "two-years.velloquine").string());
    if (!made) {
      std::fprintf(stderr, "could not make the book: %s\n", made.error().c_str());
      std::exit(1);
    }
    return *made;
  }();
  return path;
}

// The entries as book_work_record makes them, read once.
const std::vector<WorkRecordEntry>& two_year_entries() {
  static const std::vector<WorkRecordEntry> entries = [] {
    std::vector<WorkRecordEntry> out;
    Db db = std::move(*open_book_connection(two_year_book()));
    auto rows = Statement::prepare(db.get(), "SELECT at, kind, path, data FROM history ORDER BY seq");
    while (*rows->step()) {
      out.push_back(work_record_entry(rows->column_text(0), rows->column_text(1), rows->column_text(2), rows->column_text(3)));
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
  state.SetLabel(std::to_string(two_year_entries().size()) + " records, " + std::to_string(bytes / 1000) + " KB of JSON");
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

// Its two parts, and the part only book_work_record does: reading the rows a
// second time and each record's data.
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
      out.push_back(work_record_entry(rows->column_text(0), rows->column_text(1), rows->column_text(2), rows->column_text(3)));
    }
    benchmark::DoNotOptimize(out);
  }
}

BENCHMARK(BM_BookWorkRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyAndSerialise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialiseEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEntries)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velloquine::bench

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-book") == 0) {
    auto made = velloquine::bench::make_two_year_book(argv[2]);
    if (!made) {
      std::fprintf(stderr, "%s\n", made.error().c_str());
      return 1;
    }
    std::printf("%s\n", made->c_str());
    return 0;
  }
  std::printf("book: %zu history records\n", velloquine::bench::two_year_entries().size());
  // With --benchmark_repetitions the medians are compared.
  using velloquine::bench::RatioReporter;
  std::vector<RatioReporter::Ratio> ratios;
  for (const std::string suffix : {"", "_median"}) {
    ratios.push_back({"book_work_record / (verify_history + serialising the entries) (goal: at most 2x)",
                      "BM_BookWorkRecord" + suffix, "BM_VerifyAndSerialise" + suffix});
  }
  return velloquine::bench::run_with_ratios(argc, argv, ratios);
}
