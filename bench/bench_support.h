#pragma once
// Shared pieces of the benchmarks: notebooks of a chosen size, and a
// reporter that prints how the measured cases compare.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace velloquine::bench {

// A notebook state of about `bytes` of JSON text: cards with short fields
// and notes with long HTML bodies, the way a working novel looks.
inline nlohmann::json make_notebook(std::size_t bytes, unsigned seed = 1) {
  std::mt19937 random(seed);
  static const char* const kWords[] = {"the",    "harbour", "light", "she", "remembered", "salt",  "and", "glass",
                                       "winter", "letters", "under", "a",   "quiet",      "river", "of",  "names"};
  auto words = [&](std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
      if (i) text += ' ';
      text += kWords[random() % 16];
    }
    return text;
  };
  auto id = [&](const char* kind, std::size_t n) {
    return std::string(kind) + "-" + std::to_string(n) + "-0000-4000-8000-000000000000";
  };

  nlohmann::json book = {{"workingTitle", "The Salt Letters"},
                         {"author", "Ann Lee"},
                         {"wipNumber", 3},
                         {"binderStyle", "notebook"},
                         {"ostrel", "what the sea keeps"},
                         {"ostrelScreenSeen", true},
                         {"story", {{"sentence", words(20)}, {"twoSentences", words(40)}, {"paragraph", words(120)}}},
                         {"cast", nlohmann::json::array()},
                         {"world", nlohmann::json::array()},
                         {"mood", nlohmann::json::array()},
                         {"playlist", {{"url", ""}, {"name", "Mix"}}},
                         {"notes", nlohmann::json::array()}};
  // The text grows by each card's and note's own length and a comma each.
  std::size_t n = 0;
  std::size_t size = book.dump().size();
  while (size < bytes) {
    ++n;
    nlohmann::json card = {{"id", id("cast", n)},
                           {"name", words(2)},
                           {"role", words(4)},
                           {"wantsMost", words(25)},
                           {"internalConflict", words(25)},
                           {"externalConflict", words(25)},
                           {"image", nullptr},
                           {"updatedAt", "2026-03-01T09:00:00.000Z"}};
    std::string body;
    for (std::size_t p = 0; p < 12; ++p) body += "<p>" + words(60) + " <strong>" + words(3) + "</strong></p>";
    nlohmann::json note = {{"id", id("note", n)}, {"kind", "thoughts"}, {"title", words(3)},
                           {"body", body},        {"open", true},       {"updatedAt", "2026-03-01T09:00:00.000Z"}};
    size += card.dump().size() + note.dump().size() + 2;
    book["cast"].push_back(std::move(card));
    book["notes"].push_back(std::move(note));
  }
  return book;
}

// The same notebook with a sentence added in the middle of one note.
inline nlohmann::json with_one_note_changed(nlohmann::json book) {
  auto& notes = book["notes"];
  auto& body = notes[notes.size() / 2]["body"];
  std::string text = body.get<std::string>();
  text.insert(text.size() / 2, " And then the tide turned, and nobody spoke of it again.");
  body = text;
  return book;
}

// A notebook of about `bytes` and the same with one note changed, as JSON texts.
struct SavePair {
  std::string before;
  std::string after;
};

inline SavePair save_pair(std::size_t bytes) {
  const nlohmann::json book = make_notebook(bytes);
  return {book.dump(), with_one_note_changed(book).dump()};
}

// Prints the console report, then each listed ratio of two cases' real time.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Ratio {
    std::string label;
    std::string measured;
    std::string baseline;
  };
  explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n");
    for (const auto& ratio : ratios_) {
      const auto m = times_.find(ratio.measured), b = times_.find(ratio.baseline);
      if (m == times_.end() || b == times_.end() || b->second <= 0) continue;
      std::printf("%-60s %6.2fx\n", ratio.label.c_str(), m->second / b->second);
    }
  }

 private:
  std::vector<Ratio> ratios_;
  std::map<std::string, double> times_;
};

// The ratios as listed, then the same ratios of the cases' medians (there with
// --benchmark_repetitions), each labelled as such.
inline std::vector<RatioReporter::Ratio> with_medians(std::vector<RatioReporter::Ratio> ratios) {
  const std::size_t listed = ratios.size();
  for (std::size_t i = 0; i < listed; ++i) {
    const RatioReporter::Ratio& ratio = ratios[i];
    ratios.push_back({ratio.label + " (medians)", ratio.measured + "_median", ratio.baseline + "_median"});
  }
  return ratios;
}

inline int run_with_ratios(int argc, char** argv, std::vector<RatioReporter::Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(ratios));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace velloquine::bench
