/*
 * Counts the recorded requests of one type by scanning the whole list.
 */
#include "platform/haptics/null/NullHapticsBackend.h"

#include <algorithm>

namespace ls {

int NullHapticsBackend::Count(HapticType type) const {
    return static_cast<int>(std::count(played_.begin(), played_.end(), type));
}

}  // namespace ls
