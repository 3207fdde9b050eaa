// The process code reaching up into the terminal back end that is built on it.
#include "host/terminal/terminal_session.hpp"
