/*
 * Serves text values from memory while a single worker thread downloads, checks, stores and
 * activates them. A fetch goes from DoFetch through DownloadDocument and the JSON reader to the
 * store, and only then into fetched_. An activation copies fetched_ to disk and then into active_,
 * which is what the getters read. After construction only the worker writes those two, and
 * stateMutex_ is held just for the copies or swaps, so a getter does not wait for disk or network.
 */
#include "sdk/remoteconfig/LocalRemoteConfig.h"

#include <system_error>

#include "base/FileRead.h"

namespace dp::sdk {
namespace {

bool IsHttpUrl(const std::string& source) {
    return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0;
}

}  // namespace

Result<std::shared_ptr<LocalRemoteConfig>> LocalRemoteConfig::Create(LocalRemoteConfigOptions options) {
    std::error_code ec;
    // A directory that already exists is no error here, so every later run passes through the same
    // call.
    std::filesystem::create_directories(options.dataDirectory, ec);
    if (ec || !std::filesystem::is_directory(options.dataDirectory, ec)) {
        return Failure{"remote config: data directory cannot be created: " + ec.message()};
    }
    return std::make_shared<LocalRemoteConfig>(std::move(options));
}

// The store is built from options_.dataDirectory, not from the parameter, which has been moved
// from by then; this relies on options_ being declared before store_. The body takes no lock,
// because no task can be posted before construction ends.
LocalRemoteConfig::LocalRemoteConfig(LocalRemoteConfigOptions options)
    : options_(std::move(options)), store_(options_.dataDirectory) {
    if (Result<std::optional<StoredValues>> fetched = store_.LoadFetched())
        fetched_ = std::move(*fetched);
    else
        Report("remote config: " + fetched.error() + "; ignoring it");
    if (Result<std::optional<StoredValues>> active = store_.LoadActive()) {
        // With no stored record the optional is empty and active_ keeps its default, so lookups
        // find nothing until the first activation.
        if (*active) active_ = std::move(**active);
    } else {
        Report("remote config: " + active.error() + "; ignoring it");
    }
}

LocalRemoteConfig::~LocalRemoteConfig() {
    // The flag must go up before Stop(): a download in flight watches it and gives up, where
    // otherwise joining the worker could last as long as the request's time-out.
    abort_.store(true);
    worker_.Stop();
}

void LocalRemoteConfig::SetConfigSettings(const RemoteConfigSettings& settings) {
    std::lock_guard lock(stateMutex_);
    // A fetch already queued still picks up a new time-out, since EffectiveTimeout reads the
    // settings when the download starts.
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
    // Returns a copy, as the worker may replace active_ once the lock is released. A missing key
    // and a key whose text is empty look the same to the caller.
    return it == active_.values.end() ? std::string() : it->second;
}

std::map<std::string, std::string> LocalRemoteConfig::ActiveValues() const {
    std::lock_guard lock(stateMutex_);
    return active_.values;
}

RemoteConfigTask LocalRemoteConfig::Enqueue(std::function<void(RemoteConfigOperation&)> work,
                                            RemoteConfigContinuation continuation) {
    // Shared by the caller, the task and the cancel handler, so it outlives whichever of them goes
    // first.
    auto operation = std::make_shared<RemoteConfigOperation>();
    // The host's loop may already be gone when work is dropped: cancelled work completes
    // without its continuation.
    auto cancel = [operation] { operation->Complete(OperationOutcome::Cancelled, "remote config shut down"); };
    const bool queued = worker_.Post(
        [this, work = std::move(work), operation, continuation = std::move(continuation)]() mutable {
            work(*operation);
            Finish(operation, std::move(continuation));
        },
        cancel);
    // A refused task will not run, so the operation is completed here; otherwise a caller polling
    // it would wait for ever. A second cancel would do no harm, as the first outcome stands.
    if (!queued) cancel();
    return operation;
}

void LocalRemoteConfig::Finish(const std::shared_ptr<RemoteConfigOperation>& operation,
                               RemoteConfigContinuation continuation) {
    // Catches work that returned without an outcome, so that a continuation does not see Pending.
    if (!operation->IsCompleted()) operation->Complete(OperationOutcome::Failed, "operation did not finish");
    if (!continuation) return;
    std::shared_ptr<const RemoteConfigOperation> done = operation;
    // The closure owns the operation, which keeps it alive until the dispatcher gets round to
    // running it, even if the caller dropped its task.
    auto run = [continuation = std::move(continuation), done] { continuation(*done); };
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
        // Age is measured from request to request. With an expiration of 1000 ms and values
        // stamped 5000, a fetch asked for at 5999 reuses them (999 < 1000), while one asked for at
        // 6000 downloads again. An expiration of 0 skips this check.
        if (fetched_ && askedAtMs - fetched_->fetchedAtMs < cacheExpiration.count()) {
            operation.Complete(OperationOutcome::Succeeded);
            return;
        }
    }
    Result<std::string> body = DownloadDocument();
    if (!body) {
        Report("remote config: fetch failed: " + body.error());
        // A raised abort_ means the destructor has begun, so the failed download counts as
        // cancelled rather than as a fault of the source.
        operation.Complete(abort_.load() ? OperationOutcome::Cancelled : OperationOutcome::Failed, body.error());
        return;
    }
    Result<std::map<std::string, std::string>> parsed = ReadRemoteValues(*body, options_.limits);
    if (!parsed) {
        Report("remote config: fetched document refused: " + parsed.error());
        operation.Complete(OperationOutcome::Failed, parsed.error());
        return;
    }
    StoredValues fresh{std::move(*parsed), askedAtMs};
    // Disk comes before memory: if the save fails, fetched_ keeps the earlier values and a later
    // Activate cannot pick up values whose save was reported as failed.
    if (Result<> saved = store_.SaveFetched(fresh); !saved) {
        Report("remote config: " + saved.error());
        operation.Complete(OperationOutcome::Failed, saved.error());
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
        // Both stamp and values must match to skip the work. The same values fetched again at a
        // later time are therefore saved once more and reported as changed.
        std::lock_guard lock(stateMutex_);
        // Nothing fetched, or these very values are active already: nothing to do.
        if (!fetched_ || (fetched_->fetchedAtMs == active_.fetchedAtMs && fetched_->values == active_.values)) {
            operation.Complete(OperationOutcome::Succeeded, {}, false);
            return;
        }
        // Copied so that the disk write below runs without the lock. fetched_ cannot change in
        // between, because fetches run on this same worker.
        candidate = *fetched_;
    }
    if (Result<> saved = store_.SaveActive(candidate); !saved) {
        Report("remote config: " + saved.error());
        operation.Complete(OperationOutcome::Failed, saved.error());
        return;
    }
    {
        std::lock_guard lock(stateMutex_);
        active_ = std::move(candidate);
    }
    operation.Complete(OperationOutcome::Succeeded, {}, true);
}

