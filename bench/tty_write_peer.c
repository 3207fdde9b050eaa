/* The floor of the terminal start benchmark (bench/terminal_start_bench.py): the least a
 * program can do to show a page in the terminal. It reads the bytes of a page (the
 * benchmark writes them: the alternate screen, the cursor home, a clear and the page's
 * 25 rows) from the file it is given, writes them to /dev/tty in one write and waits for
 * one byte in raw mode; then it leaves the alternate screen. No terminal description,
 * no locale, no signal handling: what any program showing the page spends beyond this
 * is its own. */
#include <fcntl.h>
#include <stdio.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fputs("usage: zant_tty_write_peer PAGE-BYTES-FILE\n", stderr);
    return 2;
  }
  static char page[16384];
  const int file = open(argv[1], O_RDONLY);
  const ssize_t length = file >= 0 ? read(file, page, sizeof page) : -1;
  const int tty = open("/dev/tty", O_RDWR);
  if (length <= 0 || tty < 0) return 1;
  struct termios before;
  struct termios raw;
  if (tcgetattr(tty, &before) != 0) return 1;
  raw = before;
  cfmakeraw(&raw);
  tcsetattr(tty, TCSANOW, &raw);
  if (write(tty, page, (size_t)length) != length) return 1;
  char key;
  if (read(tty, &key, 1) < 0) return 1;
  static const char leave[] = "\x1b[?1049l";
  if (write(tty, leave, sizeof leave - 1) < 0) return 1;
  tcsetattr(tty, TCSANOW, &before);
  return 0;
}
