// A room reaching up to a room above it.
#include "host/run/options.hpp"
