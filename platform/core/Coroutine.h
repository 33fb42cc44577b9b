// The coroutine library types under one name for every compiler we build with: g++ and clang
// give <coroutine>; the browser build's C++ library still keeps them in
// <experimental/coroutine>.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace platform::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace platform::co
#else
#include <experimental/coroutine>
namespace platform::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace platform::co
#endif
