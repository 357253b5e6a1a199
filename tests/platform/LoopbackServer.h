#pragma once
// A one-connection HTTP server on 127.0.0.1 for the web-request and connectivity tests.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace standin {

// A listening socket on a free loopback port.
inline int ListenOnLoopback(int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ADD_FAILURE() << "no loopback socket";
        return fd;
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

// Serves one connection: reads the request, sends `answer` (none: stays silent), then either
// closes or holds the connection until the client closes it (so a client that waits for the end
// of the stream hangs).
class TinyServer {
public:
    enum class After { Close, Hold };

    explicit TinyServer(std::string answer, After after = After::Hold) : answer_(std::move(answer)), after_(after) {
        listen_ = ListenOnLoopback(&port_);
        thread_ = std::thread([this] { Serve(); });
    }
    ~TinyServer() {
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }
    TinyServer(const TinyServer&) = delete;
    TinyServer& operator=(const TinyServer&) = delete;

    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    std::string request() const {
        std::lock_guard lock(mutex_);
        return request_;
    }
    bool connected() const { return connected_; }
    bool clientClosed() const { return clientClosed_; }

private:
    // Waits for `fd` to be readable, giving up when the test ends.
    bool Readable(int fd) {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) return true;
        }
        return false;
    }
    void Serve() {
        if (!Readable(listen_)) return;
        const int conn = ::accept(listen_, nullptr, nullptr);
        if (conn < 0) return;
        connected_ = true;
        std::string got;
        char buffer[4096];
        while (got.find("\r\n\r\n") == std::string::npos && Readable(conn)) {
            const ssize_t n = ::recv(conn, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        {
            std::lock_guard lock(mutex_);
            request_ = got;
        }
        if (!answer_.empty()) ::send(conn, answer_.data(), answer_.size(), MSG_NOSIGNAL);
        if (after_ == After::Hold) {
            while (Readable(conn)) {
                if (::recv(conn, buffer, sizeof buffer, 0) <= 0) {
                    clientClosed_ = true;
                    break;
                }
            }
        }
        ::close(conn);
    }

    std::string answer_;
    After after_;
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> clientClosed_{false};
    mutable std::mutex mutex_;
    std::string request_;
};

}  // namespace standin
