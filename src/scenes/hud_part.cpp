#include "scenes/scene_parts.h"

namespace scenes {

void BuildHudPart(SceneContext& /*ctx*/) {}

}  // namespace scenes
