/*
 * Wraps Dear ImGui in an immediate-mode window API that closes by itself whatever a draw function
 * leaves open. Draw functions registered with AddWindow run once per pass: BeginPass maps the
 * display onto the virtual resolution, starts an ImGui frame and calls them, and EndPass renders
 * the result. RunFrame does a whole pass without a real window, using the mouse and text fed
 * beforehand. One shared State holds the windows, fonts, scroll positions and a stack of open
 * scopes that mirrors the Begin and Push calls made to ImGui. EnsureContext has to run before a
 * pass, and widget calls made outside one do nothing and return false.
 */
#include "engine/gui/Gui.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine::gui {

namespace {

constexpr const char* kFontName = "NotoSans";
constexpr std::array<int, 3> kFontSizes = {20, 25, 30};

// What a Begin/Push opened, so a missing End/Pop is closed before the window around it ends (the
// GUI underneath refuses a window that ends with its stacks unbalanced).
enum class ScopeKind { Window, Host, Area, Disabled, Font, Id };
struct Scope {
    Scope(ScopeKind k) : kind(k) {}
    ScopeKind kind;
    bool disabled = false;           // Disabled: whether it disables
    unsigned areaKey = 0;            // Area: which scroll area
    Vector2* scroll = nullptr;       // Area: the caller's position
    std::optional<Vector2> request;  // Area: a position asked for in this pass
};
// Containers are ImGui windows or child windows. ClosePush stops its search at one, so a Pop
// inside a container cannot undo a push made around it.
bool IsContainer(ScopeKind k) {
    return k == ScopeKind::Window || k == ScopeKind::Host || k == ScopeKind::Area;
}

struct Window {
    int id;
    std::function<void()> draw;
};
struct AreaState {
    Vector2 returned;  // the position handed back last pass
};
struct State {
    std::vector<Window> windows;
    int nextId = 1;
    // Set after NewFrame and cleared before Render; the widget functions test it because ImGui
    // accepts widgets only between those two calls.
    bool inFrame = false;
    std::vector<Scope> scopes;
    Vector2 virtualSize;  // (0, 0): off
    std::vector<std::pair<int, ImFont*>> fonts;  // size, font; empty when the font file is missing
    // Keyed by ImGui id. Entries outlive the pass so that BeginScrollArea can compare positions
    // with the pass before.
    std::map<unsigned, AreaState> areas;
    // Headless input for the next RunFrame.
    std::optional<Vector2> mouse;
    bool mouseDown = false;
    std::string typed;
};
State& S() {
    static State s;
    return s;
}
// ImGui labels must be zero-terminated, which a string_view does not promise, hence the copy.
std::string Z(std::string_view s) {
    return std::string(s);
}

// One disabling scope anywhere on the stack is enough: a BeginDisabled(false) nested in a
// BeginDisabled(true) does not enable its controls again, which matches ImGui's own rule.
bool Disabled() {
    for (const Scope& sc : S().scopes)
        if (sc.kind == ScopeKind::Disabled && sc.disabled) return true;
    return false;
}

// Pops the innermost scope and makes the matching ImGui call. The stack must not be empty; callers
// check that first.
void CloseTop() {
    auto& scopes = S().scopes;
    Scope sc = scopes.back();
    scopes.pop_back();
    switch (sc.kind) {
        case ScopeKind::Window:
        case ScopeKind::Host:
            ImGui::End();
            break;
        case ScopeKind::Area: {
            // The scroll getters read the current window, so they have to run before EndChild
            // makes the parent current again.
            Vector2 out{ImGui::GetScrollX(), ImGui::GetScrollY()};
            // A position asked for this pass is applied when the area next begins; until then the
            // caller keeps what it asked for.
            if (sc.request) out = *sc.request;
            // Remembered so that the next BeginScrollArea can tell a position the caller changed
            // from one it merely hands back.
            S().areas[sc.areaKey].returned = out;
            if (sc.scroll) *sc.scroll = out;
            ImGui::EndChild();
            break;
        }
        case ScopeKind::Disabled:
            ImGui::EndDisabled();
            break;
        case ScopeKind::Font:
            ImGui::PopFont();
            break;
        case ScopeKind::Id:
            ImGui::PopID();
            break;
    }
}

// Closes the innermost open scope of `kind` and whatever was left open inside it.
void CloseContainer(ScopeKind kind) {
    auto& scopes = S().scopes;
    auto it = std::find_if(scopes.rbegin(), scopes.rend(), [kind](const Scope& s) { return s.kind == kind; });
    // An End without its Begin finds no scope and is ignored, instead of unbalancing ImGui's
    // stack.
    if (it == scopes.rend()) return;
    // Turns the reverse iterator into a forward index. With Window, Area, Font open and Area to
    // close, rend - it is 2 and the index 1, so Font and then Area are closed while Window stays.
    size_t index = static_cast<size_t>(scopes.rend() - it) - 1;
    while (scopes.size() > index) CloseTop();
}

// Pops the latest push of `kind` made inside the innermost container; anything else is a stray Pop.
void ClosePush(ScopeKind kind) {
    auto& scopes = S().scopes;
    for (size_t i = scopes.size(); i-- > 0;) {
        if (IsContainer(scopes[i].kind)) return;
        if (scopes[i].kind != kind) continue;
        // Pushes of other kinds above it stay: move the one to close to the top first.
        Scope sc = scopes[i];
        // ImGui keeps separate stacks for fonts, ids and disabling, so closing out of order across
        // kinds is fine. With Window, Id, Font open, PopId reorders them to Window, Font, Id and
        // closes the Id; the font stays pushed.
        scopes.erase(scopes.begin() + static_cast<std::ptrdiff_t>(i));
        scopes.push_back(sc);
        CloseTop();
        return;
    }
}

void RunWindows() {
    auto& s = S();
    // Iterates over a copy because a draw function may add or remove windows. One added during the
    // pass first draws in the next, and one removed during it may still draw this time.
    auto list = s.windows;
    for (auto& w : list) {
        if (w.draw) w.draw();
        // A window that forgot its End would break every later one.
        while (!s.scopes.empty()) CloseTop();
    }
}

void LoadFonts(ImGuiIO& io) {
    auto& s = S();
    s.fonts.clear();
    // Has to be added first: ImGui takes the first font of the atlas as its default, and
    // PushFontSize falls back to Fonts[0].
    io.Fonts->AddFontDefault();  // the developer windows keep the built-in font
    std::string file;
    int face = 0;
    auto list = Resources::LoadText("fonts");
    if (list) {
        // With exceptions turned off, malformed text gives a discarded value that is not an
        // object, so it ends in the warning below like a missing list.
        nlohmann::json doc = nlohmann::json::parse(list->text, nullptr, false);
        if (doc.is_object() && doc.contains("fonts") && doc["fonts"].is_array()) {
            for (const auto& entry : doc["fonts"]) {
                if (!entry.is_object() || entry.value("name", std::string()) != kFontName) continue;
                if (entry.contains("face") && entry["face"].is_number_integer()) face = entry["face"].get<int>();
                if (entry.contains("files") && entry["files"].is_array())
                    for (const auto& f : entry["files"]) {
                        std::error_code ec;
                        // The error_code overload reports an unreadable path as false instead of
                        // throwing, so the search goes on to the next file. The first regular file
                        // wins.
                        if (f.is_string() && std::filesystem::is_regular_file(f.get<std::string>(), ec)) {
                            file = f.get<std::string>();
                            break;
                        }
                    }
                // Only the first entry with the right name counts, even when none of its files
                // exists.
                break;
            }
        }
    }
    if (file.empty()) {
        Log::Warning("Gui: font \"{0}\" not found in the font list \"fonts\"; using the built-in font",
                     std::string(kFontName));
        return;
    }
    // Inclusive first and last pairs, ended by 0. ImGui keeps the pointer and reads it when the
    // atlas is built, after this function has returned, so the array must be static.
    static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F, 0x20A0, 0x20CF, 0};
    for (int px : kFontSizes) {
        ImFontConfig config;
        config.FontNo = face;
        ImFont* font = io.Fonts->AddFontFromFileTTF(file.c_str(), static_cast<float>(px), &config, kRanges);
        if (!font) {
            Log::Warning("Gui: font file {0} could not be loaded; using the built-in font", file);
            // All sizes or none: emptying the table makes PushFontSize use the built-in font
            // throughout, instead of mixing two typefaces.
            s.fonts.clear();
            return;
        }
        s.fonts.push_back({px, font});
    }
}

