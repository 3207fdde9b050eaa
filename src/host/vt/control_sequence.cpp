#include "host/vt/control_sequence.hpp"

namespace zant::host {

namespace {

// Beyond this a number stops growing: no terminal's size or mode comes near it, and
// ten times it still fits an int.
constexpr int kLargestNumber = 10'000'000;

}  // namespace

std::vector<int> csi_numbers(std::string_view parameters) {
  std::vector<int> numbers{0};
  bool in_sub_parameter = false;
  for (const char ch : parameters) {
    if (ch == ';') {
      numbers.push_back(0);
      in_sub_parameter = false;
    } else if (ch == ':') {
      in_sub_parameter = true;
    } else if (ch >= '0' && ch <= '9' && !in_sub_parameter) {
      int& number = numbers.back();
      if (number < kLargestNumber) number = number * 10 + (ch - '0');
    }
  }
  return numbers;
}

std::string cursor_to(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

}  // namespace zant::host
