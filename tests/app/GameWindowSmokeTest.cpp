#include <gtest/gtest.h>

#include "../support/ChildProcess.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

namespace {
Uint32 Pixel(SDL_Surface *s, int x, int y) {
    return *reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(s->pixels) + y * s->pitch + x * 4);
}
} // namespace

// The real game in a real window: a new player first meets the consent screen, and it is drawn.
TEST(GameWindowSmoke, ANewPlayerSeesTheConsentScreen) {
    bool skip = false;
    std::vector<std::string> args = testsupport::DisplayPrefix(skip);
    if (skip)
        GTEST_SKIP() << "no display and no xvfb-run";
    auto dir = std::filesystem::temp_directory_path() / ("tanks-game-smoke-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto shot = dir / "shot.bmp";
    for (const char *a : {TANKS_GAME, "--seconds", "2", "--seed", "3", "--device-id", "smoke-test-device",
                          "--screenshot", shot.c_str(), "--data-dir", dir.c_str()})
        args.push_back(a);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The display's own libraries keep memory to the end of the process; that is not ours to free.
    const char *asan = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
    ASSERT_EQ(testsupport::Run(args), 0);

    SDL_Surface *loaded = SDL_LoadBMP(shot.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface *image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 540);
    EXPECT_EQ(image->h, 960);
    // Not one colour: the panel, its text and the two answer buttons are there.
    std::map<Uint32, int> colours;
    for (int y = 0; y < image->h; y += 3)
        for (int x = 0; x < image->w; x += 3)
            ++colours[Pixel(image, x, y)];
    EXPECT_GT(colours.size(), 20u);
    Uint8 r, g, b;
    SDL_GetRGB(Pixel(image, image->w / 4, image->h * 83 / 100), image->format, &r, &g, &b);
    EXPECT_GT(g, r) << "the green yes button";
    SDL_GetRGB(Pixel(image, image->w * 3 / 4, image->h * 83 / 100), image->format, &r, &g, &b);
    EXPECT_GT(r, g) << "the red no button";
    SDL_FreeSurface(image);
    std::filesystem::remove_all(dir);
}
