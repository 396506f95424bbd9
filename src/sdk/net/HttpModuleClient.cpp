/*
 * Reaches HTTP through a shared library opened at run time. DefaultHttpClient builds an ordered
 * list of paths, and the first Get or Post makes ModuleHttpClient go through it in Load. That
 * leaves either a client, to which requests are forwarded, or an error text, which Unavailable
 * puts in each response.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <system_error>

#include "sdk/net/HttpClient.h"
#include "sdk/net/HttpModule.h"

namespace dp::sdk {
namespace {

// Forwards to the module, loading it on the first request. The module is never unloaded:
// OpenSSL keeps per-thread state and exit handlers that must outlive any request.
class ModuleHttpClient final : public HttpClient {
public:
    explicit ModuleHttpClient(std::vector<std::string> candidates) : candidates_(std::move(candidates)) {}

    HttpResponse Get(const HttpRequest& request) override {
        HttpClient* client = Loaded();
        return client != nullptr ? client->Get(request) : Unavailable();
    }
    HttpResponse Post(const HttpRequest& request) override {
        HttpClient* client = Loaded();
        return client != nullptr ? client->Post(request) : Unavailable();
    }

private:
    HttpClient* Loaded() {
        // Concurrent first requests block here until Load returns, so client_ and error_ can be
        // read afterwards without a lock.
        std::call_once(once_, [this] { Load(); });
        return client_.get();
    }

    void Load() {
        std::error_code ec;
        for (const std::string& path : candidates_) {
            // Only a path that is not a regular file moves the search on. The first file found
            // decides the outcome: if it fails to open or is refused, later candidates are not
            // tried.
            if (!std::filesystem::is_regular_file(path, ec)) continue;
            // RTLD_LOCAL: httplib's symbols stay the module's business.
            void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle == nullptr) {
                const char* why = ::dlerror();
                // dlerror may return null, which std::string must not be given, so the path stands
                // in as the reason.
                error_ = "HTTP module cannot be loaded: " + std::string(why != nullptr ? why : path);
                return;
            }
            auto entry = reinterpret_cast<HttpModuleEntry>(::dlsym(handle, kHttpModuleEntry));
            // A missing entry point and a refused version both end up as null here and share one
            // error message.
            HttpClient* client = entry != nullptr ? entry(kHttpModuleVersion) : nullptr;
            if (client == nullptr) {
                error_ = "HTTP module " + path + " does not match this program";
                return;
            }
            client_.reset(client);
            return;
        }
        // Reached when no candidate was a file, and also when the list was empty.
        error_ = std::string("HTTP module ") + kHttpModuleFileName + " not found; network requests are off";
    }

    HttpResponse Unavailable() const {
        HttpResponse response;
        response.failure = HttpFailure::Unavailable;
        response.error = error_;
        return response;
    }

    const std::vector<std::string> candidates_;
    std::once_flag once_;
    std::unique_ptr<HttpClient> client_;  // set once, under once_
    std::string error_;                   // likewise
};

std::filesystem::path ExecutableDirectory() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An unreadable link gives an empty path, which callers must test for before appending to it.
    return ec ? std::filesystem::path() : self.parent_path();
}

// An installed program must not load a module left in the tree it was built in.
bool InBuildTree(const std::filesystem::path& dir) {
    std::error_code ec;
    // Symlinks are resolved here because the kernel's link to the executable is already resolved,
    // and the comparison below is purely textual.
    const std::filesystem::path build = std::filesystem::weakly_canonical(DP_BUILD_DIR, ec);
    if (ec || dir.empty()) return false;
    const std::filesystem::path relative = dir.lexically_relative(build);
    // With a build directory of /a/build, /a/build/bin gives "bin" and counts as inside, as does
    // the directory itself, which gives ".". /a/other gives "../other" and is outside.
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::shared_ptr<HttpClient> MakeModuleHttpClient(std::vector<std::string> candidates) {
    return std::make_shared<ModuleHttpClient>(std::move(candidates));
}

std::shared_ptr<HttpClient> DefaultHttpClient() {
    // Built on the first call and shared by all later ones; no module is opened until a request is
    // made.
    static const std::shared_ptr<HttpClient> client = [] {
        std::vector<std::string> candidates;
        const std::filesystem::path here = ExecutableDirectory();
        if (!here.empty()) {
            candidates.push_back((here / kHttpModuleFileName).string());
            candidates.push_back((here / DP_HTTP_MODULE_FROM_BIN / kHttpModuleFileName).lexically_normal().string());
        }
        // If the executable's directory is unknown, the build's path is the only candidate.
        if (here.empty() || InBuildTree(here)) candidates.push_back(DP_HTTP_MODULE_PATH);
        return MakeModuleHttpClient(std::move(candidates));
    }();
    return client;
}

}  // namespace dp::sdk
