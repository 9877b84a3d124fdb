#include "platform/desktop_services.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

bool DesktopServices::IsOpenableUrl(const std::string& url) {
    if (url.empty() || url.size() > 2048) return false;
    for (unsigned char c : url) {
        if (c < 0x21 || c == 0x7f) return false;  // no spaces or control characters
    }
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("mailto:", 0) == 0;
}

void DesktopServices::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        log_.Line("OpenUrl: refused \"" + url + "\" (only http, https and mailto addresses are opened)");
        return;
    }
    // No shell: the address is one argument of xdg-open. The middle process exits at once so the
    // browser is never our child and leaves no zombie behind.
    const pid_t child = fork();
    if (child < 0) {
        log_.Line("OpenUrl: cannot start xdg-open");
        return;
    }
    if (child == 0) {
        if (fork() == 0) {
            setsid();
            execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    log_.Line("OpenUrl: " + url);
}

void DesktopServices::ShowToast(const std::string& text) {
    toast_ = text;
    toastSince_ = SDL_GetTicks64();
    hasToast_ = true;
}

bool DesktopServices::CurrentToast(std::uint64_t nowMs, Toast& out) const {
    if (!hasToast_) return false;
    const float age = static_cast<float>(nowMs - toastSince_) / 1000.0f;
    if (age >= kToastSeconds) return false;
    out = Toast{toast_, age, kToastSeconds};
    return true;
}

void DesktopServices::RequestStoreReview() { log_.Line("Store review: the desktop has no store; nothing to show"); }

void DesktopServices::SetScreenNeverSleeps(bool never) {
    if (never) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

bool DesktopServices::InternetReachable() const {
    // An interface that is up and is not the loopback is as much as can be known without a request.
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        up = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}

}  // namespace platform
