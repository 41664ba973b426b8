#pragma once

// The game clock. The frame loop sets these; in headless runs they follow a virtual clock with a
// fixed frame length, so a run repeats exactly.
struct Time {
    static inline float deltaTime = 0.0f; // scaled; the fixed step length inside FixedUpdate
    static inline float unscaledDeltaTime = 0.0f;
    static inline float time = 0.0f; // scaled seconds since start
    static inline float unscaledTime = 0.0f;
    static inline double realtimeSinceStartup = 0.0; // monotonic, unaffected by timeScale
    static inline float fixedDeltaTime = 0.02f;
    static inline float fixedTime = 0.0f;
    static inline float timeScale = 1.0f;
    static inline float maximumDeltaTime = 0.3333333f;
    static inline int frameCount = 0;
    static inline bool inFixedTimeStep = false;
};
