#pragma once
#include <functional>
#include <memory>
#include <string>

// The game in a desktop window: pumps the system's events into the engine's input (the mouse as one touch,
// Escape as the back key, typed text, window focus as application focus), ticks the engine on real time,
// and draws the main camera's view of the world. The engine's screen size follows the window's pixel size,
// so the game sees the real aspect.
class DesktopWindow {
public:
    DesktopWindow();
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow &) = delete;
    DesktopWindow &operator=(const DesktopWindow &) = delete;

    // A resizable window of this size in points; false, logged, when there is no display.
    bool Open(int width = 540, int height = 960, const std::string &title = "Tanks");
    void Close();
    bool isOpen() const;

    // One frame: events, Engine::Tick with the real time since the last frame (at most a tenth of a second),
    // drawing, present. False once the window was closed or the game asked to quit.
    bool RunFrame();
    // The same with a given frame length (tests and screenshots run on a steady clock).
    bool RunFrame(float frameSeconds);
    // Frames at Application::targetFrameRate until the window closes or the game quits; perFrame runs
    // before each of them.
    void Run(const std::function<void()> &perFrame = {});

    // Draws the current state and writes it to a BMP file.
    bool SaveScreenshot(const std::string &path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
