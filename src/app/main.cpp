// The desktop program. Its window comes with the shell layer; until then it
// says so instead of pretending to start.

#include <cstdio>

int main() {
  std::fputs("VELLOQUINE: the window is not built yet. The commands run headless through build/velloquine-invoke.\n",
             stderr);
  return 1;
}
