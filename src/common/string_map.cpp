/*
 * Builds a StringMap by appending each key and value to one string and recording their offsets,
 * which stay valid as that string grows. finish sorts those offsets by key and removes repeats, so
 * find can binary-search them.
 */
#include "common/string_map.hpp"

#include <algorithm>

namespace pallund {

void StringMap::Builder::reserve(std::size_t bytes) {
  text_.reserve(bytes);
}

void StringMap::Builder::add(std::string_view key, std::string_view value) {
  const std::size_t key_at = text_.size();
  text_.append(key);
  const std::size_t value_at = text_.size();
  text_.append(value);
  spans_.push_back({key_at, key.size(), value_at, value.size()});
}

StringMap StringMap::Builder::finish() && {
  StringMap map;
  map.text_ = std::move(text_);
  map.spans_ = std::move(spans_);
  auto& spans = map.spans_;
  const auto key = [&](const Span& span) { return map.key_of(span); };
  // Lists usually come sorted and without repeats: one look confirms it.
  const bool sorted_unique =
      std::adjacent_find(spans.begin(), spans.end(), [&](const Span& a, const Span& b) {
        // Finds the first neighbours that are not in strictly rising order; if there are none, the
        // keys are already sorted without repeats and the sort is skipped.
        return !(key(a) < key(b));
      }) == spans.end();
  if (!sorted_unique) {
    // Stable: of equal keys the one added last stays last, and is the one kept.
    std::stable_sort(spans.begin(), spans.end(),
                     [&](const Span& a, const Span& b) { return key(a) < key(b); });
    std::vector<Span> unique;
    unique.reserve(spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
      // Keeps only the last of each run of equal keys: adding b=1, a=2, b=3 sorts to a=2, b=1, b=3
      // and keeps a=2, b=3. The dropped member's bytes stay in the text.
      if (i + 1 < spans.size() && key(spans[i]) == key(spans[i + 1])) continue;
      unique.push_back(spans[i]);
    }
    spans = std::move(unique);
  }
  return map;
}

StringMap::Member StringMap::operator[](std::size_t index) const {
  const Span& span = spans_[index];
  return {key_of(span), {text_.data() + span.value, span.value_size}};
}

std::optional<std::string_view> StringMap::find(std::string_view key) const {
  // The binary search depends on the sorted, repeat-free order left by finish; on an empty map it
  // returns nullopt.
  const auto at =
      std::lower_bound(spans_.begin(), spans_.end(), key,
                       [&](const Span& span, std::string_view k) { return key_of(span) < k; });
  if (at == spans_.end() || key_of(*at) != key) return std::nullopt;
  return (*this)[static_cast<std::size_t>(at - spans_.begin())].value;
}

}  // namespace pallund
