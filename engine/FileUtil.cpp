#include "engine/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

std::mutex faultMutex;
std::function<bool(std::string_view)> writeFault;
std::atomic<unsigned> tempCounter{0};

bool FaultAt(std::string_view stage) {
    std::function<bool(std::string_view)> fault;
    {
        std::lock_guard lock(faultMutex);
        fault = writeFault;
    }
    return fault && fault(stage);
}

bool Fail(std::string* error, const std::string& what, int err) {
    if (error) *error = what + ": " + std::strerror(err);
    return false;
}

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

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error,
                     std::filesystem::perms perms) {
    if (path.empty() || !path.has_filename()) {
        if (error) *error = "no file name in '" + path.string() + "'";
        return false;
    }
    const std::filesystem::path dir =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const std::filesystem::path temp =
        dir / (path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
               std::to_string(++tempCounter));

    const auto mode = static_cast<mode_t>(perms & std::filesystem::perms::mask);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return Fail(error, "cannot create " + temp.string(), errno);
    auto abandon = [&](const std::string& what, int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, what, err);
    };
    // The umask must not decide who may read the file.
    if (::fchmod(fd, mode) != 0) return abandon("cannot set permissions of " + temp.string(), errno);

    const std::size_t half = bytes.size() / 2;
    if (!WriteAll(fd, bytes.data(), half)) return abandon("cannot write " + temp.string(), errno);
    if (FaultAt("after_partial_write")) {
        ::close(fd);
        if (error) *error = "simulated crash after partial write";
        return false;
    }
    if (!WriteAll(fd, bytes.data() + half, bytes.size() - half))
        return abandon("cannot write " + temp.string(), errno);
    if (::fsync(fd) != 0) return abandon("cannot sync " + temp.string(), errno);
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
    return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(error, "cannot open " + path.string(), errno);
        return std::nullopt;
    }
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
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return contents;
}

void SetWriteFaultForTests(std::function<bool(std::string_view stage)> fault) {
    std::lock_guard lock(faultMutex);
    writeFault = std::move(fault);
}

}  // namespace engine
