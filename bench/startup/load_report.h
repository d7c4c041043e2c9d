#pragma once
// For the start-up benchmark: prints, once the page has loaded and drawn the
// element that `selector` finds, the wall-clock time and the resident memory
// of this process and its children (the web view's own processes), then
// quits.

#include <webkit2/webkit2.h>

void report_when_drawn(WebKitWebView* view, const char* selector);
