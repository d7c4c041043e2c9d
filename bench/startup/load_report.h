#pragma once
// For the start-up benchmark: prints, once the page has loaded and drawn the
// element that `selector` finds, the wall-clock time and the resident memory
// of this process and its children (the web view's own processes), then
// quits.
//
// With `marks`, it also prints where the time went before that, one line
// "mark NAME EPOCH_NS" each, on the clock `date +%s%N` reads: the native
// side's steps (the web view made, its load started, committed and
// finished, the window mapped and first drawn) and the page's own (its
// documents and files fetched, its script run, the element first in the
// page, the fonts ready, the calls to the shell and their answers, each
// frame until the drawn one).

#include <webkit2/webkit2.h>

void report_when_drawn(WebKitWebView* view, const char* selector, bool marks = false);

// A mark of the native side, kept until the report prints the marks.
void startup_mark(const char* name);
