#pragma once
// A value or one error text: how every native routine reports failure.
// Nothing is thrown across a command's boundary; errors are the texts the
// page shows.

#include <string>
#include <utility>
#include <variant>

namespace velloquine {

struct Failure {
  std::string text;
};

inline Failure fail(std::string text) { return Failure{std::move(text)}; }

template <typename T>
class Outcome {
 public:
  Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}                 // NOLINT
  Outcome(Failure failure) : state_(std::in_place_index<1>, std::move(failure.text)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const std::string& error() const { return std::get<1>(state_); }
  Failure failure() const { return Failure{error()}; }

 private:
  std::variant<T, std::string> state_;
};

// For routines that give nothing back but may fail.
struct Done {};
using Status = Outcome<Done>;
inline Status done() { return Done{}; }

}  // namespace velloquine
