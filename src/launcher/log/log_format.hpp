#pragma once
// The text of one report.log entry.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace pallund::log {

// Whole milliseconds since 1970-01-01 00:00:00 UTC; a clock before 1970 counts as 0.
std::uint64_t millis_since_epoch(std::chrono::system_clock::time_point now);

// "2026-12-14 16:55:08.123 UTC" (proleptic Gregorian calendar).
std::string format_timestamp(std::uint64_t millis);

// "[" stamp "] [" level "] " message "\n".
std::string format_entry(std::uint64_t millis, std::string_view level, std::string_view message);

}  // namespace pallund::log
