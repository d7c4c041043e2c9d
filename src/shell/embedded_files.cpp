/*
 * Looks up compiled-in files by path, returns their content and names the content type for a path.
 * Reading content goes through the lookup, then either copies the stored bytes or decompresses
 * them, as the table's flag says for all its files. The content type rests on the path alone,
 * whether or not a table holds it.
 */
#include "embedded_files.h"

#include <brotli/decode.h>

#include <utility>

namespace velloquine {

const EmbeddedFile* find_embedded_file(const EmbeddedFileTable& table, std::string_view path) {
  for (std::size_t i = 0; i < table.count; ++i)
    if (path == table.files[i].path) return &table.files[i];
  return nullptr;
}

std::optional<std::string> embedded_file_content(const EmbeddedFileTable& table, std::string_view path) {
  const EmbeddedFile* file = find_embedded_file(table, path);
  if (file == nullptr) return std::nullopt;
  if (!table.brotli) return std::string(reinterpret_cast<const char*>(file->bytes), file->size);

  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  std::string out;
  std::size_t available_in = file->size;
  const uint8_t* next_in = file->bytes;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  char buffer[65536];
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::size_t available_out = sizeof buffer;
    auto* next_out = reinterpret_cast<uint8_t*>(buffer);
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    // Only the filled part of the buffer is kept: with 46608 bytes still free, 65536 - 46608 =
    // 18928 are appended.
    out.append(buffer, sizeof buffer - available_out);
  }
  BrotliDecoderDestroyInstance(state);
  // All the input was given at once, so a stream cut short ends the loop asking for more; it is
  // refused too, and the partial output dropped.
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return out;
}

std::string_view content_type_for(std::string_view path) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html"},        {".js", "text/javascript"},    {".mjs", "text/javascript"},
      {".css", "text/css"},          {".woff2", "font/woff2"},      {".woff", "font/woff"},
      {".ttf", "font/ttf"},          {".jpg", "image/jpeg"},        {".jpeg", "image/jpeg"},
      {".png", "image/png"},         {".webp", "image/webp"},       {".svg", "image/svg+xml"},
      {".json", "application/json"}, {".wasm", "application/wasm"}, {".ico", "image/x-icon"},
  };
  for (const auto& [extension, type] : kTypes) {
    // The length is compared first: for a shorter path the subtraction would wrap round and substr
    // would throw. Case counts, so "/a.PNG" gets the fallback type.
    if (path.size() >= extension.size() && path.substr(path.size() - extension.size()) == extension) return type;
  }
  return "application/octet-stream";
}

}  // namespace velloquine
