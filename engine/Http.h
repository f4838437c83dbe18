// Http: the shared HTTP client. A request (GET or HEAD of one URL) is handed to `send()`, runs
// on the client's worker thread with libcurl, and its answer comes back as an `HttpResponse`
// to the request's callback ON THE MAIN THREAD: the worker posts the call to the scheduler's
// main-thread queue, so it runs at the start of the next frame, like any other posted function.
//
// What the client allows: http and https only (certificates and host names are checked), at
// most 5 redirects, from an http address to http or https and from an https address to https
// only (a redirect to http fails the request), a body of at most 1 MiB (a longer one fails the
// request), a connect time-out, a read time-out and a total time-out per request. A file:// URL is
// read from the local file system instead (the static host may be a folder): the request succeeds
// when the file was read; a HEAD on a file has no Date header.
//
// Ownership and lifecycle: one process-wide client, `Http::instance()`, created on first use;
// its worker starts with the first request. `shutdown()` (also run at exit by the destructor)
// aborts the transfer in progress, drops requests that have not started, and joins the
// worker; their callbacks are never called. A later send() starts a new worker.
// Thread: send(), inFlight(), waitIdle() and the setters from any thread; callbacks on the
// main thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

// Orders header names without regard to ASCII case, so that lookups ignore case too.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using HttpHeaders = std::map<std::string, std::string, CaseInsensitiveLess>;

enum class HttpMethod { Get, Head };

struct HttpResponse {
    // True when the transfer completed with a 2xx status (file://: when the file was read).
    bool succeeded = false;
    // The HTTP status of the final answer (after redirects); 0 when no answer arrived, and
    // for file:// URLs.
    long status = 0;
    // Headers of the final answer; a name given twice holds the values joined by ", ".
    HttpHeaders headers;
    // The body of the final answer, also of an error status (empty for HEAD, and when the
    // transfer failed).
    std::string body;
    // Why the request failed; empty when it succeeded.
    std::string error;
    // The request's URL and tag, as sent.
    std::string url;
    std::string tag;

    // The value of header `name` (any case), or "" when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const { return headers.count(name) != 0; }
};

using HttpCallback = std::function<void(const HttpResponse&)>;

// Seconds since 1970 of an HTTP date: the IMF-fixdate of current servers ("Sun, 06 Nov 1994
// 08:49:37 GMT") and the two obsolete forms a recipient must still read (RFC 850's "Sunday,
// 06-Nov-94 08:49:37 GMT" and asctime's "Sun Nov  6 08:49:37 1994"). False for anything else,
// a date before 1970 or one that does not exist (31 April). Thread: any.
bool parseHttpDate(const std::string& text, double& out);

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    // Seconds to establish the connection; 0 uses the client's default (30 s).
    double connectTimeout = 0;
    // Seconds the server may stay silent once connected before the request fails; 0 uses the
    // client's default (60 s).
    double readTimeout = 0;
    // Seconds the whole request may take, from its start to the last byte (a host that
    // trickles its answer never trips the read time-out); 0 uses the client's default (120 s).
    double totalTimeout = 0;
    // A free text handed back in the response, for the caller's own bookkeeping.
    std::string tag;
    // Called once, on the main thread, with the answer. May be empty.
    HttpCallback callback;
};

class Http {
  public:
    static Http& instance();

    static constexpr size_t kMaxBodyBytes = 1024 * 1024;
    static constexpr long kMaxRedirects = 5;

    // Queues `request`; the answer goes to its callback on the main thread (a URL of another
    // scheme than http, https or file fails there too). Returns the request's number (> 0),
    // for logs. Thread: any.
    uint64_t send(HttpRequest request);

    // The folder of trusted CA certificates (PEM files) for https, in place of libcurl's
    // built-in store; "" (the default) keeps the built-in store. Phones have no certificate
    // bundle file: the Android app names the system's folder. Taken by requests sent after
    // the call. Thread: any.
    void setCertificateFolder(const std::string& folder);
    std::string certificateFolder() const;

    // Requests sent whose answer has not been posted to the main-thread queue yet. Thread: any.
    size_t inFlight() const;
    // Blocks until inFlight() is 0 or `maxSeconds` have passed; true when nothing is in
    // flight. Every answer is then waiting in the scheduler's queue. Used by the headless
    // frame loop so that a download takes no game time. Thread: any but the worker's.
    bool waitIdle(double maxSeconds);

    // Aborts the transfer in progress, drops the queued requests (their callbacks are not
    // called) and joins the worker. Thread: not from a callback's worker (any other).
    void shutdown();

    // Recording and replaying a session (the program's recorder). A send hook sees every
    // request first, on the sending thread: it returns true when it took the request (the
    // client then does nothing with it; the hook answers it through the callback on the main
    // thread itself), false to let the client perform it. An answer sink gets, on the worker,
    // each answer with the function that runs its callback, instead of the main-thread queue:
    // the sink decides when the answer reaches the game (inFlight() counts the request until
    // the sink returns). Empty functions restore the defaults. Thread: any.
    using SendHook = std::function<bool(HttpRequest& request)>;
    void setSendHook(SendHook hook);
    using AnswerSink = std::function<void(const HttpResponse& response, std::function<void()> run)>;
    void setAnswerSink(AnswerSink sink);

  private:
    Http();
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    struct Job {
        uint64_t id;
        HttpRequest request;
        double connectTimeout;
        double readTimeout;
        double totalTimeout;
        std::string certificateFolder;
    };
    void run();
    HttpResponse perform(Job& job, void* curl);
    HttpResponse readFile(const Job& job);

    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the worker: a job or the stop arrived
    std::condition_variable idle_;  // waiters: a job was answered
    std::deque<Job> queue_;
    std::thread worker_;
    bool stopping_ = false;
    size_t inFlight_ = 0;
    uint64_t nextId_ = 1;
    // For requests that leave their time-outs at 0, in seconds.
    static constexpr double kConnectTimeout = 30;
    static constexpr double kReadTimeout = 60;
    static constexpr double kTotalTimeout = 120;
    std::string certificateFolder_;
    SendHook sendHook_;
    AnswerSink answerSink_;
};

}  // namespace engine
