// What the Linux desktop does for the services that reach outside the game: pages open through an
// opener program (xdg-open) whose exit status is heard in a later frame, and the network counts as
// reachable while an outside interface is up.

#include <ifaddrs.h>
#include <net/if.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "platform/desktop_services.h"

namespace platform {

namespace {

// What an opener's exit status says; xdg-open documents its statuses 1 to 4.
std::string OpenerFailure(const std::string& opener, int status) {
    if (!WIFEXITED(status)) return opener + " was stopped by signal " + std::to_string(WTERMSIG(status));
    const int code = WEXITSTATUS(status);
    const char* meaning = code == 1   ? "it could not make sense of the address"
                          : code == 2 ? "the file does not exist"
                          : code == 3 ? "no program to open the address with was found"
                          : code == 4 ? "the program that opens it failed"
                                      : nullptr;
    std::string why = opener + " ended with status " + std::to_string(code);
    return meaning ? why + ": " + meaning : why;
}

}  // namespace

bool DesktopServices::IsMobile() const { return false; }

void DesktopServices::Vibrate(int) {}

void DesktopServices::OpenUrl(const std::string& url) {
    if (!AcceptAddress(url) || ReplayedNotStarted(url)) return;
    // A playback opens no pages: the recording's answers come back instead.
    if (replaying()) {
        journal_.pages.push_back(url);
        return;
    }
    // No shell: the address is one argument of the opener, which runs in a session of its own so
    // the browser it starts outlives the game and its terminal.
    const char* argv[] = {opener.c_str(), url.c_str(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const int error = posix_spawnp(&child, opener.c_str(), nullptr, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        const std::string why = "cannot start " + opener + " (" + std::strerror(error) + ")";
        Heard({core::DeviceAnswer::Kind::PageNotStarted, url, why});
        PageNotOpened(url, why);
        return;
    }
    journal_.pages.push_back(url);
    Note("OpenUrl: " + core::AddressForLog(url) + " handed to " + opener);
    WatchOpener(child, url);
}

void DesktopServices::WatchOpener(int child, std::string url) {
    // With no main loop to hear the answer the opener is left to the system.
    if (!Attached()) return;
    Later([this, child, url = std::move(url)] {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == 0) return WatchOpener(child, url);
        // A negative answer: someone else reaped it, and its status is gone.
        if (ended < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) return;
        const std::string why = OpenerFailure(opener, status);
        Heard({core::DeviceAnswer::Kind::PageFailed, url, why});
        PageNotOpened(url, why);
    });
}

bool DesktopServices::InternetReachable() const {
    if (internetAnswer_) return *internetAnswer_;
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
