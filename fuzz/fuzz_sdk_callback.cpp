// Callback texts as the plugin hands them to the receiver, mixed with requests: a sequence of
// steps (ask, ask with a plain handler, not sent, answer with a text, answer with none) on a fresh
// receiver. The handlers read each answer as the services do; a one-answer handler may hear at
// most one answer.
#include <fuzzer/FuzzedDataProvider.h>

#include <map>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "fuzz/FuzzSupport.h"
#include "sdk/TenzaCallbackObject.h"

using namespace com::zorbel::tenza::plugin;

namespace {

std::map<int, int> heard;  // request number -> answers heard

void ReadAnswer(const TenzaJSONResult& answer) {
    try {
        answer.getResultCode();
        answer.getErrorDescription();
    } catch (const TenzaJSONError&) {
    }
    answer.getReturnCode();
    answer.ToLogText();
}

bool IsStanding(TenzaReceiver r) {
    return r == TenzaReceiver::GameCenterUserStatusChange || r == TenzaReceiver::DeepLink;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Setup();
    engine::EngineConfig config;
    config.dataDir = fuzzing::DataDir();
    engine::Engine::Init(config);
    RegisterSdkTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    engine::GameObject* go = engine::GameObject::Create(TenzaCallbackObject::kObjectName);
    auto* receiver = go->AddComponent<TenzaCallbackObject>();
    heard.clear();
    int requests = 0;
    while (in.remaining_bytes() > 0) {
        const auto which = static_cast<TenzaReceiver>(
            in.ConsumeIntegralInRange<int>(0, static_cast<int>(TenzaReceiver::Count) - 1));
        const bool once = !IsStanding(which);
        switch (in.ConsumeIntegralInRange<int>(0, 4)) {
            case 0: {
                const int n = ++requests;
                receiver->BeginRequest(which, [n, once](const TenzaJSONResult& answer) {
                    if (++heard[n] > 1 && once) ::abort();
                    ReadAnswer(answer);
                });
                break;
            }
            case 1: {
                const int n = ++requests;
                receiver->BeginRequest(which, TenzaPlainHandler([n] {
                                           if (++heard[n] > 1) ::abort();
                                       }));
                break;
            }
            case 2:
                receiver->RequestNotSent(which);
                break;
            case 3:
                receiver->Receive(which, in.ConsumeRandomLengthString(4096));
                break;
            default:
                receiver->Receive(which, std::nullopt);
                break;
        }
    }
    engine::DestroyImmediate(go);
    return 0;
}
