/*
 * Two small components show the engine at work: one logs a message at intervals and can then load
 * another scene, the other reports the scene it starts in and quits. RegisterDemoTypes makes both
 * known to the type registry under their names.
 */
#include "desktop/Demo.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"

namespace Demo {

using engine::Log;

void Greeter::OnCreated() { Log::Info("Greeter created on \"{0}\"", name()); }

void Greeter::OnStart() {
    if (companion) Log::Info("Greeter's companion is \"{0}\" (active: {1})", companion->name(), companion->activeSelf());
    StartRoutine(Run());
}

engine::Routine Greeter::Run() {
    // The wait also follows the last message: a count of 3 and an interval of 0.5 ask for the next
    // scene after about 1.5 s. A count of 0 or less goes straight on to it.
    for (int i = 1; i <= count; ++i) {
        Log::Info("{0} #{1} at {2:F2} s (frame {3})", message, i, engine::Time::time(), engine::Time::frameCount());
        co_await engine::WaitSeconds{interval};
    }
    // With no scene named, the routine simply ends.
    if (!nextScene.empty()) {
        Log::Info("Loading scene \"{0}\"", nextScene);
        engine::SceneManager::LoadSceneAsync(nextScene);
    }
}

void Finisher::OnStart() {
    Log::Info("Scene \"{0}\" is up with {1} root objects; quitting", gameObject()->scene().name(),
              gameObject()->scene().rootCount());
    engine::Application::Quit();
}

void RegisterDemoTypes() {
    engine::TypeRegistry::Component<Greeter>("Demo.Greeter")
        .Field("message", &Greeter::message)
        .Field("count", &Greeter::count)
        .Field("interval", &Greeter::interval)
        .Field("nextScene", &Greeter::nextScene)
        .Field("companion", &Greeter::companion);
    engine::TypeRegistry::Component<Finisher>("Demo.Finisher");
}

}  // namespace Demo
