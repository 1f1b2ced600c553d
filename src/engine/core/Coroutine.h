#pragma once
// Emscripten's older libc++ ships coroutines only as <experimental/coroutine>.
#if __has_include(<coroutine>) && (!defined(__clang__) || __clang_major__ >= 14 || defined(__cpp_impl_coroutine))
#include <coroutine>
namespace ns::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace ns::co
#else
#include <experimental/coroutine>
namespace ns::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace ns::co
#endif