// Maps the pass onto the virtual screen: the framebuffer keeps its real pixels.
void ApplyVirtualResolution() {
    // Expects the real display size and mouse position in io at the start of each pass, as
    // RunFrame sets them, and must run before NewFrame, which reads them.
    const Vector2 v = S().virtualSize;
    if (v.x <= 0 || v.y <= 0) return;
    ImGuiIO& io = ImGui::GetIO();
    const ImVec2 real = io.DisplaySize;
    // A display without area would divide by zero in the mouse mapping below.
    if (real.x <= 0 || real.y <= 0) return;
    // The framebuffer size is taken before DisplaySize is overwritten. A 1920×1080 display at
    // scale 1 with a virtual 1280×720 gets scale 1.5, and a mouse at (960, 540) becomes (640,
    // 360).
    const ImVec2 fb(real.x * io.DisplayFramebufferScale.x, real.y * io.DisplayFramebufferScale.y);
    io.DisplaySize = ImVec2(v.x, v.y);
    io.DisplayFramebufferScale = ImVec2(fb.x / v.x, fb.y / v.y);
    // A missing mouse is marked by a huge negative position, which must not be scaled.
    if (ImGui::IsMousePosValid(&io.MousePos))
        io.MousePos = ImVec2(io.MousePos.x * v.x / real.x, io.MousePos.y * v.y / real.y);
}
}  // namespace

