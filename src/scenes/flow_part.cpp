#include "scenes/scene_parts.h"

namespace scenes {

void BuildFlowPart(SceneContext& /*ctx*/) {}

}  // namespace scenes
