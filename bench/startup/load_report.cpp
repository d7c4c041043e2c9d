#include "load_report.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

long status_field(const std::string& file, const char* field) {
  std::ifstream in(file);
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

long children_rss_kb(pid_t parent) {
  long total = 0;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return 0;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    const std::string status = std::string("/proc/") + entry->d_name + "/status";
    if (status_field(status, "PPid") != parent) continue;
    total += status_field(status, "VmRSS") + children_rss_kb(pid);
  }
  closedir(proc);
  return total;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);  // the clock `date +%s%N` reads
  const long self = status_field("/proc/self/status", "VmRSS");
  std::printf("loaded %lld %ld %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, self,
              children_rss_kb(getpid()));
  std::fflush(stdout);
  std::_Exit(0);
}

}  // namespace

void report_when_loaded(WebKitWebView* view) { g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr); }
