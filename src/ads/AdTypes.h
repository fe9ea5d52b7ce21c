#pragma once
#include <cstdint>
#include <string>

namespace ls {

// Progress of one start-up step. A status is decided once it is Successfull or Failed.
enum class InitializationProcess : int32_t { None = 0, InProgress = 1, Successfull = 2, Failed = 3 };

inline bool Decided(InitializationProcess p) {
    return p == InitializationProcess::Successfull || p == InitializationProcess::Failed;
}

// The ad kinds the loading sequence asks for, one at a time.
enum class AdToRequest : int32_t {
    AppOpen = 0,
    Banner = 1,
    SqaureBanner = 2,
    AdmobIntersitial = 3,
    MaxIntersitial = 4,
    MaxRewardedVideo = 5,
    AdmobRewardedVideo = 6,
};

// Load status of one ad kind. None: nothing reported yet, or the last ad was used up.
enum class AdCallBack : int32_t { None = 0, Loaded = 1, Failed = 2 };

inline bool Decided(AdCallBack c) {
    return c == AdCallBack::Loaded || c == AdCallBack::Failed;
}

enum class BannerPosition : int32_t { TopCenter = 0, BottomCenter = 1 };

// Which network serves a policy-driven interstitial.
enum class InterstitialType : int32_t {
    Admob_Only = 0,
    Mediation_Only = 1,
    Admob_Plus_Mediation_A_Specific = 2,
    Admob_Plus_Mediation_M_Specific = 3,
};

// Names as the status texts print them; an empty name for a value outside the enumeration.
std::string ToString(InitializationProcess p);
std::string ToString(AdCallBack c);
std::string ToString(InterstitialType t);

}  // namespace ls