Result<std::string> LocalRemoteConfig::DownloadDocument() {
    const std::string& source = options_.source;
    if (source.empty()) return Failure{"no source configured"};
    if (IsHttpUrl(source)) return DownloadHttp();
    if (source.rfind("file://", 0) == 0) return ReadFile(source.substr(7));
    if (source.find("://") != std::string::npos) return Failure{"unsupported source scheme"};
    return ReadFile(source);
}

Result<std::string> LocalRemoteConfig::DownloadHttp() {
    HttpRequest request;
    request.url = options_.source;
    request.timeout = EffectiveTimeout();
    // The client reads the flag through this pointer during the call; abort_ is declared before
    // worker_, so it outlives the thread that runs the request.
    request.abort = &abort_;
    request.maxBodyBytes = options_.limits.maxBytes;
    request.caCertificateFile = options_.caCertificateFile;
    // A redirect is thus an answer like any other, and a 302 ends in the status check below as
    // "server answered HTTP 302".
    request.followRedirects = false;
    const std::shared_ptr<HttpClient> http = options_.http ? options_.http : DefaultHttpClient();
    HttpResponse response = http->Get(request);
    switch (response.failure) {
    case HttpFailure::None:
        break;
    case HttpFailure::InvalidUrl:
        return Failure{"source URL is not valid"};
    case HttpFailure::TooLarge:
        return Failure{"document is larger than " + std::to_string(request.maxBodyBytes) + " bytes"};
    case HttpFailure::TimedOut:
        return Failure{"timed out"};
    default:
        return Failure{response.error};
    }
    // Stricter than the client, which accepts any 2xx: a 204, for one, carries no document to
    // read.
    if (response.status != 200) return Failure{"server answered HTTP " + std::to_string(response.status)};
    return std::move(response.body);
}

Result<std::string> LocalRemoteConfig::ReadFile(const std::string& path) {
    // A folder, a FIFO or a device named as the source says so, rather than reading as an
    // empty document (or waiting on a FIFO's writer).
    return ReadFileBounded(path, options_.limits.maxBytes);
}

// ConfigSettings() locks stateMutex_, which is not recursive, so this must not be called with that
// lock held. A configured 2500 ms is used as it is; zero or a negative value gives the default.
std::chrono::milliseconds LocalRemoteConfig::EffectiveTimeout() const {
    const std::chrono::milliseconds configured = ConfigSettings().fetchTimeout;
    return configured.count() > 0 ? configured : options_.defaultFetchTimeout;
}

std::int64_t LocalRemoteConfig::NowMs() const {
    const auto now = options_.clock ? options_.clock() : std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
}

// Called on the constructing thread while stored records load and on the worker afterwards, so the
// log function must cope with both.
void LocalRemoteConfig::Report(const std::string& message) const {
    if (options_.log) options_.log(SdkLogLevel::Warning, message);
}

}  // namespace dp::sdk
