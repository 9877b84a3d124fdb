#pragma once
// Every generated picture packed into a few large textures, each with pre-scaled half-size copies
// (so small sprites stay smooth with linear filtering) and a padding border around every level.
// Unknown names get a magenta placeholder and one log line.

#include <SDL.h>

#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/render_list.h"
#include "platform/log_sink.h"

namespace platform {

// The folder of the generated pictures and sounds: the build's folder unless the start-up data
// lookup has set another.
std::filesystem::path GeneratedAssetDir();
void SetGeneratedAssetDir(std::filesystem::path dir);

class SpriteAtlas : public core::SpriteAtlas {
public:
    SpriteAtlas(SDL_Renderer* renderer, const std::filesystem::path& dir, LogSink& log);
    ~SpriteAtlas() override;
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    core::SpriteFrame Frame(core::SpriteId sprite, float screenPixels) const override;
    SDL_Texture* Page(std::uint32_t page) const { return page < pages_.size() ? pages_[page] : nullptr; }
    std::size_t spriteCount() const { return entries_.size(); }
    std::size_t pageCount() const { return pages_.size(); }

private:
    struct Level {
        core::SpriteFrame frame;
    };
    struct Entry {
        std::vector<Level> levels;  // largest first
    };

    int Resolve(core::SpriteId sprite) const;

    std::vector<SDL_Texture*> pages_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, int> byName_;
    mutable std::vector<int> byId_;  // SpriteId value → entry, -1 not looked up yet
    int white_ = 0, placeholder_ = 0;
    LogSink& log_;
};

}  // namespace platform
