#pragma once
// The game's window and its SDL renderer: resizable, high-DPI, vsync, F11 full screen. Offscreen it
// is SDL's dummy video driver with the software renderer drawing into a surface.

#include <SDL.h>

#include <string>

#include "core/math.h"

namespace platform {

// The window's class (X11's WM_CLASS, Wayland's app id): the desktop entry's StartupWMClass, which
// ties the window to its menu entry and icon.
inline constexpr const char* kWindowClass = "snake-arena";

struct DisplayOptions {
    int width = 1280, height = 720;
    bool offscreen = false;
    bool fullscreen = false;
    bool vsync = true;
};

class Display {
public:
    Display() = default;
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // False (with the reason in `error`) when no video device can be opened.
    bool Open(const DisplayOptions& options, std::string& error);

    SDL_Renderer* renderer() const { return renderer_; }
    // Drawable size in pixels (larger than the window on a high-DPI screen).
    core::Vec2 pixelSize() const;
    // Window coordinates (mouse events) to drawable pixels.
    core::Vec2 ToPixels(float x, float y) const;
    void ToggleFullscreen();
    void SetFullscreen(bool on);
    // The window's title; offscreen, where there is no window, it is only kept.
    void SetTitle(const std::string& title);
    const std::string& title() const { return title_; }
    bool fullscreen() const;
    // Shows the picture at `png` as the window's icon; false (with the reason in `error`) when it
    // cannot be read. Offscreen there is no window, and nothing to do.
    bool SetIcon(const std::string& png, std::string& error);
    bool offscreen() const { return surface_ != nullptr; }
    std::string rendererName() const;

private:
    std::string title_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen target
    bool videoStarted_ = false;
};

}  // namespace platform
