// The HTTP module: HttpClient on top of cpp-httplib. Built as its own shared object so
// that only a process that makes a request maps cpp-httplib and OpenSSL.

#include <pthread.h>
#include <signal.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include <httplib.h>

#include "sdk/net/HttpModule.h"
#include "sdk/net/httplib/HttpDeadline.h"

namespace dp::sdk {
namespace {

struct SplitUrl {
    std::string schemeHostPort;  // "https://host:port", what httplib::Client wants
    std::string path;            // "/..." with any query
};

std::optional<SplitUrl> Split(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return std::nullopt;
    const std::size_t hostStart = url.find("://") + 3;
    const std::size_t pathStart = url.find_first_of("/?", hostStart);
    if (pathStart == hostStart || hostStart == url.size()) return std::nullopt;
    if (pathStart == std::string::npos) return SplitUrl{url, "/"};
    std::string path = url.substr(pathStart);
    if (path.front() == '?') path.insert(path.begin(), '/');
    return SplitUrl{url.substr(0, pathStart), path};
}

HttpResponse Failed(HttpFailure failure, std::string error) {
    HttpResponse response;
    response.failure = failure;
    response.error = std::move(error);
    return response;
}

bool Success(int status) { return status >= 200 && status < 300; }

// A write to a socket the deadline has shut (TLS sends its closing alert without asking)
// raises SIGPIPE, whose default ends the process. The signal goes to the writing thread, so
// holding it blocked there for the request, then taking any that came, keeps it from the
// game without changing what the rest of the process does with it.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
    }
    ~SigpipeHeld() {
        const timespec now{0, 0};
        while (sigtimedwait(&pipe_, nullptr, &now) == SIGPIPE) {
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t pipe_;
    sigset_t before_;
};

class HttplibClient final : public HttpClient {
public:
    HttpResponse Get(const HttpRequest& request) override { return Send(request, false); }
    HttpResponse Post(const HttpRequest& request) override { return Send(request, true); }

private:
    static HttpResponse Send(const HttpRequest& request, bool post) {
        const std::optional<SplitUrl> url = Split(request.url);
        if (!url) return Failed(HttpFailure::InvalidUrl, "URL is not valid");
        const SigpipeHeld quiet;  // first: the client may still write as it closes
        httplib::Client client(url->schemeHostPort);
        if (!client.is_valid()) return Failed(HttpFailure::InvalidUrl, "URL is not valid");
        client.set_connection_timeout(request.timeout);
        client.set_read_timeout(request.timeout);
        client.set_write_timeout(request.timeout);
        client.set_follow_location(request.followRedirects);
        client.enable_server_certificate_verification(true);
        if (!request.caCertificateFile.empty()) client.set_ca_cert_path(request.caCertificateFile.c_str());
        httplib::Request call;
        call.method = post ? "POST" : "GET";
        call.path = url->path;
        for (const auto& [name, value] : request.headers) call.headers.emplace(name, value);
        if (post) {
            call.body = request.body;
            call.headers.emplace("Content-Type", request.contentType);
        }

        const auto deadline = std::chrono::steady_clock::now() + request.timeout;
        const std::size_t cap = request.BodyCap();
        HttpResponse out;
        bool tooBig = false;
        bool late = false;
        // Either method reads its body only after a success status, and stops at the cap:
        // a reply is never read whole into memory, whatever the server sends.
        call.response_handler = [&](const httplib::Response& response) {
            out.status = response.status;
            if (response.has_header("Content-Length")) {
                // Refuse a declared oversize body before reading any of it.
                const std::string length = response.get_header_value("Content-Length");
                std::size_t declared = 0;
                auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), declared);
                if (ec != std::errc() || end != length.data() + length.size() || declared > cap) {
                    tooBig = true;
                    return false;
                }
            }
            return Success(out.status);
        };
        call.content_receiver = [&](const char* data, std::size_t length, std::uint64_t, std::uint64_t) {
            if (out.body.size() + length > cap) {
                tooBig = true;
                return false;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                late = true;
                return false;
            }
            out.body.append(data, length);
            return request.abort == nullptr || !request.abort->load();
        };
        // The client's time-outs bound each read; this bounds the whole request, connect and
        // TLS handshake included.
        std::optional<HttpDeadline> watch(std::in_place, client, deadline, request.abort);
        httplib::Result result = client.send(call);
        const bool expired = watch->Expired();
        watch.reset();
        if (tooBig) return Failed(HttpFailure::TooLarge, "body is larger than " + std::to_string(cap) + " bytes");
        if (late || expired) {
            return Failed(HttpFailure::TimedOut, "no answer within " + std::to_string(request.timeout.count()) + " ms");
        }
        if (out.status != 0 && !Success(out.status)) {
            // The body of a refusal is not read; the status is the answer.
            out.body.clear();
            return out;
        }
        if (!result) {
            // An answer that came in full stands even if the owner began shutting down after it.
            if (request.abort != nullptr && request.abort->load()) return Failed(HttpFailure::Aborted, "request aborted");
            return Failed(HttpFailure::Network, result.error() == httplib::Error::Read
                                                    ? "timed out or connection dropped"
                                                    : httplib::to_string(result.error()));
        }
        // A reply without a body (204) never reaches the handlers.
        out.status = result->status;
        return out;
    }
};

}  // namespace
}  // namespace dp::sdk

extern "C" __attribute__((visibility("default"))) dp::sdk::HttpClient* dp_http_module_create(int version) {
    if (version != dp::sdk::kHttpModuleVersion) return nullptr;
    return new dp::sdk::HttplibClient();
}
