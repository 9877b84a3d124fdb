#include "platform/display.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <SDL_image.h>

namespace platform {

Display::~Display() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Display::Open(const DisplayOptions& o, std::string& error) {
    // With no display server named SDL would only probe its way to nothing, and Wayland's probe
    // complains on standard error on the way. SDL_VIDEODRIVER still chooses any driver (a console's
    // kmsdrm, say) for whoever sets it.
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!o.offscreen && !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    if (o.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_APP_NAME, "Snake Arena");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Touches arrive as finger events; the mouse is mapped on its own, never twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    // With no X or Wayland display SDL may still start a headless video driver; a window there
    // would be invisible, so it counts as no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (!o.offscreen && (name == "offscreen" || name == "dummy" || name == "evdev")) {
        error = "the video driver \"" + name + "\" has no screen";
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
    if (o.offscreen) {
        // SDL's software blitters have their fast paths for an XRGB target; on RGBA most blends take the slow one.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, o.width, o.height, 32, SDL_PIXELFORMAT_RGB888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!renderer_) error = SDL_GetError();
        return renderer_ != nullptr;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // SDL reads the window's class from these as it creates the window (else it takes the
    // executable's name). One set by whoever started the game is kept, and ours is not handed on to
    // the programs the game starts (the browser of a page).
    std::vector<const char*> classSet;
    for (const char* variable : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"}) {
        if (set(variable)) continue;
        setenv(variable, kWindowClass, 1);
        classSet.push_back(variable);
    }
    window_ = SDL_CreateWindow("Snake Arena", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    for (const char* variable : classSet) unsetenv(variable);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 480, 270);
    Uint32 rflags = SDL_RENDERER_ACCELERATED;
    if (o.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, rflags);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) error = SDL_GetError();
    return renderer_ != nullptr;
}

bool Display::SetIcon(const std::string& png, std::string& error) {
    if (!window_) return true;
    SDL_Surface* icon = IMG_Load(png.c_str());
    if (!icon) {
        error = "cannot read the window's icon " + png + ": " + IMG_GetError();
        return false;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
    return true;
}

core::Vec2 Display::pixelSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

core::Vec2 Display::ToPixels(float x, float y) const {
    if (!window_) return {x, y};
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const core::Vec2 px = pixelSize();
    return {x * px.x / static_cast<float>(std::max(ww, 1)), y * px.y / static_cast<float>(std::max(wh, 1))};
}

void Display::ToggleFullscreen() { SetFullscreen(!fullscreen()); }

void Display::SetFullscreen(bool on) {
    if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Display::SetTitle(const std::string& title) {
    title_ = title;
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

bool Display::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

std::string Display::rendererName() const {
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
    return info.name;
}

}  // namespace platform
