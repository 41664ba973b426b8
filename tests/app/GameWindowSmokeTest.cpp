#include <gtest/gtest.h>

#include "../support/ChildProcess.h"
#include "RunFolder.h"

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

// The real game in a window of its own (under xvfb-run when there is no display), on a new data folder.
class GameWindowSmoke : public apptest::RunFolderTest {
protected:
    GameWindowSmoke() : RunFolderTest("tanks-window") {}
    void SetUp() override {
        RunFolderTest::SetUp();
        prefix = testsupport::DisplayPrefix(skip);
        if (skip)
            GTEST_SKIP() << "no display and no xvfb-run";
        // The display's own libraries keep memory to the end of the process; that is not ours to free.
        const char *asan = std::getenv("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
    }
    std::vector<std::string> Game(const std::vector<std::string> &switches) const {
        std::vector<std::string> args = prefix;
        args.insert(args.end(),
                    {TANKS_GAME, "--seed", "3", "--device-id", "window-test-device", "--data-dir", dir.string()});
        args.insert(args.end(), switches.begin(), switches.end());
        return args;
    }
    bool skip = false;
    std::vector<std::string> prefix;
};

// The real game in a real window: a new player first meets the consent screen, and it is drawn.
TEST_F(GameWindowSmoke, ANewPlayerSeesTheConsentScreen) {
    auto shot = dir / "shot.bmp";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(testsupport::Run(Game({"--seconds", "2", "--screenshot", shot.string()})), 0);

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
}

// Without a sound device the window's log says so once; the sound library's own error printing stays out.
TEST_F(GameWindowSmoke, NoSoundDeviceIsOneWarningLine) {
    // ALSA, told to open a device that no machine has, fails as it does on one without a sound card.
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("AUDIODEV", "tanks-no-such-device", 1);
    auto logFile = dir / "game.log";
    std::optional<int> exitCode;
    {
        testsupport::Child game(Game({"--seconds", "1"}), logFile.string());
        exitCode = game.WaitFor(60);
    }
    std::string text = apptest::ReadFile(logFile);
    EXPECT_EQ(exitCode, 0) << text;
    size_t first = text.find("No sound");
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("No sound", first + 1), std::string::npos) << text;
    EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
}
