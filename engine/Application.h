#pragma once
// The running application: data directory, quit request, browser, system language, platform and
// a few player settings.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class SystemLanguage {
    Korean,
    English,
    Japanese,
    ChineseSimplified,
    ChineseTraditional,
    German,
    French,
    Spanish,
    Portuguese,
    Russian,
    Italian,
    Indonesian,
    Thai,
    Vietnamese,
    Arabic,
    Turkish,
    Unknown,
};

enum class RuntimePlatform {
    Android,
    IPhonePlayer,
    WindowsEditor,
    WindowsPlayer,
    LinuxEditor,
    LinuxPlayer,
    OSXEditor,
    OSXPlayer,
};

class Application {
public:
    // Where files that outlive the run go: $BATTLEGAME_DATA_DIR, else $XDG_DATA_HOME/battlegame,
    // else $HOME/.local/share/battlegame. Created (mode 0700) when missing.
    static std::filesystem::path PersistentDataPath();
    // Replaces the directory (tests); an empty path goes back to the environment's.
    static void SetPersistentDataPath(std::filesystem::path path);

    // The frame loop ends once a quit has been requested.
    static void Quit();
    static bool IsQuitRequested();
    static void ResetQuit();

    // Opens an http, https or mailto address in the system browser. Any other address, or one with
    // control characters, is refused with a warning.
    static bool OpenURL(const std::string& url);
    // Replaces the browser launcher (tests, headless runs); an empty function restores it.
    static void SetOpenURLHandler(std::function<bool(const std::string&)> handler);

    // From $LANGUAGE, $LC_ALL or $LANG, the first one set.
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(std::optional<SystemLanguage> language);  // nullopt: from the environment

    // This build stands in for the phone build, so it reports Android.
    static RuntimePlatform platform();
    static void SetPlatform(std::optional<RuntimePlatform> platform);  // nullopt: Android again
    static bool isEditor() { return false; }

    // -1: not set, the platform's default rate.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool runInBackground();
    static void SetRunInBackground(bool enabled);
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    static std::string version() { return "1.0.0"; }
};

}  // namespace engine
