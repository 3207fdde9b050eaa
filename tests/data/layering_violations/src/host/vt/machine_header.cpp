// A pure room reaching the operating system.
#include <termios.h>
