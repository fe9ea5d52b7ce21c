#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Color.h"

namespace ls {

enum class AdUnitFormat { Banner, SquareBanner, Interstitial, Rewarded, AppOpen };
enum class AdScreenPosition { Top, Bottom };

std::string ToString(AdUnitFormat f);

struct AdError {
    int code = 0;
    std::string message;
    std::string response;  // what the server said, for the logs
};

// A paid event: value in micros of the currency.
struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
    int precision = 0;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

// What the ad server answered for one load: the creative and what it pays.
struct AdFill {
    std::string title = "Test Ad";
    Color color = Color(0.2f, 0.3f, 0.6f, 1.0f);
    float seconds = 5.0f;  // countdown of a full-screen ad
    std::string networkName;
    AdValue value;
    AdReward reward;
};

// The notifications of one ad unit. Each runs on the main thread; any may be empty.
struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const AdError&)> failedToLoad;
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(const AdError&)> failedToShow;
    std::function<void(const AdValue&, const AdFill&)> paid;
    std::function<void(const AdReward&)> rewarded;
    std::function<void()> clicked;
};

}  // namespace ls
