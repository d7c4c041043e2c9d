/*
 * Stores the recent notebooks as one JSON text that is read whole and written whole. Loading finds
 * the file, reads it into memory and runs it through a strict event-driven reader; a list that
 * cannot be opened or parsed counts as empty. Saving renders all entries and then replaces the
 * file. Remembering a book is a load, a change in memory and a save. Loading and saving both go
 * through the path lookup, which creates the folder and may first copy in an older list.
 */
#include "recent_list.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "book_commands.h"
#include "folders.h"
#include "json_text.h"
#include "os_error.h"

namespace velloquine {
namespace {

namespace fs = std::filesystem;
constexpr const char* kListName = "recent.json";
constexpr const char* kOlderIdentifiers[] = {"com.gristane.velloquine", "com.pellocrane.ostrel"};

// The NUL test comes first because c_str() would end at the NUL and stat would look at a shorter,
// different path.
bool metadata_readable(const std::string& path) {
  struct stat info {};
  return !holds_nul(path) && ::stat(path.c_str(), &info) == 0;
}

// Reads the list element by element so that a repeated or missing key, a
// value of the wrong type or anything after the array refuses the whole list.
class RecentListReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::vector<RecentEntry> entries;

  bool null() override { return scalar(); }
  bool boolean(bool) override { return scalar(); }
  bool number_integer(number_integer_t) override { return scalar(); }
  bool number_unsigned(number_unsigned_t) override { return scalar(); }
  bool number_float(number_float_t, const string_t&) override { return scalar(); }
  bool binary(binary_t&) override { return false; }

  bool string(string_t& value) override {
    // Texts under an ignored key, or anywhere inside its value, are dropped here before the
    // entry's fields are touched.
    if (skipping_ > 0 || (depth_ == 2 && in_object_ && !wanted_key_)) return after_skipped_value();
    if (depth_ != 2) return false;
    if (in_object_) {
      (*wanted_key_ == 0 ? path_ : opened_at_) = value;
      wanted_key_.reset();
      return true;
    }
    // An entry may also be a bare pair such as ["/a", "t"]: the first text is the path, the second
    // the time, and a third refuses the list.
    if (pair_count_ == 0) path_ = value;
    else if (pair_count_ == 1) opened_at_ = value;
    else return false;
    ++pair_count_;
    return true;
  }

  bool start_object(std::size_t) override {
    if (skipping_ > 0 || (depth_ == 2 && in_object_)) return start_skipped();
    if (depth_ != 1) return false;
    depth_ = 2;
    in_object_ = true;
    seen_path_ = seen_opened_at_ = false;
    return true;
  }

  // Repeats are checked at the entry's own level; keys inside a skipped value may be anything. An
  // unknown key clears wanted_key_, which is what makes the value after it ignored.
  bool key(string_t& name) override {
    if (skipping_ > 0) return true;
    if (name == "path") {
      if (seen_path_) return false;
      seen_path_ = true;
      wanted_key_ = 0;
    } else if (name == "openedAt") {
      if (seen_opened_at_) return false;
      seen_opened_at_ = true;
      wanted_key_ = 1;
    } else {
      wanted_key_.reset();
    }
    return true;
  }

  bool end_object() override {
    if (skipping_ > 0) return end_skipped();
    // The flags are set when the key is met, and a wanted value that is not a text has already
    // refused the list, so with both set path_ and opened_at_ hold this entry's texts.
    if (!seen_path_ || !seen_opened_at_) return false;
    entries.push_back({path_, opened_at_});
    depth_ = 1;
    in_object_ = false;
    return true;
  }

  bool start_array(std::size_t) override {
    if (skipping_ > 0 || (depth_ == 2 && in_object_)) return start_skipped();
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    if (depth_ != 1) return false;
    depth_ = 2;
    in_object_ = false;
    pair_count_ = 0;
    return true;
  }

