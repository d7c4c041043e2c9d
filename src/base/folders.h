#pragma once
// Making folders the way the commands report it.

#include <string>

#include "outcome.h"

namespace velloquine {

// Creates `path` and every missing parent; a folder that is already there is
// fine. Fails with the system's text ("File exists (os error 17)" when a file
// stands in the way); a path holding a NUL makes no folder at all.
Status make_folders(const std::string& path);

// `folder` joined with `name` by one separator.
std::string join_path(const std::string& folder, const std::string& name);

}  // namespace velloquine
