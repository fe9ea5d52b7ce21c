#pragma once
#include <cstdint>
#include <string>

#include "platform/ads/AdNetworkTypes.h"

namespace ls {

enum class MissionOverValue : int32_t { Win = 0, lose = 1, leave = 2 };
enum class AdsType : int32_t { Admob = 0, Mediation = 1 };
enum class AdsCall : int32_t { ShowCall = 0, Impression = 1 };
enum class AdFormat : int32_t { AppOpen = 0, Banner = 1, SqaureBanner = 2, Interstitial = 3, Rewarded = 4 };

// The name of the format as written above, "null" for any other number.
std::string AdFormatValue(AdFormat format);

// The mediation network's ad information of a revenue event.
struct MaxAdInfo {
    std::string NetworkName;
    std::string AdUnitIdentifier;
    std::string AdFormat;
    double Revenue = 0;
};

}  // namespace ls
