#pragma once
// The snake's scene data (assets/snake.json) turned into templates: the whole snake (snake object
// with its body of segments, head with its glow and brain), the floating score text; and the skin templates
// of the shop (assets/art/skins.json).

#include <string>
#include <vector>

#include "core/engine.h"
#include "scenes/data.h"

namespace scenes {

// A colour written "#rrggbb" or "#rrggbbaa"; throws DataError naming the file and field.
core::Rgba ParseColor(const DataFile& data, const std::string& path, const std::string& text);

// Each call reads assets/snake.json; the returned template carries the values it read.
core::Template SnakeTemplate();
core::Template ScoreTextTemplate();

// One skin template object per entry of assets/art/skins.json, as children of `parent`, in file
// order (an index is a skin number). The entry's `id` must equal its index: sprites are named by it.
std::vector<core::GameObject*> BuildSkinTemplates(core::Engine& engine, core::GameObject& parent,
                                                  const std::string& file = "art/skins.json");

}  // namespace scenes
