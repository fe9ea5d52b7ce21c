#pragma once
#include <algorithm>
#include <vector>

namespace ls {

// The enabled components of one kind, in the order they were enabled, for the passes that draw them all
// without walking the scene. A component adds itself on enable and removes itself on disable and
// destruction.
template <class T>
class LiveList {
public:
    static const std::vector<const T*>& All() { return Items(); }
    static void Add(const T* c) {
        Remove(c);
        Items().push_back(c);
    }
    static void Remove(const T* c) { std::erase(Items(), c); }

private:
    static std::vector<const T*>& Items() {
        static std::vector<const T*> live;
        return live;
    }
};

}  // namespace ls
