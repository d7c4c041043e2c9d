#include "padded_text.h"

#include <cstring>
#include <utility>

namespace velloquine {
namespace {

// Large buffers given back on this thread, kept for the next texts: a save
// reads two states, and the next save two more of about the same size, so
// their pages need not be fetched from the system anew each time. Small
// buffers are left to the allocator.
class SparePool {
 public:
  static constexpr std::size_t kSmallest = 256 * 1024;
  static constexpr std::size_t kLargest = std::size_t{64} * 1024 * 1024;
  static constexpr std::size_t kKept = 2;

  ~SparePool();

  // A kept buffer of at least `capacity` bytes (the smallest such), or none.
  std::pair<char*, std::size_t> take(std::size_t capacity) {
    std::size_t best = kKept;
    for (std::size_t i = 0; i < kKept; ++i) {
      if (spares_[i].bytes == nullptr || spares_[i].capacity < capacity) continue;
      if (best == kKept || spares_[i].capacity < spares_[best].capacity) best = i;
    }
    if (best == kKept) return {nullptr, 0};
    return std::exchange(spares_[best], Spare{}).pair();
  }

  // Keeps the buffer in place of an empty slot or of a smaller one.
  void give(char* bytes, std::size_t capacity) {
    std::size_t slot = 0;
    for (std::size_t i = 1; i < kKept; ++i) {
      if (spares_[i].capacity < spares_[slot].capacity) slot = i;
    }
    if (spares_[slot].capacity >= capacity) {
      delete[] bytes;
      return;
    }
    delete[] spares_[slot].bytes;
    spares_[slot] = Spare{bytes, capacity};
  }

 private:
  struct Spare {
    char* bytes = nullptr;
    std::size_t capacity = 0;
    std::pair<char*, std::size_t> pair() const { return {bytes, capacity}; }
  };
  Spare spares_[kKept];
};

// Set once the thread's pool is gone, for buffers let go after it.
thread_local bool pool_gone = false;

SparePool::~SparePool() {
  for (auto& spare : spares_) delete[] spare.bytes;
  pool_gone = true;
}

SparePool* spare_pool() {
  if (pool_gone) return nullptr;
  thread_local SparePool pool;
  return &pool;
}

}  // namespace

PaddedText::PaddedText(std::size_t size) : size_(size) {
  const std::size_t needed = size + kPadding;
  SparePool* pool = needed >= SparePool::kSmallest ? spare_pool() : nullptr;
  if (pool != nullptr) {
    auto [bytes, capacity] = pool->take(needed);
    bytes_ = bytes;
    capacity_ = capacity;
  }
  if (bytes_ == nullptr) {
    // Some room beyond, so that a text grown a little still fits when the
    // buffer comes back.
    capacity_ = needed >= SparePool::kSmallest ? needed + needed / 16 : needed;
    bytes_ = new char[capacity_];
  }
  std::memset(bytes_ + size, 0, kPadding);
}

PaddedText::PaddedText(PaddedText&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

PaddedText& PaddedText::operator=(PaddedText&& other) noexcept {
  if (this != &other) {
    PaddedText gone(std::move(*this));
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

PaddedText::~PaddedText() {
  if (bytes_ == nullptr) return;
  const bool kept = capacity_ >= SparePool::kSmallest && capacity_ <= SparePool::kLargest;
  SparePool* pool = kept ? spare_pool() : nullptr;
  if (pool != nullptr) pool->give(bytes_, capacity_);
  else delete[] bytes_;
}

PaddedText PaddedText::copy_of(std::string_view text) {
  PaddedText padded(text.size());
  if (!text.empty()) std::memcpy(padded.data(), text.data(), text.size());
  return padded;
}

}  // namespace velloquine
