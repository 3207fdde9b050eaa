// A back end taking up the locale behind the entry's back.
void take_up() {
  std::setlocale(LC_CTYPE, "");
}
