/*
 * Ties the names used in data files to component classes and their members.
 * RegisterPresentationTypes() is the single entry that registers the render types here and then
 * calls the animation, tween, effect and audio registrations. The strings are part of the data
 * format, so renaming one breaks files that use it, while a member can be renamed freely if its
 * pointer here follows.
 */
#include "engine/TypeRegistry.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/audio/Audio.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Presentation.h"
#include "engine/render/Renderer.h"

namespace engine {

void RegisterRenderTypes() {
    TypeRegistry::Component<MeshRenderer>("engine.MeshRenderer")
        .Field("mesh", &MeshRenderer::meshName)
        .Field("materials", &Renderer::materialPaths);
    // Both fields live in base classes, so the skinned kind repeats the same member pointers under
    // its own type name.
    TypeRegistry::Component<SkinnedMeshRenderer>("engine.SkinnedMeshRenderer")
        .Field("mesh", &MeshRenderer::meshName)
        .Field("materials", &Renderer::materialPaths);
    TypeRegistry::Component<Camera>("engine.Camera")
        .Field("orthographic", &Camera::orthographic)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("depth", &Camera::depth);
    TypeRegistry::Component<Light>("engine.Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity);
}

void RegisterPresentationTypes() {
    RegisterRenderTypes();
    RegisterAnimTypes();
    RegisterTweenTypes();
    RegisterFxTypes();
    RegisterAudioTypes();
}

}  // namespace engine
