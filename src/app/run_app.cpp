#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app_context.h"
#include "embedded_files.h"
#include "gtk_platform.h"
#include "shell.h"

namespace velloquine {
namespace {

[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

void* build_context_thread(void* out) {
  *static_cast<AppContext*>(out) = build_app_context();
  return nullptr;
}

// The context is built on a thread of its own with a roomy stack, as the
// main thread waits.
AppContext build_context_on_startup_thread() {
  constexpr std::size_t kStack = 8 * 1024 * 1024;
  AppContext context;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kStack);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attributes, build_context_thread, &context);
  pthread_attr_destroy(&attributes);
  if (rc != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  pthread_join(thread, nullptr);
  return context;
}

}  // namespace

Shell& the_shell() {
  static Shell shell;
  return shell;
}

AppContext build_app_context() {
  AppContext context;
  context.permissions = &compiled_permissions();
  if (context.permissions->allowed.empty()) fatal("the compiled-in permission list is empty");
  if (find_embedded_file(kPageAssets, "/index.html") == nullptr) fatal("the page is missing from the program");
  return context;
}

void run_app(std::optional<DrawingMode> drawing) {
  Shell& shell = the_shell();
  shell.options.drawing = drawing;
  const AppContext context = build_context_on_startup_thread();
  shell.permissions = context.permissions;

  // A Wayland compositor lets no window place itself or stay on top, which
  // the focus card needs: X11 first, which a Wayland desktop offers through
  // XWayland, and Wayland itself only without it.
  gdk_set_allowed_backends("x11,wayland");
  int argc = 0;
  char** argv = nullptr;
  if (!gtk_init_check(&argc, &argv)) {
    const char* display = std::getenv("DISPLAY");
    fatal(std::string("error while running VELLOQUINE: cannot open display") +
          (display != nullptr ? std::string(": ") + display : std::string()));
  }
  g_set_application_name("VELLOQUINE");
  g_set_prgname("velloquine");

  shell.platform = std::make_unique<GtkPlatform>(shell.style_items);
  shell.app = std::make_unique<AppHandle>(AppHandle{*shell.platform});
  if (auto created = create_main_window(shell); !created) fatal("Failed to setup app: " + created.error());
  gtk_main();
  std::exit(0);
}

}  // namespace velloquine
