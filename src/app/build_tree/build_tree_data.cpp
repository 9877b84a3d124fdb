// Tests and benchmarks run inside the build tree and read its data by default; the game itself
// looks its data up at start (data_folders.h), so it carries none of these folders.

#include "scenes/data.h"
#if SNAKE_HAS_WINDOW
#include "platform/sprite_atlas.h"
#endif

namespace {

// Set before main, so every test and benchmark starts from this tree's data.
const bool kTreeData = [] {
    scenes::SetAssetDir(SNAKE_TREE_SCENES);
#if SNAKE_HAS_WINDOW
    platform::SetGeneratedAssetDir(SNAKE_TREE_GENERATED);
#endif
    return true;
}();

}  // namespace
