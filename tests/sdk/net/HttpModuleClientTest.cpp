// The loader in front of the HTTP module: what a request answers when the module is not
// there or is not the module, and that a found module carries requests both ways.
#include "sdk/net/HttpClient.h"

#include <dlfcn.h>
#include <unistd.h>

#include <fstream>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "support/HttpTestServer.h"
#include "support/TempDir.h"

namespace dp::sdk {
namespace {

using namespace std::chrono_literals;

// Gives the path of the shared object that contains the address, or an empty string when dladdr
// finds none (it returns 0 on failure). The test below uses it to get a real, loadable library
// that is not the HTTP module.
std::string LibraryHolding(void* symbol) {
    Dl_info info{};
    if (::dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) return {};
    return info.dli_fname;
}

TEST(HttpModuleClient, ModuleThatCannotBeLoadedFailsEachRequestWithOneLine) {
    test::TempDir dir;
    // A file that exists but is no library, so the search finds it and the load fails. That keeps
    // "cannot be loaded" apart from "not found".
    std::ofstream(dir.Path() / "text.so") << "not a shared object\n";
    const std::string libc = LibraryHolding(reinterpret_cast<void*>(&::getpid));
    ASSERT_FALSE(libc.empty());
    struct Case {
        const char* label;
        std::vector<std::string> candidates;
        const char* errorPart;
    };
    // The expected texts follow the stages of loading. Without a usable file at any candidate, a
    // folder included, it is "not found"; a file that the loader rejects "cannot be loaded"; a
    // library that loads but lacks the entry point "does not match".
    const Case cases[] = {
        {"no candidates", {}, "not found"},
        {"nothing at either place", {(dir.Path() / "a.so").string(), (dir.Path() / "b.so").string()}, "not found"},
        {"a folder by that name", {dir.Path().string()}, "not found"},
        {"not a shared object", {(dir.Path() / "text.so").string()}, "cannot be loaded"},
        // The first that exists is the one: a broken module is reported, not skipped over.
        {"broken before a good one", {(dir.Path() / "text.so").string(), DP_TEST_HTTP_MODULE}, "cannot be loaded"},
        {"a library without the entry point", {libc}, "does not match"},
    };
    // A live server: the failures below come from the loader alone.
    test::TestServer server;
    server.server.Get("/doc", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    server.Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::shared_ptr<HttpClient> client = MakeModuleHttpClient(c.candidates);
        HttpRequest request;
        request.url = server.Url("/doc");
        request.timeout = 2s;
        // A braced list is evaluated left to right, so these are a GET, a POST and a GET in that
        // order. The last one shows that a failed load answers the same way when asked again.
        const HttpResponse responses[] = {client->Get(request), client->Post(request), client->Get(request)};
        for (const HttpResponse& response : responses) {
            // Unavailable with status 0 means that no request was sent. The server is up and would
            // have answered "/doc" with 200.
            EXPECT_EQ(response.failure, HttpFailure::Unavailable);
            EXPECT_FALSE(response.Answered());
            EXPECT_EQ(response.status, 0);
            EXPECT_NE(response.error.find(c.errorPart), std::string::npos) << response.error;
            EXPECT_EQ(response.error.find('\n'), std::string::npos) << "one line: " << response.error;
        }
        EXPECT_EQ(responses[2].error, responses[0].error);
    }
}

TEST(HttpModuleClient, FirstCandidateThatExistsServesRacingFirstRequestsAndBothMethods) {
    test::TestServer server;
    std::mutex mutex;
    std::vector<std::string> posted;
    // Puts a request header into the reply body, so one GET shows that headers go out and the body
    // comes back.
    server.server.Get("/doc", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("doc for " + req.get_header_value("X-Who"), "text/plain");
    });
    server.server.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
        res.status = 410;
        res.set_content("refusal text", "text/plain");
    });
    server.server.Post("/in", [&](const httplib::Request& req, httplib::Response& res) {
        // The handler runs on a server thread while the test reads posted on its own, so both
        // sides take the mutex.
        std::lock_guard lock(mutex);
        posted.push_back(req.get_header_value("Content-Type") + "|" + req.body);
        res.status = 201;
        res.set_content("taken", "text/plain");
    });
    server.server.Post("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server.Start();

    test::TempDir dir;
    // The first path does not exist, so the search goes on to the real module. A file that exists
    // but is broken would have ended the search, as the test above shows.
    const std::shared_ptr<HttpClient> client =
        MakeModuleHttpClient({(dir.Path() / "absent.so").string(), DP_TEST_HTTP_MODULE});
    // The first requests race to load the module: each must reach the network (a port
    // nobody listens on), none may see a half-loaded module.
    HttpRequest down;
    down.url = "http://127.0.0.1:" + std::to_string(test::FreeLoopbackPort()) + "/doc";
    down.timeout = 2s;
    constexpr int kThreads = 8;
    // Sized before the threads start, so each thread writes its own element and nothing
    // reallocates. Even indexes send a GET and odd ones a POST, four of each.
    std::vector<HttpResponse> first(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] { first[i] = i % 2 == 0 ? client->Get(down) : client->Post(down); });
    }
    for (std::thread& t : threads) t.join();
    for (const HttpResponse& response : first) {
        // Network, not Unavailable: the module was loaded and tried to connect. A thread that lost
        // the race and saw no module would show up here.
        EXPECT_EQ(response.failure, HttpFailure::Network) << response.error;
        EXPECT_FALSE(response.error.empty());
    }

    HttpRequest get;
    get.url = server.Url("/doc");
    get.headers = {{"X-Who", "me"}};
    get.timeout = 5s;
    const HttpResponse doc = client->Get(get);
    ASSERT_TRUE(doc.Answered()) << doc.error;
    EXPECT_EQ(doc.status, 200);
    EXPECT_EQ(doc.body, "doc for me");

    HttpRequest post;
    post.url = server.Url("/in");
    post.body = "line 1\n";
    post.contentType = "application/x-ndjson";
    post.timeout = 5s;
    const HttpResponse taken = client->Post(post);
    ASSERT_TRUE(taken.Answered()) << taken.error;
    EXPECT_EQ(taken.status, 201);
    EXPECT_EQ(taken.body, "taken");
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(posted, (std::vector<std::string>{"application/x-ndjson|line 1\n"}));
    }

    // A reply without a body still carries its status.
    post.url = server.Url("/empty");
    const HttpResponse empty = client->Post(post);
    ASSERT_TRUE(empty.Answered()) << empty.error;
    EXPECT_EQ(empty.status, 204);

    // A refusal is an answer: its status, without its body.
    HttpRequest gone;
    gone.url = server.Url("/gone");
    const HttpResponse refused = client->Get(gone);
    // Answered only says that a reply came back. A 410 counts as answered, so a caller has to look
    // at the status as well to know whether the request succeeded.
    ASSERT_TRUE(refused.Answered()) << refused.error;
    EXPECT_EQ(refused.status, 410);
    EXPECT_EQ(refused.body, "");

    // Addresses the module cannot use are told apart from network trouble.
    for (const char* url : {"", "ftp://127.0.0.1/doc", "http://", "127.0.0.1:80/doc"}) {
        // In order: no address at all, a scheme other than HTTP, a scheme without a host, and a
        // host and port without a scheme.
        HttpRequest bad;
        bad.url = url;
        EXPECT_EQ(client->Get(bad).failure, HttpFailure::InvalidUrl) << url;
    }
}

}  // namespace
}  // namespace dp::sdk

