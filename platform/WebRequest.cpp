/*
 * Fetches http addresses with a plain GET on a thread per request and lets the caller poll for the
 * outcome. HttpClient::Get parses the address, starts a worker that runs Fetch, and hands back a
 * Request. Worker and Request share one State: its mutex guards the outcome, its atomics and pipe
 * carry the abort. Fetch connects, sends, reads until the status and the end of the body are
 * known, and records the result through State::Finish, where the first outcome stands. Sockets are
 * non-blocking and their waits go through WaitFor, so an abort can end them early. WebClient keeps
 * the process-wide client behind a lock of its own.
 */
#include "platform/WebRequest.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

#include "engine/Log.h"

namespace platform {

namespace {

// The probe needs the status only: past this much of the body the request counts as done.
constexpr std::size_t kMaxBodyBytes = 1 << 20;
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr const char* kAborted = "Request aborted";

// `host` goes to the name lookup and `hostHeader` to the Host line: for host:8080 they are "host"
// and "host:8080", and the port is "8080".
struct Url {
    std::string host;  // without the brackets of an IPv6 literal
    std::string port = "80";
    std::string hostHeader;
    std::string path = "/";
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which a plain char can hold, hence
               // the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<Url> ParseUrl(std::string_view text) {
    constexpr std::string_view kScheme = "http://";
    if (text.size() < kScheme.size() || !EqualsIgnoreCase(text.substr(0, kScheme.size()), kScheme))
        return std::nullopt;
    // Control characters, spaces and non-ASCII bytes are refused, because host and path go into
    // the request text as they are: a line break in them would end a header line early.
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return std::nullopt;
    std::string_view rest = text.substr(kScheme.size());
    const std::size_t slash = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, slash);
    Url url;
    if (slash != std::string_view::npos) {
        std::string_view path = rest.substr(slash);
        // The fragment is not sent. "?q=1" becomes "/?q=1", while "#top" leaves nothing, so the
        // path is "/".
        path = path.substr(0, path.find('#'));
        url.path = path.empty() || path[0] != '/' ? "/" + std::string(path) : std::string(path);
    }
    // Credentials in the address are not sent anywhere.
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
    url.hostHeader = std::string(authority);
    std::string_view portText;
    if (authority[0] == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos || close == 1) return std::nullopt;
        url.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return std::nullopt;
            portText = after.substr(1);
        }
    } else {
        // The first colon splits host from port, so an IPv6 literal without brackets is refused:
        // its host is empty or its port text still holds a colon.
        const std::size_t colon = authority.find(':');
        url.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
        if (url.host.empty()) return std::nullopt;
    }
    // A trailing colon without digits enters here too and is refused, as from_chars finds no
    // number. The port is written anew from its value, so "0080" becomes "80".
    if (!portText.empty() || url.hostHeader.back() == ':') {
        int port = 0;
        auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (ec != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535)
            return std::nullopt;
        url.port = std::to_string(port);
    }
    return url;
}

std::string ErrnoText(int err) {
    return std::strerror(err);
}

}  // namespace

// Held by the Request, the worker thread and the client's worker list, so pipe and result last
// until the final holder lets go. `done` means the result is fixed; `finished` means the thread is
// about to end, which can come later.
struct HttpClient::State {
    mutable std::mutex mutex;
    bool done = false;
    std::string error;
    int responseCode = 0;
    std::atomic<bool> aborted{false};
    std::atomic<bool> finished{false};  // the thread has nothing more to do
    int wake[2] = {-1, -1};             // written once to abort the thread's waits

