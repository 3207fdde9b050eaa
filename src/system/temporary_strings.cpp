/*
 * Keeps a fixed table of string slots, an alive flag for each and one running total of their
 * bytes. Making a text takes the first free slot, consuming it gives the slot back, and raising an
 * error empties the whole table.
 */
#include "system/temporary_strings.hpp"

#include <algorithm>

#include "system/run_time_error.hpp"

namespace zant {

Text TemporaryStrings::make(SystemServices& run, CallSite site, std::string_view bytes) {
  const auto free_slot = std::find(alive_.begin(), alive_.end(), false);
  if (free_slot == alive_.end()) {
    raise_run_time_error(run, site, ErrorCode::string_formula_too_complex);
  }
  // The total never exceeds kStringSpaceBytes, so this subtraction cannot wrap; a text that fills
  // the space exactly still fits.
  if (bytes.size() > kStringSpaceBytes - bytes_in_use_) {
    raise_run_time_error(run, site, ErrorCode::out_of_string_space);
  }
  const auto slot = static_cast<std::size_t>(free_slot - alive_.begin());
  storage_[slot].assign(bytes);
  alive_[slot] = true;
  bytes_in_use_ += bytes.size();
  return Text{storage_[slot], static_cast<int>(slot)};
}

void TemporaryStrings::consume(const Text& text) {
  if (!text.is_temporary()) return;
  const auto slot = static_cast<std::size_t>(text.slot);
  if (!alive_[slot]) return;
  alive_[slot] = false;
  // Has to come before clear, which sets the size to 0.
  bytes_in_use_ -= storage_[slot].size();
  storage_[slot].clear();
}

void TemporaryStrings::release_all() {
  for (std::size_t slot = 0; slot < storage_.size(); ++slot) {
    alive_[slot] = false;
    storage_[slot].clear();
  }
  bytes_in_use_ = 0;
}

int TemporaryStrings::alive_count() const {
  return static_cast<int>(std::count(alive_.begin(), alive_.end(), true));
}

}  // namespace zant