namespace dp::sdk {
namespace {

using namespace std::chrono_literals;

// Sends the request by either method. It is taken by value, so the body and content type added for
// a POST stay out of the caller's copy, which the handshake test changes and sends again.
HttpResponse Send(HttpClient& client, bool post, HttpRequest request) {
    if (post) {
        request.body = "line 1\n";
        request.contentType = "application/x-ndjson";
    }
    return post ? client.Post(request) : client.Get(request);
}

TEST(HttpModuleClient, ReplyBodiesStopAtTheCapForBothMethods) {
    const std::shared_ptr<HttpClient> client = MakeModuleHttpClient({DP_TEST_HTTP_MODULE});
    test::EndlessBodyServer untilClose(test::EndlessBodyServer::Framing::UntilClose);
    test::EndlessBodyServer chunked(test::EndlessBodyServer::Framing::Chunked);
    test::TestServer sized;
    // One byte over the default cap, the smallest body that must be refused when the request sets
    // no cap of its own.
    const std::string big(HttpRequest::kDefaultMaxBodyBytes + 1, 'b');
    for (const char* path : {"/big", "/fits"}) {
        const std::string body = std::string(path) == "/big" ? big : std::string(1000, 'f');
        // body is captured by value because the handler is called long after this loop iteration
        // has ended.
        sized.server.Get(path, [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/plain"); });
        sized.server.Post(path, [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/plain"); });
    }
    sized.Start();

    struct Case {
        const char* label;
        std::string url;
        std::size_t cap;  // 0: the default
        bool fits;
    };
    // The endless bodies announce no length, so the cap has to be applied to the bytes as they
    // arrive. The sized ones test the edge: "/fits" is 1000 bytes, refused at a cap of 999 and
    // passed whole at 1000.
    const Case cases[] = {
        {"endless body to the close", untilClose.Url("/doc"), 64 * 1024, false},
        {"endless chunks", chunked.Url("/doc"), 64 * 1024, false},
        {"endless body, default cap", untilClose.Url("/doc"), 0, false},
        {"declared over the default cap", sized.Url("/big"), 0, false},
        {"declared over a set cap", sized.Url("/fits"), 999, false},
        {"within the cap", sized.Url("/fits"), 1000, true},
    };
    for (const Case& c : cases) {
        for (const bool post : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (post ? " (POST)" : " (GET)"));
            HttpRequest request;
            request.url = c.url;
            request.maxBodyBytes = c.cap;
            request.timeout = 60s;
            const auto start = std::chrono::steady_clock::now();
            const HttpResponse response = Send(*client, post, request);
            // The cap ends it, not the time-out.
            EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
            if (c.fits) {
                ASSERT_TRUE(response.Answered()) << response.error;
                EXPECT_EQ(response.status, 200);
                EXPECT_EQ(response.body, std::string(1000, 'f'));
            } else {
                // An oversized reply gives no partial body: a caller gets either the whole body or
                // a TooLarge failure with nothing in it.
                EXPECT_EQ(response.failure, HttpFailure::TooLarge) << response.error;
                EXPECT_TRUE(response.body.empty());
                EXPECT_NE(response.error.find("larger than"), std::string::npos) << response.error;
            }
        }
    }
}

TEST(HttpModuleClient, HandshakeThatNeverCompletesEndsAtTheAbortOrTheDeadline) {
    const std::shared_ptr<HttpClient> client = MakeModuleHttpClient({DP_TEST_HTTP_MODULE});
    test::SilentServer server;
    for (const bool post : {false, true}) {
        SCOPED_TRACE(post ? "POST" : "GET");
        // Shutting down: the owner raises the abort flag while the handshake waits.
        std::atomic<bool> abort{false};
        HttpRequest request;
        request.url = server.Url("/doc", "https");
        request.timeout = 60s;
        request.abort = &abort;
        // One server serves both rounds, so its count already includes earlier connections. The
        // raiser looks for a change from this value, not for a count above zero.
        const int before = server.Connections();
        // Waits up to 1000 x 5 ms = 5 s for the connection, then 100 ms more so that the handshake
        // is under way. The flag is raised even if no connection came, so the request does not
        // have to sit out its 60 s.
        std::thread raiser([&] {
            for (int i = 0; i < 1000 && server.Connections() == before; ++i) std::this_thread::sleep_for(5ms);
            std::this_thread::sleep_for(100ms);
            abort.store(true);
        });
        auto start = std::chrono::steady_clock::now();
        const HttpResponse aborted = Send(*client, post, request);
        // Joined before anything else because the thread refers to abort, before and server, and
        // the first two end with this round.
        raiser.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "waited out the time-out";
        EXPECT_EQ(aborted.failure, HttpFailure::Aborted) << aborted.error;

        // The request's own deadline, shorter than the client's connect time-out would be.
        request.abort = nullptr;
        // The abort flag still holds true from the first half. With the pointer left in place this
        // request would end as Aborted, and the deadline would not be tested.
        request.timeout = 300ms;
        start = std::chrono::steady_clock::now();
        const HttpResponse late = Send(*client, post, request);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
        EXPECT_EQ(late.failure, HttpFailure::TimedOut) << late.error;
    }
}

}  // namespace
}  // namespace dp::sdk