    State() {
        // Non-blocking, so the write in Abort cannot stall the caller. Without a pipe both ends
        // stay -1 and WaitFor polls in short steps instead.
        if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
    }
    ~State() {
        for (int fd : wake)
            if (fd >= 0) ::close(fd);
    }
    // The first call decides and later ones change nothing, so a recorded outcome is not replaced
    // by an error that follows from it. A code of 0 keeps the status Fetch has already stored.
    void Finish(std::string why, int code = 0) {
        std::lock_guard lock(mutex);
        if (done) return;
        done = true;
        error = std::move(why);
        if (code) responseCode = code;
    }
    void Abort() {
        // The flag is set before the byte is written, so a thread woken by the pipe finds it set.
        // A second abort stops here.
        if (aborted.exchange(true)) return;
        Finish(kAborted);
        if (wake[1] >= 0) {
            const char byte = 1;
            // Nothing reads this byte back, so the pipe stays readable and later waits return at
            // once as well.
            [[maybe_unused]] ssize_t n = ::write(wake[1], &byte, 1);
        }
    }
};

namespace {

using State = HttpClient::State;

enum class Wait { Ready, Aborted, Failed };

// Waits until `fd` is ready for `events` or the request is aborted.
Wait WaitFor(State& s, int fd, short events) {
    for (;;) {
        if (s.aborted) return Wait::Aborted;
        // With a pipe, poll sleeps without a time limit until either descriptor has news. Without
        // one it wakes every 50 ms and the loop looks at the flag again.
        pollfd fds[2] = {{fd, events, 0}, {s.wake[0], POLLIN, 0}};
        const int n = ::poll(fds, s.wake[0] >= 0 ? 2 : 1, s.wake[0] >= 0 ? -1 : 50);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Wait::Failed;
        }
        // Abort is tested first, so it wins when the socket is ready too. The second entry's
        // revents is still 0 when only one was polled.
        if (s.aborted || (fds[1].revents & POLLIN)) return Wait::Aborted;
        // Errors and hang-ups count as ready; the caller's next socket call then tells what
        // happened.
        if (fds[0].revents) return Wait::Ready;
    }
}

