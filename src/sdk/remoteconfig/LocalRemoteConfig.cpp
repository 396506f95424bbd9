#include "sdk/remoteconfig/LocalRemoteConfig.h"

#include <charconv>
#include <fstream>
#include <system_error>

#include <optional>

#include <httplib.h>

#include "sdk/net/HttpDeadline.h"

namespace dp::sdk {
namespace {

struct ParsedUrl {
    std::string schemeHostPort;  // "https://host:port", what the HTTP client wants
    std::string path;            // "/..." with any query
};

bool IsHttpUrl(const std::string& source) {
    return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0;
}

ParsedUrl SplitUrl(const std::string& url) {
    const std::size_t schemeEnd = url.find("://");
    const std::size_t pathStart = url.find_first_of("/?", schemeEnd + 3);
    if (pathStart == std::string::npos) return {url, "/"};
    std::string path = url.substr(pathStart);
    if (path.front() == '?') path.insert(path.begin(), '/');
    return {url.substr(0, pathStart), path};
}

}  // namespace

LocalRemoteConfig::CreateResult LocalRemoteConfig::Create(LocalRemoteConfigOptions options) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDirectory, ec);
    if (ec || !std::filesystem::is_directory(options.dataDirectory, ec)) {
        return {nullptr, "remote config: data directory cannot be created: " + ec.message()};
    }
    return {std::make_shared<LocalRemoteConfig>(std::move(options)), {}};
}

LocalRemoteConfig::LocalRemoteConfig(LocalRemoteConfigOptions options)
    : options_(std::move(options)), store_(options_.dataDirectory) {
    std::string error;
    fetched_ = store_.LoadFetched(&error);
    if (!error.empty()) Report("remote config: " + error + "; ignoring it");
    error.clear();
    if (auto active = store_.LoadActive(&error)) active_ = std::move(*active);
    if (!error.empty()) Report("remote config: " + error + "; ignoring it");
    worker_ = std::thread([this] { RunWorker(); });
}

LocalRemoteConfig::~LocalRemoteConfig() {
    std::deque<Job> dropped;
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
        dropped.swap(queue_);
    }
    abort_.store(true);
    queueChanged_.notify_all();
    if (worker_.joinable()) worker_.join();
    // The host's loop may already be gone: cancelled work completes without continuations.
    for (Job& job : dropped) job.operation->Complete(OperationOutcome::Cancelled, "remote config shut down");
}

void LocalRemoteConfig::SetConfigSettings(const RemoteConfigSettings& settings) {
    std::lock_guard lock(stateMutex_);
    settings_ = settings;
}

RemoteConfigSettings LocalRemoteConfig::ConfigSettings() const {
    std::lock_guard lock(stateMutex_);
    return settings_;
}

RemoteConfigTask LocalRemoteConfig::Fetch(std::chrono::milliseconds cacheExpiration,
                                          RemoteConfigContinuation onMainThread) {
    // The fetch is timed when it is asked for, on the caller's thread, so the clock need not
    // be safe to read from the worker (the game's clock belongs to its main thread).
    const std::int64_t askedAtMs = NowMs();
    return Enqueue([this, cacheExpiration, askedAtMs](RemoteConfigOperation& op) { DoFetch(cacheExpiration, askedAtMs, op); },
                   std::move(onMainThread));
}

RemoteConfigTask LocalRemoteConfig::Activate(RemoteConfigContinuation onMainThread) {
    return Enqueue([this](RemoteConfigOperation& op) { DoActivate(op); }, std::move(onMainThread));
}

std::string LocalRemoteConfig::GetString(std::string_view key) const {
    std::lock_guard lock(stateMutex_);
    auto it = active_.values.find(std::string(key));
    return it == active_.values.end() ? std::string() : it->second;
}

std::map<std::string, std::string> LocalRemoteConfig::ActiveValues() const {
    std::lock_guard lock(stateMutex_);
    return active_.values;
}

RemoteConfigTask LocalRemoteConfig::Enqueue(std::function<void(RemoteConfigOperation&)> work,
                                            RemoteConfigContinuation continuation) {
    auto operation = std::make_shared<RemoteConfigOperation>();
    {
        std::lock_guard lock(queueMutex_);
        if (stopping_) {
            operation->Complete(OperationOutcome::Cancelled, "remote config shut down");
            return operation;
        }
        queue_.push_back({std::move(work), operation, std::move(continuation)});
    }
    queueChanged_.notify_one();
    return operation;
}

void LocalRemoteConfig::RunWorker() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(queueMutex_);
            queueChanged_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job.work(*job.operation);
        Finish(job);
    }
}

void LocalRemoteConfig::Finish(Job& job) {
    if (!job.operation->IsCompleted()) job.operation->Complete(OperationOutcome::Failed, "operation did not finish");
    if (!job.continuation) return;
    std::shared_ptr<const RemoteConfigOperation> operation = job.operation;
    auto run = [continuation = std::move(job.continuation), operation] { continuation(*operation); };
    if (options_.dispatcher) {
        options_.dispatcher(std::move(run));
    } else {
        run();
    }
}

