#include "scenes/scene_parts.h"

namespace scenes {

void BuildCameraPart(SceneContext& /*ctx*/) {}

}  // namespace scenes
