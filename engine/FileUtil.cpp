/*
 * Reads whole files within a size limit, replaces files so that readers find either the old or the
 * new contents, and moves files aside under a free numbered name. A replacement is written to a
 * temporary file in the target's directory, synced and renamed over the target; then the directory
 * is synced and leftovers of dead processes are removed. Functions that take an error string fill
 * it on failure, and it may be null. A test hook, guarded by a mutex, can stop a write at two
 * named stages as if the process had died there.
 */
#include "engine/FileUtil.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

std::mutex faultMutex;
std::function<bool(std::string_view)> writeFault;
// Tells apart the temporary files of one process, as the pid does between processes.
std::atomic<unsigned> tempCounter{0};

// The hook is copied and called without the lock, so it may itself call SetWriteFaultForTests.
// With no hook set, the answer is false.
bool FaultAt(std::string_view stage) {
    std::function<bool(std::string_view)> fault;
    {
        std::lock_guard lock(faultMutex);
        fault = writeFault;
    }
    return fault && fault(stage);
}

// Takes the error number as an argument because cleanup calls such as close and unlink may change
// errno. It always returns false, so callers can return its result directly.
bool Fail(std::string* error, const std::string& what, int err) {
    if (error) *error = what + ": " + std::strerror(err);
    return false;
}

// Temporary files of `name` left by writers that died mid-write (the pid in their name is gone):
// without this every kill during a save would leave one behind for good. Live writers' files and
// other names are left alone.
void RemoveDeadWritersTemps(const std::filesystem::path& dir, const std::string& name) {
    const std::string prefix = name + ".tmp-";
    std::error_code ec;
    // Uses the error-code forms, so a directory that cannot be listed ends the sweep without
    // throwing.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (!file.starts_with(prefix)) continue;
        const char* first = file.data() + prefix.size();
        const char* last = file.data() + file.size();
        long pid = 0;
        // For "save.json.tmp-1234-7" this reads 1234 and leaves `next` at the second dash. A name
        // without digits there, or without a dash after them, was not made by WriteFileAtomic and
        // is skipped.
        const auto [next, err] = std::from_chars(first, last, pid);
        if (err != std::errc() || next == first || next == last || *next != '-' || pid <= 0) continue;
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone means it is
        // gone; EPERM, for instance, means it runs under another user, so its file stays.
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        // Kept apart from `ec`, which would end the loop if one file could not be removed.
        std::error_code removeError;
        std::filesystem::remove(it->path(), removeError);
    }
}

}  // namespace

// One write may take fewer bytes than asked, so the loop goes on from where it stopped. On failure
// errno is left for the caller to report.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error,
                     std::filesystem::perms perms) {
    if (path.empty() || !path.has_filename()) {
        if (error) *error = "no file name in '" + path.string() + "'";
        return false;
    }
    const std::filesystem::path dir =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Placed beside the target because a rename cannot cross file systems.
    const std::filesystem::path temp =
        dir / (path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
               std::to_string(++tempCounter));

    const auto mode = static_cast<mode_t>(perms & std::filesystem::perms::mask);
    // O_EXCL makes the open fail if the name is taken, so an existing file is neither opened nor
    // followed as a link.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return Fail(error, "cannot create " + temp.string(), errno);
    auto abandon = [&](const std::string& what, int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, what, err);
    };
    // The umask must not decide who may read the file.
    if (::fchmod(fd, mode) != 0) return abandon("cannot set permissions of " + temp.string(), errno);

    // Split so that the first test stage finds a truncated file: 5 bytes are written as 2 and then
    // 3. With no bytes both writes do nothing, and the result is an empty file.
    const std::size_t half = bytes.size() / 2;
    if (!WriteAll(fd, bytes.data(), half)) return abandon("cannot write " + temp.string(), errno);
    // The temporary file stays behind on purpose, as it would after a real crash.
    if (FaultAt("after_partial_write")) {
        ::close(fd);
        if (error) *error = "simulated crash after partial write";
        return false;
    }
    if (!WriteAll(fd, bytes.data() + half, bytes.size() - half))
        return abandon("cannot write " + temp.string(), errno);
    // Must come before the rename. Otherwise a power loss could leave the target's name on
    // contents that never reached the disk.
    if (::fsync(fd) != 0) return abandon("cannot sync " + temp.string(), errno);
    // Does not use `abandon`, which would close again: Linux frees the descriptor even when close
    // fails, and another thread may already have the same number.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Fail(error, "cannot close " + temp.string(), err);
    }
    if (FaultAt("before_rename")) {
        if (error) *error = "simulated crash before rename";
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Fail(error, "cannot replace " + path.string(), err);
    }
    // Make the rename itself durable. The new contents are in place already, so a directory that
    // cannot be synced does not turn this into a failure.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    // Reached only once the new contents are in place; whatever happens in the sweep does not
    // change the result.
    RemoveDeadWritersTemps(dir, path.filename().string());
    return true;
}

// An empty file gives an empty string; nullopt means failure.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error,
                                    std::size_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(error, "cannot open " + path.string(), errno);
        return std::nullopt;
    }
    auto tooLarge = [&](std::uintmax_t size) {
        ::close(fd);
        if (error)
            *error = path.string() + " is " + std::to_string(size) + " bytes, more than the " +
                     std::to_string(maxBytes) + " allowed";
        return std::nullopt;
    };
    struct stat st {};
    // Refuses a large regular file before reading any of it. Other kinds have no meaningful size
    // here, so the loop below enforces the limit for them.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        return tooLarge(static_cast<std::uintmax_t>(st.st_size));
    std::string contents;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            Fail(error, "cannot read " + path.string(), err);
            return std::nullopt;
        }
        if (n == 0) break;
        // A file that grows while it is read, or one that has no size (a pipe).
        if (static_cast<std::size_t>(n) > maxBytes - contents.size())
            return tooLarge(contents.size() + static_cast<std::size_t>(n));
        // The check above keeps the contents within `maxBytes`, so its subtraction cannot wrap
        // around.
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return contents;
}

// Tries numbered names until one is free. With the tag "bad", "save.json" becomes
// "save.json.bad-1", or "save.json.bad-2" if the first is taken. Returns the name that was used.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path, std::string_view tag,
                                               std::string* error) {
    for (int n = 1; n < 100000; ++n) {
        std::filesystem::path aside = path;
        aside += "." + std::string(tag) + "-" + std::to_string(n);
        // Renamed only when the new name is free, in one step, so a copy kept meanwhile by another
        // process is not replaced either.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        int err = errno;
        if (err == EINVAL || err == ENOSYS) {
            // A file system without that rename: a hard link fails the same way on a taken name.
            if (::link(path.c_str(), aside.c_str()) == 0) {
                // For a moment the file has both names. If the old one cannot be removed, the new
                // one is taken back, so the file stays where it was.
                if (::unlink(path.c_str()) == 0) return aside;
                err = errno;
                ::unlink(aside.c_str());
            } else {
                err = errno;
            }
        }
        // Both routes report a taken name this way, and the next number is tried; any other error
        // would recur, so it ends the search.
        if (err == EEXIST) continue;
        Fail(error, "cannot move " + path.string() + " to " + aside.filename().string(), err);
        return std::nullopt;
    }
    if (error) *error = "no free name to keep " + path.string() + " aside";
    return std::nullopt;
}

// An empty function turns the faults off again.
void SetWriteFaultForTests(std::function<bool(std::string_view stage)> fault) {
    std::lock_guard lock(faultMutex);
    writeFault = std::move(fault);
}

}  // namespace engine
