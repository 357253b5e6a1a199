#include "desktop/Script.h"

#include <charconv>

#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Controls.h"

namespace desktop {

namespace {

std::string_view Trim(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::string Failure(int line, const std::string& why) {
    return engine::Format("script: line {0} failed: {1}", line, why);
}

}  // namespace

bool ParseScript(std::string_view text, std::vector<ScriptCommand>* out, std::string* error) {
    out->clear();
    int number = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        ++number;
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const size_t hash = line.find('#');
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) {
            if (end == text.size()) break;
            continue;
        }
        ScriptCommand command;
        command.line = number;
        command.text = std::string(line);
        const size_t space = line.find_first_of(" \t");
        command.verb = std::string(line.substr(0, space));
        const std::string_view arg =
            space == std::string_view::npos ? std::string_view() : Trim(line.substr(space));
        if (command.verb == "wait") {
            auto [ptr, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), command.frames);
            if (arg.empty() || ec != std::errc() || ptr != arg.data() + arg.size() || command.frames < 0) {
                *error = Failure(number, engine::Format("\"{0}\" is not a frame count", std::string(arg)));
                return false;
            }
        } else if (command.verb == "click") {
            if (arg.empty()) {
                *error = Failure(number, "click needs an object name");
                return false;
            }
            command.name = std::string(arg);
        } else {
            *error = Failure(number, engine::Format("unknown command \"{0}\"", command.verb));
            return false;
        }
        out->push_back(std::move(command));
        if (end == text.size()) break;
    }
    return true;
}

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, std::function<bool()> ready, bool quitAtEnd)
    : commands_(std::move(commands)), ready_(std::move(ready)), quitAtEnd_(quitAtEnd) {}

void ScriptRunner::Begin() {
    engine::Engine::AddSystem(this);
}

void ScriptRunner::OnRender() {
    if (finished_ || (ready_ && !ready_())) return;
    ready_ = nullptr;  // from now on every frame runs
    if (waitFrames_ > 0 && --waitFrames_ > 0) return;
    while (next_ < commands_.size()) {
        const ScriptCommand& command = commands_[next_++];
        engine::Log::Info("script: {0}: {1}", command.line, command.text);
        if (command.verb == "wait") {
            waitFrames_ = command.frames;
            if (waitFrames_ > 0) return;
            continue;
        }
        std::string why;
        if (!Run(command, &why)) {
            engine::Log::Error(Failure(command.line, why));
            End(true);
            return;
        }
    }
    engine::Log::Info("script: done, {0} lines", commands_.size());
    End(false);
}

bool ScriptRunner::Run(const ScriptCommand& command, std::string* why) {
    engine::GameObject* go = engine::GameObject::Find(command.name);
    if (!go) {
        *why = engine::Format("no object \"{0}\"", command.name);
        return false;
    }
    if (!go->activeInHierarchy()) {
        *why = engine::Format("\"{0}\" is not active", command.name);
        return false;
    }
    if (auto* button = go->GetComponent<engine::Button>()) {
        if (!button->IsInteractable()) {
            *why = engine::Format("\"{0}\" is not interactable", command.name);
            return false;
        }
        button->Click();
        return true;
    }
    if (auto* toggle = go->GetComponent<engine::Toggle>()) {
        if (!toggle->IsInteractable()) {
            *why = engine::Format("\"{0}\" is not interactable", command.name);
            return false;
        }
        toggle->SetIsOn(!toggle->isOn());
        return true;
    }
    *why = engine::Format("\"{0}\" has no button or toggle", command.name);
    return false;
}

void ScriptRunner::End(bool failed) {
    finished_ = true;
    failed_ = failed;
    if (failed || quitAtEnd_) engine::Application::Quit();
}

}  // namespace desktop
