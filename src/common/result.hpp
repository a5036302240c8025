/*
 * Holds either a value or an error. Errors are made through fail, so the Failure wrapper selects
 * the error constructor even when T and E are the same type, as in Result<std::string>. The void
 * form keeps only a flag and a default error.
 */
#pragma once
// Result values cross every module boundary: a value, or an error that carries its display text.

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace pallund {

template <typename E>
struct Failure {
  E error;
};

// Builds the error side of any Result: `return fail("text");`.
template <typename E>
Failure<std::decay_t<E>> fail(E&& error) {
  return {std::forward<E>(error)};
}
inline Failure<std::string> fail(const char* text) {
  // A string literal becomes Failure<std::string> here, which converts to the default error type.
  return {std::string(text)};
}

template <typename T, typename E = std::string>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  template <typename F>
  requires std::is_constructible_v<E, F> Result(Failure<F> failure)
      : state_(std::in_place_index<1>, E(std::move(failure.error))) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // As with std::get, reading the value of a failed result throws std::bad_variant_access, and so
  // does error() on a success; test ok() first.
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const E& error() const& { return std::get<1>(state_); }
  E&& error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, E> state_;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  template <typename F>
  requires std::is_constructible_v<E, F> Result(Failure<F> failure)
      : error_(E(std::move(failure.error))), ok_(false) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const E& error() const& { return error_; }
  E&& error() && { return std::move(error_); }

 private:
  // Stays default-constructed while the result is ok; only the Failure constructor sets ok_ to
  // false.
  E error_{};
  bool ok_ = true;
};

using Status = Result<void>;

}  // namespace pallund
