/*
 * Times how long a WebKit page takes to show a chosen element, prints the result with the memory
 * in use, and ends the process. The load-changed handler waits for the load to finish, then runs a
 * script in the page that resolves once the element has been drawn; its completion callback takes
 * the time and reports. When marks are asked for, native callbacks and a script injected into the
 * page also note moments along the way, and both sets meet in one shared list printed just before
 * the exit. Times on both sides are counted from the Unix epoch, so they can be compared directly.
 */
#include "load_report.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

bool g_marks = false;
// Name and epoch nanoseconds, in the order added rather than by time: page marks join at the end,
// and a busy stretch is added when it ends but carries its start.
std::vector<std::pair<std::string, long long>> g_native_marks;

// Wall-clock time rather than a monotonic one, so that it lines up with the page's epoch times and
// with a start time taken in a shell. 2 s and 5 ns give 2000000005.
long long now_ns() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);  // the clock `date +%s%N` reads
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Finds the line that begins with the field and a colon, and lets atol skip the blanks and stop at
// the unit: "VmRSS:   5120 kB" gives 5120. A file that can't be opened, or has no such line, gives
// -1.
long status_field(const std::string& file, const char* field) {
  std::ifstream in(file);
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

// Sums the resident memory of all descendants, not just direct children: each match is searched
// for children of its own with a fresh pass over /proc. The parent's own memory is left out.
long children_rss_kb(pid_t parent) {
  long total = 0;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return 0;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    // Entries of /proc that aren't processes, such as "self" or "meminfo", turn into 0 here.
    if (pid <= 0) continue;
    const std::string status = std::string("/proc/") + entry->d_name + "/status";
    if (status_field(status, "PPid") != parent) continue;
    total += status_field(status, "VmRSS") + children_rss_kb(pid);
  }
  closedir(proc);
  return total;
}

// Doesn't return. Mark names may contain spaces, so the time is what follows the last space on a
// line. The final line holds the drawn time in nanoseconds, then this process's and its
// descendants' resident memory in kB.
void report_now(long long drawn) {
  const long self = status_field("/proc/self/status", "VmRSS");
  for (const auto& [name, at] : g_native_marks) std::printf("mark %s %lld\n", name.c_str(), at);
  std::printf("drawn %lld %ld %ld\n", drawn, self, children_rss_kb(getpid()));
  // _Exit doesn't flush stdio buffers, so without this the report could be lost when stdout is a
  // pipe or a file.
  std::fflush(stdout);
  std::_Exit(0);
}

// The page's marks come as a JSON text: [[name, epoch milliseconds], ...].
void add_page_marks(const char* json) {
  if (json == nullptr) return;
  JSCContext* context = jsc_context_new();
  JSCValue* list = jsc_value_new_from_json(context, json);
  if (list != nullptr && jsc_value_is_array(list)) {
    JSCValue* length = jsc_value_object_get_property(list, "length");
    const int count = jsc_value_to_int32(length);
    g_object_unref(length);
    for (int i = 0; i < count; ++i) {
      JSCValue* entry = jsc_value_object_get_property_at_index(list, i);
      JSCValue* name = jsc_value_object_get_property_at_index(entry, 0);
      JSCValue* at = jsc_value_object_get_property_at_index(entry, 1);
      char* text = jsc_value_to_string(name);
      // The page counts in milliseconds with a fraction, the list in nanoseconds: 1.5 becomes
      // 1500000. The prefix keeps page marks apart from native ones.
      g_native_marks.emplace_back(std::string("page:") + text, static_cast<long long>(jsc_value_to_double(at) * 1e6));
      g_free(text);
      g_object_unref(at);
      g_object_unref(name);
      g_object_unref(entry);
    }
  }
  if (list != nullptr) g_object_unref(list);
  g_object_unref(context);
}

void on_drawn(GObject* view, GAsyncResult* result, gpointer) {
  // Taken before anything else, so that unpacking the marks and reading /proc don't add to the
  // measured time.
  const long long drawn = now_ns();
  // Ends the process here when no marks were asked for; the script then returned nothing worth
  // reading.
  if (!g_marks) report_now(drawn);
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (value != nullptr && jsc_value_is_string(value)) {
    char* json = jsc_value_to_string(value);
    add_page_marks(json);
    g_free(json);
  }
  // A failed script leaves value null; the report is still printed, without the page's marks.
  if (value != nullptr) g_object_unref(value);
  report_now(drawn);
}

// Put in the page before its own scripts: notes the moments the marks
// report, on the page's clock (performance.timeOrigin + performance.now()).
constexpr const char* kPageWatch = R"JS((() => {
  const at = () => performance.timeOrigin + performance.now()
  const marks = [['document start', at()]]
  window.__startupMarks = marks
  const selector = %SELECTOR%
  const seen = new Set()
  const look = () => {
    if (!seen.has('root filled') && document.getElementById('root')?.firstChild) (seen.add('root filled'), marks.push(['root filled', at()]))
    if (!seen.has('element') && document.querySelector(selector)) (seen.add('element'), marks.push(['element in page', at()]))
  }
  new MutationObserver(look).observe(document, { childList: true, subtree: true })
  document.addEventListener('DOMContentLoaded', () => marks.push(['DOMContentLoaded', at()]))
  window.addEventListener('load', () => marks.push(['load event', at()]))
  document.fonts?.ready.then(() => marks.push(['fonts ready', at()]))
  let frames = 0
  const frame = (time) => {
    marks.push([`frame ${++frames}`, performance.timeOrigin + time])
    if (frames < 40) requestAnimationFrame(frame)
  }
  requestAnimationFrame(frame)
  document.fonts?.addEventListener('loadingdone', (event) => {
    for (const face of event.fontfaces) marks.push([`font ${face.family} ${face.style} ${face.weight} in`, at()])
  })
  // Stretches of over 8 ms in which the page's thread took no message.
  const pings = new MessageChannel()
  let last = at()
  let pinged = 0
  pings.port1.onmessage = () => {
    const now = at()
    if (now - last > 8) marks.push([`busy from ${(last - performance.timeOrigin).toFixed(0)} ms for ${(now - last).toFixed(0)} ms`, last])
    last = now
    if (++pinged < 20000 && !window.__startupDrawn) pings.port2.postMessage(0)
  }
  pings.port2.postMessage(0)
  const channel = window.webkit?.messageHandlers?.velloquine
  if (channel) {
    const post = channel.postMessage.bind(channel)
    try {
      channel.postMessage = (text) => {
        let name = '?'
        try { name = JSON.parse(text).cmd } catch {}
        marks.push([`call ${name}`, at()])
        return post(text).then((answer) => (marks.push([`answer ${name}`, at()]), answer))
      }
    } catch {}
  }
})())JS";

