#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace ls {

class Component;

// What a suspended routine is waiting for. The scheduler checks it once per frame, after Update.
struct RoutineWait {
    enum class Kind { NextFrame, ScaledSeconds, RealSeconds, Until, Routine };
    Kind kind = Kind::NextFrame;
    double until = 0.0;          // scaled or real time at which the wait ends
    std::function<bool()> pred;  // Until: resume when true
    uint64_t child = 0;          // Routine: resume when this routine id has finished
};

// A routine over several frames: a C++20 coroutine started with Component::StartCoroutine.
// It runs at once up to its first wait, then from the scheduler; it ends with its component's object.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Component* owner = nullptr;
        uint64_t id = 0;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }
    bool Valid() const { return static_cast<bool>(h_); }

    // `co_await SubRoutine()` inside a routine: the sub-routine is started for the same component and the
    // caller resumes once it has finished.
    struct Awaiter {
        Routine* self;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle caller);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{this}; }

private:
    Handle h_;
};

namespace detail {
template <class Fill>
struct WaitAwaiter {
    Fill fill;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { fill(h.promise().wait); }
    void await_resume() const noexcept {}
};
double ScaledNow();
double RealNow();
}  // namespace detail

// co_await WaitForSeconds(s): s seconds of scaled time; stands still at a time scale of 0.
inline auto WaitForSeconds(float seconds) {
    const double until = detail::ScaledNow() + static_cast<double>(seconds);
    return detail::WaitAwaiter<std::function<void(RoutineWait&)>>{[until](RoutineWait& w) {
        w = RoutineWait{RoutineWait::Kind::ScaledSeconds, until, {}, 0};
    }};
}
// co_await WaitForSecondsRealtime(s): s seconds of real time, whatever the time scale.
inline auto WaitForSecondsRealtime(float seconds) {
    const double until = detail::RealNow() + static_cast<double>(seconds);
    return detail::WaitAwaiter<std::function<void(RoutineWait&)>>{[until](RoutineWait& w) {
        w = RoutineWait{RoutineWait::Kind::RealSeconds, until, {}, 0};
    }};
}
inline auto WaitUntil(std::function<bool()> pred) {
    return detail::WaitAwaiter<std::function<void(RoutineWait&)>>{[p = std::move(pred)](RoutineWait& w) {
        w = RoutineWait{RoutineWait::Kind::Until, 0, p, 0};
    }};
}
inline auto WaitWhile(std::function<bool()> pred) {
    return WaitUntil([p = std::move(pred)] { return !p(); });
}
// co_await NextFrame(): resume on the next frame.
inline auto NextFrame() {
    return detail::WaitAwaiter<std::function<void(RoutineWait&)>>{[](RoutineWait& w) {
        w = RoutineWait{RoutineWait::Kind::NextFrame, 0, {}, 0};
    }};
}

}  // namespace ls
