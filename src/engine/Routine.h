#pragma once
// Resumable routines on C++20 coroutines, scheduled per component by the world.
//
//   engine::Routine Blink() { while (true) { Toggle(); co_await engine::WaitForSeconds(0.5f); } }
//   StartRoutine(*this, Blink());
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class Component;

struct RoutineWait {
    enum class Kind { NextFrame, Seconds, Realtime, Until, While, Child } kind = Kind::NextFrame;
    double until = 0;
    std::function<bool()> pred;
    uint64_t child = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        uint64_t id = 0;
        Component* owner = nullptr;
        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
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

    // Awaiting a routine inside another starts it under the same owner and waits until it finishes.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// Handle of a running routine; 0 is "none".
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

RoutineHandle StartRoutine(Component& owner, Routine r);
void StopRoutine(RoutineHandle& h);
void StopAllRoutines(Component& owner);
bool IsRoutineRunning(RoutineHandle h);

namespace detail {
template <RoutineWait::Kind K>
struct WaitAwaiter {
    RoutineWait w;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) { h.promise().wait = std::move(w); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits until the next frame's routine pass.
detail::WaitAwaiter<RoutineWait::Kind::NextFrame> NextFrame();
// Waits for scaled seconds.
detail::WaitAwaiter<RoutineWait::Kind::Seconds> WaitForSeconds(float seconds);
detail::WaitAwaiter<RoutineWait::Kind::Realtime> WaitForSecondsRealtime(float seconds);
detail::WaitAwaiter<RoutineWait::Kind::Until> WaitUntil(std::function<bool()> pred);
detail::WaitAwaiter<RoutineWait::Kind::While> WaitWhile(std::function<bool()> pred);

// GCC 12 destroys temporaries of a co_await expression twice. Harmless for a closure that captures
// only references or `this`; a closure owning something (a Ref, a string) would be freed twice. Such
// predicates must be put in a named std::function first:
//   std::function<bool()> alive = [ref] { return ref.get() != nullptr; };
//   co_await engine::WaitUntil(alive);
template <class F>
requires(!std::is_same_v<std::decay_t<F>, std::function<bool()>>)
    detail::WaitAwaiter<RoutineWait::Kind::Until> WaitUntil(F&& pred) {
    static_assert(std::is_trivially_destructible_v<std::decay_t<F>>,
                  "a predicate that owns captures must be passed as a named std::function");
    return WaitUntil(std::function<bool()>(std::forward<F>(pred)));
}
template <class F>
requires(!std::is_same_v<std::decay_t<F>, std::function<bool()>>)
    detail::WaitAwaiter<RoutineWait::Kind::While> WaitWhile(F&& pred) {
    static_assert(std::is_trivially_destructible_v<std::decay_t<F>>,
                  "a predicate that owns captures must be passed as a named std::function");
    return WaitWhile(std::function<bool()>(std::forward<F>(pred)));
}

}  // namespace engine
