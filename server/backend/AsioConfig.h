#pragma once
// Included before any Boost.Asio or Beast header, the same in every file that includes them.
// ThreadSanitizer does not model memory fences and GCC refuses them under it; Asio's own locks already
// order its handlers, so its fences are left out of such a build.
#if defined(__SANITIZE_THREAD__)
#define BOOST_ASIO_DISABLE_FENCED_BLOCK
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define BOOST_ASIO_DISABLE_FENCED_BLOCK
#endif
#endif
