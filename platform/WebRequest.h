#pragma once
// Web GET requests as the phone's system offers them: started at once, finished on their own
// thread, polled for being done, disposed to abort. The stand-in speaks plain HTTP/1.1 over POSIX
// sockets ("http://host[:port][/path]"; no TLS, no redirects followed) and is what the
// connectivity probe uses.
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// One request. Read it from the thread that made it.
class IWebRequest {
public:
    virtual ~IWebRequest() = default;  // disposes a request still running
    virtual bool IsDone() const = 0;
    // "" when done without error. Otherwise why it failed: a bad address, no connection, a
    // response status of 400 or more ("HTTP/1.1 404 Not Found"), an abort.
    virtual std::string Error() const = 0;
    // The response status, 0 until one has arrived.
    virtual int ResponseCode() const = 0;
    // Aborts a running request: its connection is closed, and it is done with an error. Returns at
    // once; the request's thread ends on its own.
    virtual void Dispose() = 0;
};

class IWebClient {
public:
    virtual ~IWebClient() = default;
    virtual std::unique_ptr<IWebRequest> Get(const std::string& url) = 0;
};

// Plain HTTP/1.1, one worker thread per request. Destroying the client aborts the requests still
// running and joins their threads.
class HttpClient final : public IWebClient {
public:
    HttpClient() = default;
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::unique_ptr<IWebRequest> Get(const std::string& url) override;

    struct State;  // shared by a request's handle and its thread

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<State> state;
    };
    std::mutex mutex_;
    std::vector<Worker> workers_;
};

class WebClient {
public:
    // The installed client; by default an HttpClient.
    static std::shared_ptr<IWebClient> Installed();
    // Replaces it (tests, a real client); null goes back to a fresh default on next use. The
    // replaced client is destroyed once nobody holds it, which joins its threads.
    static void Install(std::shared_ptr<IWebClient> client);
};

}  // namespace platform
