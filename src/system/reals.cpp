#include "system/reals.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "system/run_time_error.hpp"

namespace zant {

Wide wide_quotient(SystemServices& run, CallSite site, Wide dividend, Wide divisor) {
  if (std::isnan(dividend) || std::isnan(divisor)) {
    raise_run_time_error(run, site, ErrorCode::overflow);
  }
  if (divisor == 0) {
    raise_run_time_error(run, site,
                         dividend == 0 ? ErrorCode::overflow : ErrorCode::division_by_zero);
  }
  const Wide quotient = dividend / divisor;
  if (std::isinf(quotient) && !std::isinf(dividend)) {
    raise_run_time_error(run, site, ErrorCode::overflow);
  }
  return quotient;
}

Single store_single(SystemServices& run, CallSite site, Wide value) {
  if (std::isnan(value)) raise_run_time_error(run, site, ErrorCode::overflow);
  const auto stored = static_cast<Single>(value);
  if (std::isinf(stored) && !std::isinf(value)) {
    raise_run_time_error(run, site, ErrorCode::overflow);
  }
  return stored;
}

Integer round_to_integer(SystemServices& run, CallSite site, Wide value) {
  if (std::isnan(value) || std::fabs(value) > Wide{65536}) {
    raise_run_time_error(run, site, ErrorCode::overflow);
  }
  // Below 2^16 the truncated whole part and the fraction are exact in the wider format.
  auto whole = static_cast<std::int32_t>(value);
  const Wide fraction = value - static_cast<Wide>(whole);
  const Wide half{0.5};
  if (fraction > half || (fraction == half && (whole & 1) != 0)) {
    ++whole;
  } else if (fraction < -half || (fraction == -half && (whole & 1) != 0)) {
    --whole;
  }
  if (whole < std::numeric_limits<Integer>::min() || whole > std::numeric_limits<Integer>::max()) {
    raise_run_time_error(run, site, ErrorCode::overflow);
  }
  return static_cast<Integer>(whole);
}

std::strong_ordering compare_reals(SystemServices& run, CallSite site, Wide first, Wide second) {
  if (std::isnan(first) || std::isnan(second)) {
    raise_run_time_error(run, site, ErrorCode::overflow);
  }
  if (first < second) return std::strong_ordering::less;
  if (first > second) return std::strong_ordering::greater;
  return std::strong_ordering::equal;
}

}  // namespace zant
