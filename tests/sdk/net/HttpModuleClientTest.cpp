// The loader in front of the HTTP module: what a request answers when the module is not
// there or is not the module, and that a found module carries requests both ways.
#include "sdk/net/HttpClient.h"

#include <dlfcn.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "support/HttpTestServer.h"
#include "support/TempDir.h"

namespace dp::sdk {
namespace {

using namespace std::chrono_literals;

std::string LibraryHolding(void* symbol) {
    Dl_info info{};
    if (::dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) return {};
    return info.dli_fname;
}

TEST(HttpModuleClient, ModuleThatCannotBeLoadedFailsEachRequestWithOneLine) {
    test::TempDir dir;
    std::ofstream(dir.Path() / "text.so") << "not a shared object\n";
    const std::string libc = LibraryHolding(reinterpret_cast<void*>(&::getpid));
    ASSERT_FALSE(libc.empty());
    struct Case {
        const char* label;
        std::vector<std::string> candidates;
        const char* errorPart;
    };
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
        const HttpResponse responses[] = {client->Get(request), client->Post(request), client->Get(request)};
        for (const HttpResponse& response : responses) {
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
    server.server.Get("/doc", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("doc for " + req.get_header_value("X-Who"), "text/plain");
    });
    server.server.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
        res.status = 410;
        res.set_content("refusal text", "text/plain");
    });
    server.server.Post("/in", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        posted.push_back(req.get_header_value("Content-Type") + "|" + req.body);
        res.status = 201;
        res.set_content("taken", "text/plain");
    });
    server.Start();

    test::TempDir dir;
    const std::shared_ptr<HttpClient> client =
        MakeModuleHttpClient({(dir.Path() / "absent.so").string(), DP_TEST_HTTP_MODULE});
    // The first requests race to load the module: each must reach the network (a port
    // nobody listens on), none may see a half-loaded module.
    HttpRequest down;
    down.url = "http://127.0.0.1:" + std::to_string(test::FreeLoopbackPort()) + "/doc";
    down.timeout = 2s;
    constexpr int kThreads = 8;
    std::vector<HttpResponse> first(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] { first[i] = i % 2 == 0 ? client->Get(down) : client->Post(down); });
    }
    for (std::thread& t : threads) t.join();
    for (const HttpResponse& response : first) {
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

    // A refusal is an answer: its status, without its body.
    HttpRequest gone;
    gone.url = server.Url("/gone");
    const HttpResponse refused = client->Get(gone);
    ASSERT_TRUE(refused.Answered()) << refused.error;
    EXPECT_EQ(refused.status, 410);
    EXPECT_EQ(refused.body, "");

    // Addresses the module cannot use are told apart from network trouble.
    for (const char* url : {"", "ftp://127.0.0.1/doc", "http://", "127.0.0.1:80/doc"}) {
        HttpRequest bad;
        bad.url = url;
        EXPECT_EQ(client->Get(bad).failure, HttpFailure::InvalidUrl) << url;
    }
}

}  // namespace
}  // namespace dp::sdk
