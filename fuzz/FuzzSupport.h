#pragma once
// Shared set-up of the fuzz targets: one private data directory per process, a fixed save key so
// no key file is made, and a quiet log (the readers log every bad input; printing it would slow
// the run down a hundredfold).
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/Application.h"
#include "engine/Log.h"

namespace fuzzing {

inline constexpr std::string_view kSaveKey = "0123456789abcdef0123456789abcdef";

inline const std::filesystem::path& DataDir() {
    static const std::filesystem::path dir = [] {
        // In memory where there is such a place: the writers sync every file they replace.
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                ? std::filesystem::path("/dev/shm")
                : std::filesystem::temp_directory_path();
        std::string pattern = (base / "battlegame-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ::abort();
        return std::filesystem::path(pattern);
    }();
    return dir;
}

// Called once from LLVMFuzzerInitialize of every target.
inline void Setup() {
    ::setenv("BATTLEGAME_SAVE_KEY", std::string(kSaveKey).c_str(), 1);
    if (!::getenv("FUZZ_VERBOSE")) engine::Log::SetStderr(false);
    engine::Application::SetPersistentDataPath(DataDir());
    // Removed at exit so a long run leaves nothing behind.
    ::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(DataDir(), ec);
    });
}

// Empties the data directory: each input starts from the same files.
inline void ClearDataDir() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(DataDir(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

// A plain write: the atomic writer's syncs would cost more than the reader under test.
inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ::abort();
}

inline void WriteDataFile(std::string_view name, std::string_view bytes) { WriteFile(DataDir() / name, bytes); }

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzzing
