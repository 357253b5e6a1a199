#pragma once
// A small demo scene pair that shows the engine running headless: objects from a scene file, a
// routine with timed waits, and a scene load. Used until the game has scenes of its own.
#include <string>

#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace Demo {

class Greeter : public engine::Behaviour {
public:
    std::string message = "Hello";
    int count = 3;
    float interval = 0.5f;
    std::string nextScene;
    engine::Ref<engine::GameObject> companion;

    void OnCreated() override;
    void OnStart() override;

private:
    engine::Routine Run();
};

class Finisher : public engine::Behaviour {
public:
    void OnStart() override;
};

void RegisterDemoTypes();

}  // namespace Demo
