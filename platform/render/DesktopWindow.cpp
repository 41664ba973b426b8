/*
 * Runs the engine inside an SDL window. Each frame turns SDL events into engine input, ticks the
 * engine, then draws the camera's world and the UI and presents the result. Impl holds the SDL
 * handles, the painters and the audio output, which live from Open to Close. While no window is
 * open the application is marked headless.
 */
#include "DesktopWindow.h"

#include <SDL.h>
#include <algorithm>

#include "Painter.h"
#include "SdlAudioOutput.h"
#include "UiPainter.h"
#include "WindowMapping.h"
#include "WorldProjector.h"
#include "audio/AudioListener.h"
#include "engine/Engine.h"
#include "ui/UIDrawList.h"

namespace {
// Limits the measured time step, so a two-second stall advances the engine by 0.1 seconds rather
// than in one large jump.
constexpr float longestFrame = 0.1f;

// Covers only control and navigation keys. Others give None, which PumpEvents ignores; typed
// characters arrive separately as SDL_TEXTINPUT.
KeyCode MapKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    default:
        return KeyCode::None;
    }
}
} // namespace

struct DesktopWindow::Impl {
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    WindowMapping mapping;
    std::unique_ptr<Painter> painter;
    std::unique_ptr<UiPainter> ui;
    SdlAudioOutput audio;
    Uint64 lastFrame = 0;
    bool closed = false;

    void UpdateSizes() {
        int ww, wh, pw, ph;
        SDL_GetWindowSize(window, &ww, &wh);
        // On a high-DPI display the output can have more pixels than the window has units, and
        // mouse events use window units, so the mapping needs both sizes. If the query fails, the
        // two are taken as equal.
        if (SDL_GetRendererOutputSize(renderer, &pw, &ph) != 0) {
            pw = ww;
            ph = wh;
        }
        mapping.SetSizes(ww, wh, pw, ph);
        Screen::SetResolution(mapping.pixelWidth(), mapping.pixelHeight());
    }

    void PumpEvents() {
        // Pointer positions are converted while events are polled, so the mapping has to be
        // current before the first one.
        UpdateSizes();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                closed = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    Engine::SetApplicationFocus(true);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    Engine::SetApplicationFocus(false);
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    UpdateSizes();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    // Keeps the up coming when the drag ends outside the window.
                    SDL_CaptureMouse(SDL_TRUE);
                    Input::PointerDown(mapping.ToEngine(float(e.button.x), float(e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                Input::PointerMove(mapping.ToEngine(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    SDL_CaptureMouse(SDL_FALSE);
                    Input::PointerUp(mapping.ToEngine(float(e.button.x), float(e.button.y)));
                }
                break;
            case SDL_KEYDOWN:
                // Held keys send repeated SDL_KEYDOWN events; dropping the repeats gives the
                // engine one KeyDown per press.
                if (KeyCode k = MapKey(e.key.keysym.sym); k != KeyCode::None && !e.key.repeat)
                    Input::KeyDown(k);
                break;
            case SDL_KEYUP:
                if (KeyCode k = MapKey(e.key.keysym.sym); k != KeyCode::None)
                    Input::KeyUp(k);
                break;
            case SDL_TEXTINPUT:
                Input::TypeText(e.text.text);
                break;
            default:
                break;
            }
        }
    }

    // Paints back to front: background, world, then UI on top. Without a camera the background is
    // black and the UI is still drawn. Presenting is left to the caller, which lets SaveScreenshot
    // read the result first.
    void Draw() {
        UpdateSizes();
        Camera *camera = Camera::main();
        painter->Clear(camera ? camera->backgroundColor : Color::black());
        if (camera)
            painter->Triangles(WorldProjector::Project(*camera));
        ui->Draw(UIDrawList::Collect());
    }
};

DesktopWindow::DesktopWindow() : impl(std::make_unique<Impl>()) {}

DesktopWindow::~DesktopWindow() {
    Close();
}

bool DesktopWindow::isOpen() const {
    return impl->window != nullptr;
}

bool DesktopWindow::Open(int width, int height, const std::string &title) {
    // A second call keeps the existing window and ignores the new size and title.
    if (isOpen())
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("No window: ") + SDL_GetError());
        return false;
    }
    impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (impl->window) {
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED);
        // Falls back to software rendering where no accelerated renderer can be created.
        if (!impl->renderer)
            impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    }
    // Also covers a failed window, since no renderer is attempted then. The error is logged before
    // Close, whose SDL calls could replace the message.
    if (!impl->renderer) {
        Log::Error(std::string("No window: ") + SDL_GetError());
        Close();
        return false;
    }
    impl->painter = std::make_unique<Painter>(impl->renderer, impl->mapping);
    // UiPainter is given the Painter, so the Painter has to exist first; Close releases them in
    // the opposite order.
    impl->ui = std::make_unique<UiPainter>(impl->renderer, *impl->painter, impl->mapping);
    // Sound is optional: if the device does not open, the window still does.
    if (impl->audio.Open())
        AudioOutput::Set(&impl->audio);
    impl->closed = false;
    // Zero means no frame has run yet, so the first RunFrame uses Engine::frameLength instead of a
    // measured gap.
    impl->lastFrame = 0;
    SDL_StartTextInput();
    impl->UpdateSizes();
    Application::isHeadless = false;
    return true;
}

