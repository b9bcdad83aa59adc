/*
 * Reports how the program was compiled. Optimisation and NDEBUG are read from their macros at
 * compile time, and each sanitizer from its predefined macro or from clang's __has_feature. UBSan
 * is found at run time instead, by whether its handler symbol resolved.
 */
#include "platform/BuildFlavour.h"

// Present only when the UBSan run-time library is linked in; a weak
// reference stays null otherwise.
extern "C" void __ubsan_handle_builtin_unreachable(void*) __attribute__((weak));

namespace velomark {

namespace {

#if defined(__has_feature)
// Where the compiler has __has_feature, clang's feature tests apply alongside GCC's __SANITIZE_*
// macros.
#define VELOMARK_HAS_FEATURE(x) __has_feature(x)
#else
// Without __has_feature every feature test reads as absent, so GCC's __SANITIZE_* macros alone
// decide.
#define VELOMARK_HAS_FEATURE(x) 0
#endif

} // namespace

BuildFlavour BuildFlavour::current()
{
    BuildFlavour flavour;
#if defined(__OPTIMIZE__)
    flavour.optimised = true;
#endif
#if !defined(NDEBUG)
    flavour.assertions = true;
#endif
#if defined(__SANITIZE_ADDRESS__) || VELOMARK_HAS_FEATURE(address_sanitizer)
    flavour.sanitizers.emplace_back("address");
#endif
#if defined(__SANITIZE_HWADDRESS__) || VELOMARK_HAS_FEATURE(hwaddress_sanitizer)
    flavour.sanitizers.emplace_back("hwaddress");
#endif
#if defined(__SANITIZE_THREAD__) || VELOMARK_HAS_FEATURE(thread_sanitizer)
    flavour.sanitizers.emplace_back("thread");
#endif
#if VELOMARK_HAS_FEATURE(memory_sanitizer)
    flavour.sanitizers.emplace_back("memory");
#endif
#if VELOMARK_HAS_FEATURE(undefined_behavior_sanitizer)
    const bool undefined = true;
#else
    // The weak reference's address is non-null only when the UBSan run-time library was linked in.
    const bool undefined = &__ubsan_handle_builtin_unreachable != nullptr;
#endif
    if (undefined)
        flavour.sanitizers.emplace_back("undefined");
    return flavour;
}

} // namespace velomark
