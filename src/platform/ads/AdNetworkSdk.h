#pragma once
#include <functional>
#include <string>

#include "platform/ads/AdNetworkTypes.h"

namespace ls {

// One ad network's SDK as the game's wrappers use it. Ads are addressed by their unit identifier; loading
// a unit again replaces what it held. Results arrive later, on the main thread, never inside the call.
class AdNetworkSdk {
public:
    virtual ~AdNetworkSdk() = default;

    // Reports once, with an empty error on success.
    virtual void Initialize(const std::string& sdkKey,
                            std::function<void(const std::string& error)> done) = 0;
    virtual bool IsInitialized() const = 0;

    virtual void Load(AdUnitFormat format, const std::string& unit, AdEvents events) = 0;
    virtual bool IsReady(const std::string& unit) const = 0;
    // Shows a loaded full-screen ad; false (and no event) when the unit holds none.
    virtual bool Show(const std::string& unit) = 0;
    virtual void Destroy(const std::string& unit) = 0;

    // Banners: a loaded banner stays hidden until shown.
    virtual void SetBannerVisible(const std::string& unit, bool visible) = 0;
    virtual void SetBannerPosition(const std::string& unit, AdScreenPosition position) = 0;

    // A full-screen ad of this network is on screen.
    virtual bool FullScreenShowing() const = 0;
};

}  // namespace ls
