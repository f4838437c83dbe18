/*
 * Performs http, https and file requests one after another on a single worker thread. send()
 * offers a request to the hook, else queues it as a Job and starts the worker if none runs. run()
 * takes jobs in order, perform() carries each out through libcurl or readFile(), and the answer's
 * callback goes to the sink or the scheduler. During a transfer the curl callbacks gather the
 * answer in a Transfer on the worker's stack. mutex_ guards the queue, count and settings, and is
 * not held during transfers, hooks or sinks. shutdown() ends a waiting worker through stopping_
 * and a running transfer through g_abort.
 */
#include "engine/Http.h"

#include <curl/curl.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/Log.h"
#include "engine/Numbers.h"
#include "engine/Scheduler.h"

namespace engine {

namespace {

const char* kTag = "Http";

// Set while shutdown() waits for the worker: the transfer in progress stops at its next
// progress call.
std::atomic<bool> g_abort{false};

std::string lower(std::string s) {
    // tolower() is undefined for negative values, so a char above 127 has to pass through unsigned
    // char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Strips spaces, tabs and line ends from both sides. For a text of blanks only, b runs up to e and
// the result is empty.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return s.substr(b, e - b);
}

// What the curl callbacks fill while one transfer runs.
struct Transfer {
    std::string body;
    HttpHeaders headers;
    // Set by onBody() so that perform() can name the size limit instead of reporting a plain write
    // error.
    bool tooLarge = false;
    // Whether a hop of the redirect chain so far was https, and whether a later one then
    // left https (the transfer is stopped before that hop's request is sent).
    CURL* curl = nullptr;
    bool secureSeen = false;
    bool downgraded = false;
};

// Runs before each request of a transfer, the hops of a redirect chain included: once a hop
// was https, a hop to anything else is stopped before a byte of the request goes out. (The
// redirect protocols alone cannot say this: they are fixed for the whole chain.)
int onPrerequest(void* user, char*, char*, int, int) {
    Transfer* t = static_cast<Transfer*>(user);
    char* url = nullptr;
    // Without a URL the hop's scheme is unknown: it is refused if the chain has already been on
    // https, and let through otherwise.
    if (curl_easy_getinfo(t->curl, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || !url) {
        t->downgraded = t->secureSeen;
        return t->downgraded ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
    }
    if (strncasecmp(url, "https://", 8) == 0) {
        t->secureSeen = true;
    } else if (t->secureSeen) {
        t->downgraded = true;
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    Transfer* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Checked before appending, so the body never grows past the limit, whether or not the server
    // announced a length. A body of exactly kMaxBodyBytes still passes.
    if (t->body.size() + n > Http::kMaxBodyBytes) {
        t->tooLarge = true;
        return 0;  // curl then fails the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    Transfer* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // libcurl passes one header line per call, not NUL-terminated and with its line end, hence the
    // explicit length here and the trimming below.
    std::string line(data, n);
    if (line.compare(0, 5, "HTTP/") == 0) {
        // Every answer of a redirect chain starts with its status line: keep the last one's.
        t->headers.clear();
        return n;
    }
    size_t colon = line.find(':');
    // The blank line that ends the headers has no colon and is skipped. Returning n tells libcurl
    // to go on; any other count would fail the transfer.
    if (colon == std::string::npos || colon == 0) return n;
    std::string name = trim(line.substr(0, colon));
    std::string value = trim(line.substr(colon + 1));
    auto it = t->headers.find(name);
    if (it == t->headers.end()) {
        t->headers.emplace(name, value);
    } else {
        // Two lines "Vary: a" and "vary: b" meet in one entry, since the map ignores case, and
        // give "a, b".
        it->second += ", " + value;
    }
    return n;
}

int onProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero result makes libcurl abort the transfer, which is how shutdown() avoids waiting
    // for a slow server.
    return g_abort.load() ? 1 : 0;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Callers use -1 to tell a bad digit from the value 0.
    return -1;
}

// The local path of a file:// URL ("file:///a/b" or "file://localhost/a/b", percent escapes
// decoded); false for another host or a malformed escape.
bool filePath(const std::string& url, std::string& path, std::string& why) {
    std::string rest = url.substr(7);  // after "file://"
    // What follows must begin with a slash, so "localhost/a" leaves "/a", while "localhostx/a"
    // leaves "x/a" and is refused below like any other host.
    if (rest.compare(0, 9, "localhost") == 0) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') {
        why = "a file URL names no local path";
        return false;
    }
    // The query and fragment are cut before decoding, so an escaped "%3F" or "%23" remains part of
    // the file name.
    size_t end = rest.find_first_of("?#");
    if (end != std::string::npos) rest.resize(end);
    path.clear();
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both digits must lie inside the text: "%4" at the end gives -1 and is refused rather
        // than read past the end.
        int hi = i + 2 < rest.size() ? hexValue(rest[i + 1]) : -1;
        int lo = i + 2 < rest.size() ? hexValue(rest[i + 2]) : -1;
        // "%00" is refused as well, because a NUL would cut the path short when it is passed to
        // stat() and fopen() as a C string.
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) {
            why = "a malformed escape in the file URL";
            return false;
        }
        // "%2F" gives 2 * 16 + 15 = 47, a slash. Bytes above 127 are kept as they are, so escaped
        // UTF-8 names work.
        path += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Only `s` is lowered, so `prefix` must be given in lower case.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    return s.size() >= n && lower(s.substr(0, n)) == prefix;
}

}  // namespace

namespace {

int monthIndex(const std::string& m) {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) {
        // The comparison is exact: "nov" or "NOV" yields -1, and parseHttpDate() then refuses the
        // date.
        if (m == months[i]) return i;
    }
    return -1;
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar (month 0..11).
int64_t daysFromCivil(int64_t y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day comes last, where it shifts no other month.
    y -= m < 2 ? 1 : 0;
    // An era is 400 years, or 146097 days. Subtracting 399 makes the division round down for
    // negative years too, which keeps yoe within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (m + 10) % 12;  // March = 0
    // (153 * mp + 2) / 5 is the number of days before month mp, counted from March: 0, 31, 61, 92
    // and so on.
    const int64_t doy = (153 * mp + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 moves day 0 to 1970-01-01. For that date y is 1969, era 4, yoe 369, doy 306 and doe
    // 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

bool leap(int y) {
    // Thus 2000 is a leap year and 2100 is not.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Reads exactly `n` digits at `p` into `out`.
bool digits(const char*& p, int n, int& out) {
    out = 0;
    for (int i = 0; i < n; ++i, ++p) {
        // The terminating NUL is not a digit, so a text that ends early fails here before `p` can
        // pass its end.
        if (*p < '0' || *p > '9') return false;
        out = out * 10 + (*p - '0');
    }
    return true;
}

bool literal(const char*& p, const char* text) {
    size_t n = std::strlen(text);
    // strncmp() stops at the NUL of a shorter text, and `p` moves only after a full match.
    if (std::strncmp(p, text, n) != 0) return false;
    p += n;
    return true;
}

// Reads exactly `n` ASCII letters and keeps their case. As in digits(), the closing NUL ends the
// read with false.
bool word(const char*& p, size_t n, std::string& out) {
    out.clear();
    for (size_t i = 0; i < n; ++i, ++p) {
        char c = *p;
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
        out += c;
    }
    return true;
}

// Reads "hh:mm:ss"; && runs the steps from left to right, each moving `p` on. Only the digits are
// checked here, the ranges in parseHttpDate().
bool clockTime(const char*& p, int& h, int& mi, int& sec) {
    return digits(p, 2, h) && literal(p, ":") && digits(p, 2, mi) && literal(p, ":") &&
           digits(p, 2, sec);
}

}  // namespace

// Reads the weekday's first three letters, then lets the next character choose the form: a comma,
// a space or anything else. Each branch fills the same fields, which are checked and converted
// together at the end. `out` is written only on success.
bool parseHttpDate(const std::string& text, double& out) {
    // The parser works on a C string, so a NUL inside the text would hide whatever follows it from
    // the end check below.
    if (text.size() > 64 || text.find('\0') != std::string::npos) return false;
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const char* p = text.c_str();
    std::string wday, mon;
    int day = 0, year = 0, h = 0, mi = 0, sec = 0;
    if (!word(p, 3, wday)) return false;
    bool known = false;
    for (const char* d : days) known = known || wday == d;
    if (!known) return false;
    if (*p == ',') {
        // IMF-fixdate: "Sun, 06 Nov 1994 08:49:37 GMT".
        if (!(literal(p, ", ") && digits(p, 2, day) && literal(p, " ") && word(p, 3, mon) &&
              literal(p, " ") && digits(p, 4, year) && literal(p, " ") &&
              clockTime(p, h, mi, sec) && literal(p, " GMT"))) {
            return false;
        }
    } else if (*p == ' ') {
        // asctime: "Sun Nov  6 08:49:37 1994".
        ++p;
        if (!word(p, 3, mon) || !literal(p, " ")) return false;
        // asctime pads a one-digit day with a space: in "Nov  6" the second space leads to a
        // one-digit read, while "Nov 16" takes two digits.
        if (*p == ' ') {
            ++p;
            if (!digits(p, 1, day)) return false;
        } else if (!digits(p, 2, day)) {
            return false;
        }
        if (!(literal(p, " ") && clockTime(p, h, mi, sec) && literal(p, " ") &&
              digits(p, 4, year))) {
            return false;
        }
    } else {
        // RFC 850: "Sunday, 06-Nov-94 08:49:37 GMT".
        std::string rest;
        while ((*p >= 'a' && *p <= 'z')) rest += *p++;
        bool full = false;
        for (const char* name :
             {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}) {
            // The three letters already read are put back in front: "Sun" + "day" must be a full
            // weekday name.
            full = full || wday + rest == name;
        }
        int yy = 0;
        if (!(full && literal(p, ", ") && digits(p, 2, day) && literal(p, "-") && word(p, 3, mon) &&
              literal(p, "-") && digits(p, 2, yy) && literal(p, " ") && clockTime(p, h, mi, sec) &&
              literal(p, " GMT"))) {
            return false;
        }
        year = yy < 70 ? 2000 + yy : 1900 + yy;  // two-digit years: 1970..2069
    }
    // Text left over after a complete date, even a single space, makes it invalid.
    if (*p != '\0') return false;
    int m = monthIndex(mon);
    static const int length[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested first because m indexes `length` later in this condition. February gains
    // a day in leap years, and second 60 is let through for leap seconds.
    if (m < 0 || year < 1970 || day < 1 || day > length[m] + (m == 1 && leap(year) ? 1 : 0) ||
        h > 23 || mi > 59 || sec > 60) {
        return false;
    }
    // For 06 Nov 1994 08:49:37 the day count is 9075, so t = 9075 * 86400 + 28800 + 2940 + 37 =
    // 784111777.
    int64_t t = daysFromCivil(year, m, day) * 86400 + h * 3600 + mi * 60 + sec;
    out = static_cast<double>(t);
    return true;
}

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    // "Date" and "date" are each not less than the other, so the map treats them as one key.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string HttpResponse::header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

Http& Http::instance() {
    static Http http;
    return http;
}

Http::Http() {
    // The scheduler must outlive the client: the worker posts to it until it is joined.
    Scheduler::instance();
    CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (rc != CURLE_OK) VLOGE(kTag, "libcurl failed to initialise: %s", curl_easy_strerror(rc));
}

Http::~Http() {
    // The worker must be joined before the global cleanup, since it frees its own curl handle as
    // it leaves run().
    shutdown();
    curl_global_cleanup();
}

void Http::setCertificateFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(mutex_);
    certificateFolder_ = folder;
}

std::string Http::certificateFolder() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return certificateFolder_;
}

size_t Http::inFlight() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return inFlight_;
}

void Http::setSendHook(SendHook hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A send() that copied the earlier hook beforehand may still call it after this returns.
    sendHook_ = std::move(hook);
}

void Http::setAnswerSink(AnswerSink sink) {
    std::lock_guard<std::mutex> lock(mutex_);
    answerSink_ = std::move(sink);
}

uint64_t Http::send(HttpRequest request) {
    SendHook hook;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hook = sendHook_;
    }
    // Outside the lock: the hook may answer at once, and its answer may send again.
    if (hook && hook(request)) {
        std::lock_guard<std::mutex> lock(mutex_);
        // A request taken by the hook still uses up a number, but it is neither queued nor counted
        // in inFlight_.
        return nextId_++;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // The certificate folder is copied into the job, so a later setCertificateFolder() leaves
    // requests already queued unchanged.
    Job job{nextId_++,    std::move(request), kConnectTimeout,
            kReadTimeout, kTotalTimeout,      certificateFolder_};
    // Zero and negative time-outs both keep the client's default.
    if (job.request.connectTimeout > 0) job.connectTimeout = job.request.connectTimeout;
    if (job.request.readTimeout > 0) job.readTimeout = job.request.readTimeout;
    if (job.request.totalTimeout > 0) job.totalTimeout = job.request.totalTimeout;
    // Saved now, because the job is moved into the queue before the number is returned.
    uint64_t id = job.id;
    VLOGD(kTag, "#%llu %s %s", static_cast<unsigned long long>(id),
          job.request.method == HttpMethod::Head ? "HEAD" : "GET", job.request.url.c_str());
    queue_.push_back(std::move(job));
    ++inFlight_;
    // No thread is joinable before the first request and after shutdown(), which moves it out. The
    // flags are reset before the new worker starts, or it would stop at once.
    if (!worker_.joinable()) {
        stopping_ = false;
        g_abort.store(false);
        worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
    return id;
}

bool Http::waitIdle(double maxSeconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    // With no time to wait this is a plain query. Otherwise wait_for() releases the mutex while it
    // sleeps, so the worker can count down.
    if (maxSeconds <= 0) return inFlight_ == 0;
    auto limit = std::chrono::duration<double>(maxSeconds);
    return idle_.wait_for(lock, limit, [this] { return inFlight_ == 0; });
}

void Http::shutdown() {
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!worker_.joinable()) return;
        stopping_ = true;
        g_abort.store(true);
        // Only the queued requests are taken off here; one already in the worker's hands stays
        // counted until the join.
        inFlight_ -= queue_.size();
        if (!queue_.empty()) {
            VLOGI(kTag, "shutting down: %zu queued requests dropped", queue_.size());
        }
        queue_.clear();
        // Moving the thread out leaves worker_ not joinable, so a second shutdown() returns early
        // instead of joining twice.
        worker = std::move(worker_);
    }
    wake_.notify_all();
    // Joined without the mutex, because the worker needs it to see stopping_ and leave its loop.
    worker.join();
    std::lock_guard<std::mutex> lock(mutex_);
    // An aborted transfer leaves run() without being counted down, so the count is cleared here,
    // before the waiters are woken.
    inFlight_ = 0;
    g_abort.store(false);
    idle_.notify_all();
}

void Http::run() {
    // One handle serves all of this thread's jobs, which lets libcurl reuse open connections
    // between requests.
    CURL* curl = curl_easy_init();
    if (!curl) VLOGE(kTag, "libcurl gave no handle; HTTP requests fail");
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The stop is tested before the queue, so a worker told to stop takes no further job.
            if (stopping_) break;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        HttpResponse response = perform(job, curl);
        if (g_abort.load()) break;  // shutting down: nobody runs the queue any more
        if (response.succeeded) {
            VLOGD(kTag, "#%llu done: status %ld, %zu bytes",
                  static_cast<unsigned long long>(job.id), response.status, response.body.size());
        } else {
            VLOGW(kTag, "#%llu %s failed: %s", static_cast<unsigned long long>(job.id),
                  job.request.url.c_str(), response.error.c_str());
        }
        if (job.request.callback) {
            // The response is shared between the posted function and this scope, so the reference
            // given to the sink stays valid even if the sink runs and discards `run` at once.
            auto shared = std::make_shared<HttpResponse>(std::move(response));
            std::function<void()> run = [callback = std::move(job.request.callback), shared] {
                callback(*shared);
            };
            AnswerSink sink;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Copied so that the sink runs without the mutex and may itself call send() or
                // inFlight().
                sink = answerSink_;
            }
            if (sink) {
                sink(*shared, std::move(run));
            } else {
                Scheduler::instance().post(std::move(run));
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Counted down only after the answer was handed over: when waitIdle() sees 0, no
            // answer is still on its way. A request without a callback is counted down too.
            --inFlight_;
        }
        idle_.notify_all();
    }
    if (curl) curl_easy_cleanup(curl);
}

