/* The peer of the headless start benchmark (bench/package_start_bench.py): the least C
 * program that writes the bytes zant writes with its standard output redirected and an
 * empty input. It links nothing but the shared C library, as zant does, reads the date
 * once and writes the page's texts in one write: the prompt, the header, the 30 day
 * numbers with "Today" before the number of the day of the month (alone after the 30th
 * on the 31st), the two labels with the empty text between them, each text ending with
 * CR LF. */
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static char* append(char* at, const char* text) {
  const size_t length = strlen(text);
  memcpy(at, text, length);
  return at + length;
}

int main(void) {
  const time_t now = time(NULL);
  struct tm local;
  const int today = localtime_r(&now, &local) != NULL ? local.tm_mday : 0;

  char page[512];
  char* at = append(page, "PRESS ANY KEY TO CONTINUE\r\n");
  at = append(at,
              "Sept  SUN       MON        TUE        WED       THU        FRI        SAT "
              "2009\r\n");
  for (int day = 1; day <= 31; ++day) {
    if (day == today) at = append(at, "Today\r\n");
    if (day <= 30) at += sprintf(at, " %d \r\n", day);
  }
  at = append(at, "Labor Day\r\n\r\nAutumn\r\n");
  const size_t length = (size_t)(at - page);
  return write(1, page, length) == (ssize_t)length ? 0 : 1;
}
