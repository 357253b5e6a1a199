/*
 * Turns extensionless resource paths into files under one root folder and loads them as text,
 * templates, textures, sprites or audio clips. Each loader but LoadText looks in its cache first;
 * on a miss the file is located, read, checked and then cached. A failure is logged, kept as
 * lastError and not cached, so the next call tries the disk again. Root, caches and last error sit
 * in one State without a lock, so calls must not overlap between threads.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/World.h"

#ifndef BATTLEGAME_RESOURCES_DIR
// This relative fallback resolves against the process's working directory.
#define BATTLEGAME_RESOURCES_DIR "resources"
#endif

namespace engine {

namespace {
// The transparent std::less<> lets find take a string_view without building a std::string.
struct State {
    std::filesystem::path root;
    std::string lastError;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates;
    std::map<std::string, std::shared_ptr<const Texture2D>, std::less<>> textures;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
};
State& S() {
    static State s;
    return s;
}
// A later successful load leaves lastError as it is, so read it just after a failure.
void Fail(std::string text) {
    Log::Error(text);
    S().lastError = std::move(text);
}
// Resource paths are relative and stay inside the resource folder.
bool SafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // With <= a trailing slash is caught too: for "a/" start reaches 2, the size, and the part
    // left is empty.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == ".." || part == "." || part.empty()) return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // The cast keeps UTF-8 bytes from 0x80 up, which a signed char would show as negative, from
    // counting as control characters.
    return std::none_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}
// Little-endian, n at most 4. Bytes 44 AC 00 00 (hex) give 0xAC44 = 44100.
uint32_t ReadLE(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
}  // namespace

// Cache keys leave out the root, so entries from the old folder must go. Assets already handed out
// live on through their shared_ptr. An empty root makes the next root() call choose again.
void Resources::SetRoot(std::filesystem::path root) {
    S().root = std::move(root);
    ClearCache();
}

const std::filesystem::path& Resources::root() {
    auto& s = S();
    if (s.root.empty()) {
        const char* env = std::getenv("BATTLEGAME_RESOURCES");
        s.root = (env && *env) ? std::filesystem::path(env) : std::filesystem::path(BATTLEGAME_RESOURCES_DIR);
    }
    return s.root;
}

const std::string& Resources::lastError() { return S().lastError; }

void Resources::ClearCache() {
    auto& s = S();
    s.templates.clear();
    s.textures.clear();
    s.sprites.clear();
    s.clips.clear();
}

std::optional<std::filesystem::path> Resources::Locate(std::string_view path,
                                                       std::initializer_list<std::string_view> extensions) {
    if (!SafePath(path)) return std::nullopt;
    for (std::string_view ext : extensions) {
        // The extension is appended, not replaced, so "a.b" with ".png" looks for "a.b.png".
        std::filesystem::path p = root() / (std::string(path) + std::string(ext));
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<TextAsset> Resources::LoadText(std::string_view path) {
    auto file = Locate(path, {".txt", ".csv", ".json", ".bytes"});
    if (!file) {
        Fail("Resources: no text asset at \"" + std::string(path) + "\"");
        return std::nullopt;
    }
    std::string error;
    auto text = ReadFile(*file, &error);
    if (!text) {
        Fail("Resources: cannot read \"" + std::string(path) + "\": " + error);
        return std::nullopt;
    }
    return TextAsset{std::string(path), std::move(*text)};
}

std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path) {
    auto& s = S();
    if (auto it = s.templates.find(path); it != s.templates.end()) return it->second;
    auto file = Locate(path, {".prefab"});
    if (!file) {
        Fail("Resources: no template at \"" + std::string(path) + "\"");
        return nullptr;
    }
    std::string error;
    auto text = ReadFile(*file, &error);
    if (!text) {
        Fail("Resources: cannot read \"" + std::string(path) + "\": " + error);
        return nullptr;
    }
    auto data = DataFile::Parse(file->string(), *text, true);
    if (!data) {
        Fail("Resources: template \"" + std::string(path) + "\" is damaged");
        return nullptr;
    }
    auto tpl = std::make_shared<Template>();
    tpl->data = std::move(data);
    s.templates.emplace(std::string(path), tpl);
    return tpl;
}

std::shared_ptr<const Texture2D> Resources::LoadTexture(std::string_view path) {
    auto& s = S();
    if (auto it = s.textures.find(path); it != s.textures.end()) return it->second;
    auto file = Locate(path, {".png"});
    std::optional<std::string> bytes = file ? ReadFile(*file) : std::nullopt;
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the signature, the first chunk's length and type, and the big-endian width at
    // 16 and height at 20.
    if (!bytes || bytes->size() < 24 || !std::equal(kSig, kSig + 8, reinterpret_cast<const uint8_t*>(bytes->data()))) {
        Fail("Resources: no PNG texture at \"" + std::string(path) + "\"");
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>();
    tex->path = std::string(path);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes->data());
    tex->width = static_cast<int>((uint32_t(p[16]) << 24) | (uint32_t(p[17]) << 16) | (uint32_t(p[18]) << 8) | p[19]);
    tex->height = static_cast<int>((uint32_t(p[20]) << 24) | (uint32_t(p[21]) << 16) | (uint32_t(p[22]) << 8) | p[23]);
    tex->encoded.assign(p, p + bytes->size());
    s.textures.emplace(std::string(path), tex);
    return tex;
}

std::shared_ptr<const Sprite> Resources::LoadSprite(std::string_view path) {
    auto& s = S();
    if (auto it = s.sprites.find(path); it != s.sprites.end()) return it->second;
    auto tex = LoadTexture(path);
    // LoadTexture has already logged the failure.
    if (!tex) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    std::string_view name = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    sprite->name = std::string(name);
    sprite->texture = tex;
    s.sprites.emplace(std::string(path), sprite);
    return sprite;
}

std::shared_ptr<const AudioClip> Resources::LoadAudioClip(std::string_view path) {
    auto& s = S();
    if (auto it = s.clips.find(path); it != s.clips.end()) return it->second;
    auto file = Locate(path, {".wav", ".ogg"});
    std::optional<std::string> bytes = file ? ReadFile(*file) : std::nullopt;
    if (!bytes) {
        Fail("Resources: no audio clip at \"" + std::string(path) + "\"");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    std::string_view name = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    clip->name = std::string(name);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes->data());
    size_t n = bytes->size();
    // An .ogg file is kept as it is, with channels, frequency and length left at 0.
    if (file->extension() == ".wav") {
        if (n < 12 || std::string_view(bytes->data(), 4) != "RIFF" || std::string_view(bytes->data() + 8, 4) != "WAVE") {
            Fail("Resources: \"" + std::string(path) + "\" is not a WAV file");
            return nullptr;
        }
        uint32_t byteRate = 0, dataSize = 0;
        // Walks the chunks: a 4-byte id, a 4-byte size, the payload and a pad byte if the size is
        // odd. A size of 5 moves pos by 14.
        for (size_t pos = 12; pos + 8 <= n;) {
            std::string_view id(bytes->data() + pos, 4);
            uint32_t size = ReadLE(p + pos + 4, 4);
            if (id == "fmt " && pos + 8 + 16 <= n) {
                clip->channels = static_cast<int>(ReadLE(p + pos + 10, 2));
                clip->frequency = static_cast<int>(ReadLE(p + pos + 12, 4));
                byteRate = ReadLE(p + pos + 16, 4);
            } else if (id == "data") {
                // The size field may claim more than the file holds, so the count stops at the
                // bytes left.
                dataSize = static_cast<uint32_t>(std::min<size_t>(size, n - pos - 8));
            }
            // 8 + size is 32-bit arithmetic: without this stop a size of 0xFFFFFFF8 would wrap to
            // 0 and pos would never move.
            if (size > n) break;
            pos += 8 + size + (size & 1);
        }
        // Divided after the loop, so the order of the chunks does not matter. 176400 bytes at
        // 88200 per second last 2 seconds.
        if (byteRate > 0) clip->length = static_cast<float>(dataSize) / static_cast<float>(byteRate);
    }
    clip->bytes.assign(p, p + n);
    s.clips.emplace(std::string(path), clip);
    return clip;
}

// Lists one level, without subfolders. The extension needs its dot, as path::extension() returns
// it. A refused or missing folder gives an empty list and leaves lastError alone.
std::vector<std::string> Resources::List(std::string_view folder, std::string_view extension) {
    std::vector<std::string> out;
    if (!folder.empty() && !SafePath(folder)) return out;
    std::error_code ec;
    std::filesystem::path dir = root() / std::string(folder);
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != extension) continue;
        std::string stem = it->path().stem().string();
        out.push_back(folder.empty() ? stem : std::string(folder) + "/" + stem);
    }
    // directory_iterator gives entries in no fixed order.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