int AddWindow(std::function<void()> draw) {
    auto& s = S();
    // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
    // window.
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
    LoadFonts(io);
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    // Called for its side effect: it builds the font atlas, which NewFrame requires even when no
    // renderer asks for the texture.
    io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
}
void BeginPass() {
    ApplyVirtualResolution();
    ImGui::NewFrame();
    S().inFrame = true;
    RunWindows();
}
void EndPass() {
    S().inFrame = false;
    ImGui::Render();
}
// The fonts belong to the context's atlas, so their pointers must go with it. Registered windows
// and the virtual resolution stay and serve the next context.
void DestroyContext() {
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    auto& s = S();
    s.fonts.clear();
    s.areas.clear();
    s.mouse.reset();
    s.mouseDown = false;
    s.typed.clear();
}
// The fed mouse state holds for every later RunFrame until it is fed again or the context is
// destroyed, whereas fed text is used up by one frame.
void FeedMouse(const Vector2& position, bool down) {
    S().mouse = position;
    S().mouseDown = down;
}
void FeedText(std::string_view text) {
    S().typed.append(text);
}
float FontSize() {
    return inFrame() ? ImGui::GetFontSize() : 0.0f;
}
}  // namespace detail

void RunFrame(float dt, int width, int height) {
    detail::EnsureContext();
    auto& s = S();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height)));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui insists on a positive time step, so zero or less counts as a sixtieth of a second.
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    // -FLT_MAX is ImGui's mark for having no mouse, so nothing is hovered until a position is fed.
    io.MousePos = s.mouse ? ImVec2(s.mouse->x, s.mouse->y) : ImVec2(-FLT_MAX, -FLT_MAX);
    io.MouseDown[0] = s.mouseDown;
    if (!s.typed.empty()) {
        io.AddInputCharactersUTF8(s.typed.c_str());
        s.typed.clear();
    }
    detail::BeginPass();
    detail::EndPass();
}

