// One tab of the site plays on the saved progress at a time. The page asks the browser's Web
// Locks for the profile before the game starts (loader.js); the store's own file lock, an flock on
// the desktop, answers from that, so a second tab gets the same in-use message as a second copy
// of the desktop game.

#include <emscripten.h>
#include <errno.h>
#include <sys/file.h>

extern "C" int flock(int, int operation) {
    if ((operation & LOCK_UN) != 0) return 0;
    if (EM_ASM_INT({ return Module.snakeStorage && !Module.snakeStorage.ownsProfile ? 1 : 0; }) != 0) {
        errno = EWOULDBLOCK;
        return -1;
    }
    return 0;
}
