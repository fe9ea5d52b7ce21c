/*
 * Holds the two ad networks as an engine module and ties them to the frame. Each frame start
 * delivers the networks' waiting answers, then sets input blocking and muting from whether a
 * full-screen ad is up.
 */
#include "platform/ads/AdNetworks.h"

#include "platform/ads/ServedAdNetwork.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/TouchInput.h"

namespace ls {

AdNetworks* AdNetworks::Find() {
    Engine* e = Engine::TryGet();
    return e ? e->GetModule<AdNetworks>() : nullptr;
}

AdNetworks& AdNetworks::Install(Engine& engine, std::unique_ptr<AdNetworkSdk> primary,
                                std::unique_ptr<AdNetworkSdk> mediation) {
    AdNetworks* m = engine.GetModule<AdNetworks>();
    // An installed module is reused, so pointers to it stay valid while its previous networks are
    // destroyed.
    if (!m) m = engine.AddModule<AdNetworks>(std::make_unique<AdNetworks>());
    m->primary_ = std::move(primary);
    m->mediation_ = std::move(mediation);
    return *m;
}

bool AdNetworks::FullScreenShowing() const {
    return (primary_ && primary_->FullScreenShowing()) || (mediation_ && mediation_->FullScreenShowing());
}

void AdNetworks::OnFrameStart() {
    // Flushing comes first, so an ad opened by an answer counts this frame. The cast yields null
    // for an absent network.
    for (AdNetworkSdk* n : {primary_.get(), mediation_.get()})
        if (auto* served = dynamic_cast<ServedAdNetwork*>(n)) served->Flush();
    // While a full-screen ad is up, input reaches only the ad and the game is silent.
    const bool up = FullScreenShowing();
    Engine& e = Engine::Get();
    if (auto* input = e.GetModule<TouchInput>()) input->SetBlocked(up);
    if (auto* audio = e.GetModule<AudioSystem>()) audio->Mixer().SetMuted(up);
}

}  // namespace ls
