#include <gtest/gtest.h>

#include "host/windows/windows_os.hpp"

namespace zant::host {
namespace {

// Windows' error codes as the device errors the same failure gives on Linux; a wrong
// one is a report that names another fault ("Disk full" for a closed pipe).
TEST(WindowsErrors, AreTheDeviceErrorsOfTheSameFailure) {
  const struct {
    DWORD error;
    DeviceError expected;
  } cases[] = {
      {ERROR_DISK_FULL, DeviceError::write_fault},
      {ERROR_HANDLE_DISK_FULL, DeviceError::write_fault},
      {ERROR_NO_DATA, DeviceError::general_failure},  // the reader closed the pipe
      {ERROR_BROKEN_PIPE, DeviceError::general_failure},
      {ERROR_INVALID_HANDLE, DeviceError::general_failure},
      {ERROR_ACCESS_DENIED, DeviceError::permission_denied},
      {ERROR_WRITE_PROTECT, DeviceError::permission_denied},
      {ERROR_NOT_READY, DeviceError::disk_not_ready},
      {ERROR_SEM_TIMEOUT, DeviceError::not_ready},
      {ERROR_OUT_OF_PAPER, DeviceError::out_of_paper},
      {ERROR_BAD_UNIT, DeviceError::unit_unknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(device_error_for_windows_error(c.error), c.expected) << "error " << c.error;
  }
}

// The real arithmetic needs the x87's 64-bit significand, which a Windows start-up
// may have set to 53 bits: then 1 + 2^-63 would round to 1.
TEST(WindowsRealArithmetic, CarriesTheFullSignificand) {
  WindowsOperatingSystem os;
  ASSERT_TRUE(os.prepare_x87_setup(false));
  volatile long double tiny = 1.0L / 9223372036854775808.0L;  // 2^-63
  volatile long double sum = 1.0L + tiny;
  EXPECT_NE(sum, 1.0L);
}

// The environment in UTF-8, and an empty value told from an unset one.
TEST(WindowsEnvironment, ReadsValuesInUtf8) {
  ASSERT_NE(SetEnvironmentVariableW(L"ZANT_TEST_VALUE", L"caf\u00E9"), 0);
  EXPECT_EQ(environment_value("ZANT_TEST_VALUE"), std::optional<std::string>("caf\xC3\xA9"));
  ASSERT_NE(SetEnvironmentVariableW(L"ZANT_TEST_VALUE", L""), 0);
  EXPECT_EQ(environment_value("ZANT_TEST_VALUE"), std::optional<std::string>(""));
  ASSERT_NE(SetEnvironmentVariableW(L"ZANT_TEST_VALUE", nullptr), 0);
  EXPECT_EQ(environment_value("ZANT_TEST_VALUE"), std::nullopt);
}

}  // namespace
}  // namespace zant::host