HttpResponse Http::perform(Job& job, void* handle) {
    const HttpRequest& req = job.request;
    // File URLs branch off before the handle is looked at, so they work even when libcurl gave
    // none.
    if (startsWithNoCase(req.url, "file://")) return readFile(job);

    HttpResponse r;
    r.url = req.url;
    r.tag = req.tag;
    if (!startsWithNoCase(req.url, "http://") && !startsWithNoCase(req.url, "https://")) {
        r.error = "unsupported URL (only http, https and file): \"" + req.url + "\"";
        return r;
    }
    CURL* curl = static_cast<CURL*>(handle);
    if (!curl) {
        r.error = "no libcurl handle";
        return r;
    }
    // Clears the options of the previous job, such as a HEAD's NOBODY and the pointers to its
    // ended Transfer, but keeps live connections.
    curl_easy_reset(curl);
    Transfer t;
    char errorText[CURL_ERROR_SIZE] = {0};
    // Time-outs come from settings: held within a day, so no conversion overflows.
    auto millis = [](double seconds) {
        return static_cast<long>(clampToInt64(seconds * 1000.0, 1, 86400000, 1));
    };
    long connectMs = millis(job.connectTimeout);
    // libcurl takes this limit in whole seconds, so it is rounded up: 1500 ms gives (1500 + 999) /
    // 1000 = 2. It must not become 0, which would switch the check off.
    long silentSeconds = std::max(1L, (millis(job.readTimeout) + 999) / 1000);
    long totalMs = millis(job.totalTimeout);
    curl_easy_setopt(curl, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time-outs without SIGALRM on a worker
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // An https address is never downgraded: its redirects may lead to https only (an http
    // address may still be redirected to https).
    const bool secure = startsWithNoCase(req.url, "https://");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to match the host name.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job.certificateFolder.empty()) {
        // Only the folder: no bundle file built into libcurl is consulted besides it.
        curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(curl, CURLOPT_CAPATH, job.certificateFolder.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs);
    // A read time-out: fail when less than one byte a second arrives for that long.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, silentSeconds);
    // This stops a transfer early when the server announces too large a body; onBody() counts the
    // bytes that arrive without such an announcement.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Vorn/1.0");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    // onPrerequest() needs the handle to ask for the current hop's URL.
    t.curl = curl;
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, onPrerequest);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &t);
    // libcurl leaves progress calls off by default; without this line onProgress() would never run
    // and shutdown() could not interrupt a transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    if (req.method == HttpMethod::Head) curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);

    // Blocks the worker until the transfer ends, so later jobs wait in the queue meanwhile.
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    if (rc == CURLE_OK) {
        r.headers = std::move(t.headers);
        r.body = std::move(t.body);
        // An error status such as 404 is a completed transfer: headers and body are kept, but
        // succeeded stays false.
        r.succeeded = r.status >= 200 && r.status < 300;
        if (!r.succeeded) r.error = "HTTP status " + std::to_string(r.status);
        return r;
    }
    // The flags come first, since libcurl itself reports only an aborted callback or a write
    // error. A chain that began on https is stopped by the redirect protocols instead, with
    // CURLE_UNSUPPORTED_PROTOCOL.
    if (t.downgraded || (secure && rc == CURLE_UNSUPPORTED_PROTOCOL)) {
        r.error = "a redirect from https to another scheme is refused";
    } else if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        r.error = "the body is larger than " + std::to_string(kMaxBodyBytes) + " bytes";
    } else {
        // libcurl does not fill the error buffer for every failure; the general text for the code
        // stands in when it is empty.
        r.error = errorText[0] ? errorText : curl_easy_strerror(rc);
    }
    // A failed transfer has no answer to speak of, only the status it got to.
    r.status = 0;
    return r;
}