void SetVirtualResolution(float width, float height) {
    // Either side at zero or below switches the mapping off. The change takes effect at the next
    // BeginPass.
    S().virtualSize = (width > 0 && height > 0) ? Vector2{width, height} : Vector2{};
}

bool Begin(std::string_view title, bool* open) {
    if (!inFrame()) return false;
    // Pushed whatever Begin returns, since ImGui wants its End even for a collapsed window.
    S().scopes.push_back({ScopeKind::Window});
    return ImGui::Begin(Z(title).c_str(), open);
}
void End() {
    if (inFrame()) CloseContainer(ScopeKind::Window);
}
bool BeginHostWindow(std::string_view id) {
    if (!inFrame()) return false;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->Pos, ImGuiCond_Always);
    ImGui::SetNextWindowSize(vp->Size, ImGuiCond_Always);
    // Begin picks these styles up for the host itself; popping them right after it keeps them away
    // from windows opened later.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    S().scopes.push_back({ScopeKind::Host});
    // Kept behind the small windows opened over it.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    const bool shown = ImGui::Begin(Z(id).c_str(), nullptr, flags);
    ImGui::PopStyleVar(2);
    return shown;
}
void EndHostWindow() {
    if (inFrame()) CloseContainer(ScopeKind::Host);
}
void SetCursorTopLeft() {
    if (inFrame()) ImGui::SetCursorPos(ImVec2(0, 0));
}
void BeginScrollArea(std::string_view id, const Vector2& size, Vector2* scroll) {
    if (!inFrame()) return;
    const std::string name = Z(id);
    // The id depends on the current window and id stack, so it is taken before BeginChild changes
    // the window. The same name under another PushId is a separate area.
    const unsigned key = ImGui::GetID(name.c_str());
    auto& s = S();
    Scope sc{ScopeKind::Area};
    sc.areaKey = key;
    // Written through when the area closes, so the pointer must stay valid until then.
    sc.scroll = scroll;
    auto known = s.areas.find(key);
    // Only a first pass or a position the caller changed makes a request. If the last pass
    // returned (0, 120) and the caller still holds it, the user scrolls freely; if the caller now
    // holds (0, 0), the area is sent to the top.
    if (scroll && (known == s.areas.end() || known->second.returned.x != scroll->x ||
                   known->second.returned.y != scroll->y))
        sc.request = *scroll;
    s.scopes.push_back(sc);
    ImGui::BeginChild(name.c_str(), ImVec2(size.x, size.y), false,
                      ImGuiWindowFlags_AlwaysVerticalScrollbar | ImGuiWindowFlags_HorizontalScrollbar);
    if (sc.request) {
        ImGui::SetScrollX(sc.request->x);
        ImGui::SetScrollY(sc.request->y);
    }
}
void EndScrollArea() {
    if (inFrame()) CloseContainer(ScopeKind::Area);
}
void PushId(std::string_view id) {
    if (!inFrame()) return;
    S().scopes.push_back({ScopeKind::Id});
    ImGui::PushID(id.data(), id.data() + id.size());
}
void PopId() {
    if (inFrame()) ClosePush(ScopeKind::Id);
}
void BeginDisabled(bool disabled) {
    if (!inFrame()) return;
    Scope sc{ScopeKind::Disabled};
    // A scope is pushed for false too, so each EndDisabled has a partner and does not close an
    // outer one.
    sc.disabled = disabled;
    S().scopes.push_back(sc);
    ImGui::BeginDisabled(disabled);
}
void EndDisabled() {
    if (inFrame()) ClosePush(ScopeKind::Disabled);
}
void PushFontSize(int pixels) {
    if (!inFrame()) return;
    auto& fonts = S().fonts;
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];  // the built-in font when the file is missing
    int best = -1;
    // The nearest loaded size wins: 22 gives 20, 23 gives 25 and 40 gives 30.
    for (auto& [px, f] : fonts)
        if (best < 0 || std::abs(px - pixels) < std::abs(best - pixels)) best = px, font = f;
    S().scopes.push_back({ScopeKind::Font});
    ImGui::PushFont(font);
}
void PopFontSize() {
    if (inFrame()) ClosePush(ScopeKind::Font);
}

