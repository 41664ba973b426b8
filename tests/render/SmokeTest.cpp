#include <gtest/gtest.h>

#include "../support/ChildProcess.h"

#include <SDL.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
struct Rgb {
    int r, g, b;
};

Rgb PixelAt(SDL_Surface *s, int x, int y) {
    Uint32 pixel = *reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(s->pixels) + y * s->pitch + x * 4);
    Uint8 r, g, b;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return {r, g, b};
}
} // namespace

TEST(DesktopWindowSmoke, DrawsTheSceneInARealWindow) {
    bool skip = false;
    std::vector<std::string> args = testsupport::DisplayPrefix(skip);
    if (skip)
        GTEST_SKIP() << "no display and no xvfb-run";
    auto shot = std::filesystem::temp_directory_path() / ("tanks-smoke-" + std::to_string(::getpid()) + ".bmp");
    args.push_back(SMOKE_WINDOW);
    args.push_back(shot.string());
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The display's own libraries (the system bus client, unloaded drivers) keep memory to the end; leaks in
    // the drawing code are looked for by the tests that run it in this process.
    const char *asan = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
    ASSERT_EQ(testsupport::Run(args), 0);

    SDL_Surface *loaded = SDL_LoadBMP(shot.string().c_str());
    std::filesystem::remove(shot);
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface *image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 540);
    EXPECT_EQ(image->h, 960);

    double sum = 0, sumSq = 0;
    int n = 0;
    for (int y = 0; y < image->h; y += 4)
        for (int x = 0; x < image->w; x += 4) {
            Rgb p = PixelAt(image, x, y);
            double lum = 0.3 * p.r + 0.59 * p.g + 0.11 * p.b;
            sum += lum;
            sumSq += lum * lum;
            ++n;
        }
    double mean = sum / n;
    EXPECT_GT(sumSq / n - mean * mean, 100.0) << "the screenshot is nearly one colour";
    // The red tank sits where the camera looks, in the middle.
    Rgb middle = PixelAt(image, image->w / 2, image->h / 2);
    EXPECT_GT(middle.r, 100);
    EXPECT_LT(middle.g, middle.r / 2);
    EXPECT_LT(middle.b, middle.r / 2);
    // The fire button at the bottom, its label in white on it.
    Rgb button = PixelAt(image, 170, 900);
    EXPECT_GT(button.r, 150);
    EXPECT_LT(button.g, 100);
    int ink = 0;
    for (int y = 860; y < 920; ++y)
        for (int x = 220; x < 320; ++x)
            if (Rgb p = PixelAt(image, x, y); p.r > 220 && p.g > 220 && p.b > 220)
                ++ink;
    EXPECT_GT(ink, 100) << "no label drawn on the button";
    SDL_FreeSurface(image);
}
