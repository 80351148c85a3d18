#pragma once
// Resident memory of this process, and what of it grows by design, for the soak's check that a
// long run's memory stays flat over its second half.

#include <cstddef>

namespace ll {
class Application;
}

namespace ll::soak {

// Resident bytes of this process (/proc/self/statm); 0 where that cannot be read.
std::size_t residentBytes();

// The heap bytes the log and the animators' played lists hold (their buffers and texts): these
// grow by design until their caps, so the check allows for them.
std::size_t bytesHeldByDesign(Application& app);

// Whether the resident figure means anything here: under AddressSanitizer freed memory is held
// back in a quarantine of up to hundreds of megabytes, so resident memory rises for long after
// the scene itself stopped growing.
constexpr bool kResidentMemoryIsMeaningful =
#if defined(__SANITIZE_ADDRESS__)
    false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    false;
#else
    true;
#endif
#else
    true;
#endif

}  // namespace ll::soak
