/*
 * Formats report.log entries. A clock reading becomes whole milliseconds, and civil_from_days
 * turns those into a UTC date and time. format_entry then wraps the stamp and the level in
 * brackets before the message.
 */
#include "launcher/log/log_format.hpp"

#include <cstdio>

namespace pallund::log {
namespace {

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// Days since 1970-01-01 to a Gregorian date (H. Hinnant's civil_from_days).
CivilDate civil_from_days(std::int64_t days) {
  days += 719468;
  // Subtracting before dividing makes the division round down for negative day counts, so era is
  // always a whole 400-year block of 146097 days.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto day_of_era = static_cast<unsigned>(days - era * 146097);
  const unsigned year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const unsigned day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Months are counted from March here, so a leap day is the last day of the shifted year; the
  // month <= 2 term below moves January and February back into the next calendar year.
  const unsigned shifted_month = (5 * day_of_year + 2) / 153;
  const unsigned day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  const unsigned month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  const std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2);
  return {year, month, day};
}

}  // namespace

std::uint64_t millis_since_epoch(std::chrono::system_clock::time_point now) {
  const auto since = now.time_since_epoch();
  if (since.count() < 0) return 0;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

std::string format_timestamp(std::uint64_t millis) {
  const CivilDate date = civil_from_days(static_cast<std::int64_t>(millis / 86'400'000));
  // 90,061,001 ms is day 1 of the count, and its second of day, 3661, prints as 01:01:01.001.
  const std::uint64_t second_of_day = (millis / 1000) % 86'400;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u %02u:%02u:%02u.%03u UTC",
                static_cast<long long>(date.year), date.month, date.day,
                static_cast<unsigned>(second_of_day / 3600),
                static_cast<unsigned>(second_of_day % 3600 / 60),
                static_cast<unsigned>(second_of_day % 60), static_cast<unsigned>(millis % 1000));
  return buffer;
}

std::string format_entry(std::uint64_t millis, std::string_view level, std::string_view message) {
  std::string entry;
  entry.reserve(40 + message.size());
  entry += '[';
  entry += format_timestamp(millis);
  entry += "] [";
  entry += level;
  entry += "] ";
  entry += message;
  entry += '\n';
  return entry;
}

}  // namespace pallund::log
