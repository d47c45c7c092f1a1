// Engine releases by the object versions their packages carry (package format, section 1).
#ifndef VANTREL_PACKAGE_ENGINE_RELEASES_H
#define VANTREL_PACKAGE_ENGINE_RELEASES_H

#include <stdint.h>

#include <string>

namespace vantrel {

// The releases whose object versions lie in [ue4Min, ue4Max] (UE4 layouts, ue5 = 0) or
// [ue5Min, ue5Max] (UE5): "4.14", "4.16-4.27", "5.2-5.5"; empty when none does.
std::string ReleasesOf(int32_t ue4Min, int32_t ue4Max, int32_t ue5Min, int32_t ue5Max);

}  // namespace vantrel

#endif
