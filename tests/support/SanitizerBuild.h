#pragma once

// Which sanitizer owns this build. GCC announces its sanitizers with __SANITIZE_ADDRESS__ and
// __SANITIZE_THREAD__; clang 14 defines neither and answers __has_feature instead.
#if defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define VARNEL_ADDRESS_SANITIZER 1
 #endif
 #if __has_feature(thread_sanitizer)
  #define VARNEL_THREAD_SANITIZER 1
 #endif
#endif

#if defined(__SANITIZE_ADDRESS__) && ! defined(VARNEL_ADDRESS_SANITIZER)
 #define VARNEL_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__) && ! defined(VARNEL_THREAD_SANITIZER)
 #define VARNEL_THREAD_SANITIZER 1
#endif
