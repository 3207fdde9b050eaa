// The window module setting the environment the program reads.
void spare_compose() {
  // setenv("XCOMPOSEFILE", "/dev/null", 0) in a comment is no call.
  if (std::getenv("XCOMPOSEFILE") == nullptr) setenv("XCOMPOSEFILE", "/dev/null", 0);
}