  bool end_array() override {
    if (skipping_ > 0) return end_skipped();
    if (depth_ == 1) {
      depth_ = 0;
      return true;
    }
    if (pair_count_ != 2) return false;
    entries.push_back({path_, opened_at_});
    depth_ = 1;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // A scalar is only welcome as the value of a key that the list ignores.
  bool scalar() {
    if (skipping_ > 0 || (depth_ == 2 && in_object_ && !wanted_key_)) return after_skipped_value();
    return false;
  }
  bool after_skipped_value() { return true; }
  bool start_skipped() {
    if (skipping_ == 0 && wanted_key_) return false;  // path and openedAt must be texts
    // Counts nesting so that the matching end is found: in {"x": [{"y": 1}]} the array raises it
    // to 1 and the object to 2; back at 0, the entry's own keys count again.
    ++skipping_;
    return true;
  }
  bool end_skipped() {
    --skipping_;
    return true;
  }

  // 0 outside the list, 1 inside it, 2 inside an entry; skipped containers leave it alone.
  int depth_ = 0;
  bool in_object_ = false;
  bool seen_path_ = false;
  bool seen_opened_at_ = false;
  // 0 while a path is awaited, 1 for openedAt, empty after an unknown key or once the text has
  // come.
  std::optional<int> wanted_key_;
  int skipping_ = 0;
  int pair_count_ = 0;
  std::string path_;
  std::string opened_at_;
};

}  // namespace

std::optional<ListedBook> read_listed_book(const std::string& path) {
  auto document = open_book_document(path);
  if (!document) return std::nullopt;
  return ListedBook{std::move(document->title), std::move(document->author)};
}

std::optional<std::vector<RecentEntry>> parse_recent_list(std::string_view text) {
  if (json_reader_would_misread(text)) return std::nullopt;
  RecentListReader reader;
  if (!nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, /*strict=*/true)) {
    return std::nullopt;
  }
  return std::move(reader.entries);
}

std::string recent_list_text(const std::vector<RecentEntry>& entries) {
  if (entries.empty()) return "[]";
  std::string text = "[";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    text += i == 0 ? "\n" : ",\n";
    text += "  {\n    \"path\": ";
    append_json_string(text, entries[i].path);
    text += ",\n    \"openedAt\": ";
    append_json_string(text, entries[i].opened_at);
    text += "\n  }";
  }
  text += "\n]";
  return text;
}

Outcome<std::string> recent_list_path(const Platform& platform) {
  auto folder = platform.app_data_dir();
  if (!folder) return folder.failure();
  if (auto made = make_folders(*folder); !made) return made.failure();

  const fs::path list = fs::path(*folder) / kListName;
  const fs::path parent = fs::path(*folder).parent_path();
  // Older lists are looked for beside the application's folder: for /data/app, in the older
  // identifiers' folders under /data. The first one found ends the search even if its copy fails.
  // Once recent.json exists nothing is imported, so newer entries are not overwritten.
  if (!metadata_readable(list.string()) && !parent.empty()) {
    for (const char* older : kOlderIdentifiers) {
      const fs::path candidate = parent / older / kListName;
      if (!metadata_readable(candidate.string())) continue;
      std::error_code ignored;  // a failed import is dropped
      fs::copy_file(candidate, list, fs::copy_options::overwrite_existing, ignored);
      break;
    }
  }
  return list.string();
}

std::vector<RecentEntry> load_recent_entries(const Platform& platform) {
  const auto path = recent_list_path(platform);
  if (!path) return {};
  std::ifstream in(*path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return {};
  return parse_recent_list(text.str()).value_or(std::vector<RecentEntry>{});
}

Status save_recent_entries(const Platform& platform, const std::vector<RecentEntry>& entries) {
  const std::string text = recent_list_text(entries);
  const auto path = recent_list_path(platform);
  if (!path) return path.failure();
  // Written in place, a failed write (a full disk) would leave a cut-off
  // list, which reads as empty: every entry would be lost.
  return replace_file(*path, *path + "-new", text);
}

Status remember_recent_book(const Platform& platform, const std::string& path, const std::string& at) {
  std::vector<RecentEntry> entries = load_recent_entries(platform);
  // Paths are compared as exact text, so a reopened book moves to the front, while another
  // spelling of its path makes a second entry. With ten other books listed the insert makes
  // eleven, and the resize drops the last.
  std::erase_if(entries, [&](const RecentEntry& entry) { return entry.path == path; });
  entries.insert(entries.begin(), RecentEntry{path, at});
  if (entries.size() > kRecentListLength) entries.resize(kRecentListLength);
  return save_recent_entries(platform, entries);
}

}  // namespace velloquine
