/*
 * Keeps process-wide settings behind static functions and asks the desktop for the data directory,
 * the browser and the locale. The data path, URL handler, language and platform overrides share
 * one mutex-guarded AppState, while the plain flags and the frame rate are separate atomics. An
 * override wins over what the environment or the default gives, and the environment is read anew
 * when it is needed instead of being cached. The lock is held only to copy or replace a value, so
 * directory creation, the browser launch and URL handlers run outside it.
 */
#include "engine/Application.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include "engine/Log.h"

// POSIX leaves this declaration to the program. LaunchBrowser passes it on so that the launcher
// inherits the game's environment.
extern char** environ;

namespace engine {
namespace {

struct AppState {
    std::mutex mutex;
    std::filesystem::path dataPathOverride;
    std::function<bool(const std::string&)> urlHandler;
    std::optional<SystemLanguage> language;
    std::optional<RuntimePlatform> platform;
};

// Built on the first call, which the language makes thread-safe, so it also works when another
// static initializer gets here early.
AppState& State() {
    static AppState state;
    return state;
}

// These four values do not depend on one another, so atomics are enough and the getters take no
// lock.
std::atomic<bool> quitRequested{false};
std::atomic<int> frameRate{-1};
std::atomic<bool> background{false};
std::atomic<bool> multiTouch{true};

// An unset variable and an empty one look the same to callers, which lets them chain fallbacks
// with empty(). The value is copied because a later change to the environment may invalidate
// getenv's pointer.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::filesystem::path DataPathFromEnvironment() {
    if (std::string dir = Env("BATTLEGAME_DATA_DIR"); !dir.empty()) return dir;
    // Relative XDG paths are invalid by the base-directory rules and are ignored.
    if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/')
        return std::filesystem::path(xdg) / "battlegame";
    // Without $HOME the account's entry in the user database is asked, and only then does the path
    // fall back to /tmp.
    std::string home = Env("HOME");
    if (home.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (home.empty()) {
        Log::Warning("Application: no home directory; keeping data in /tmp/battlegame");
        return "/tmp/battlegame";
    }
    return std::filesystem::path(home) / ".local" / "share" / "battlegame";
}

// Parents get the default permissions and only the leaf gets 0700; a directory that already exists
// keeps the mode it has. Failure is logged, not thrown, so callers still receive the path.
void EnsureDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return;
    // The result is not looked at here: if a parent is still missing, the mkdir below fails and
    // reports it.
    if (!dir.parent_path().empty()) std::filesystem::create_directories(dir.parent_path(), ec);
    // The leaf holds the player's data, so only the player may read it.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        Log::Error("Application: cannot create data directory {0}: {1}", dir.string(), std::strerror(errno));
}

// Spawns xdg-open with the address as its single argument; no shell sees the address.
bool LaunchBrowser(const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The launcher reads from /dev/null, so it cannot take input from the game's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The argv array needs writable char pointers, hence this local array and the copy of the
    // address.
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    // The spawn call returns its error number instead of setting errno. Success means only that
    // the launcher started, not that a page opened.
    const int rc = ::posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Warning("Application.OpenURL: cannot start xdg-open: {0}", std::strerror(rc));
        return false;
    }
    // Reap the launcher in the background so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait; giving up then would leave the child unreaped. The pid
        // is captured by value because LaunchBrowser has usually returned by now.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

// Control bytes become \xHH, so a line feed (0x0A) in a refused address is logged as \x0A and
// cannot split the log line. Bytes from 0x80 up pass unchanged, which keeps UTF-8 readable.
std::string Printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            static const char* hex = "0123456789ABCDEF";
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// The required prefix also means that the address cannot begin with a dash and be taken for an
// option by the launcher.
bool AcceptableURL(std::string_view url) {
    const bool scheme =
        url.starts_with("http://") || url.starts_with("https://") || url.starts_with("mailto:");
    if (!scheme) return false;
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values other than EOF, so the byte goes through unsigned
    // char first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
    // "ll_RR.codeset@modifier", or "ll-Script-RR" style; only language, script and region matter.
    const std::string name = Lower(locale.substr(0, locale.find_first_of(".@")));
    const std::string language = name.substr(0, name.find_first_of("_-"));
    if (language == "zh") {
        // Traditional script, or a region that writes it; every other Chinese is simplified.
        std::size_t start = language.size();
        // Walks the parts after the language. For "zh-hant-hk", start is 2 and end is 7, so the
        // part is "hant" and the answer is traditional. For "zh_cn" no further separator is found,
        // min turns that into the length 5, "cn" does not match and the loop ends.
        while (start < name.size()) {
            const std::size_t end = std::min(name.find_first_of("_-", start + 1), name.size());
            const std::string part = name.substr(start + 1, end - start - 1);
            if (part == "hant" || part == "tw" || part == "hk" || part == "mo")
                return SystemLanguage::ChineseTraditional;
            start = end;
        }
        return SystemLanguage::ChineseSimplified;
    }
    // Only the language part is compared, so "pt_BR" and "pt_PT" both give Portuguese. Indonesian
    // is listed twice because "in" is its older code.
    static const std::pair<const char*, SystemLanguage> table[] = {
        {"ko", SystemLanguage::Korean},     {"en", SystemLanguage::English},
        {"ja", SystemLanguage::Japanese},   {"de", SystemLanguage::German},
        {"fr", SystemLanguage::French},     {"es", SystemLanguage::Spanish},
        {"pt", SystemLanguage::Portuguese}, {"ru", SystemLanguage::Russian},
        {"it", SystemLanguage::Italian},    {"id", SystemLanguage::Indonesian},
        {"in", SystemLanguage::Indonesian}, {"th", SystemLanguage::Thai},
        {"vi", SystemLanguage::Vietnamese}, {"ar", SystemLanguage::Arabic},
        {"tr", SystemLanguage::Turkish},
    };
    for (const auto& [code, value] : table) {
        if (language == code) return value;
    }
    return SystemLanguage::Unknown;
}

}  // namespace

