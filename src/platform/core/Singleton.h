#pragma once
#include "platform/core/Component.h"
#include "platform/core/Instance.h"

namespace ls {

// When a kind's copy takes the current-instance slot.
enum class SlotRule {
    FirstAwake,  // the first live one, just before its Awake; later copies stay out
    FirstStart,  // the first live one, just before its Start; later copies stay out
    LastAwake,   // every copy, just before its Awake, over whichever held it
};

// A component that is the current instance of its kind. It takes the slot by its rule and gives it up
// just before its OnDestroy, so a destroyed one counts as absent from then on. The game class names the
// slot as it is known, `static inline Current<T>& instance = current;`, and says in its Awake (or Start)
// what a copy that stayed out does: usually nothing, some destroy their object.
template <class T, SlotRule rule = SlotRule::FirstAwake>
class Singleton : public Component {
public:
    static inline Current<T> current;

protected:
    bool IsCurrent() const { return current.get() == Self(); }
    // Whether this one held the slot when its destruction began: for an OnDestroy only the registered
    // copy acts on, since the slot is already empty by then.
    bool WasCurrent() const { return wasCurrent_; }

private:
    T* Self() const { return static_cast<T*>(const_cast<Singleton*>(this)); }

    void TakeCurrent(bool starting) final {
        if (starting != (rule == SlotRule::FirstStart)) return;
        if (rule == SlotRule::LastAwake)
            current.Set(Self());
        else
            current.TryRegister(Self());
    }
    void ReleaseCurrent() final {
        wasCurrent_ = IsCurrent();
        if (wasCurrent_) current.Clear();
    }

    bool wasCurrent_ = false;
};

}  // namespace ls
