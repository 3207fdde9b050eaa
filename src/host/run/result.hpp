// What opening a back end or doing a host's job gives: the value, or the one line that
// says why it could not be had. Every host reports every such failure in this one shape.
//
// Implements [x] a value or a one-line reason [x] Result<void>: done, or why not
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace zant::host {

// Why something could not be had, in one line for the user.
struct Failure {
  std::string reason;
};

namespace result_detail {
// Taking the value of a failure is a fault of the program: it says so and stops.
[[noreturn]] inline void value_of_failure(const std::string& reason) {
  std::fprintf(stderr, "zant: a failure's value was taken: %s\n", reason.c_str());
  std::abort();
}
}  // namespace result_detail

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}                    // NOLINT: implicit on purpose
  Result(Failure failure) : reason_(std::move(failure.reason)) {}  // NOLINT: implicit on purpose

  bool ok() const { return value_.has_value(); }
  T& value() {
    if (!ok()) result_detail::value_of_failure(reason_);
    return *value_;
  }
  const T& value() const {
    if (!ok()) result_detail::value_of_failure(reason_);
    return *value_;
  }
  // Empty when ok().
  const std::string& reason() const { return reason_; }

 private:
  std::optional<T> value_;
  std::string reason_;
};

// Done, or why not.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), reason_(std::move(failure.reason)) {}  // NOLINT

  bool ok() const { return !failed_; }
  // Empty when ok().
  const std::string& reason() const { return reason_; }

 private:
  bool failed_ = false;
  std::string reason_;
};

}  // namespace zant::host
