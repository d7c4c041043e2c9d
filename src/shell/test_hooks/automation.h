#pragma once
// The end-to-end build's web view, which WebDriver drives.

#include <webkit2/webkit2.h>

namespace velloquine {

// Lets WebDriver start a session in `context` and makes the window's web
// view as one it may drive, with the page told that it runs under test
// (window.__VELLOQUINE_E2E__).
WebKitWebView* make_driven_view(WebKitWebContext* context, WebKitUserContentManager* content);

}  // namespace velloquine