void LocalRemoteConfig::DoFetch(std::chrono::milliseconds cacheExpiration, std::int64_t askedAtMs,
                                RemoteConfigOperation& operation) {
    if (cacheExpiration.count() > 0) {
        std::lock_guard lock(stateMutex_);
        if (fetched_ && askedAtMs - fetched_->fetchedAtMs < cacheExpiration.count()) {
            operation.Complete(OperationOutcome::Succeeded);
            return;
        }
    }
    std::string body;
    std::string error;
    if (!DownloadDocument(&body, &error)) {
        Report("remote config: fetch failed: " + error);
        operation.Complete(abort_.load() ? OperationOutcome::Cancelled : OperationOutcome::Failed, error);
        return;
    }
    RemoteValuesResult parsed = ReadRemoteValues(body, options_.limits);
    if (!parsed.ok) {
        Report("remote config: fetched document refused: " + parsed.error);
        operation.Complete(OperationOutcome::Failed, parsed.error);
        return;
    }
    StoredValues fresh{std::move(parsed.values), askedAtMs};
    if (!store_.SaveFetched(fresh, &error)) {
        Report("remote config: " + error);
        operation.Complete(OperationOutcome::Failed, error);
        return;
    }
    {
        std::lock_guard lock(stateMutex_);
        fetched_ = std::move(fresh);
    }
    operation.Complete(OperationOutcome::Succeeded);
}

void LocalRemoteConfig::DoActivate(RemoteConfigOperation& operation) {
    StoredValues candidate;
    {
        std::lock_guard lock(stateMutex_);
        // Nothing fetched, or these very values are active already: nothing to do.
        if (!fetched_ || (fetched_->fetchedAtMs == active_.fetchedAtMs && fetched_->values == active_.values)) {
            operation.Complete(OperationOutcome::Succeeded, {}, false);
            return;
        }
        candidate = *fetched_;
    }
    std::string error;
    if (!store_.SaveActive(candidate, &error)) {
        Report("remote config: " + error);
        operation.Complete(OperationOutcome::Failed, error);
        return;
    }
    {
        std::lock_guard lock(stateMutex_);
        active_ = std::move(candidate);
    }
    operation.Complete(OperationOutcome::Succeeded, {}, true);
}

bool LocalRemoteConfig::DownloadDocument(std::string* body, std::string* error) {
    const std::string& source = options_.source;
    if (source.empty()) {
        *error = "no source configured";
        return false;
    }
    if (IsHttpUrl(source)) return DownloadHttp(body, error);
    if (source.rfind("file://", 0) == 0) return ReadFile(source.substr(7), body, error);
    if (source.find("://") != std::string::npos) {
        *error = "unsupported source scheme";
        return false;
    }
    return ReadFile(source, body, error);
}

bool LocalRemoteConfig::DownloadHttp(std::string* body, std::string* error) {
    const ParsedUrl url = SplitUrl(options_.source);
    const std::chrono::milliseconds timeout = EffectiveTimeout();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const std::size_t cap = options_.limits.maxBytes;

    httplib::Client client(url.schemeHostPort);
    if (!client.is_valid()) {
        *error = "source URL is not valid";
        return false;
    }
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    client.set_follow_location(false);
    client.enable_server_certificate_verification(true);
    if (!options_.caCertificateFile.empty()) client.set_ca_cert_path(options_.caCertificateFile.c_str());

    int status = 0;
    bool tooBig = false;
    bool late = false;
    // The client's time-outs bound each read; this bounds the whole fetch, headers included.
    std::optional<HttpDeadline> watch(std::in_place, client, deadline, &abort_);
    auto result = client.Get(
        url.path,
        [&](const httplib::Response& response) {
            status = response.status;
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
            return status == 200;
        },
        [&](const char* data, std::size_t length) {
            if (body->size() + length > cap) {
                tooBig = true;
                return false;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                late = true;
                return false;
            }
            body->append(data, length);
            return !abort_.load();
        });
    const bool expired = watch->Expired();
    watch.reset();
    if (expired) late = true;
    if (tooBig) {
        *error = "document is larger than " + std::to_string(cap) + " bytes";
        return false;
    }
    if (late) {
        *error = "timed out";
        return false;
    }
    if (status != 0 && status != 200) {
        *error = "server answered HTTP " + std::to_string(status);
        return false;
    }
    if (!result) {
        *error = result.error() == httplib::Error::Read ? "timed out or connection dropped"
                                                         : httplib::to_string(result.error());
        return false;
    }
    return true;
}

bool LocalRemoteConfig::ReadFile(const std::string& path, std::string* body, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "source file cannot be opened";
        return false;
    }
    const std::size_t cap = options_.limits.maxBytes;
    body->resize(cap + 1);
    in.read(body->data(), static_cast<std::streamsize>(cap + 1));
    body->resize(static_cast<std::size_t>(in.gcount()));
    if (body->size() > cap) {
        *error = "document is larger than " + std::to_string(cap) + " bytes";
        return false;
    }
    return true;
}

std::chrono::milliseconds LocalRemoteConfig::EffectiveTimeout() const {
    const std::chrono::milliseconds configured = ConfigSettings().fetchTimeout;
    return configured.count() > 0 ? configured : options_.defaultFetchTimeout;
}

std::int64_t LocalRemoteConfig::NowMs() const {
    const auto now = options_.clock ? options_.clock() : std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
}

void LocalRemoteConfig::Report(const std::string& message) const {
    if (options_.log) options_.log(message);
}

}  // namespace dp::sdk
