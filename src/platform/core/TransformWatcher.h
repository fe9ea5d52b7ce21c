#pragma once

namespace ls {

class Transform;

// Hears of writes to the transforms it watches, so it can keep copies of their poses without comparing
// them. `slot` is what the watcher gave Transform::SetWatcher.
class TransformWatcher {
public:
    // The local pose or the parent was written (possibly with the same value).
    virtual void TransformWritten(Transform& t, int slot) = 0;
    // The transform is being freed; it must not be read after this.
    virtual void TransformGone(Transform& t, int slot) = 0;

protected:
    ~TransformWatcher() = default;
};

}  // namespace ls
