#include <gtest/gtest.h>

#include "../support/ChildProcess.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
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

// Without a sound device the window's log says so once; the sound library's own error printing stays out.
TEST(GameWindowSmoke, NoSoundDeviceIsOneWarningLine) {
    bool skip = false;
    std::vector<std::string> args = testsupport::DisplayPrefix(skip);
    if (skip)
        GTEST_SKIP() << "no display and no xvfb-run";
    auto dir = std::filesystem::temp_directory_path() / ("tanks-no-sound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char *a :
         {TANKS_GAME, "--seconds", "1", "--seed", "3", "--device-id", "no-sound-device", "--data-dir", dir.c_str()})
        args.push_back(a);
    // ALSA, told to open a device that no machine has, fails as it does on one without a sound card.
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("AUDIODEV", "tanks-no-such-device", 1);
    const char *asan = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
    auto logFile = dir / "game.log";
    std::optional<int> exitCode;
    {
        testsupport::Child game(args, logFile.string());
        exitCode = game.WaitFor(60);
    }
    std::stringstream log;
    log << std::ifstream(logFile).rdbuf();
    std::string text = log.str();
    EXPECT_EQ(exitCode, 0) << text;
    size_t first = text.find("No sound");
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("No sound", first + 1), std::string::npos) << text;
    EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
    std::filesystem::remove_all(dir);
}
