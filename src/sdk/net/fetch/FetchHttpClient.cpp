// The browser build's HTTP: the page's own fetch (XMLHttpRequest through emscripten's Fetch
// API), with the same deadlines, caps and abort rule as the desktop's module. Requests are
// made on the page's main thread, where the browser delivers their events between frames;
// the calling worker waits for the answer and looks at its abort flag and deadline while it
// does, so a request can be given up at any moment, as on the desktop.

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>
#include <emscripten/threading.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/net/HttpClient.h"

namespace dp::sdk {

namespace {

struct Exchange {
    // Set before the start, read on the main thread only.
    std::string method;
    HttpRequest request;
    std::vector<std::string> headerText;
    std::vector<const char*> headerPointers;

    // Main thread only.
    emscripten_fetch_t* fetch = nullptr;
    bool finished = false;
    bool giveUpAsked = false;

    // Shared with the waiting worker.
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    HttpResponse response;
};

using Shared = std::shared_ptr<Exchange>;

HttpResponse Failure(HttpFailure failure, std::string error) {
    HttpResponse response;
    response.failure = failure;
    response.error = std::move(error);
    return response;
}

// Main thread: hands the answer to the worker once; the fetch is closed by the caller.
void Finish(Exchange& exchange, HttpResponse response) {
    if (exchange.finished) return;
    exchange.finished = true;
    std::lock_guard lock(exchange.mutex);
    exchange.response = std::move(response);
    exchange.done = true;
    exchange.changed.notify_all();
}

Shared* Holder(emscripten_fetch_t* fetch) { return static_cast<Shared*>(fetch->userData); }

// Emscripten's close frees the fetch but leaves its XMLHttpRequest running: a request given
// up before the server answered would still call back with the freed fetch at its timeout or
// with the rest of its answer, and corrupt the heap. So the request is stopped and its
// handlers dropped first; the keep-alive its handlers would have released is released here.
EM_JS(void, dp_fetch_stop_request, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (!xhr) return;
    var pending = xhr.readyState !== 4;
    xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
    xhr.abort();
    if (pending) runtimeKeepalivePop();
});

void Close(emscripten_fetch_t* fetch) {
    Shared* holder = Holder(fetch);
    (*holder)->fetch = nullptr;
    dp_fetch_stop_request(fetch->id);
    emscripten_fetch_close(fetch);
    delete holder;
}

void OnSuccess(emscripten_fetch_t* fetch) {
    Exchange& exchange = **Holder(fetch);
    HttpResponse response;
    response.status = fetch->status;
    const std::size_t cap = exchange.request.BodyCap();
    if (fetch->numBytes > cap) {
        response = Failure(HttpFailure::TooLarge, "the answer is larger than " + std::to_string(cap) + " bytes");
    } else if (fetch->status >= 200 && fetch->status < 300) {
        response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
    Finish(exchange, std::move(response));
    Close(fetch);
}

void OnError(emscripten_fetch_t* fetch) {
    Exchange& exchange = **Holder(fetch);
    if (fetch->status != 0 && fetch->status != static_cast<unsigned short>(-1)) {
        // The browser reports an HTTP error status through here: it is an answer.
        HttpResponse response;
        response.status = fetch->status;
        Finish(exchange, std::move(response));
    } else if (std::strstr(fetch->statusText, "timeout") != nullptr) {
        Finish(exchange, Failure(HttpFailure::TimedOut, "no answer within the request's timeout"));
    } else {
        Finish(exchange, Failure(HttpFailure::Network, "the request failed (network, CORS or a refused connection)"));
    }
    // A fetch closed from GiveUp is freed by that close itself.
    if (exchange.fetch != nullptr && !exchange.giveUpAsked) Close(fetch);
}

// Main thread: the worker stopped waiting (abort or deadline).
void GiveUp(Shared* holder) {
    Exchange& exchange = **holder;
    if (exchange.fetch != nullptr) {
        exchange.giveUpAsked = true;
        Close(exchange.fetch);  // calls OnError, which keeps the worker's answer
    }
    delete holder;
}

void OnProgress(emscripten_fetch_t* fetch) {
    Exchange& exchange = **Holder(fetch);
    const std::size_t cap = exchange.request.BodyCap();
    if (exchange.finished) return;
    if (fetch->totalBytes > cap || fetch->dataOffset + fetch->numBytes > cap) {
        Finish(exchange, Failure(HttpFailure::TooLarge, "the answer is larger than " + std::to_string(cap) + " bytes"));
        // Not closed from inside the browser's own progress event: on the next turn instead.
        emscripten_async_call([](void* holder) { GiveUp(static_cast<Shared*>(holder)); }, new Shared(*Holder(fetch)), 0);
    }
}

void Start(Shared* holder) {
    Exchange& exchange = **holder;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, exchange.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(exchange.request.timeout.count());
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.onprogress = OnProgress;
    attr.userData = holder;
    attr.requestHeaders = exchange.headerPointers.data();
    if (exchange.method == "POST") {
        attr.requestData = exchange.request.body.data();
        attr.requestDataSize = exchange.request.body.size();
    }
    exchange.fetch = emscripten_fetch(&attr, exchange.request.url.c_str());
    if (exchange.fetch == nullptr) {
        Finish(exchange, Failure(HttpFailure::Network, "the browser refused the request"));
        delete holder;
    }
}

bool ValidUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

class FetchHttpClient final : public HttpClient {
public:
    HttpResponse Get(const HttpRequest& request) override { return Send("GET", request); }
    HttpResponse Post(const HttpRequest& request) override { return Send("POST", request); }

private:
    static HttpResponse Send(const char* method, const HttpRequest& request) {
        if (!ValidUrl(request.url)) return Failure(HttpFailure::InvalidUrl, "not an http(s) address: " + request.url);
        // The answer arrives on the main thread between frames: waiting for it there would
        // never see it.
        if (emscripten_is_main_runtime_thread() != 0)
            return Failure(HttpFailure::Network, "a blocking request cannot be made on the page's main thread");
        if (request.abort != nullptr && request.abort->load()) return Failure(HttpFailure::Aborted, "aborted");

        auto exchange = std::make_shared<Exchange>();
        exchange->method = method;
        exchange->request = request;
        for (const auto& [name, value] : request.headers) {
            exchange->headerText.push_back(name);
            exchange->headerText.push_back(value);
        }
        if (std::string(method) == "POST" && !request.contentType.empty()) {
            exchange->headerText.push_back("Content-Type");
            exchange->headerText.push_back(request.contentType);
        }
        for (const std::string& text : exchange->headerText) exchange->headerPointers.push_back(text.c_str());
        exchange->headerPointers.push_back(nullptr);

        const auto deadline = std::chrono::steady_clock::now() + request.timeout;
        emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, Start, new Shared(exchange));
        std::unique_lock lock(exchange->mutex);
        for (;;) {
            if (exchange->changed.wait_for(lock, kAbortPoll, [&] { return exchange->done; })) return exchange->response;
            const bool aborted = request.abort != nullptr && request.abort->load();
            const bool late = std::chrono::steady_clock::now() >= deadline;
            if (aborted || late) {
                lock.unlock();
                emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, GiveUp, new Shared(exchange));
                return aborted ? Failure(HttpFailure::Aborted, "aborted")
                               : Failure(HttpFailure::TimedOut, "no answer within the request's timeout");
            }
        }
    }
};

}  // namespace

std::shared_ptr<HttpClient> MakeModuleHttpClient(std::vector<std::string>) {
    // The browser has no HTTP modules to load: its one client is the page's fetch.
    return DefaultHttpClient();
}

std::shared_ptr<HttpClient> DefaultHttpClient() {
    static const std::shared_ptr<HttpClient> client = std::make_shared<FetchHttpClient>();
    return client;
}

}  // namespace dp::sdk
