// Peak resident memory of one text comparison on a very large note: 20
// million characters with one character changed near each end, so the
// part between the shared start and end spans nearly the whole text. Each
// case runs in a child process, which reports its peak before and after the
// comparison; the difference, per character of the two texts, is what the
// comparison itself held. Then the same for a whole book_save of a state
// holding such a note, against the state's size.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "book_commands.h"
#include "command_bodies.h"
#include "headless_platform.h"
#include "text_diff.h"

namespace {

long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t width = std::string_view(field).size();
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + width, nullptr, 10);
  }
  return -1;
}

long peak_kib() { return status_kib("VmHWM:"); }

// Starts the peak anew from what is resident now, and returns that.
long reset_peak_kib() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return status_kib("VmRSS:");
}

// Words of prose with an accented letter and a typographic apostrophe.
std::string prose(std::size_t characters) {
  static const char* const kWords[] = {"the",    "quiet", "café",    "river", "she",
                                       "didn’t", "know",  "lantern", "of",    "and"};
  std::mt19937 random(15);
  std::string text;
  text.reserve(characters + characters / 8);
  std::size_t count = 0;
  while (count < characters) {
    const std::string word = kWords[random() % 10];
    for (unsigned char c : word) {
      if ((c & 0xC0) != 0x80) ++count;
      text.push_back(static_cast<char>(c));
    }
    text.push_back(' ');
    ++count;
  }
  return text;
}

void run_case(std::size_t characters) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    const std::string before = prose(characters);
    std::string after = before;
    after[10] = after[10] == 'x' ? 'y' : 'x';
    after[after.size() - 10] = after[after.size() - 10] == 'x' ? 'y' : 'x';
    const long base = peak_kib();
    const auto start = std::chrono::steady_clock::now();
    const velloquine::DiffCounts counts = velloquine::diff_text_counts(before, after, std::chrono::milliseconds(200));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const long peak = peak_kib();
    const double per_char = (peak - base) * 1024.0 / (2.0 * static_cast<double>(characters));
    std::printf(
        "%9zu characters (%zu bytes each side): added %llu removed %llu in %.1f ms; "
        "peak %ld MiB before, %ld MiB during (+%.2f bytes per character of the two texts)\n",
        characters, before.size(), static_cast<unsigned long long>(counts.added),
        static_cast<unsigned long long>(counts.removed), ms, base / 1024, peak / 1024, per_char);
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

void run_book_save(std::size_t characters) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    char dir[] = "/tmp/velloquine-memory-XXXXXX";
    if (mkdtemp(dir) == nullptr) _exit(1);
    setenv("XDG_DATA_HOME", dir, 1);
    const std::string body = prose(characters);
    std::string changed = body;
    changed[10] = changed[10] == 'x' ? 'y' : 'x';
    changed[changed.size() - 10] = changed[changed.size() - 10] == 'x' ? 'y' : 'x';
    auto state = [](const std::string& text) {
      return R"({"workingTitle":"Big","notes":[{"id":"note-1","kind":"thoughts","title":"All of it","body":"<p>)" +
             text + R"(</p>","open":true}]})";
    };
    const std::string path = std::string(dir) + "/big.velloquine";
    velloquine::HeadlessPlatform platform;
    velloquine::AppHandle app{platform};
    velloquine::SaveRequest request;
    request.state = state(changed);
    request.changes = {"notes"};
    request.at = "2026-03-01T10:00:00.000Z";
    // What the process holds before the book exists: the texts above. The
    // book's creation leaves the reader's buffers behind for the save.
    const long texts = reset_peak_kib();
    if (!velloquine::create_book_file(path, state(body), "2026-03-01T09:00:00.000Z", true)) _exit(1);
    const long base = reset_peak_kib();
    const auto start = std::chrono::steady_clock::now();
    const auto result = velloquine::book_save_command(app, path, request);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const long peak = peak_kib();
    const double size = static_cast<double>(request.state.size());
    std::printf(
        "book_save of a %zu-byte state (one note, two characters changed): %s in %.0f ms; "
        "%ld MiB resident with the texts alone, %ld MiB before the save, peak %ld MiB during "
        "(+%.1f times the state's size over the texts alone, +%.1f over the moment before)\n",
        request.state.size(), result ? "saved" : "failed", ms, texts / 1024, base / 1024, peak / 1024,
        (peak - texts) * 1024.0 / size, (peak - base) * 1024.0 / size);
    std::fflush(stdout);
    std::filesystem::remove_all(dir);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

}  // namespace

int main() {
  for (std::size_t characters : {2'000'000u, 20'000'000u}) run_case(characters);
  run_book_save(20'000'000u);
  return 0;
}