class Socket {
public:
    explicit Socket(int fd = -1) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    // After the swap the old descriptor belongs to `o`, whose destructor closes it, so each
    // descriptor keeps one owner.
    Socket& operator=(Socket&& o) noexcept {
        std::swap(fd_, o.fd_);
        return *this;
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

// Connects to one of the host's addresses; the error text when none answers.
std::optional<std::string> Connect(State& s, const Url& url, Socket& out) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    // A name lookup cannot be interrupted; an abort meanwhile is seen once it returns.
    const int rc = ::getaddrinfo(url.host.c_str(), url.port.c_str(), &hints, &found);
    if (rc != 0) return "Cannot resolve destination host " + engine::ForLog(url.host);
    std::string failure = "Cannot connect to destination host " + engine::ForLog(url.hostHeader);
    for (const addrinfo* a = found; a && !s.aborted; a = a->ai_next) {
        Socket sock(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (sock.fd() < 0) continue;
        if (::connect(sock.fd(), a->ai_addr, a->ai_addrlen) != 0) {
            // EINPROGRESS means the attempt goes on in the background. The socket turns writable
            // once it has ended either way, and SO_ERROR then tells success (0) from failure.
            if (errno != EINPROGRESS) {
                failure += ": " + ErrnoText(errno);
                continue;
            }
            const Wait w = WaitFor(s, sock.fd(), POLLOUT);
            if (w == Wait::Aborted) break;
            int err = 0;
            socklen_t len = sizeof err;
            if (w == Wait::Failed || ::getsockopt(sock.fd(), SOL_SOCKET, SO_ERROR, &err, &len) != 0 ||
                err != 0) {
                failure = "Cannot connect to destination host " + engine::ForLog(url.hostHeader) + ": " +
                          ErrnoText(err ? err : errno);
                continue;
            }
        }
        ::freeaddrinfo(found);
        out = std::move(sock);
        return std::nullopt;
    }
    ::freeaddrinfo(found);
    return failure;
}

// Each search begins at a line break, so the status line is skipped and the name matches only at
// the start of a line. A negative value or one without digits is passed over and the scan goes on.
std::optional<int64_t> ContentLength(std::string_view headers) {
    std::size_t at = 0;
    while ((at = headers.find("\r\n", at)) != std::string_view::npos) {
        at += 2;
        std::string_view line = headers.substr(at, headers.find("\r\n", at) - at);
        constexpr std::string_view kName = "content-length:";
        if (line.size() > kName.size() && EqualsIgnoreCase(line.substr(0, kName.size()), kName)) {
            std::string_view v = line.substr(kName.size());
            while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
            int64_t n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec == std::errc() && n >= 0) return n;
        }
    }
    return std::nullopt;
}

// "HTTP/1.1 404 Not Found" -> 404; 0 when the line is not a status line.
int StatusOf(std::string_view statusLine) {
    if (statusLine.size() < 12 || statusLine.substr(0, 5) != "HTTP/") return 0;
    const std::size_t space = statusLine.find(' ');
    if (space == std::string_view::npos || statusLine.size() < space + 4) return 0;
    int code = 0;
    // Exactly three characters are read, and all must belong to the number: in "HTTP/1.1 404 Not
    // Found" they start at index 9. "099" gives 99 and is refused.
    auto [end, ec] = std::from_chars(statusLine.data() + space + 1, statusLine.data() + space + 4, code);
    if (ec != std::errc() || end != statusLine.data() + space + 4 || code < 100 || code > 999) return 0;
    return code;
}

// Runs on the worker thread. Where it returns without calling Finish, the thread's own Finish
// afterwards supplies the abort text.
void Fetch(State& s, const Url& url) {
    Socket sock;
    if (auto failure = Connect(s, url, sock)) return s.Finish(*failure);
    if (s.aborted) return;

    const std::string request = "GET " + url.path + " HTTP/1.1\r\nHost: " + url.hostHeader +
                                "\r\nUser-Agent: battlegame\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    // send may take only part of the text, so `sent` marks where to go on. MSG_NOSIGNAL makes a
    // broken connection an error code instead of a SIGPIPE, which by default ends the process.
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(sock.fd(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n >= 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return s.Finish("Connection error: " + ErrnoText(errno));
        if (WaitFor(s, sock.fd(), POLLOUT) != Wait::Ready) return;
    }

    std::string head;  // the status line and headers, until their end has arrived
    bool headersDone = false;
    int status = 0;
    std::optional<int64_t> length;
    bool chunked = false;
    std::size_t bodyBytes = 0;
    std::string tail;  // the body's last bytes, where a chunked body ends
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::recv(sock.fd(), buffer, sizeof buffer, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return s.Finish("Connection error: " + ErrnoText(errno));
            const Wait w = WaitFor(s, sock.fd(), POLLIN);
            if (w == Wait::Aborted) return;
            if (w == Wait::Failed) return s.Finish("Connection error: " + ErrnoText(errno));
            continue;
        }
        // The server has closed the connection, as the request asked. Once the headers are in,
        // this counts as the end of the body, whatever length was announced.
        if (n == 0) {
            if (!headersDone) return s.Finish("Connection closed before a response");
            return s.Finish("", status);
        }
        std::string_view body(buffer, static_cast<std::size_t>(n));
        if (!headersDone) {
            head.append(body);
            // The whole head is searched after each read, because the blank line may be split
            // between two reads.
            const std::size_t end = head.find("\r\n\r\n");
            if (end == std::string::npos) {
                if (head.size() > kMaxHeaderBytes) return s.Finish("Malformed response: headers too long");
                continue;
            }
            headersDone = true;
            const std::string_view headers(head.data(), end + 2);
            const std::string_view statusLine = headers.substr(0, headers.find("\r\n"));
            status = StatusOf(statusLine);
            if (status == 0) return s.Finish("Malformed response");
            if (status >= 400) return s.Finish(engine::ForLog(statusLine), status);
            length = ContentLength(headers);
            std::string lower(headers);
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            chunked = lower.find("\r\ntransfer-encoding:") != std::string::npos &&
                      lower.find("chunked") != std::string::npos;
            {
                // Stored before the body is read, so ResponseCode can be set while IsDone is still
                // false.
                std::lock_guard lock(s.mutex);
                s.responseCode = status;
            }
            body = std::string_view(head).substr(end + 4);
            if (!length && !chunked && (status < 200 || status == 204 || status == 304))
                return s.Finish("", status);  // no body follows
        }
        bodyBytes += body.size();
        tail += body;
        // Five bytes hold the closing "0\r\n\r\n" even when it comes in pieces: "0\r\n" from one
        // read and "\r\n" from the next join here.
        if (tail.size() > 5) tail.erase(0, tail.size() - 5);
        // A Content-Length of 0 is met at once. For a chunked body, `bodyBytes` includes the chunk
        // framing.
        if ((length && static_cast<int64_t>(bodyBytes) >= *length) || (chunked && tail == "0\r\n\r\n") ||
            bodyBytes >= kMaxBodyBytes)
            return s.Finish("", status);
    }
}

class Request final : public IWebRequest {
public:
    explicit Request(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ~Request() override { Dispose(); }
    bool IsDone() const override {
        std::lock_guard lock(state_->mutex);
        return state_->done;
    }
    std::string Error() const override {
        std::lock_guard lock(state_->mutex);
        return state_->error;
    }
    int ResponseCode() const override {
        std::lock_guard lock(state_->mutex);
        return state_->responseCode;
    }
    void Dispose() override {
        bool running;
        {
            std::lock_guard lock(state_->mutex);
            // A request that is already done is left alone, so disposing it again, or after its
            // end, changes nothing.
            running = !state_->done;
        }
        if (running) state_->Abort();
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace

HttpClient::~HttpClient() {
    std::vector<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    // All are aborted before the first join, so the threads wind down side by side. A name lookup
    // in progress is still waited for.
    for (Worker& w : workers) w.state->Abort();
    for (Worker& w : workers) w.thread.join();
}

std::unique_ptr<IWebRequest> HttpClient::Get(const std::string& url) {
    auto state = std::make_shared<State>();
    auto request = std::make_unique<Request>(state);
    std::optional<Url> parsed = ParseUrl(url);
    if (!parsed) {
        // The address is not repeated: it may carry what a log must not show.
        state->Finish("Bad address: only http://host[:port][/path] can be fetched");
        return request;
    }
    std::lock_guard lock(mutex_);
    // Threads that have ended are joined here, so a long run does not collect them.
    std::erase_if(workers_, [](Worker& w) {
        // `finished` is set as the thread's last step, so this join hardly waits even though the
        // lock is held.
        if (!w.state->finished) return false;
        w.thread.join();
        return true;
    });
    workers_.push_back({std::thread([state, target = std::move(*parsed)] {
                            Fetch(*state, target);
                            // A thread that stopped on an abort leaves the abort's error in place.
                            state->Finish(kAborted);
                            state->finished = true;
                        }),
                        state});
    return request;
}

namespace {
std::mutex& InstalledMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<IWebClient>& InstalledSlot() {
    static std::shared_ptr<IWebClient> c;
    return c;
}
}  // namespace

std::shared_ptr<IWebClient> WebClient::Installed() {
    std::lock_guard lock(InstalledMutex());
    auto& c = InstalledSlot();
    // Made under the lock, so two threads asking first get the same client. The returned pointer
    // keeps that client alive through a later Install.
    if (!c) c = std::make_shared<HttpClient>();
    return c;
}

void WebClient::Install(std::shared_ptr<IWebClient> client) {
    std::shared_ptr<IWebClient> old;
    {
        std::lock_guard lock(InstalledMutex());
        old = std::exchange(InstalledSlot(), std::move(client));
    }
    // Destroyed outside the lock: joining its threads may take a moment.
}

}  // namespace platform