std::filesystem::path Application::PersistentDataPath() {
    std::filesystem::path dir;
    {
        std::lock_guard lock(State().mutex);
        dir = State().dataPathOverride;
    }
    if (dir.empty()) dir = DataPathFromEnvironment();
    // Done on each call, so a directory deleted during the run is made again by the next query.
    EnsureDirectory(dir);
    return dir;
}

void Application::SetPersistentDataPath(std::filesystem::path path) {
    std::lock_guard lock(State().mutex);
    State().dataPathOverride = std::move(path);
}

// Only raises the flag; the caller carries on and nothing is torn down here.
void Application::Quit() {
    quitRequested = true;
}
bool Application::IsQuitRequested() {
    return quitRequested;
}
void Application::ResetQuit() {
    quitRequested = false;
}

bool Application::OpenURL(const std::string& url) {
    // Checked before the handler is chosen, so a replacement handler sees only addresses that
    // passed.
    if (!AcceptableURL(url)) {
        Log::Warning("Application.OpenURL: refused address \"{0}\"", Printable(url));
        return false;
    }
    std::function<bool(const std::string&)> handler;
    {
        std::lock_guard lock(State().mutex);
        // Copied so that the call below runs without the lock. A handler that calls
        // SetOpenURLHandler would otherwise lock the same non-recursive mutex twice.
        handler = State().urlHandler;
    }
    return handler ? handler(url) : LaunchBrowser(url);
}

void Application::SetOpenURLHandler(std::function<bool(const std::string&)> handler) {
    std::lock_guard lock(State().mutex);
    State().urlHandler = std::move(handler);
}

SystemLanguage Application::systemLanguage() {
    {
        std::lock_guard lock(State().mutex);
        if (State().language) return *State().language;
    }
    // $LANGUAGE is a colon-separated preference list; its first entry is the one wanted.
    std::string locale = Env("LANGUAGE");
    // "de:en" becomes "de"; without a colon find gives npos and the whole value stays.
    locale = locale.substr(0, locale.find(':'));
    if (locale.empty()) locale = Env("LC_ALL");
    if (locale.empty()) locale = Env("LANG");
    return LanguageFromLocale(locale);
}

void Application::SetSystemLanguage(std::optional<SystemLanguage> language) {
    std::lock_guard lock(State().mutex);
    State().language = language;
}

RuntimePlatform Application::platform() {
    std::lock_guard lock(State().mutex);
    return State().platform.value_or(RuntimePlatform::Android);
}

void Application::SetPlatform(std::optional<RuntimePlatform> platform) {
    std::lock_guard lock(State().mutex);
    State().platform = platform;
}

int Application::targetFrameRate() {
    return frameRate;
}
void Application::SetTargetFrameRate(int fps) {
    frameRate = fps;
}
bool Application::runInBackground() {
    return background;
}
void Application::SetRunInBackground(bool enabled) {
    background = enabled;
}
bool Application::multiTouchEnabled() {
    return multiTouch;
}
void Application::SetMultiTouchEnabled(bool enabled) {
    multiTouch = enabled;
}

}  // namespace engine
