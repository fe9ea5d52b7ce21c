/*
 * Turns what backends feed between frames into input that the game reads for one whole frame. The
 * Feed calls write only pending values; OnFrameStart lets the tap change them, then works out
 * axes, buttons and the screen edge, in that order, and calls the edge listeners last. The getters
 * read the result and apply the block at once.
 */
#include "platform/input/TouchInput.h"

namespace ls {

TouchInput& TouchInput::Get() {
    return Engine::Get().RequireModule<TouchInput>("TouchInput");
}

float TouchInput::GetAxis(const std::string& name) const {
    auto it = axes_.find(name);
    return blocked_ || it == axes_.end() ? 0.0f : it->second;
}
bool TouchInput::GetButton(const std::string& name) const {
    auto it = buttons_.find(name);
    return !blocked_ && it != buttons_.end() && !it->second.ignored && it->second.held;
}
bool TouchInput::GetButtonDown(const std::string& name) const {
    auto it = buttons_.find(name);
    return !blocked_ && it != buttons_.end() && !it->second.ignored && it->second.down;
}
bool TouchInput::GetButtonUp(const std::string& name) const {
    auto it = buttons_.find(name);
    return !blocked_ && it != buttons_.end() && !it->second.ignored && it->second.up;
}

int TouchInput::AddEdgeListener(EdgeListener fn) {
    edgeListeners_.push_back({nextListener_, std::move(fn)});
    return nextListener_++;
}
void TouchInput::RemoveEdgeListener(int id) {
    std::erase_if(edgeListeners_, [id](auto& p) { return p.first == id; });
}

void TouchInput::FeedAxis(const std::string& name, float delta) {
    pendingAxes_[name] += delta;
}

void TouchInput::FeedButton(const std::string& name, bool held) {
    ButtonState& b = buttons_[name];
    // Kept apart from fed, so a press survives a release that arrives before the frame start.
    if (held && !b.fed) b.pressedFed = true;
    b.fed = held;
}

void TouchInput::FeedEdge(Edge edge) {
    pendingEdge_ = edge;
}

void TouchInput::OnFrameStart() {
    if (tap_) {
        Fed fed;
        fed.axes = pendingAxes_;
        for (auto& [name, b] : buttons_)
            if (b.fed || b.pressedFed) fed.buttons[name] = {b.fed, b.pressedFed};
        fed.edge = pendingEdge_;
        tap_(fed);
        pendingAxes_ = std::move(fed.axes);
        // Cleared first because the tap may have dropped names from fed.buttons.
        for (auto& [name, b] : buttons_) b.fed = b.pressedFed = false;
        for (auto& [name, state] : fed.buttons) {
            ButtonState& b = buttons_[name];
            b.fed = state.first;
            b.pressedFed = state.second;
        }
        pendingEdge_ = fed.edge;
    }
    // An axis not fed since the last frame drops out here and reads 0.
    axes_.swap(pendingAxes_);
    pendingAxes_.clear();
    for (auto& [name, b] : buttons_) {
        const bool was = b.held;
        // Its release was swallowed last frame; from now on it reads again.
        if (b.ignored && !blocked_ && !was) b.ignored = false;
        b.down = b.up = false;
        if (!was && (b.fed || b.pressedFed)) {
            b.held = b.down = true;
            // A tap that went down and up within one frame reads as pressed now, released next frame.
            b.releasePending = !b.fed;
        } else if (was && (!b.fed || b.releasePending)) {
            b.held = false;
            b.up = true;
            b.releasePending = false;
        }
        b.pressedFed = false;
        if (blocked_ && (b.held || b.fed)) b.ignored = true;
    }
    // pendingEdge_ is not reset each frame, so the last fed zone persists and is entered again
    // when a block ends.
    const Edge target = blocked_ ? Edge::None : pendingEdge_;
    if (target != edge_) {
        const Edge old = edge_;
        // Set before the calls, so CurrentEdge() already gives the new zone inside them.
        edge_ = target;
        // A copy, so a listener may add or remove listeners while it is called; one removed then
        // still gets this round's calls.
        auto listeners = edgeListeners_;
        if (old != Edge::None)
            for (auto& [id, fn] : listeners) fn(old, false);
        if (edge_ != Edge::None)
            for (auto& [id, fn] : listeners) fn(edge_, true);
    }
}

}  // namespace ls
