/*
 * Ages a particle effect each update, restarting a looping one at zero.
 */
#include "core/render.h"

#include "core/engine.h"

namespace core {

void ParticleEffect::Update() {
    age += deltaTime();
    if (loop && age > duration) age = 0.0f;
}


}  // namespace core
