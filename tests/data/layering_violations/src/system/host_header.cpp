// A system file that reaches into the host, quoted and angled.
#include "host/posix/linux_os.hpp"
#include <unistd.h>
