#pragma once

namespace ls {

class Engine;

// One scene build (a scene, a template): objects made inside get Awake and OnEnable when the outermost
// build ends. End() closes it in the normal course; a build left by an exception is closed by the
// destructor, so a throwing builder never leaves the engine in a build and every later object still wakes.
class BuildScope {
public:
    explicit BuildScope(Engine& engine);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

    // Ends the build; wakes what it made when it was the outermost.
    void End();

private:
    Engine& engine_;
    bool open_ = true;
};

}  // namespace ls
