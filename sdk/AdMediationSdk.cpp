/*
 * Turns a banner position into its name, with BottomCenter for any unlisted value.
 */
#include "sdk/AdMediationSdk.h"

namespace sdk {

const char* BannerPositionName(BannerPosition p) {
  switch (p) {
    case BannerPosition::TopCenter: return "TopCenter";
    case BannerPosition::BottomCenter: return "BottomCenter";
  }
  return "BottomCenter";
}

}  // namespace sdk
