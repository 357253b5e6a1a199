// The web GET over plain HTTP/1.1 against small servers on 127.0.0.1: answers, failures, bad
// addresses and aborts.
#include <gtest/gtest.h>

#include <string>

#include "LoopbackServer.h"
#include "StandInTestSupport.h"
#include "platform/WebRequest.h"

namespace {

using namespace std::chrono_literals;

using standin::ListenOnLoopback;
using standin::TinyServer;

bool Done(const platform::IWebRequest& r) {
    return standin::WaitUntil([&] { return r.IsDone(); });
}

struct AnswerCase {
    const char* name;
    const char* answer;
    TinyServer::After after;
    const char* path;         // appended to the server's address
    const char* requestLine;  // expected first line of the request
    const char* error;
    int code;
};

class AnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerTest, EndsWithTheAnswersResult) {
    const AnswerCase& c = GetParam();
    TinyServer server(c.answer, c.after);
    platform::HttpClient client;
    auto request = client.Get(server.Url(c.path));
    ASSERT_TRUE(Done(*request));
    EXPECT_EQ(request->Error(), c.error);
    EXPECT_EQ(request->ResponseCode(), c.code);
    const std::string head =
        std::string(c.requestLine) + "\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
    EXPECT_TRUE(server.request().starts_with(head)) << server.request();
    EXPECT_NE(server.request().find("\r\nConnection: close\r\n"), std::string::npos);
    // Done means the connection is let go, also when the server would keep it open.
    if (c.after == TinyServer::After::Hold) {
        EXPECT_TRUE(standin::WaitUntil([&] { return server.clientClosed(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, AnswerTest,
    ::testing::Values(
        AnswerCase{"Ok", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", TinyServer::After::Hold,
                   "/probe?x=1", "GET /probe?x=1 HTTP/1.1", "", 200},
        AnswerCase{"OkChunked",
                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
                   TinyServer::After::Hold, "/", "GET / HTTP/1.1", "", 200},
        AnswerCase{"OkUntilClosed", "HTTP/1.0 200 OK\r\n\r\nhello", TinyServer::After::Close, "",
                   "GET / HTTP/1.1", "", 200},
        AnswerCase{"NoContent", "HTTP/1.1 204 No Content\r\n\r\n", TinyServer::After::Hold, "/generate_204",
                   "GET /generate_204 HTTP/1.1", "", 204},
        AnswerCase{"RedirectNotFollowed", "HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n",
                   TinyServer::After::Hold, "/", "GET / HTTP/1.1", "", 302},
        AnswerCase{"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found",
                   TinyServer::After::Hold, "/", "GET / HTTP/1.1", "HTTP/1.1 404 Not Found", 404},
        AnswerCase{"BadRequestIsTheFirstError", "HTTP/1.1 400 Bad Request\r\n\r\n", TinyServer::After::Hold,
                   "/", "GET / HTTP/1.1", "HTTP/1.1 400 Bad Request", 400},
        AnswerCase{"ServerError", "HTTP/1.1 503 Service Unavailable\r\n\r\n", TinyServer::After::Close, "/",
                   "GET / HTTP/1.1", "HTTP/1.1 503 Service Unavailable", 503},
        AnswerCase{"ClosedWithoutAnswer", "", TinyServer::After::Close, "/", "GET / HTTP/1.1",
                   "Connection closed before a response", 0},
        AnswerCase{"NotHttp", "hello there\r\n\r\n", TinyServer::After::Hold, "/", "GET / HTTP/1.1",
                   "Malformed response", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebRequestFailures, RefusedConnection) {
    int port = 0;
    ::close(ListenOnLoopback(&port));  // nobody listens there now
    platform::HttpClient client;
    auto request = client.Get("http://127.0.0.1:" + std::to_string(port) + "/");
    ASSERT_TRUE(Done(*request));
    const std::string expected = "Cannot connect to destination host 127.0.0.1:" + std::to_string(port);
    EXPECT_TRUE(request->Error().starts_with(expected)) << request->Error();
    EXPECT_EQ(request->ResponseCode(), 0);
}

TEST(WebRequestFailures, BadAddressesAreDoneAtOnceWithoutRepeatingThem) {
    platform::HttpClient client;
    for (const char* url :
         {"", "https://127.0.0.1/", "ftp://127.0.0.1/", "http://", "http://:80/", "http://127.0.0.1:0/",
          "http://127.0.0.1:65536/", "http://127.0.0.1:/", "http://127.0.0.1:8o/",
          "http://user:secret@127.0.0.1/", "http://127.0.0.1/a b", "http://[::1/", "http://127.0.0.1/\n"}) {
        auto request = client.Get(url);
        EXPECT_TRUE(request->IsDone()) << url;
        EXPECT_TRUE(request->Error().starts_with("Bad address")) << url;
        EXPECT_EQ(request->Error().find("secret"), std::string::npos);
    }
}

// A server that never answers, and the three ways the request is given up.
enum class GiveUp { Dispose, DropTheRequest, DestroyTheClient };

std::string GiveUpName(GiveUp way) {
    switch (way) {
        case GiveUp::Dispose:
            return "Dispose";
        case GiveUp::DropTheRequest:
            return "DropTheRequest";
        case GiveUp::DestroyTheClient:
            return "DestroyTheClient";
    }
    return "";
}

class AbortTest : public ::testing::TestWithParam<GiveUp> {};

TEST_P(AbortTest, ClosesTheConnection) {
    TinyServer server("", TinyServer::After::Hold);
    auto client = std::make_unique<platform::HttpClient>();
    auto request = client->Get(server.Url("/slow"));
    ASSERT_TRUE(standin::WaitUntil([&] { return !server.request().empty(); }));
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(request->IsDone());

    switch (GetParam()) {
        case GiveUp::Dispose:
            request->Dispose();
            EXPECT_TRUE(request->IsDone());
            EXPECT_EQ(request->Error(), "Request aborted");
            request->Dispose();  // again: nothing more happens
            break;
        case GiveUp::DropTheRequest:
            request.reset();
            break;
        case GiveUp::DestroyTheClient:
            client.reset();  // joins the request's thread
            EXPECT_TRUE(request->IsDone());
            EXPECT_EQ(request->Error(), "Request aborted");
            break;
    }
    EXPECT_TRUE(standin::WaitUntil([&] { return server.clientClosed(); }));
}

INSTANTIATE_TEST_SUITE_P(Ways, AbortTest,
                         ::testing::Values(GiveUp::Dispose, GiveUp::DropTheRequest, GiveUp::DestroyTheClient),
                         [](const auto& info) { return GiveUpName(info.param); });

TEST(WebClientInstalled, ReplacedClientIsUsed) {
    struct Refusing final : platform::IWebClient {
        std::unique_ptr<platform::IWebRequest> Get(const std::string& url) override {
            return platform::HttpClient().Get("bad:" + url);
        }
    };
    auto fake = std::make_shared<Refusing>();
    platform::WebClient::Install(fake);
    EXPECT_EQ(platform::WebClient::Installed(), fake);
    platform::WebClient::Install(nullptr);
    EXPECT_NE(dynamic_cast<platform::HttpClient*>(platform::WebClient::Installed().get()), nullptr);
}

}  // namespace
