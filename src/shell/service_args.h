#pragma once
// Reading the page's arguments to one of the shell's own services. Nothing
// here throws: an argument that is missing or of the wrong kind is the
// call's error text, worded as for the program's commands,
//   "invalid args `{key}` for command `{call}`: {reason}",
// where {call} is the service's call ("window|set_size") and {key} names
// a field inside an argument by its path ("size.width", "filters[0].name").

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "outcome.h"

namespace velloquine {

// One argument of a call, or one field or item inside one: its value, or
// none when it is absent.
class ServiceArg {
 public:
  ServiceArg(std::string call, std::string parent, std::string key, const nlohmann::json* value);

  // The value as given; nullptr when absent.
  const nlohmann::json* value() const { return value_; }
  // Absent, or given as null.
  bool absent() const { return value_ == nullptr || value_->is_null(); }

  Outcome<std::string> text() const;
  // A text, or none when absent or null.
  Outcome<std::optional<std::string>> optional_text() const;
  Outcome<bool> boolean() const;
  // A boolean, or none when absent or null.
  Outcome<std::optional<bool>> optional_boolean() const;
  Outcome<long long> integer() const;
  Outcome<double> number() const;
  // A map (a JSON object) or a sequence (an array): the value itself.
  Outcome<const nlohmann::json*> map() const;
  Outcome<const nlohmann::json*> sequence() const;

  // A field of this argument, which the caller has read as a map.
  ServiceArg field(std::string_view name) const;
  // An item of this argument, which the caller has read as a sequence.
  ServiceArg item(std::size_t index) const;

  // This argument's error with the given reason.
  Failure invalid(std::string_view reason) const;

 private:
  Failure missing() const;
  Failure wrong_type(std::string_view wanted) const;
  std::string path() const;

  std::string call_;
  std::string parent_;  // the path of the argument holding this field; empty at the top
  std::string key_;     // the field's key, or "[i]" for an item
  const nlohmann::json* value_;
};

// The arguments of one call: a JSON object of named arguments (anything
// else holds none).
class ServiceArgs {
 public:
  ServiceArgs(std::string call, const nlohmann::json& args);

  ServiceArg operator[](std::string_view key) const;
  const std::string& call() const { return call_; }

 private:
  std::string call_;
  const nlohmann::json& args_;
};

}  // namespace velloquine
