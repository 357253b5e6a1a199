#pragma once
// A directional light: it shines along its object's forward axis. While a loaded scene holds a
// light, the renderers shade with the first active and enabled one (in search order) instead of
// their fixed sun; when every light is off, only the ambient term is left.
#include "engine/GameObject.h"

namespace engine {

class Light final : public Behaviour {
public:
    Light();
    ~Light() override;

    Color color = Color::white;
    float intensity = 1.0f;

    // Lights alive in the world, active or not.
    static int count();
};

}  // namespace engine
