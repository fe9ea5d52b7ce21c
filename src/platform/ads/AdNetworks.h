#pragma once
#include <memory>

#include "platform/ads/AdNetworkSdk.h"
#include "platform/core/Engine.h"

namespace ls {

// The two ad network SDKs of the run: the primary network and the mediation network. Either may be
// absent (no ad server configured), and the game's wrappers then report their start-up as failed.
class AdNetworks : public EngineModule {
public:
    static AdNetworks* Find();
    AdNetworks() = default;
    AdNetworks(std::unique_ptr<AdNetworkSdk> primary, std::unique_ptr<AdNetworkSdk> mediation)
        : primary_(std::move(primary)), mediation_(std::move(mediation)) {}
    // Installs the module, or gives an installed one these networks (tests).
    static AdNetworks& Install(Engine& engine, std::unique_ptr<AdNetworkSdk> primary,
                               std::unique_ptr<AdNetworkSdk> mediation);

    AdNetworkSdk* Primary() const { return primary_.get(); }
    AdNetworkSdk* Mediation() const { return mediation_.get(); }
    bool FullScreenShowing() const;

    void OnFrameStart() override;

private:
    std::unique_ptr<AdNetworkSdk> primary_, mediation_;
};

}  // namespace ls
