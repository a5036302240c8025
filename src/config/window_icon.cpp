/*
 * Supplies the default window icon from pixels compiled into the program, whose size is checked at
 * compile time.
 */
#include "config/window_icon.hpp"

#include <cstddef>

namespace pallund::config {

namespace {
constexpr std::uint8_t kPixels[] = {
#include "config/window_icon_pixels.inc"
};
static_assert(sizeof kPixels == std::size_t{32} * 32 * 4);
}  // namespace

WindowIcon default_window_icon() {
  return {kPixels, 32, 32};
}

}  // namespace pallund::config
