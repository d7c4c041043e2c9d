#pragma once
// Making folders the way the commands report it.

#include <string>
#include <string_view>

#include "outcome.h"

namespace velloquine {

// Creates `path` and every missing parent; a folder that is already there is
// fine. Fails with the system's text ("File exists (os error 17)" when a file
// stands in the way); a path holding a NUL makes no folder at all.
Status make_folders(const std::string& path);

// Makes a rename into the folder that holds `path` durable by syncing that
// folder; failures are ignored (the rename itself has happened).
void sync_folder_of(const std::string& path);

// Replaces the file at `path` with `bytes` whole or not at all: they are
// written to `temporary` (beside it, so on the same file system), synced
// and renamed over it. On failure the old file is as it was, the temporary
// one is removed, and the text is the system's ("No space left on device
// (os error 28)").
Status replace_file(const std::string& path, const std::string& temporary, std::string_view bytes);

// `folder` joined with `name` by one separator.
std::string join_path(const std::string& folder, const std::string& name);

}  // namespace velloquine
