/*
 * Turns a service's failure into the end of the run: the code and call site go into the run's
 * state and a marker without data is thrown. Device errors are mapped to codes separately, without
 * raising anything.
 */
#include "system/run_time_error.hpp"

#include "system/system_services.hpp"

namespace zant {

void raise_run_time_error(SystemServices& run, CallSite site, ErrorCode code) {
  run.state.error_code = code;
  run.state.error_site = site;
  // The throw skips the rest of the failing service, so texts it has not consumed yet are released
  // here.
  run.strings.release_all();
  throw RunTimeErrorRaised{};
}

ErrorCode error_for_device(DeviceError error) {
  switch (error) {
    case DeviceError::permission_denied:
      return ErrorCode::permission_denied;
    case DeviceError::unit_unknown:
      return ErrorCode::device_unavailable;
    case DeviceError::out_of_paper:
      return ErrorCode::out_of_paper;
    case DeviceError::write_fault:
      return ErrorCode::device_fault;
    case DeviceError::disk_not_ready:
      return ErrorCode::disk_not_ready;
    case DeviceError::unknown_media:
      return ErrorCode::disk_media_error;
    case DeviceError::not_ready:
      return ErrorCode::device_timeout;
    case DeviceError::general_failure:
      break;
  }
  return ErrorCode::device_io_error;
}

}  // namespace zant
