#pragma once
// Shared pieces of the SDK tests: a headless engine per test, a recording Java class in front of
// the simulated plugin (or answering by itself), and frame stepping until answers arrive.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/MessageQueue.h"
#include "platform/JavaCalls.h"
#include "platform/SimulatedTenzaPlugin.h"
#include "sdk/TenzaSDK.h"

namespace sdk_test {

namespace tenza = com::zorbel::tenza::plugin;

inline platform::JavaValue S(std::string s) {
    return platform::JavaValue(std::in_place_type<std::string>, std::move(s));
}
inline platform::JavaValue I(int32_t v) {
    return platform::JavaValue(std::in_place_type<int32_t>, v);
}
inline platform::JavaValue Z(bool v) {
    return platform::JavaValue(std::in_place_type<bool>, v);
}
inline platform::JavaValue J(int64_t v) {
    return platform::JavaValue(std::in_place_type<int64_t>, v);
}

struct JavaCall {
    std::string method;
    platform::JavaArgs args;
    bool operator==(const JavaCall&) const = default;
};

inline std::string Describe(const JavaCall& call) {
    std::string s = call.method + "(";
    for (size_t i = 0; i < call.args.size(); ++i)
        s += (i ? ", " : "") + platform::ToDisplayString(call.args[i]) + "/" + "SIZJ"[call.args[i].index()];
    return s + ")";
}

// Records every call; forwards to the plugin behind it, or answers with the values set here.
class RecordingJavaClass : public platform::IJavaClass {
public:
    explicit RecordingJavaClass(std::shared_ptr<platform::IJavaClass> inner = nullptr)
        : inner_(std::move(inner)) {}

    void CallStatic(const std::string& m, const platform::JavaArgs& a) override {
        calls.push_back({m, a});
        if (m == failing) throw platform::JavaCallError("java.lang.RuntimeException in " + m);
        if (inner_) inner_->CallStatic(m, a);
    }
    std::optional<std::string> CallStaticString(const std::string& m, const platform::JavaArgs& a) override {
        calls.push_back({m, a});
        if (inner_) return inner_->CallStaticString(m, a);
        auto it = texts.find(m);
        return it == texts.end() ? std::optional<std::string>("text of " + m) : it->second;
    }
    bool CallStaticBool(const std::string& m, const platform::JavaArgs& a) override {
        calls.push_back({m, a});
        return inner_ ? inner_->CallStaticBool(m, a) : boolean;
    }
    int32_t CallStaticInt(const std::string& m, const platform::JavaArgs& a) override {
        calls.push_back({m, a});
        return inner_ ? inner_->CallStaticInt(m, a) : integer;
    }

    std::vector<JavaCall> calls;
    std::map<std::string, std::optional<std::string>> texts;
    std::string failing;  // this method throws like a Java exception would
    bool boolean = true;
    int32_t integer = 0;

private:
    std::shared_ptr<platform::IJavaClass> inner_;
};

class RecordingRuntime : public platform::IJavaRuntime {
public:
    explicit RecordingRuntime(std::shared_ptr<RecordingJavaClass> cls) : cls_(std::move(cls)) {}
    std::shared_ptr<platform::IJavaClass> OpenClass(const std::string& name) override {
        opened.push_back(name);
        return cls_;
    }
    std::vector<std::string> opened;

private:
    std::shared_ptr<RecordingJavaClass> cls_;
};

// A headless engine, a fresh bridge and a log capture for every test.
class SdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "sdk-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        engine::EngineConfig config;
        config.dataDir = dir_;
        engine::Engine::Init(config);
        tenza::TenzaBridge::ResetForTests();
    }
    void TearDown() override {
        tenza::TenzaBridge::ResetForTests();
        platform::JavaRuntime::Install(nullptr);
        runtime_.reset();
        java_.reset();
        plugin_.reset();  // joins its worker before the queue is cleared
        engine::Engine::Shutdown();
        engine::MessageQueue::Clear();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The Android bridge over a recorder that answers by itself.
    std::shared_ptr<RecordingJavaClass> UseFakeJava() {
        java_ = std::make_shared<RecordingJavaClass>();
        runtime_ = std::make_shared<RecordingRuntime>(java_);
        platform::JavaRuntime::Install(runtime_);
        tenza::TenzaBridge::SelectBridge(tenza::TenzaBridgeKind::Android);
        return java_;
    }
    // The Android bridge over a recorder in front of the simulated plugin.
    platform::SimulatedTenzaPlugin& UseSimulatedPlugin(
        std::chrono::milliseconds latency,
        platform::TenzaPluginScenario scenario = platform::TenzaPluginScenario::Success) {
        platform::TenzaPluginSettings settings;
        settings.latency = latency;
        settings.scenario = scenario;
        plugin_ = std::make_shared<platform::SimulatedTenzaPlugin>(settings);
        java_ = std::make_shared<RecordingJavaClass>(plugin_);
        runtime_ = std::make_shared<RecordingRuntime>(java_);
        platform::JavaRuntime::Install(runtime_);
        tenza::TenzaBridge::SelectBridge(tenza::TenzaBridgeKind::Android);
        return *plugin_;
    }
    void UseEditorBridge() { tenza::TenzaBridge::SelectBridge(tenza::TenzaBridgeKind::Editor); }

    // Steps frames until `done` holds; false when it never does within a generous bound.
    static bool StepUntil(const std::function<bool()>& done) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            engine::Engine::Step(1.0f / 60.0f);
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::filesystem::path dir_;
    engine::LogCapture log_;
    std::shared_ptr<platform::SimulatedTenzaPlugin> plugin_;
    std::shared_ptr<RecordingJavaClass> java_;
    std::shared_ptr<RecordingRuntime> runtime_;
};

}  // namespace sdk_test
