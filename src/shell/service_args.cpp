/*
 * Reads a call's named arguments out of its JSON. ServiceArgs looks up a key and hands back a
 * ServiceArg, which holds a pointer into that JSON along with the call and path needed for error
 * texts; field and item step inwards the same way. Absence travels as a null pointer and becomes
 * an error only when a reader requires the value. The JSON must outlive these objects and the
 * pointers that map and sequence return.
 */
#include "service_args.h"

#include <utility>

#include "command_args.h"

namespace velloquine {

ServiceArg::ServiceArg(std::string call, std::string parent, std::string key, const nlohmann::json* value)
    : call_(std::move(call)), parent_(std::move(parent)), key_(std::move(key)), value_(value) {}

std::string ServiceArg::path() const {
  // An item's key brings its own bracket, so it joins without a dot: "filters" and "[0]" give
  // "filters[0]", and adding "name" gives "filters[0].name".
  if (parent_.empty()) return key_;
  return !key_.empty() && key_.front() == '[' ? parent_ + key_ : parent_ + "." + key_;
}

Failure ServiceArg::invalid(std::string_view reason) const { return fail(invalid_args_text(path(), call_, reason)); }

Failure ServiceArg::missing() const {
  if (parent_.empty()) return fail(missing_key_text(call_, key_));
  // The error is keyed to the parent: a size without its width is reported against `size`, with
  // `width` named in the reason.
  return fail(invalid_args_text(parent_, call_, "missing field `" + key_ + "`"));
}

Failure ServiceArg::wrong_type(std::string_view wanted) const {
  return invalid(invalid_type_reason(value_ != nullptr ? *value_ : nlohmann::json(), wanted));
}

Outcome<std::string> ServiceArg::text() const {
  if (value_ == nullptr) return missing();
  if (!value_->is_string()) return wrong_type("a string");
  return value_->get_ref<const std::string&>();
}

Outcome<std::optional<std::string>> ServiceArg::optional_text() const {
  // A JSON null counts as none here, while text() would refuse it as the wrong type.
  if (absent()) return std::optional<std::string>();
  auto read = text();
  if (!read) return read.failure();
  return std::optional<std::string>(std::move(*read));
}

Outcome<bool> ServiceArg::boolean() const {
  if (value_ == nullptr) return missing();
  if (!value_->is_boolean()) return wrong_type("a boolean");
  return value_->get<bool>();
}

Outcome<std::optional<bool>> ServiceArg::optional_boolean() const {
  if (absent()) return std::optional<bool>();
  auto read = boolean();
  if (!read) return read.failure();
  return std::optional<bool>(*read);
}

Outcome<long long> ServiceArg::integer() const {
  if (value_ == nullptr) return missing();
  // A value written as 3.0 is held as a float and refused here; number() takes both forms.
  if (!value_->is_number_integer()) return wrong_type("an integer");
  return value_->get<long long>();
}

Outcome<double> ServiceArg::number() const {
  if (value_ == nullptr) return missing();
  if (!value_->is_number()) return wrong_type("a number");
  return value_->get<double>();
}

Outcome<const nlohmann::json*> ServiceArg::map() const {
  if (value_ == nullptr) return missing();
  if (!value_->is_object()) return wrong_type("a map");
  return value_;
}

Outcome<const nlohmann::json*> ServiceArg::sequence() const {
  if (value_ == nullptr) return missing();
  if (!value_->is_array()) return wrong_type("a sequence");
  return value_;
}

ServiceArg ServiceArg::field(std::string_view name) const {
  const nlohmann::json* found = nullptr;
  if (value_ != nullptr && value_->is_object()) {
    const auto at = value_->find(std::string(name));
    if (at != value_->end()) found = &*at;
  }
  return ServiceArg(call_, path(), std::string(name), found);
}

ServiceArg ServiceArg::item(std::size_t index) const {
  // A value that is no array, or an index past its end, gives an absent item, so the element is
  // never indexed out of range.
  const bool held = value_ != nullptr && value_->is_array() && index < value_->size();
  return ServiceArg(call_, path(), "[" + std::to_string(index) + "]", held ? &(*value_)[index] : nullptr);
}

ServiceArgs::ServiceArgs(std::string call, const nlohmann::json& args) : call_(std::move(call)), args_(args) {}

ServiceArg ServiceArgs::operator[](std::string_view key) const {
  const nlohmann::json* found = nullptr;
  if (args_.is_object()) {
    const auto at = args_.find(std::string(key));
    if (at != args_.end()) found = &*at;
  }
  // The empty parent marks a top-level argument, which missing() words through missing_key_text.
  return ServiceArg(call_, "", std::string(key), found);
}

}  // namespace velloquine