void SetNextWindowPos(const Vector2& p) {
    // FirstUseEver makes this a starting position only; once the window has been shown, the user's
    // own move is kept.
    if (inFrame()) ImGui::SetNextWindowPos(ImVec2(p.x, p.y), ImGuiCond_FirstUseEver);
}
void SetNextWindowSize(const Vector2& s) {
    if (inFrame()) ImGui::SetNextWindowSize(ImVec2(s.x, s.y), ImGuiCond_FirstUseEver);
}
void Text(std::string_view t) {
    // Unformatted output takes a percent sign literally and needs no zero terminator, so the view
    // is passed without a copy.
    if (inFrame()) ImGui::TextUnformatted(t.data(), t.data() + t.size());
}
void Label(std::string_view t) {
    if (!inFrame()) return;
    // A wrap position of 0 wraps at the right edge of the window's content.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(t.data(), t.data() + t.size());
    ImGui::PopTextWrapPos();
}
void TextColored(const Color& c, std::string_view t) {
    if (!inFrame()) return;
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(c.r, c.g, c.b, c.a));
    ImGui::TextUnformatted(t.data(), t.data() + t.size());
    ImGui::PopStyleColor();
}
// A disabled control may still be drawn; it never reports a press.
bool Button(std::string_view l) {
    return inFrame() && ImGui::Button(Z(l).c_str()) && !Disabled();
}
bool ButtonSized(std::string_view l, const Vector2& size) {
    return inFrame() && ImGui::Button(Z(l).c_str(), ImVec2(size.x, size.y)) && !Disabled();
}
bool Checkbox(std::string_view l, bool* v) {
    // Without a target the control is not drawn at all. The result is true only in the pass that
    // changes the value.
    return inFrame() && v && ImGui::Checkbox(Z(l).c_str(), v);
}
bool SliderFloat(std::string_view l, float* v, float lo, float hi) {
    // The limits bind dragging only: ImGui lets the user Ctrl+click and type a value outside them,
    // so a caller that depends on the range has to clamp.
    return inFrame() && v && ImGui::SliderFloat(Z(l).c_str(), v, lo, hi);
}
bool SliderInt(std::string_view l, int* v, int lo, int hi) {
    return inFrame() && v && ImGui::SliderInt(Z(l).c_str(), v, lo, hi);
}
bool InputText(std::string_view l, std::string* v) {
    // The imgui_stdlib overload resizes the string as the user types, so no fixed buffer limits
    // the length.
    return inFrame() && v && ImGui::InputText(Z(l).c_str(), v);
}
bool TextArea(std::string_view id, std::string* text, const Vector2& size) {
    // ImGui hides what follows "##" but still derives the id from it, so the area shows no label.
    return inFrame() && text &&
           ImGui::InputTextMultiline(("##" + Z(id)).c_str(), text, ImVec2(size.x, size.y));
}
bool CollapsingHeader(std::string_view l) {
    return inFrame() && ImGui::CollapsingHeader(Z(l).c_str());
}
bool Selectable(std::string_view l, bool selected) {
    return inFrame() && ImGui::Selectable(Z(l).c_str(), selected) && !Disabled();
}
void SameLine() {
    if (inFrame()) ImGui::SameLine();
}
void Separator() {
    if (inFrame()) ImGui::Separator();
}
bool WantsMouse() {
    // May be asked outside a pass, even before a context exists, where GetIO would fail. The
    // answer dates from the latest NewFrame.
    return ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureMouse;
}
bool WantsKeyboard() {
    return ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureKeyboard;
}

}  // namespace engine::gui
