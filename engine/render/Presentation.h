#pragma once
// Registers every presentation type for data files: renderers, cameras, animators, tweens,
// particles and audio.
namespace engine {
void RegisterPresentationTypes();
}
