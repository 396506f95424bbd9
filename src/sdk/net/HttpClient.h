#pragma once
// The game's one door to HTTP. The implementation lives in a separate module that is
// loaded on the first request, so a run that never uses a network address never maps the
// TLS and HTTP libraries (they cost several megabytes of resident memory just by loading).

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dp::sdk {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    static constexpr std::size_t kDefaultMaxBodyBytes = std::size_t{1} << 20;

    std::string url;  // "http(s)://host[:port][/path][?query]"
    HttpHeaders headers;
    std::string body;         // POST only
    std::string contentType;  // POST only
    // The whole request, connect to the last byte, whatever pace the server keeps.
    std::chrono::milliseconds timeout{std::chrono::seconds(10)};
    // When set and raised, the request in flight ends within kAbortPoll.
    const std::atomic<bool>* abort = nullptr;
    // Every reply is capped (0 reads as the default): a declared or received body over the
    // cap ends the request unread, so a server that sends without end costs no memory.
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
    std::size_t BodyCap() const { return maxBodyBytes > 0 ? maxBodyBytes : kDefaultMaxBodyBytes; }
    std::string caCertificateFile;  // https only; empty: the system's trusted roots
    bool followRedirects = false;
};

enum class HttpFailure {
    None,         // an answer came; see status
    Unavailable,  // the HTTP module could not be loaded
    InvalidUrl,
    TimedOut,     // the request's timeout passed
    Aborted,      // the abort flag was raised
    TooLarge,     // the body went over maxBodyBytes
    Network,      // connection, TLS or protocol error
};

struct HttpResponse {
    HttpFailure failure = HttpFailure::None;
    int status = 0;     // valid when failure is None
    std::string body;   // what was received; only a 2xx body is kept in full
    std::string error;  // one line, when failure is not None

    bool Answered() const { return failure == HttpFailure::None; }
};

class HttpClient {
public:
    // How often an abort flag is looked at while a request runs.
    static constexpr std::chrono::milliseconds kAbortPoll{20};

    virtual ~HttpClient() = default;
    // Safe to call from several threads at once.
    virtual HttpResponse Get(const HttpRequest& request) = 0;
    virtual HttpResponse Post(const HttpRequest& request) = 0;
};

// Loads the module from the first of `candidates` that exists, on the first request, once.
// If it cannot be loaded, every request fails with HttpFailure::Unavailable and the reason.
std::shared_ptr<HttpClient> MakeModuleHttpClient(std::vector<std::string> candidates);

// The process's client: the module is looked for next to the executable, then where an
// install puts it relative to the executable, then (for a program in the build tree) where
// the build put it. Never a path from settings, the environment or the network.
std::shared_ptr<HttpClient> DefaultHttpClient();

}  // namespace dp::sdk
