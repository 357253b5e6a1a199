#include "engine/gui/Gui.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace engine::gui {

namespace {
struct Window {
    int id;
    std::function<void()> draw;
};
struct State {
    std::vector<Window> windows;
    int nextId = 1;
    bool inFrame = false;
    int beginDepth = 0;
};
State& S() {
    static State s;
    return s;
}
std::string Z(std::string_view s) {
    return std::string(s);
}

void RunWindows() {
    auto& s = S();
    auto list = s.windows;
    for (auto& w : list) {
        s.beginDepth = 0;
        if (w.draw) w.draw();
        // A window that forgot its End would break every later one.
        while (s.beginDepth > 0) {
            ImGui::End();
            --s.beginDepth;
        }
    }
}
}  // namespace

int AddWindow(std::function<void()> draw) {
    auto& s = S();
    int id = s.nextId++;
    s.windows.push_back({id, std::move(draw)});
    return id;
}

void RemoveWindow(int id) {
    auto& w = S().windows;
    w.erase(std::remove_if(w.begin(), w.end(), [id](const Window& x) { return x.id == id; }), w.end());
}

bool inFrame() {
    return S().inFrame;
}

namespace detail {
void EnsureContext() {
    if (ImGui::GetCurrentContext()) return;
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no layout file next to the program
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
}
void BeginPass() {
    ImGui::NewFrame();
    S().inFrame = true;
    RunWindows();
}
void EndPass() {
    S().inFrame = false;
    ImGui::Render();
}
void DestroyContext() {
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
}
}  // namespace detail

void RunFrame(float dt, int width, int height) {
    detail::EnsureContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height)));
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    detail::BeginPass();
    detail::EndPass();
}

bool Begin(std::string_view title, bool* open) {
    if (!inFrame()) return false;
    ++S().beginDepth;
    return ImGui::Begin(Z(title).c_str(), open);
}
void End() {
    if (!inFrame() || S().beginDepth == 0) return;
    --S().beginDepth;
    ImGui::End();
}
void SetNextWindowPos(const Vector2& p) {
    if (inFrame()) ImGui::SetNextWindowPos(ImVec2(p.x, p.y), ImGuiCond_FirstUseEver);
}
void SetNextWindowSize(const Vector2& s) {
    if (inFrame()) ImGui::SetNextWindowSize(ImVec2(s.x, s.y), ImGuiCond_FirstUseEver);
}
void Text(std::string_view t) {
    if (inFrame()) ImGui::TextUnformatted(t.data(), t.data() + t.size());
}
void TextColored(const Color& c, std::string_view t) {
    if (!inFrame()) return;
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(c.r, c.g, c.b, c.a));
    ImGui::TextUnformatted(t.data(), t.data() + t.size());
    ImGui::PopStyleColor();
}
bool Button(std::string_view l) {
    return inFrame() && ImGui::Button(Z(l).c_str());
}
bool Checkbox(std::string_view l, bool* v) {
    return inFrame() && v && ImGui::Checkbox(Z(l).c_str(), v);
}
bool SliderFloat(std::string_view l, float* v, float lo, float hi) {
    return inFrame() && v && ImGui::SliderFloat(Z(l).c_str(), v, lo, hi);
}
bool SliderInt(std::string_view l, int* v, int lo, int hi) {
    return inFrame() && v && ImGui::SliderInt(Z(l).c_str(), v, lo, hi);
}
bool InputText(std::string_view l, std::string* v) {
    if (!inFrame() || !v) return false;
    char buf[512];
    size_t n = std::min(v->size(), sizeof(buf) - 1);
    std::copy_n(v->data(), n, buf);
    buf[n] = 0;
    if (!ImGui::InputText(Z(l).c_str(), buf, sizeof(buf))) return false;
    *v = buf;
    return true;
}
bool CollapsingHeader(std::string_view l) {
    return inFrame() && ImGui::CollapsingHeader(Z(l).c_str());
}
bool Selectable(std::string_view l, bool selected) {
    return inFrame() && ImGui::Selectable(Z(l).c_str(), selected);
}
void SameLine() {
    if (inFrame()) ImGui::SameLine();
}
void Separator() {
    if (inFrame()) ImGui::Separator();
}
bool WantsMouse() {
    return ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureMouse;
}
bool WantsKeyboard() {
    return ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureKeyboard;
}

}  // namespace engine::gui