HttpResponse Http::readFile(const Job& job) {
    HttpResponse r;
    r.url = job.request.url;
    r.tag = job.request.tag;
    std::string path;
    // filePath() writes its reason straight into r.error.
    if (!filePath(job.request.url, path, r.error)) return r;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        r.error = path + ": " + std::strerror(errno);
        return r;
    }
    // Folders, pipes and devices are refused before opening; opening a pipe could block the worker
    // for good.
    if (!S_ISREG(st.st_mode)) {
        r.error = path + ": not a file";
        return r;
    }
    if (static_cast<uint64_t>(st.st_size) > kMaxBodyBytes) {
        r.error = path + ": the body is larger than " + std::to_string(kMaxBodyBytes) + " bytes";
        return r;
    }
    // A HEAD never opens the file and answers from stat() alone.
    if (job.request.method == HttpMethod::Get) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            r.error = path + ": " + std::strerror(errno);
            return r;
        }
        char buf[16384];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
            if (r.body.size() + n > kMaxBodyBytes) {  // grew since stat()
                std::fclose(f);
                r.body.clear();
                r.error =
                    path + ": the body is larger than " + std::to_string(kMaxBodyBytes) + " bytes";
                return r;
            }
            r.body.append(buf, n);
        }
        // fread() returns 0 both at the end and on an error; ferror() tells them apart and has to
        // be asked before fclose().
        bool bad = std::ferror(f) != 0;
        std::fclose(f);
        if (bad) {
            r.body.clear();
            r.error = path + ": read error";
            return r;
        }
    }
    // A GET reports the bytes really read, which may differ from stat() if the file changed
    // meanwhile; a HEAD has only the size from stat().
    r.headers.emplace("Content-Length", std::to_string(job.request.method == HttpMethod::Get
                                                           ? r.body.size()
                                                           : static_cast<size_t>(st.st_size)));
    // The status stays 0 for files, so callers have to go by succeeded.
    r.succeeded = true;
    return r;
}

}  // namespace engine
