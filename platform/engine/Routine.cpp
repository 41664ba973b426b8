/*
 * Turns each co_await into a note on the routine's promise saying what it waits for, then
 * suspends. World::RunRoutines reads that note to decide when to resume; time waits are stored as
 * absolute deadlines, so nothing counts down.
 */
#include "Routine.h"

#include "Time.h"

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = Wait::Frame;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = Wait::ScaledUntil;
    until = static_cast<double>(Time::time) + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitSecondsRealtime w) {
    wait = Wait::RealUntil;
    until = Time::realtimeSinceStartup + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = Wait::Condition;
    condition = std::move(w.condition);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
    wait = Wait::Condition;
    condition = [c = std::move(w.condition)] { return !c(); };
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine &&sub) {
    wait = Wait::None;
    // Release takes the frame from the temporary, whose destructor would otherwise destroy it.
    // World::Advance then picks up child and runs it at once.
    child = sub.Release();
    return {};
}
