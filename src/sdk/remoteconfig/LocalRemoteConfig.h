#pragma once
// The remote configuration the game runs with: fetches one JSON document of key -> text
// values from an http:// or https:// URL (certificates verified) or from a file, and keeps
// the fetched and the active values in the data directory across runs.
// Network and disk work happen on one worker thread, in the order asked; continuations go
// through the dispatcher. Destruction cancels queued work and joins the worker. Every line
// it logs is a warning.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/Result.h"
#include "sdk/host/WorkQueue.h"
#include "sdk/net/HttpClient.h"
#include "sdk/remoteconfig/RemoteConfig.h"
#include "sdk/remoteconfig/RemoteConfigStore.h"
#include "sdk/remoteconfig/RemoteJsonReader.h"

namespace dp::sdk {

struct LocalRemoteConfigOptions {
    std::filesystem::path dataDirectory;  // where fetched and active values are kept
    // "http://host[:port]/path", "https://...", "file:///abs/path" or a plain file path.
    // Empty: every fetch fails (the game then runs on its built-in record).
    std::string source;
    MainThreadDispatcher dispatcher;  // empty: continuations run on the worker thread
    SdkLogFunction log;
    std::chrono::milliseconds defaultFetchTimeout{std::chrono::seconds(10)};
    JsonReadLimits limits;          // for the fetched document
    std::string caCertificateFile;  // https only; empty: the system's trusted roots
    std::shared_ptr<HttpClient> http;  // empty: DefaultHttpClient(), loaded on the first fetch
    // Stamps fetched values; read on the thread that calls Fetch. Empty: the system clock.
    std::function<std::chrono::system_clock::time_point()> clock;
};

class LocalRemoteConfig final : public RemoteConfig {
public:
    // Fails only when the data directory cannot be created. Damaged stored files are
    // reported through the log and treated as absent.
    static Result<std::shared_ptr<LocalRemoteConfig>> Create(LocalRemoteConfigOptions options);

    explicit LocalRemoteConfig(LocalRemoteConfigOptions options);
    ~LocalRemoteConfig() override;
    LocalRemoteConfig(const LocalRemoteConfig&) = delete;
    LocalRemoteConfig& operator=(const LocalRemoteConfig&) = delete;

    using RemoteConfig::Activate;
    using RemoteConfig::Fetch;

    void SetConfigSettings(const RemoteConfigSettings& settings) override;
    RemoteConfigSettings ConfigSettings() const override;
    RemoteConfigTask Fetch(std::chrono::milliseconds cacheExpiration, RemoteConfigContinuation onMainThread) override;
    RemoteConfigTask Activate(RemoteConfigContinuation onMainThread) override;
    std::string GetString(std::string_view key) const override;
    std::map<std::string, std::string> ActiveValues() const override;

private:
    RemoteConfigTask Enqueue(std::function<void(RemoteConfigOperation&)> work, RemoteConfigContinuation continuation);
    void Finish(const std::shared_ptr<RemoteConfigOperation>& operation, RemoteConfigContinuation continuation);
    void DoFetch(std::chrono::milliseconds cacheExpiration, std::int64_t askedAtMs, RemoteConfigOperation& operation);
    void DoActivate(RemoteConfigOperation& operation);
    Result<std::string> DownloadDocument();
    Result<std::string> DownloadHttp();
    Result<std::string> ReadFile(const std::string& path);
    std::chrono::milliseconds EffectiveTimeout() const;
    std::int64_t NowMs() const;
    void Report(const std::string& message) const;

    LocalRemoteConfigOptions options_;
    RemoteConfigStore store_;

    mutable std::mutex stateMutex_;  // guards settings_, fetched_, active_
    RemoteConfigSettings settings_;
    std::optional<StoredValues> fetched_;
    StoredValues active_;

    std::atomic<bool> abort_{false};  // tells an in-flight download to give up
    WorkQueue worker_;  // last: stopped first, before anything its tasks touch
};

}  // namespace dp::sdk
