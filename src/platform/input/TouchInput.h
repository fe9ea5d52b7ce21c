#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace ls {

// The touch-input kit: named axes, named buttons with held / pressed / released states, and the two
// screen-edge zones. Backends (window, scenario steps) feed it; the game reads it. What was fed during a
// frame is what the game reads in the next one.
class TouchInput : public EngineModule {
public:
    enum class Edge { None, Left, Right };
    using EdgeListener = std::function<void(Edge edge, bool entered)>;

    // The module on the running engine.
    static TouchInput& Get();

    // --- read by the game
    float GetAxis(const std::string& name) const;
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;
    Edge CurrentEdge() const { return edge_; }
    // A finger has touched the screen during this run: the on-screen touch controls are worth drawing.
    bool TouchSeen() const { return touchSeen_; }
    int AddEdgeListener(EdgeListener fn);
    void RemoveEdgeListener(int id);

    // While blocked (a full-screen ad is up) the game reads no axis and no button, and the edge zones
    // count as left from the next frame on. A button held during a block stays unread after it, release
    // included, until it has been let go: fire held across an ad must not shoot when the ad closes.
    void SetBlocked(bool blocked) { blocked_ = blocked; }
    bool Blocked() const { return blocked_; }

    // --- fed by backends
    void FeedAxis(const std::string& name, float delta);  // summed until the next frame
    void FeedButton(const std::string& name, bool held);
    void FeedEdge(Edge edge);
    void NoteTouch() { touchSeen_ = true; }

    // What the backends fed since the last frame, as the next frame start takes it in.
    struct Fed {
        std::map<std::string, float> axes;
        std::map<std::string, std::pair<bool, bool>> buttons;  // held, went down since the last frame
        Edge edge = Edge::None;
    };
    // Called at every frame start with what was fed: a recorder copies it, a replay puts the recorded
    // input in its place (buttons it leaves out count as up).
    using FrameTap = std::function<void(Fed&)>;
    void SetFrameTap(FrameTap tap) { tap_ = std::move(tap); }

    void OnFrameStart() override;

private:
    struct ButtonState {
        bool fed = false;             // latest fed state
        bool pressedFed = false;      // went down since the last frame, even if already up again
        bool releasePending = false;  // a tap seen as held this frame, to be released on the next
        bool held = false, down = false, up = false;
        bool ignored = false;  // held during a block, not yet let go
    };
    std::map<std::string, float> pendingAxes_, axes_;
    std::map<std::string, ButtonState> buttons_;
    Edge pendingEdge_ = Edge::None, edge_ = Edge::None;
    std::vector<std::pair<int, EdgeListener>> edgeListeners_;
    int nextListener_ = 1;
    bool blocked_ = false;
    bool touchSeen_ = false;
    FrameTap tap_;
};

}  // namespace ls
