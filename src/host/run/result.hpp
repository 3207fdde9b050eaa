// What opening a back end gives: the back end, or the one line that says why it could
// not be had. Every host reports every such failure in this one shape.
//
// Implements [x] a value or a one-line reason
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace zant::host {

// Why something could not be had, in one line for the user.
struct Failure {
  std::string reason;
};

template <typename T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}                   // NOLINT: implicit on purpose
  Result(Failure failure) : reason_(std::move(failure.reason)) {}  // NOLINT: implicit on purpose

  bool ok() const { return value_.has_value(); }
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  // Empty when ok().
  const std::string& reason() const { return reason_; }

 private:
  std::optional<T> value_;
  std::string reason_;
};

}  // namespace zant::host