void DesktopWindow::Close() {
    if (!impl->window && !impl->renderer)
        return;
    // Teardown runs from users to resources: the audio output is unregistered before its device
    // closes, the painters go before the renderer, and the renderer before the window. Clearing
    // both handles afterwards makes another Close do nothing.
    AudioOutput::Set(nullptr);
    impl->audio.Close();
    impl->ui.reset();
    impl->painter.reset();
    if (impl->renderer)
        SDL_DestroyRenderer(impl->renderer);
    if (impl->window)
        SDL_DestroyWindow(impl->window);
    impl->renderer = nullptr;
    impl->window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // The last user of SDL also lets go of what SDL itself keeps (its system bus connection).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
    Application::isHeadless = true;
}

bool DesktopWindow::RunFrame() {
    Uint64 now = SDL_GetPerformanceCounter();
    float seconds = impl->lastFrame ? float(double(now - impl->lastFrame) / double(SDL_GetPerformanceFrequency()))
                                    : Engine::frameLength;
    impl->lastFrame = now;
    return RunFrame(std::min(seconds, longestFrame));
}

bool DesktopWindow::RunFrame(float frameSeconds) {
    // False means the loop should stop, not that the window is gone: after SDL_QUIT it stays open
    // until Close.
    if (!isOpen())
        return false;
    impl->PumpEvents();
    if (impl->closed || Application::QuitRequested())
        return false;
    // Input is already in place for this tick, and drawing follows it, so the picture shows the
    // state just computed.
    Engine::Tick(frameSeconds);
    impl->audio.SetMasterVolume(AudioListener::volume);
    impl->Draw();
    SDL_RenderPresent(impl->renderer);
    // Checked again because the tick itself may ask to quit; that last frame has still been
    // presented.
    return !Application::QuitRequested();
}

void DesktopWindow::Run(const std::function<void()> &perFrame) {
    while (isOpen()) {
        // Taken before perFrame so that the callback's time counts towards the frame.
        Uint64 start = SDL_GetPerformanceCounter();
        if (perFrame)
            perFrame();
        if (!RunFrame())
            break;
        if (Application::targetFrameRate > 0) {
            double spent = double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
            // At a target of 50 a frame has 20 ms; if 5 ms were spent, the wait is about 15 ms. A
            // target of zero or less means no wait.
            double left = 1.0 / Application::targetFrameRate - spent;
            if (left > 0.0)
                SDL_Delay(static_cast<Uint32>(left * 1000.0));
        }
    }
}

bool DesktopWindow::SaveScreenshot(const std::string &path) {
    if (!isOpen())
        return false;
    // Draws afresh because the back buffer's contents are not reliable after a present. It also
    // refreshes the mapping, so the sizes are read only afterwards.
    impl->Draw();
    int w = impl->mapping.pixelWidth(), h = impl->mapping.pixelHeight();
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // The short-circuit keeps a null surface from being dereferenced. Reading in the surface's own
    // pixel format lets the rows be stored directly.
    bool ok = surface && SDL_RenderReadPixels(impl->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                                              surface->pitch) == 0;
    ok = ok && SDL_SaveBMP(surface, path.c_str()) == 0;
    if (!ok)
        Log::Error("Could not save the screenshot " + path + ": " + SDL_GetError());
    if (surface)
        SDL_FreeSurface(surface);
    return ok;
}
