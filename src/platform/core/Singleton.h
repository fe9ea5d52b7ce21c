#pragma once
#include "platform/core/Component.h"
#include "platform/core/Instance.h"

namespace ls {

// A component that is the current instance of its kind. It takes the slot just before its Awake, unless a
// live one holds it, and gives it up just before its OnDestroy, so a destroyed one counts as absent from
// then on. The game class names the slot as it is known: `static inline Current<T>& instance = current;`.
template <class T>
class Singleton : public Component {
public:
    static inline Current<T> current;

private:
    void TakeCurrent() final { current.TryRegister(static_cast<T*>(this)); }
    void ReleaseCurrent() final {
        if (current.get() == static_cast<T*>(this)) current.Clear();
    }
};

}  // namespace ls
