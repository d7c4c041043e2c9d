#pragma once
// A text followed by a few zero bytes that belong to no one: room for a
// parser that reads its input in wide blocks to read past the end.

#include <cstddef>
#include <memory>
#include <string_view>

namespace velloquine {

class PaddedText {
 public:
  // At least what the JSON parser reads past the end of its input.
  static constexpr std::size_t kPadding = 64;

  PaddedText() : PaddedText(0) {}
  // Room for `size` bytes, their contents not yet written; the padding is zeroed.
  explicit PaddedText(std::size_t size);
  static PaddedText copy_of(std::string_view text);

  PaddedText(PaddedText&& other) noexcept;
  PaddedText& operator=(PaddedText&& other) noexcept;
  PaddedText(const PaddedText&) = delete;
  PaddedText& operator=(const PaddedText&) = delete;
  // Hands the buffer back for the next text of about its size.
  ~PaddedText();

  char* data() { return bytes_; }
  const char* data() const { return bytes_; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {bytes_, size_}; }

 private:
  char* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;  // of bytes_, padding included
};

}  // namespace velloquine
