#pragma once
// Registers the UI component types for data files ("engine.Button", ...).
namespace engine {
void RegisterUiTypes();
}
