/*
 * Checks every frame whether saving works, shows the notice at the first failure and hides it when
 * the time runs out; told_ is never reset, so later failures stay silent.
 */
#include "frontend/SaveNotice.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/settings/PlayerPrefs.h"

namespace ls {

void SaveNotice::Awake() {
    DontDestroyOnLoad(gameObject());
}

void SaveNotice::Update() {
    if (!told_ && !PlayerPrefs::CanSave()) {
        told_ = true;
        left_ = ShowSeconds;
        if (NoticeObject) NoticeObject->SetActive(true);
        // The countdown starts on the next frame, leaving this one uncounted.
        return;
    }
    if (left_ <= 0.0f) return;
    left_ -= Time::unscaledDeltaTime();
    if (left_ <= 0.0f && NoticeObject) NoticeObject->SetActive(false);
}

void SaveNotice::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["told"] = told_;
    out["shown"] = NoticeObject && NoticeObject->activeSelf();
}

}  // namespace ls
