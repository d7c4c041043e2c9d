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

void report_now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);  // the clock `date +%s%N` reads
  const long self = status_field("/proc/self/status", "VmRSS");
  std::printf("drawn %lld %ld %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, self,
              children_rss_kb(getpid()));
  std::fflush(stdout);
  std::_Exit(0);
}

void on_drawn(GObject*, GAsyncResult*, gpointer) { report_now(); }

// Once the page has loaded, waits in it until the element is there and two
// frames have gone by, so the frame that shows it has been drawn.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  const char* selector = static_cast<const char*>(data);
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "selector", "s", selector);
  webkit_web_view_call_async_javascript_function(
      view,
      "await new Promise((drawn) => {"
      "  const look = () => document.querySelector(selector)"
      "    ? requestAnimationFrame(() => requestAnimationFrame(drawn)) : requestAnimationFrame(look);"
      "  look();"
      "});",
      -1, g_variant_dict_end(&arguments), nullptr, nullptr, nullptr, on_drawn, nullptr);
}

}  // namespace

void report_when_drawn(WebKitWebView* view, const char* selector) {
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), const_cast<char*>(selector));
}
