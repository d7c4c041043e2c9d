// The program as the end-to-end tests drive it: WebDriver automation is
// allowed and the test hooks answer. Never shipped.

#include "app_context.h"

int main() { velloquine::run_app(/*automation=*/true); }
