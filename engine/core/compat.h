#pragma once
// Standard names that the two toolchains building this code spell differently: the desktop's
// (GCC and its library) and the browser build's (clang 14 with libc++ 13), whose library has the
// coroutine support only under std::experimental and no floating-point from_chars.

#include <charconv>
#include <string_view>
#include <system_error>

#if __has_include(<coroutine>)
#include <coroutine>
namespace ll::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace ll::coro
#else
#include <experimental/coroutine>
namespace ll::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace ll::coro
#endif

#if !defined(__cpp_lib_to_chars)
#include <locale>
#include <sstream>
#include <string>
#endif

namespace ll {

// std::from_chars for a double in the general format, independent of the process locale: where
// the library lacks it, the classic locale's stream reads the same text.
#if defined(__cpp_lib_to_chars)
inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
#else
inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
  // from_chars takes no sign but '-', and no leading space (noskipws below).
  if (first == last || *first == '+') return {first, std::errc::invalid_argument};
  std::istringstream in(std::string(first, last));
  in.imbue(std::locale::classic());
  double read = 0;
  in >> std::noskipws >> read;
  if (in.fail()) return {first, std::errc::invalid_argument};
  const std::streamoff used = in.eof() ? last - first : static_cast<std::streamoff>(in.tellg());
  value = read;
  return {first + used, std::errc()};
}
#endif

}  // namespace ll
