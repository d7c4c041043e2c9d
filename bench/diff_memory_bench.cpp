// Peak resident memory of one text comparison on a very large note: 20
// million characters with one character changed near each end, so the
// part between the shared start and end spans nearly the whole text. Each
// case runs in a child process, which reports its peak before and after the
// comparison; the difference, per character of the two texts, is what the
// comparison itself held.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "text_diff.h"

namespace {

long peak_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Words of prose with an accented letter and a typographic apostrophe.
std::string prose(std::size_t characters) {
  static const char* const kWords[] = {"the", "quiet", "café", "river", "she", "didn’t", "know", "lantern", "of", "and"};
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
    std::printf("%9zu characters (%zu bytes each side): added %llu removed %llu in %.1f ms; "
                "peak %ld MiB before, %ld MiB during (+%.2f bytes per character of the two texts)\n",
                characters, before.size(), static_cast<unsigned long long>(counts.added),
                static_cast<unsigned long long>(counts.removed), ms, base / 1024, peak / 1024, per_char);
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

}  // namespace

int main() {
  for (std::size_t characters : {2'000'000u, 20'000'000u}) run_case(characters);
  return 0;
}
