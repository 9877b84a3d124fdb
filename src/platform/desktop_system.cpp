// What the Linux desktop does for the services that reach outside the game: pages open through
// xdg-open, and the network counts as reachable while an outside interface is up.

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/desktop_services.h"

namespace platform {

bool DesktopServices::IsMobile() const { return false; }

void DesktopServices::Vibrate(int) {}

void DesktopServices::OpenUrl(const std::string& url) {
    if (!AcceptAddress(url)) return;
    // No shell: the address is one argument of xdg-open. The middle process exits at once so the
    // browser is never our child and leaves no zombie behind; waiting for it costs no time.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    const pid_t child = fork();
    if (child < 0) {
        Note("OpenUrl: cannot start xdg-open for \"" + url + "\"");
        return;
    }
    if (child == 0) {
        if (fork() == 0) {
            setsid();
            execvp(argv[0], const_cast<char* const*>(argv));
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    journal_.pages.push_back(url);
    Note("OpenUrl: " + url);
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
