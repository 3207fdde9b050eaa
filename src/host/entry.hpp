// What each host provides for the program's entry: the process's own set-up, its
// standard error for one-line complaints, and the devices of a run. Declared here and
// defined once for each host, beside this door.
//
// Implements [ ] a door only: host/posix_entry.cpp and host/windows_entry.cpp
#pragma once

#include <string_view>

#include "host/run/host_platform.hpp"
#include "host/run/options.hpp"
#include "host/run/result.hpp"

namespace zant::host {

// Settles what the process must have before anything else runs (closed standard
// handles held, a broken pipe a write error rather than a death, ...).
void prepare_process();

// The value of an environment variable, or nothing when it is not set.
std::optional<std::string> process_environment(std::string_view name);

// Writes to the process's standard output or standard error, all of it or what the
// device takes; false when it took nothing.
bool write_process_output(std::string_view text);
void write_process_error(std::string_view text);

// Opens the devices the options choose; a one-line reason when they cannot be had.
Result<HostDevices> open_host_devices(const HostOptions& options);

}  // namespace zant::host
