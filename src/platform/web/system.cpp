// What the browser does for the services that reach outside the game: pages open in a new tab,
// the device vibrates where it can, and the network counts as reachable while the browser says
// it is online.

#include <emscripten.h>

#include "platform/desktop_services.h"

namespace platform {

namespace {

// The game's data folder inside the page's file system; the site serves the same files from its root.
constexpr const char kDataPrefix[] = "file:///data/";

}  // namespace

void DesktopServices::OpenUrl(const std::string& url) {
    if (!AcceptAddress(url)) return;
    std::string page = url;
    if (page.rfind(kDataPrefix, 0) == 0) page = page.substr(sizeof(kDataPrefix) - 1);
    // A new tab keeps the game where it is; noopener keeps the page from reaching back into it.
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, page.c_str());
    journal_.pages.push_back(url);
    Note("OpenUrl: " + core::AddressForLog(url) + " in a new tab");
}

bool DesktopServices::IsMobile() const { return true; }

void DesktopServices::Vibrate(int milliseconds) {
    EM_ASM({ if (navigator.vibrate) navigator.vibrate($0); }, milliseconds);
}

bool DesktopServices::InternetReachable() const {
    if (internetAnswer_) return *internetAnswer_;
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}

}  // namespace platform
