#pragma once
// SUNNY_ADDRESS_SANITIZER is defined when the build runs under AddressSanitizer. GCC says so with
// a macro, clang with a feature (clang 14 does not define GCC's macro).
#if defined(__SANITIZE_ADDRESS__)
#define SUNNY_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SUNNY_ADDRESS_SANITIZER 1
#endif
#endif
