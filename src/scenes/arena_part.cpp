#include "scenes/scene_parts.h"

namespace scenes {

void BuildArenaPart(SceneContext& /*ctx*/) {}

}  // namespace scenes
