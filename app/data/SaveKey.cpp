/*
 * Supplies the 32-byte save key from the environment, the build setting or a key file in the data
 * directory. The file is touched only when the first two give nothing; then each SaveKey() call
 * reads it again, and creates it if it is missing or damaged. Creating a key also records the
 * files already present, since they were written before it existed, and TakeFileOlderThanKey()
 * gives out each record once. That set is the state shared between calls, guarded by olderMutex.
 */
#include "app/data/SaveKey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/Application.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace BattleGame {

namespace {

namespace fs = std::filesystem;

#ifdef BATTLEGAME_SAVE_KEY
constexpr std::string_view kBuildKey = BATTLEGAME_SAVE_KEY;
static_assert(kBuildKey.size() == kSaveKeyLength, "BATTLEGAME_SAVE_KEY must be 32 characters");
#else
// An empty view stands for "no build key"; the functions below test for it with empty().
constexpr std::string_view kBuildKey;
#endif

constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

// The files that were in the data directory when this start created the installation key.
std::mutex olderMutex;
// Looked up by exact path, so a caller must spell a file as the directory listing did: the data
// directory joined with the file name.
std::set<fs::path> olderThanKey;

// Lists regular files directly in `dir`, without going into subdirectories. A directory that
// cannot be opened gives an empty set.
std::set<fs::path> FilesIn(const fs::path& dir, const fs::path& keyFile) {
    std::set<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path() != keyFile && it->is_regular_file(ec)) files.insert(it->path());
    }
    return files;
}

// The environment's key when it is a usable one.
const char* EnvironmentKey() {
    const char* env = std::getenv("BATTLEGAME_SAVE_KEY");
    // Unset and wrong length both give null, so callers fall through to the next source.
    return env && std::strlen(env) == kSaveKeyLength ? env : nullptr;
}

std::string RandomDigits() {
    std::string digits;
    std::array<std::uint8_t, 64> bytes{};
    // One round of 64 bytes nearly always suffices; the loop covers a round with too many rejected
    // bytes. If the random source fails, the empty result tells the caller, as a finished key has
    // 32 digits.
    while (digits.size() < kSaveKeyLength) {
        if (!engine::Random::FillCryptoRandom(bytes)) return {};
        for (std::uint8_t b : bytes) {
            // 250 is a multiple of 10: rejecting the rest keeps every digit equally likely.
            if (b < 250 && digits.size() < kSaveKeyLength) digits += static_cast<char>('0' + b % 10);
        }
    }
    return digits;
}

// Missing and Damaged lead to a new key. Unreadable must not: a good key may still be in the file,
// and saves written under it would not open with another.
enum class KeyFile { Missing, Good, Damaged, Unreadable };

KeyFile ReadKeyFile(const fs::path& path, std::string& key) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        if (!ec) return KeyFile::Missing;
        engine::Log::Error("SaveKey: cannot look for {0}: {1}", path.string(), ec.message());
        return KeyFile::Unreadable;
    }
    // Far longer than a key: damaged, and not worth reading whole.
    if (const auto size = fs::file_size(path, ec); !ec && size > 4 * kSaveKeyLength) return KeyFile::Damaged;
    std::string error;
    auto text = engine::ReadFile(path, &error);
    if (!text) {
        engine::Log::Error("SaveKey: cannot read {0}: {1}", path.string(), error);
        return KeyFile::Unreadable;
    }
    // Tolerate a line end added by an editor.
    while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
    // Length is the only test of the content, so a key put there by hand need not be digits.
    if (text->size() != kSaveKeyLength) return KeyFile::Damaged;
    const fs::perms perms = fs::status(path, ec).permissions();
    if (!ec && (perms & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none) {
        engine::Log::Warning("SaveKey: {0} was readable by others; now readable only by its owner", path.string());
        fs::permissions(path, kOwnerOnly, ec);
    }
    key = std::move(*text);
    return KeyFile::Good;
}

