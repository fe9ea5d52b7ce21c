#include "platform/ads/AdNetworks.h"

#include "platform/ads/ServedAdNetwork.h"

namespace ls {

AdNetworks* AdNetworks::Find() {
    Engine* e = Engine::TryGet();
    return e ? e->GetModule<AdNetworks>() : nullptr;
}

AdNetworks& AdNetworks::Install(Engine& engine, std::unique_ptr<AdNetworkSdk> primary,
                                std::unique_ptr<AdNetworkSdk> mediation) {
    AdNetworks* m = engine.GetModule<AdNetworks>();
    if (!m) m = engine.AddModule<AdNetworks>(std::make_unique<AdNetworks>());
    m->primary_ = std::move(primary);
    m->mediation_ = std::move(mediation);
    return *m;
}

bool AdNetworks::FullScreenShowing() const {
    return (primary_ && primary_->FullScreenShowing()) || (mediation_ && mediation_->FullScreenShowing());
}

void AdNetworks::OnFrameStart() {
    for (AdNetworkSdk* n : {primary_.get(), mediation_.get()})
        if (auto* served = dynamic_cast<ServedAdNetwork*>(n)) served->Flush();
}

}  // namespace ls
