#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class GameStater;
class Image;
class Text;

// The splash's progress bar and line: what the start-up waits for now and which services failed, so a
// slow service never looks like a frozen game.
class SplashProgress : public Component {
    LS_COMPONENT(SplashProgress)
public:
    Ref<GameStater> Stater;
    Ref<Image> Fill;
    Ref<Text> StatusText;

    float progress() const { return progress_; }
    const std::string& status() const { return status_; }

    void Update() override;
    void DumpState(nlohmann::json& out) const override;

private:
    float progress_ = 0.0f;
    std::string status_;
};

}  // namespace ls
