#include "scenes/scene_parts.h"

namespace scenes {

void BuildSnakesPart(SceneContext& /*ctx*/) {}

}  // namespace scenes
