#pragma once
// The languages the spell checker is asked for, from the locale.

#include <string>
#include <vector>

namespace velloquine {

// The writer's languages in the form the spell checker takes ("en_US"), from
// the locale's language names best first (as GLib lists them): the codeset
// and modifier are dropped ("de_AT.UTF-8@euro" is "de_AT"), "C" and "POSIX"
// are left out, and so is a bare language ("de") that the list also names
// with a country. The checker falls back to the bare language of a name by
// itself, and a second dictionary of the same language would only repeat
// its suggestions.
std::vector<std::string> spelling_languages(const char* const* names);

}  // namespace velloquine
