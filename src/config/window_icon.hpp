#pragma once
// The default window icon compiled into the program: 32 x 32 straight-alpha RGBA, rows from top
// to bottom (made by icons/make-icons.sh).

#include <cstdint>
#include <span>

namespace pallund::config {

struct WindowIcon {
  std::span<const std::uint8_t> rgba;  // the compiled-in pixels themselves, not a copy
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

WindowIcon default_window_icon();

}  // namespace pallund::config
