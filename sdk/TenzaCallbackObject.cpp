#include "sdk/TenzaCallbackObject.h"

#include <mutex>
#include <utility>

#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "platform/LogRedaction.h"
#include "platform/TenzaAnswers.h"
#include "sdk/TenzaVocabulary.h"

namespace com::zorbel::tenza::plugin {

namespace {

enum class Kind {
    Once,      // one answer per request
    Window,    // a content window: the empty text when closed without a result, else an envelope
    Standing,  // a subscription: every later event
};

struct Info {
    const char* logName;  // the receiver method as its answer's log line names it
    Kind kind;
    bool envelope;  // answers carry "ResultCode"
    TenzaResultHandler TenzaCallbackObject::*result;
    TenzaPlainHandler TenzaCallbackObject::*plain;  // content windows only
};

using O = TenzaCallbackObject;

// In the order of TenzaReceiver, so a receiver indexes its entry.
#define SINGLE(Op, Slot, K, LoggedAs) \
    {"ReceivedCallBack" #LoggedAs, Kind::K, Kind::K != Kind::Standing, &O::Slot, nullptr},
#define WINDOW(Op) \
    {"ReceivedCallBack" #Op, Kind::Window, true, &O::CallBack##Op##WithResult, &O::CallBack##Op},
constexpr Info kInfos[] = {TENZA_RECEIVERS(SINGLE, WINDOW)};
#undef SINGLE
#undef WINDOW

const Info& InfoOf(TenzaReceiver r) {
    return kInfos[static_cast<size_t>(r)];
}

TenzaJSONResult FailureResult(const std::string& description) {
    return TenzaJSONResult(platform::tenza_answers::Failure(TenzaError::SDK_INTERNAL_ERROR, description));
}

// The envelope a handler gets for an answer text: the parsed answer, or a failure when the text
// cannot be one.
TenzaJSONResult ToResult(const Info& info, const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        engine::Log::Error("PlugIn:{0} answer is empty; the handler gets a failure answer", info.logName);
        return FailureResult("The answer is empty.");
    }
    TenzaJSONNode tree = TenzaJSONNode::parse(*text, nullptr, false);
    if (tree.is_discarded()) {
        engine::Log::Error("PlugIn:{0} answer is not valid JSON; the handler gets a failure answer",
                           info.logName);
        return FailureResult("The answer is not valid JSON.");
    }
    if (!tree.is_object()) {
        engine::Log::Error("PlugIn:{0} answer is not a JSON object; the handler gets a failure answer",
                           info.logName);
        return FailureResult("The answer is not a JSON object.");
    }
    if (info.envelope) {
        auto it = tree.find("ResultCode");
        bool integer = false;
        if (it != tree.end()) {
            try {
                TenzaParamUtils::AsInt(*it);
                integer = true;
            } catch (const TenzaJSONError&) {
            }
        }
        if (!integer) {
            engine::Log::Error(
                "PlugIn:{0} answer has no integer \"ResultCode\"; the handler gets a failure answer",
                info.logName);
            return FailureResult("The answer has no integer ResultCode.");
        }
    }
    return TenzaJSONResult(std::move(tree));
}

// Handlers are the callers' code; a failure in one must not escape into the frame loop.
template <class Fn>
void CallHandler(const Info& info, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        // The handler may have put parts of the answer into its message.
        engine::Log::Error("PlugIn:{0} handler failed: {1}", info.logName,
                           platform::RedactTextForLog(e.what()));
    } catch (...) {
        engine::Log::Error("PlugIn:{0} handler failed", info.logName);
    }
}

}  // namespace

void TenzaCallbackObject::Receive(TenzaReceiver receiver, const std::optional<std::string>& jsonText) {
    if (receiver >= TenzaReceiver::Count) return;
    const Info& info = InfoOf(receiver);
    engine::Log::Info("PlugIn:{0}({1})", info.logName,
                      jsonText ? platform::RedactJsonForLog(*jsonText) : "[null]");

    if (info.kind != Kind::Standing) {
        Outstanding& out = outstanding_[static_cast<size_t>(receiver)];
        if (out.sent > 0) --out.sent;
        if (out.stale > 0) {
            --out.stale;
            engine::Log::Info("PlugIn:{0} answer belongs to a replaced request; dropped", info.logName);
            return;
        }
    }

    TenzaResultHandler& result = this->*info.result;
    if (info.kind == Kind::Window) {
        TenzaPlainHandler& plain = this->*info.plain;
        bool empty = !jsonText || jsonText->empty();
        if (plain && (empty || !result)) {
            // Closed without a result, or a plain request answered with one: either way it closed.
            TenzaPlainHandler handler = std::exchange(plain, nullptr);
            CallHandler(info, [&] { handler(); });
            return;
        }
        if (result) {
            TenzaResultHandler handler = std::exchange(result, nullptr);
            TenzaJSONResult answer =
                empty ? FailureResult("The window closed without a result.") : ToResult(info, jsonText);
            CallHandler(info, [&] { handler(answer); });
            return;
        }
    } else if (result) {
        TenzaResultHandler handler = info.kind == Kind::Standing ? result : std::exchange(result, nullptr);
        TenzaJSONResult answer = ToResult(info, jsonText);
        CallHandler(info, [&] { handler(answer); });
        return;
    }
    engine::Log::Warning("PlugIn:{0} has no waiting handler; the answer is dropped", info.logName);
}

void TenzaCallbackObject::BeginRequest(TenzaReceiver receiver, TenzaResultHandler callBack) {
    if (receiver >= TenzaReceiver::Count) return;
    const Info& info = InfoOf(receiver);
    TenzaResultHandler& slot = this->*info.result;
    if (info.kind == Kind::Standing) {
        slot = std::move(callBack);
        return;
    }
    TenzaResultHandler oldResult = std::exchange(slot, std::move(callBack));
    TenzaPlainHandler oldPlain = info.plain ? std::exchange(this->*info.plain, nullptr) : nullptr;
    Supersede(receiver, std::move(oldResult), std::move(oldPlain));
}

void TenzaCallbackObject::BeginRequest(TenzaReceiver receiver, TenzaPlainHandler callBack) {
    if (receiver >= TenzaReceiver::Count) return;
    const Info& info = InfoOf(receiver);
    if (!info.plain) {
        engine::Log::Error("PlugIn:{0} takes no plain handler; request ignored", info.logName);
        return;
    }
    TenzaPlainHandler oldPlain = std::exchange(this->*info.plain, std::move(callBack));
    TenzaResultHandler oldResult = std::exchange(this->*info.result, nullptr);
    Supersede(receiver, std::move(oldResult), std::move(oldPlain));
}

void TenzaCallbackObject::Supersede(TenzaReceiver receiver, TenzaResultHandler oldResult,
                                    TenzaPlainHandler oldPlain) {
    const Info& info = InfoOf(receiver);
    Outstanding& out = outstanding_[static_cast<size_t>(receiver)];
    // Every answer still out belongs to an earlier request now.
    out.stale = out.sent;
    ++out.sent;
    // The slots hold the new handler already, so an old handler that asks again replaces it properly.
    if (oldResult || oldPlain)
        engine::Log::Warning(
            "PlugIn:{0} requested again before its answer; the earlier caller gets a failure answer",
            info.logName);
    if (oldResult) {
        TenzaJSONResult failure = FailureResult("Replaced by a newer request of the same operation.");
        CallHandler(info, [&] { oldResult(failure); });
    }
    if (oldPlain) CallHandler(info, [&] { oldPlain(); });
}

void TenzaCallbackObject::RequestNotSent(TenzaReceiver receiver) {
    if (receiver >= TenzaReceiver::Count || InfoOf(receiver).kind == Kind::Standing) return;
    Outstanding& out = outstanding_[static_cast<size_t>(receiver)];
    if (out.sent > 0) --out.sent;
    if (out.stale > out.sent) out.stale = out.sent;
}

#define RECEIVER(Op, ...)                                                         \
    void TenzaCallbackObject::ReceivedCallBack##Op(const std::string& jsonText) { \
        Receive(TenzaReceiver::Op, jsonText);                                     \
    }
TENZA_RECEIVERS(RECEIVER, RECEIVER)
#undef RECEIVER

// Registered when the library is loaded too, so a scene that places the receiver loads before the
// first request; the facade registers again on every request, which costs nothing.
namespace {
[[maybe_unused]] const bool kRegisteredAtLoad = (RegisterSdkTypes(), true);
}  // namespace

void RegisterSdkTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto builder = engine::TypeRegistry::Component<TenzaCallbackObject>(
            "com.zorbel.tenza.plugin.TenzaCallbackObject");
#define METHOD(Op, ...) builder.Method("ReceivedCallBack" #Op, &TenzaCallbackObject::ReceivedCallBack##Op);
        TENZA_RECEIVERS(METHOD, METHOD)
#undef METHOD
    });
}

}  // namespace com::zorbel::tenza::plugin
