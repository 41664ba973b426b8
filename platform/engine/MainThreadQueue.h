#pragma once
#include <functional>
#include <mutex>
#include <vector>

#include "LifeGuard.h"

// The one door from service threads into the game thread. Clients post callbacks from any thread;
// the frame loop runs them at its dispatch point. A callback whose guard has died is dropped, so a
// request in flight never calls into a destroyed component.
class MainThreadQueue {
public:
    // Runs fn on the game thread at the next dispatch point, or once delaySeconds of unscaled game
    // time have passed (the virtual clock in headless runs).
    static void Post(std::function<void()> fn, LifeGuard guard = {}, double delaySeconds = 0.0);

    // Runs every due callback, in posting order; callbacks posted while draining wait for the next
    // dispatch. Called by the frame loop with the unscaled time. Returns how many ran.
    static int Dispatch(double nowUnscaled);
    static int Dispatch();

    static size_t Pending();
    // Drops everything queued (tests, and a process shutting down).
    static void Clear();
};
