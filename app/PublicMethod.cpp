/*
 * Wraps engine calls in helpers that tolerate missing objects, and converts text and colours.
 * Where a routine has overloads for several object types, one checks its argument and hands over
 * to the other, so the actual rule stands in one place. No state is kept here: the loading overlay
 * is looked up by its path at each call. CreateObject returns null without a log entry of its own,
 * while ResourceLoader logs the cause first.
 */
#include "app/PublicMethod.h"

#include <cstdio>

#include "engine/Format.h"

namespace BattleGame::PublicMethod {

void SetActive(engine::GameObject* go, bool active) {
    // Compares the object's own flag, so asking for the state it already has ends here without an
    // engine call.
    if (!go || !go->IsAlive() || go->activeSelf() == active) return;
    go->SetActive(active);
}

void SetActive(engine::Component* c, bool active) {
    if (!c || !c->IsAlive()) return;
    SetActive(c->gameObject(), active);
}

void SetEnable(engine::Behaviour* b, bool enabled) {
    if (!b || !b->IsAlive() || b->enabled() == enabled) return;
    b->SetEnabled(enabled);
}

engine::GameObject* Find(std::string_view nameOrPath) { return engine::GameObject::Find(nameOrPath); }

engine::GameObject* FindObject(engine::GameObject* root, std::string_view name) {
    if (!root || !root->IsAlive()) return nullptr;
    if (root->name() == name) return root;
    engine::Transform* t = root->transform()->FindDeep(name);
    return t ? t->gameObject() : nullptr;
}

engine::GameObject* FindObject(engine::Component* root, std::string_view name) {
    return root && root->IsAlive() ? FindObject(root->gameObject(), name) : nullptr;
}

std::string GetHierarchy(engine::GameObject* go) {
    if (!go || !go->IsAlive()) return "";
    std::string out;
    // Walks upwards and puts each name in front, with no separator: Canvas, Panel, Icon gives
    // "CanvasPanelIcon". Different trees can therefore give the same text, so it is not a unique
    // key.
    for (engine::Transform* t = go->transform(); t; t = t->parent()) out.insert(0, t->name());
    return out;
}

engine::GameObject* CreateObject(engine::GameObject* original, engine::Transform* parent,
                                 bool instantiateInWorldSpace) {
    if (!original || !original->IsAlive()) return nullptr;
    engine::GameObject* go = engine::Instantiate(original, parent);
    // Without a parent the flag has no effect; with one, the copy takes over the original's world
    // pose.
    if (go && parent && instantiateInWorldSpace)
        go->transform()->SetPositionAndRotation(original->transform()->position(), original->transform()->rotation());
    return go;
}

engine::GameObject* CreateObject(std::string_view templatePath, engine::Transform* parent,
                                 bool instantiateInWorldSpace) {
    auto tpl = engine::Resources::LoadTemplate(templatePath);
    if (!tpl) return nullptr;
    engine::GameObject* go = engine::Instantiate(*tpl, parent);
    if (go && parent && instantiateInWorldSpace) {
        // The template's own placement counts as a world placement.
        engine::Transform* t = go->transform();
        // The copy's local values are reused as world values. With an unrotated, unscaled parent
        // at x = 10 and a local x of 2, the copy ends at world x = 2 instead of 12.
        engine::Vector3 p = t->localPosition();
        engine::Quaternion q = t->localRotation();
        t->SetPositionAndRotation(p, q);
    }
    return go;
}

void DestroyChildrenObject(engine::Transform* t, bool immediate) {
    if (!t || !t->IsAlive()) return;
    // Goes from the last child to the first, so the indices still to come stay valid when an
    // immediate destroy shortens the list. Counting upwards would then skip children.
    for (int i = t->childCount() - 1; i >= 0; --i) {
        engine::GameObject* child = t->children()[static_cast<size_t>(i)]->gameObject();
        if (immediate) engine::DestroyImmediate(child);
        else engine::Destroy(child);
    }
}

void DestroyChildrenObject(engine::GameObject* go, bool immediate) {
    if (go && go->IsAlive()) DestroyChildrenObject(go->transform(), immediate);
}

void SetLayer(engine::GameObject* go, int layer) {
    if (!go || !go->IsAlive()) return;
    go->SetLayer(layer);
    for (engine::Transform* c : go->transform()->children()) SetLayer(c->gameObject(), layer);
}

std::shared_ptr<const engine::Sprite> LoadSprite(std::string_view path) { return engine::Resources::LoadSprite(path); }

std::string ToNumberString(int value) { return engine::Format("{0:N0}", value); }
std::string ToNumberString(long long value) { return engine::Format("{0:N0}", value); }

// Turns the two characters backslash and n, as typed in data text, into one real line break. Other
// backslashes are copied unchanged, including one at the very end, where the length test prevents
// reading past the text.
std::string ToRichTextFormat(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Alpha is dropped: red 255, green 128, blue 0 gives "FF8000". Six digits and the terminator fit
// the buffer.
std::string ColorToHex(const engine::Color& color) {
    engine::Color32 c = color;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

// Reads three pairs of digits and sets alpha to 1; a leading '#' is not skipped. "FF8000" gives
// 1.0, 128/255 (about 0.502) and 0. A pair that is cut short counts as 0, so "FF" is pure red, and
// a character that is no hex digit adds 0 for its place: "1G" reads as 16.
engine::Color HexToColor(std::string_view text) {
    auto byte = [&](size_t at) -> float {
        if (text.size() < at + 2) return 0.0f;
        unsigned v = 0;
        for (size_t i = at; i < at + 2; ++i) {
            char ch = text[i];
            v <<= 4;
            if (ch >= '0' && ch <= '9') v |= static_cast<unsigned>(ch - '0');
            else if (ch >= 'a' && ch <= 'f') v |= static_cast<unsigned>(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F') v |= static_cast<unsigned>(ch - 'A' + 10);
        }
        return static_cast<float>(v) / 255.0f;
    };
    return engine::Color{byte(0), byte(2), byte(4), 1.0f};
}

void VisibleLoadingUI(bool visible) {
    engine::Log::Info("VisibleLoadingUI:{0}", visible);
    SetActive(Find("/AppMain/Canvas/LoadingPanel"), visible);
}

bool IsVisibleLoadingUI() {
    engine::GameObject* go = Find("/AppMain/Canvas/LoadingPanel");
    return go && go->activeSelf();
}

}  // namespace BattleGame::PublicMethod

namespace BattleGame {

engine::GameObject* ResourceLoader::CreateFromPath(std::string_view path) {
    auto tpl = engine::Resources::LoadTemplate(path);
    if (!tpl) {
        engine::Log::Error("CreateFromPath Fail! [{0}]\n{1}", std::string(path), engine::Resources::lastError());
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(*tpl, nullptr);
    if (!go) engine::Log::Error("CreateFromPath Fail! [{0}]\n{1}", std::string(path), "instantiation failed");
    return go;
}

}  // namespace BattleGame
