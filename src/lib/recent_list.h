#pragma once
// The recently opened and created notebooks: "recent.json" in the
// application-data folder, most recent first, at most ten.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outcome.h"
#include "platform.h"

namespace velloquine {

struct RecentEntry {
  std::string path;
  std::string opened_at;
};

inline constexpr std::size_t kRecentListLength = 10;

// What the start desk shows of a listed book: its document's "workingTitle"
// and "author" ("" where missing or not a text).
struct ListedBook {
  std::string title;
  std::string author;
};
// None when open_book_file cannot read the book, its document included.
std::optional<ListedBook> read_listed_book(const std::string& path);

// Where the list lives; the first time, an older program's list is copied
// into place.
Outcome<std::string> recent_list_path(const Platform& platform);

// The list as stored; a missing, unreadable or malformed file reads as empty.
std::vector<RecentEntry> load_recent_entries(const Platform& platform);
Status save_recent_entries(const Platform& platform, const std::vector<RecentEntry>& entries);

// Puts `path` at the head of the list with `at` as its time.
Status remember_recent_book(const Platform& platform, const std::string& path, const std::string& at);

// The file's text: an array of {"path", "openedAt"} with a two-space indent.
std::string recent_list_text(const std::vector<RecentEntry>& entries);
// None when the text is not exactly such a list.
std::optional<std::vector<RecentEntry>> parse_recent_list(std::string_view text);

}  // namespace velloquine
