#pragma once

// The screen (or window) size in pixels. Headless runs use a portrait phone size.
struct Screen {
    static inline int width = 1080;
    static inline int height = 1920;
    static inline float dpi = 320.0f;
    static void SetResolution(int w, int h) {
        width = w > 0 ? w : 1;
        height = h > 0 ? h : 1;
    }
};
