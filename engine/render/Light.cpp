/*
 * Tallies lights in gLights: up in the constructor, down in the destructor.
 */
#include "engine/render/Light.h"

namespace engine {

namespace {
int gLights = 0;
}  // namespace

Light::Light() {
    ++gLights;
}
Light::~Light() {
    --gLights;
}
int Light::count() {
    return gLights;
}

}  // namespace engine