// The page's marks with the fetch and paint timings it kept, in one JSON text.
constexpr const char* kCollect =
    "const marks = [...(window.__startupMarks || [])];"
    "const o = performance.timeOrigin;"
    "const n = performance.getEntriesByType('navigation')[0];"
    "if (n) for (const k of ['fetchStart', 'responseEnd', 'domInteractive', 'domContentLoadedEventEnd', "
    "'loadEventStart'])"
    "  if (n[k]) marks.push([`document ${k}`, o + n[k]]);"
    "for (const r of performance.getEntriesByType('resource')) {"
    "  const file = r.name.replace(/^.*\\//, '');"
    "  marks.push([`fetch ${file} start`, o + r.startTime]);"
    "  marks.push([`fetch ${file} end`, o + r.responseEnd]);"
    "}"
    "for (const p of performance.getEntriesByType('paint')) marks.push([p.name, o + p.startTime]);"
    "marks.push(['navigation start', o]);";

// Once the page has loaded, waits in it until the element is there and two
// frames have gone by, so the frame that shows it has been drawn.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  static const char* kEvents[] = {"load started", "load redirected", "load committed", "load finished"};
  if (g_marks) startup_mark(kEvents[event]);
  if (event != WEBKIT_LOAD_FINISHED) return;
  const char* selector = static_cast<const char*>(data);
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  // Passed as an argument, the selector becomes a variable inside the function and needs no
  // quoting there.
  g_variant_dict_insert(&arguments, "selector", "s", selector);
  std::string function =
      "await new Promise((drawn) => {"
      "  const look = () => document.querySelector(selector)"
      "    ? requestAnimationFrame(() => requestAnimationFrame(drawn)) : requestAnimationFrame(look);"
      "  look();"
      "});";
  // Setting the flag first stops the page's busy watch from pinging on while the marks are
  // gathered.
  if (g_marks) function += "window.__startupDrawn = true;" + std::string(kCollect) + "return JSON.stringify(marks);";
  webkit_web_view_call_async_javascript_function(view, function.c_str(), -1, g_variant_dict_end(&arguments), nullptr,
                                                 nullptr, nullptr, on_drawn, nullptr);
}

void on_mapped(GtkWidget*, gpointer) { startup_mark("view mapped"); }

gboolean on_first_draw(GtkWidget* widget, cairo_t*, gpointer) {
  startup_mark("view first drawn");
  // Draw fires for every repaint; disconnecting keeps this to the first. Returning FALSE lets the
  // view go on to draw itself.
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(on_first_draw), nullptr);
  return FALSE;
}

// Stretches of over 8 ms in which this process's main loop ran nothing else.
gboolean look_for_busy_loop(gpointer) {
  static long long last = 0;
  const long long now = now_ns();
  // Runs about every millisecond, so a long gap means the loop was held up. Calls at 100 ms and
  // 120 ms add "native busy for 20 ms" at 100 ms. The first call has no earlier time to compare
  // with.
  if (last != 0 && now - last > 8000000) {
    const std::string name = "native busy for " + std::to_string((now - last) / 1000000) + " ms";
    g_native_marks.emplace_back(name, last);
  }
  last = now;
  return G_SOURCE_CONTINUE;
}

gboolean on_first_idle(gpointer) {
  startup_mark("main loop idle");
  return G_SOURCE_REMOVE;
}

}  // namespace

void startup_mark(const char* name) { g_native_marks.emplace_back(name, now_ns()); }

// Call before loading starts, or the load events and the injected script can miss the page. The
// selector pointer is kept, not copied, so it must stay valid until the load finishes.
void report_when_drawn(WebKitWebView* view, const char* selector, bool marks) {
  g_marks = marks;
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), const_cast<char*>(selector));
  if (!marks) return;
  startup_mark("view made");
  std::string watch = kPageWatch;
  // The 10 is the length of the placeholder. The selector lands inside a single-quoted script
  // string, so it must not contain a single quote itself.
  watch.replace(watch.find("%SELECTOR%"), 10, std::string("'") + selector + "'");
  WebKitUserScript* script = webkit_user_script_new(watch.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
  webkit_user_script_unref(script);
  g_signal_connect(view, "map", G_CALLBACK(on_mapped), nullptr);
  g_signal_connect(view, "draw", G_CALLBACK(on_first_draw), nullptr);
  // Low priority, so it runs only once no more urgent source is waiting.
  g_idle_add_full(G_PRIORITY_LOW, on_first_idle, nullptr, nullptr);
  g_timeout_add_full(G_PRIORITY_HIGH, 1, look_for_busy_loop, nullptr, nullptr);
}
