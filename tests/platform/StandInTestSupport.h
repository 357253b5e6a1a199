#pragma once
// Small helpers of the stand-in tests: a temporary data directory and waiting for another thread.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/Application.h"
#include "engine/FileUtil.h"

namespace standin {

// A fresh directory, made the data directory while it lives.
class TempDataDir {
public:
    TempDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "standin-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        engine::Application::SetPersistentDataPath(path_);
    }
    ~TempDataDir() {
        engine::Application::SetPersistentDataPath({});
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path Write(const std::string& name, const std::string& contents) const {
        engine::WriteFileAtomic(path_ / name, contents);
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

// Polls `done` until it holds or a generous bound passes.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace standin
