/*
 * Maps ad formats to the text that AnalyticsManager appends to its "admob_" and "applovin_"
 * prefixes, so changing a spelling here changes the reported values.
 */
#include "analytics/AnalyticsTypes.h"

namespace ls {

std::string AdFormatValue(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen:
            return "AppOpen";
        case AdFormat::Banner:
            return "Banner";
        case AdFormat::SqaureBanner:
            return "SqaureBanner";
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded";
    }
    return "null";
}

}  // namespace ls