// write() may take fewer bytes than asked, so each round goes on from `done`; a call interrupted
// by a signal is repeated.
bool WriteAll(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Written beside the final name and linked into place, so the key file appears whole or not at
// all and a key made meanwhile by another process is never replaced.
std::optional<std::string> CreateKeyFile(const fs::path& path) {
    std::string key = RandomDigits();
    if (key.empty()) {
        engine::Log::Error("SaveKey: no cryptographic random source; no save key created");
        return std::nullopt;
    }
    // The process id keeps two processes from sharing a temporary file, and staying in the same
    // directory keeps it on the same file system, which link() requires. A leftover of that name
    // is removed first, or O_EXCL would refuse to open it.
    const fs::path temp = path.string() + ".tmp-" + std::to_string(::getpid());
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        engine::Log::Error("SaveKey: cannot create {0}: {1}", temp.string(), std::strerror(errno));
        return std::nullopt;
    }
    // fchmod sets the exact mode whatever the umask did, and fsync puts the bytes on disk before
    // the final name can point at them.
    const bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, key) && ::fsync(fd) == 0;
    const int writeErr = errno;
    // close() stands first so that the descriptor is closed after a failed write too.
    if (::close(fd) != 0 || !written) {
        engine::Log::Error("SaveKey: cannot write {0}: {1}", temp.string(), std::strerror(writeErr));
        ::unlink(temp.c_str());
        return std::nullopt;
    }
    const bool linked = ::link(temp.c_str(), path.c_str()) == 0;
    // Saved at once, because the unlink below can overwrite errno.
    const int linkErr = errno;
    ::unlink(temp.c_str());
    if (!linked) {
        std::string existing;
        // Another process linked its key first; using that one keeps both processes on the same
        // key.
        if (linkErr == EEXIST && ReadKeyFile(path, existing) == KeyFile::Good) return existing;
        engine::Log::Error("SaveKey: cannot create {0}: {1}", path.string(), std::strerror(linkErr));
        return std::nullopt;
    }
    engine::Log::Info("SaveKey: created this installation's save key in {0}", path.string());
    return key;
}

std::optional<std::string> InstallationKey() {
    const fs::path dir = engine::Application::PersistentDataPath();
    const fs::path path = dir / kSaveKeyFileName;
    std::string key;
    switch (ReadKeyFile(path, key)) {
    case KeyFile::Good:
        return key;
    case KeyFile::Unreadable:
        return std::nullopt;
    case KeyFile::Damaged: {
        std::string error;
        // The damaged file has to leave its name before a new key is made, because link() fails
        // when the target exists.
        auto aside = engine::KeepAside(path, "corrupt", &error);
        if (!aside) {
            engine::Log::Error("SaveKey: {0} is damaged and cannot be moved aside: {1}", path.string(),
                               error);
            return std::nullopt;
        }
        engine::Log::Error("SaveKey: {0} is damaged; kept as {1}, a new key is created",
                           path.string(), aside->filename().string());
        break;
    }
    case KeyFile::Missing:
        break;
    }
    // Listed before the key is created, so neither the temporary key file nor anything written
    // under the new key is counted as older.
    std::set<fs::path> older = FilesIn(dir, path);
    auto created = CreateKeyFile(path);
    if (created) {
        std::lock_guard lock(olderMutex);
        olderThanKey = std::move(older);
    }
    return created;
}

}  // namespace

bool HasBuildSaveKey() {
    return !kBuildKey.empty();
}

std::optional<std::string> SaveKey() {
    if (const char* env = EnvironmentKey()) return std::string(env);
    // Reached only when the variable gave no key, so a non-empty value here has the wrong length.
    // An unset or empty one passes without a warning.
    if (const char* env = std::getenv("BATTLEGAME_SAVE_KEY"); env && *env)
        engine::Log::Warning("SaveKey: BATTLEGAME_SAVE_KEY is not {0} characters long; ignored", kSaveKeyLength);
    if (!kBuildKey.empty()) return std::string(kBuildKey);
    return InstallationKey();
}

// Follows the order of SaveKey() but reads no file, so it can name the key file before that
// exists.
std::string SaveKeySource() {
    if (EnvironmentKey()) return "the key in BATTLEGAME_SAVE_KEY";
    if (!kBuildKey.empty()) return "this build's key";
    return "the key in " + std::string(kSaveKeyFileName);
}

// Looking up and removing happen under one lock, so two callers cannot both get true for the same
// path.
bool TakeFileOlderThanKey(const fs::path& file) {
    std::lock_guard lock(olderMutex);
    return olderThanKey.erase(file) > 0;
}

}  // namespace BattleGame
