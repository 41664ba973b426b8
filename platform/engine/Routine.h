#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

// A timed routine: a coroutine that waits and resumes on the game clock.
//
//   Routine Boot() {
//       co_await NextFrame{};
//       co_await WaitSeconds{1.0f};
//       co_await WaitUntil{[&] { return ready; }};
//       co_await Countdown();   // runs another routine to its end first
//   }
//
// Started with Component::StartRoutine; it runs at once up to its first wait, then in the frame
// loop's routine phase. It ends with its component, or when its game object is deactivated.
struct NextFrame {};
struct WaitSeconds {
    float seconds; // scaled game time
};
struct WaitSecondsRealtime {
    float seconds; // unscaled time
};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait { None, Frame, ScaledUntil, RealUntil, Condition };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0.0;
        std::function<bool()> condition; // resume when true
        Handle child;                    // a routine awaited by this one, not yet started
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitSecondsRealtime w);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(WaitWhile w);
        std::suspend_always await_transform(Routine &&sub);
    };

    Routine() = default;
    Routine(Routine &&o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine &operator=(Routine &&o) noexcept {
        if (this != &o) {
            if (handle)
                handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Routine(const Routine &) = delete;
    Routine &operator=(const Routine &) = delete;
    ~Routine() {
        if (handle)
            handle.destroy();
    }

    Handle Release() { return std::exchange(handle, {}); }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

// Identifies a started routine so that it can be stopped; 0 is none.
struct RoutineHandle {
    unsigned long long id = 0;
    explicit operator bool() const { return id != 0; }
};
