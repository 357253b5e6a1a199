/*
 * Turns call arguments into text and holds the process's Java runtime in one static slot. Current
 * fills an empty slot with the simulated plugin, and Install overwrites or empties it. Both hold
 * the same mutex, so two simultaneous first callers get the same runtime.
 */
#include "platform/JavaCalls.h"

#include <mutex>

#include "engine/Application.h"
#include "engine/Log.h"
#include "platform/SimulatedTenzaPlugin.h"

namespace platform {

std::string ToDisplayString(const JavaValue& value) {
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
    // Only the long alternative is left here; its suffix keeps it apart from an int, so a long 5
    // reads "5L".
    return std::to_string(std::get<int64_t>(value)) + "L";
}

namespace {
std::mutex& RuntimeMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<IJavaRuntime>& Installed() {
    static std::shared_ptr<IJavaRuntime> runtime;
    return runtime;
}
}  // namespace

std::shared_ptr<IJavaRuntime> JavaRuntime::Current() {
    std::lock_guard lock(RuntimeMutex());
    auto& runtime = Installed();
    if (!runtime) {
        auto settings =
            LoadTenzaPluginSettings(engine::Application::PersistentDataPath() / kTenzaPluginSettingsFile);
        runtime = std::make_shared<SimulatedJavaRuntime>(std::make_shared<SimulatedTenzaPlugin>(settings));
        engine::Log::Info("TenzaPlugin: simulated plugin, scenario {0}, answers after {1} ms",
                          ScenarioName(settings.scenario), static_cast<int64_t>(settings.latency.count()));
    }
    return runtime;
}

void JavaRuntime::Install(std::shared_ptr<IJavaRuntime> runtime) {
    std::lock_guard lock(RuntimeMutex());
    // If nobody else holds the old runtime, it is destroyed here under the lock, so its destructor
    // must not call back into JavaRuntime.
    Installed() = std::move(runtime);
}

}  // namespace platform
