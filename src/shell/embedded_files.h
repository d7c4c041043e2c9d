#pragma once
// Files compiled into the program: the page's assets (Brotli-compressed)
// and the window icons.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velloquine {

struct EmbeddedFile {
  const char* path;  // "/index.html", "/assets/…"
  const unsigned char* bytes;
  std::size_t size;
};

struct EmbeddedFileTable {
  const EmbeddedFile* files;
  std::size_t count;
  bool brotli;
};

extern const EmbeddedFileTable kPageAssets;
extern const EmbeddedFileTable kWindowIcons;

// The stored file under `path`, or nullptr.
const EmbeddedFile* find_embedded_file(const EmbeddedFileTable& table, std::string_view path);

// The file's content, decompressed anew for every call; none when the path
// names no file or the stored stream is damaged.
std::optional<std::string> embedded_file_content(const EmbeddedFileTable& table, std::string_view path);

// The content type a file is served with, from its extension.
std::string_view content_type_for(std::string_view path);

}  // namespace velloquine
