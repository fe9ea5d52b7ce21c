/*
 * Turns three of the ad enumerations into text, one stateless switch per overload, with each label
 * spelled exactly as its enumerator.
 */
#include "ads/AdTypes.h"

namespace ls {

std::string ToString(InitializationProcess p) {
    switch (p) {
        case InitializationProcess::None:
            return "None";
        case InitializationProcess::InProgress:
            return "InProgress";
        case InitializationProcess::Successfull:
            return "Successfull";
        case InitializationProcess::Failed:
            return "Failed";
    }
    // The switch has no default, so a value cast from an integer outside the enumeration runs past
    // it and ends here: static_cast<InitializationProcess>(7) gives an empty string, whereas an
    // InterstitialType of 7 gives "7".
    return "";
}

std::string ToString(AdCallBack c) {
    switch (c) {
        case AdCallBack::None:
            return "None";
        case AdCallBack::Loaded:
            return "Loaded";
        case AdCallBack::Failed:
            return "Failed";
    }
    return "";
}

std::string ToString(InterstitialType t) {
    switch (t) {
        case InterstitialType::Admob_Only:
            return "Admob_Only";
        case InterstitialType::Mediation_Only:
            return "Mediation_Only";
        case InterstitialType::Admob_Plus_Mediation_A_Specific:
            return "Admob_Plus_Mediation_A_Specific";
        case InterstitialType::Admob_Plus_Mediation_M_Specific:
            return "Admob_Plus_Mediation_M_Specific";
    }
    // Remote values are stored without a range check, so an unknown scenario prints as its number.
    return std::to_string(static_cast<int32_t>(t));
}

}  // namespace ls
