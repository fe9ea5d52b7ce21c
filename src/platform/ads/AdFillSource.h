#pragma once
#include <functional>
#include <string>
#include <variant>

#include "platform/ads/AdNetworkTypes.h"

namespace ls {

// Where a network gets its start-up answer and its fills: the ad server of the services file.
class AdFillSource {
public:
    using Fill = std::variant<AdFill, AdError>;
    virtual ~AdFillSource() = default;
    // Empty error: the network may start.
    virtual void Start(const std::string& sdkKey, std::function<void(const std::string& error)> done) = 0;
    virtual void RequestFill(AdUnitFormat format, const std::string& unit,
                             std::function<void(Fill)> done) = 0;
    // Drops every answer still to come.
    virtual void CancelAll() = 0;
    // Called at the start of every frame; a source whose answers come from elsewhere ignores it.
    virtual void Poll() {}
};

}  // namespace ls
