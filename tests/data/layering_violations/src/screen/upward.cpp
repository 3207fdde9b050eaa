// A screen file that reaches up into the run.
#include "runtime/run.hpp"
