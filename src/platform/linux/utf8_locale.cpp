#include "platform/utf8_locale.hpp"

#include <locale.h>

namespace pallund::platform {
namespace {

locale_t utf8_ctype() {
  // One locale object for the process; uselocale() only makes it current on one thread.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

Utf8TextScope::Utf8TextScope() {
  if (locale_t locale = utf8_ctype()) previous_ = uselocale(locale);
}

Utf8TextScope::~Utf8TextScope() {
  if (previous_ != nullptr) uselocale(static_cast<locale_t>(previous_));
}

}  // namespace pallund::platform
