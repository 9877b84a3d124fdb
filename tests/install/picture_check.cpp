// Checks that a picture shows something drawn: the expected size, many colours rather than one fill
// (500 by default: a game frame has ground, snakes, text and shading), and almost none of the
// magenta the renderer draws for a picture it could not find.
//   snake_picture_check FILE.png WIDTH HEIGHT [MIN_COLOURS]

#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: snake_picture_check FILE.png WIDTH HEIGHT [MIN_COLOURS]\n");
        return 2;
    }
    SDL_Surface* raw = IMG_Load(argv[1]);
    if (!raw) {
        std::fprintf(stderr, "%s: cannot read (%s)\n", argv[1], IMG_GetError());
        return 1;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return 1;
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    const std::size_t least = argc == 5 ? static_cast<std::size_t>(std::atol(argv[4])) : 500;
    int status = 0;
    if (s->w != width || s->h != height) {
        std::fprintf(stderr, "%s: %dx%d, expected %dx%d\n", argv[1], s->w, s->h, width, height);
        status = 1;
    }
    std::unordered_set<std::uint32_t> colours;
    long placeholder = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const std::uint8_t* p = row + x * 4;
            colours.insert(static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
            placeholder += p[0] == 255 && p[2] == 255 && (p[1] == 0 || p[1] == 80);
        }
    }
    const long pixels = static_cast<long>(s->w) * s->h;
    SDL_FreeSurface(s);
    std::printf("%s: %zu colours, %ld placeholder pixels of %ld\n", argv[1], colours.size(), placeholder, pixels);
    if (colours.size() < least) {
        std::fprintf(stderr, "%s: only %zu colours; nothing was drawn\n", argv[1], colours.size());
        status = 1;
    }
    if (placeholder * 1000 > pixels) {
        std::fprintf(stderr, "%s: placeholder magenta shows; pictures are missing\n", argv[1]);
        status = 1;
    }
    return status;
}
