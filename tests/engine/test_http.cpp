// The HTTP client against a loopback server of its own: answers, failures, limits, file:// URLs,
// delivery on the main thread through the scheduler's queue, and shutting down mid-transfer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Http.h"
#include "engine/Scheduler.h"

namespace fs = std::filesystem;
using engine::Http;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::Scheduler;

namespace {

// Served as the Date header of /ok, so the tests can compare the header with a known text.
const char* kDate = "Tue, 15 Nov 1994 08:12:31 GMT";

// A loopback server on a free port of 127.0.0.1, serving the routes the tests ask for.
class LoopbackServer {
  public:
    // The routes are registered before the listening thread starts, so no request can meet a
    // half-filled table. The port is bound before that too, which makes url() valid as soon as the
    // constructor returns.
    LoopbackServer() {
        server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Date", kDate);
            res.set_header("X-Twice", "one");
            // Adds a second header line of the same name, which the client is expected to join
            // into "one, two".
            res.headers.emplace("X-Twice", "two");
            res.set_content("hello", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Silent until the test lets go of the requests stalled so far (or, as a guard, a
            // minute has passed).
            const int epoch = epoch_.load();
            // 6000 waits of 10 ms make the minute. A request that arrives at epoch 0 ends its wait
            // when release() makes it 1; one that arrives after that reads 1 and waits for the
            // next change.
            for (int i = 0; i < 6000 && epoch_.load() == epoch && !stopping_.load(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            res.set_content("late", "text/plain");
        });
        // This body is sent with its length announced in the headers. /chunked below announces
        // none, so a client can find out that such a body is too long only by counting what
        // arrives.
        server_.Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'b'),
                            "application/octet-stream");
        });
        server_.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            size_t total = std::stoul(req.matches[1]);
            res.set_chunked_content_provider(
                "application/octet-stream", [total](size_t offset, httplib::DataSink& sink) {
                    // `offset` is the number of body bytes sent so far. For 1048577 bytes the
                    // provider sends 16 parts of 65536, then one of a single byte, then ends the
                    // body.
                    if (offset < total) {
                        std::string part(std::min<size_t>(64 * 1024, total - offset), 'c');
                        sink.write(part.data(), part.size());
                    } else {
                        // Without this call the closing chunk is not sent and the client keeps
                        // waiting for more.
                        sink.done();
                    }
                    return true;
                });
        });
        server_.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            // One byte every 20 ms, more than the read time-out asks for, until the client
            // goes away (or the suite ends).
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // Returning false breaks the response off. There is no done() call, because this
                // body is never meant to be complete.
                return !stopping_.load() && sink.write("t", 1);
            });
        });
        server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/loop");
        });
        server_.Get(R"(/hops/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // The number in the path is the number of redirects still to come: /hops/2 leads to
            // /hops/1, then /hops/0, which answers.
            int left = std::stoi(req.matches[1]);
            if (left > 0) {
                res.set_redirect("/hops/" + std::to_string(left - 1));
            } else {
                res.set_content("arrived", "text/plain");
            }
        });
        server_.Get("/tofile", [this](const httplib::Request&, httplib::Response& res) {
            // Read on a server thread when the request arrives, so a test sets the target before
            // it sends.
            res.set_redirect(fileTarget_);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits one second at most, 500 times 2 ms. The constructor reports no failure itself;
        // SetUp checks running() instead.
        for (int i = 0; i < 500 && !server_.is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The flag has to be set before the join: a handler in /stall or /trickle watches it, and a
    // stalled one could otherwise hold up the end of the suite for up to a minute.
    ~LoopbackServer() {
        stopping_.store(true);
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Lets the requests that stall now answer; later ones stall again.
    void release() { ++epoch_; }
    void setFileTarget(const std::string& url) { fileTarget_ = url; }
    // A failed bind leaves a negative port, so both conditions are needed.
    bool running() const { return port_ > 0 && server_.is_running(); }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    // Changed on the test's thread and read by handlers on the server's threads, hence atomic,
    // like the flag below.
    std::atomic<int> epoch_{0};
    std::atomic<bool> stopping_{false};
    std::string fileTarget_;
};

// A port of 127.0.0.1 that nothing listens on.
int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port. getsockname then tells which one it chose, and
    // closing the socket leaves that port without a listener.
    addr.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

std::string fileUrl(const std::string& path) {
    return "file://" + path;
}

// One server serves the whole suite, while each test has its own temporary folder. The client and
// the scheduler are shared objects, so SetUp and TearDown both run the posted callbacks, and none
// left by one test shows up in the next.
class HttpTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = new LoopbackServer(); }
    static void TearDownTestSuite() {
        // Closes the client's kept-alive connections, which the server would wait out.
        Http::instance().shutdown();
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(server_->running());
        Scheduler::instance().runPosted();
        // mkdtemp writes the chosen name over the six X characters, so it needs a buffer it may
        // change; `dir_` takes the name only after that.
        std::string tmpl = (fs::temp_directory_path() / "vorn-http-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        ASSERT_TRUE(Http::instance().waitIdle(60));
        Scheduler::instance().runPosted();
        fs::remove_all(dir_);
    }

    // Sends `req`, waits for its answer to be queued, checks that it waits for the main thread,
    // runs the queue and returns what the callback saw.
    HttpResponse fetch(HttpRequest req) {
        // The callback shares ownership of what it writes to. If a wait fails and fetch returns
        // early in the exchange, a late callback still finds valid memory. A vector, not a single
        // answer, shows whether the callback ran more than once.
        auto seen = std::make_shared<std::vector<HttpResponse>>();
        auto thread = std::make_shared<std::thread::id>();
        // Replaces any callback the caller put into the request.
        req.callback = [seen, thread](const HttpResponse& r) {
            seen->push_back(r);
            *thread = std::this_thread::get_id();
        };
        Http::instance().send(std::move(req));
        // Idle means that the answer has been posted to the scheduler, not that its callback has
        // run. That is why `seen` must still be empty two lines on.
        EXPECT_TRUE(Http::instance().waitIdle(60));
        EXPECT_EQ(Http::instance().inFlight(), 0u);
        EXPECT_TRUE(seen->empty()) << "the callback ran before the main thread ran the queue";
        Scheduler::instance().runPosted();
        EXPECT_EQ(seen->size(), 1u);
        EXPECT_EQ(*thread, std::this_thread::get_id());
        // The checks above do not stop the function, so an answer that never came must not lead to
        // front() on an empty vector.
        return seen->empty() ? HttpResponse{} : seen->front();
    }
    HttpResponse get(const std::string& url, double readTimeout = 0) {
        HttpRequest req;
        req.url = url;
        req.readTimeout = readTimeout;
        return fetch(std::move(req));
    }

    static LoopbackServer* server_;
    std::string dir_;
};

LoopbackServer* HttpTest::server_ = nullptr;

TEST_F(HttpTest, AGetDeliversStatusHeadersAndBodyOnTheMainThread) {
    HttpRequest req;
    req.url = server_->url("/ok");
    req.tag = "config";
    HttpResponse r = fetch(req);
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello");
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.tag, "config");
    EXPECT_EQ(r.url, server_->url("/ok"));
    // Header names are looked up without regard to case; the two spellings here both differ from
    // the "Date" the server sends.
    EXPECT_EQ(r.header("date"), kDate);
    EXPECT_EQ(r.header("DATE"), kDate);
    // rfind with position 0 tests for a prefix, so a character set after the type would not
    // matter.
    EXPECT_EQ(r.header("Content-Type").rfind("text/plain", 0), 0u);
    EXPECT_EQ(r.header("x-twice"), "one, two");
    EXPECT_EQ(r.header("X-Absent"), "");
}

TEST_F(HttpTest, AHeadHasTheHeadersButNoBody) {
    HttpRequest req;
    // The server library runs the GET handler for HEAD as well, so /ok needs no second route and
    // its Date header is still set.
    req.method = HttpMethod::Head;
    req.url = server_->url("/ok");
    HttpResponse r = fetch(req);
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(r.header("Date"), kDate);
}

TEST_F(HttpTest, RedirectsAreFollowedFiveTimesAtMost) {
    // Five redirects, from /hops/5 down to /hops/0, are just allowed. /hops/6 below needs a sixth,
    // and /loop would go on for ever without the limit.
    HttpResponse five = get(server_->url("/hops/5"));
    EXPECT_TRUE(five.succeeded) << five.error;
    EXPECT_EQ(five.body, "arrived");
    EXPECT_EQ(five.header("Content-Type").rfind("text/plain", 0), 0u);

    for (const char* path : {"/hops/6", "/loop"}) {
        HttpResponse r = get(server_->url(path));
        EXPECT_FALSE(r.succeeded) << path;
        EXPECT_FALSE(r.error.empty()) << path;
        EXPECT_EQ(r.body, "") << path;
    }
}

TEST_F(HttpTest, ARedirectToAFileIsRefused) {
    std::string secret = dir_ + "/secret.txt";
    std::ofstream(secret) << "private";
    server_->setFileTarget(fileUrl(secret));
    HttpResponse r = get(server_->url("/tofile"));
    EXPECT_FALSE(r.succeeded);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(r.body.find("private"), std::string::npos);
}

TEST_F(HttpTest, BodiesUpToOneMebibyteArriveAndLongerOnesFailTheRequest) {
    // The limit is inclusive: 1048576 bytes arrive and 1048577 fail, whether or not the length was
    // announced. The body of 4 MiB goes past the limit long before it ends.
    const size_t cap = 1024 * 1024;
    struct Case {
        std::string path;
        bool ok;
    } cases[] = {
        {"/sized/" + std::to_string(cap), true},
        {"/sized/" + std::to_string(cap + 1), false},
        {"/chunked/" + std::to_string(cap), true},
        {"/chunked/" + std::to_string(cap + 1), false},
        {"/chunked/" + std::to_string(4 * cap), false},
    };
    for (const Case& c : cases) {
        HttpResponse r = get(server_->url(c.path));
        EXPECT_EQ(r.succeeded, c.ok) << c.path << ": " << r.error;
        // A body that is too long is dropped altogether; the first mebibyte is not handed over as
        // if it were the answer.
        EXPECT_EQ(r.body.size(), c.ok ? cap : 0u) << c.path;
        if (!c.ok) {
            EXPECT_NE(r.error.find("1048576"), std::string::npos) << c.path << ": " << r.error;
        }
    }
}

TEST_F(HttpTest, FailuresReportAReasonAndNoSuccess) {
    // A 404 is a complete answer, so its status and body are kept although the request counts as
    // failed. The addresses further down never get an HTTP answer, and their status is 0.
    HttpResponse missing = get(server_->url("/missing"));
    EXPECT_FALSE(missing.succeeded);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "no such page");  // the error page is the answer's body
    EXPECT_FALSE(missing.error.empty());

    const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(closedPort()) + "/x";
    // Going through get(), these also prove that an address refused at once still reports through
    // the callback, once and from the queue.
    for (const std::string& url : {refusedUrl, std::string("ftp://127.0.0.1/x"),
                                   std::string("gopher://x"), std::string("")}) {
        HttpResponse r = get(url);
        EXPECT_FALSE(r.succeeded) << url;
        EXPECT_EQ(r.status, 0) << url;
        EXPECT_FALSE(r.error.empty()) << url;
    }
}

TEST_F(HttpTest, AServerThatStallsFailsTheRequestAfterTheReadTimeout) {
    // The server stays silent until the suite ends, so only the time-out can end the request.
    HttpResponse r = get(server_->url("/stall"), 1);
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.body, "");
    EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpTest, ATricklingServerFailsTheRequestAfterTheTotalTimeout) {
    HttpRequest req;
    req.url = server_->url("/trickle");
    // A byte every 20 ms keeps the read time-out of 1 from ever running out, so only the total of
    // 0.5 can end this request. The bytes received by then are dropped: the body is empty and the
    // status 0.
    req.readTimeout = 1;
    req.totalTimeout = 0.5;
    HttpResponse r = fetch(std::move(req));
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.body, "");
    EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpTest, AnswersArriveInTheOrderOfSending) {
    auto order = std::make_shared<std::vector<std::string>>();
    std::vector<std::string> sent;
    // The requests take different amounts of work: every third is answered directly with a 404,
    // the others follow one or two redirects. Answers handed over as they finish could therefore
    // overtake each other.
    for (int i = 0; i < 12; ++i) {
        HttpRequest req;
        req.url =
            i % 3 == 0 ? server_->url("/missing") : server_->url("/hops/" + std::to_string(i % 3));
        req.tag = std::to_string(i);
        req.callback = [order](const HttpResponse& r) { order->push_back(r.tag); };
        sent.push_back(req.tag);
        Http::instance().send(std::move(req));
    }
    ASSERT_TRUE(Http::instance().waitIdle(60));
    EXPECT_EQ(Http::instance().inFlight(), 0u);
    // All twelve callbacks are queued and none has run. Other posts may be in the queue too, hence
    // "at least".
    EXPECT_GE(Scheduler::instance().pendingPosts(), 12u);
    Scheduler::instance().runPosted();
    EXPECT_EQ(*order, sent);
}

TEST_F(HttpTest, WaitIdleGivesUpAtItsLimitWhileARequestIsInFlight) {
    auto answered = std::make_shared<int>(0);
    HttpRequest req;
    req.url = server_->url("/stall");
    // Longer than the wait below, so the request cannot time out by itself while the test expects
    // it to be in flight.
    req.readTimeout = 30;
    req.callback = [answered](const HttpResponse&) { ++*answered; };
    Http::instance().send(std::move(req));
    EXPECT_FALSE(Http::instance().waitIdle(0.2));
    EXPECT_EQ(Http::instance().inFlight(), 1u);
    EXPECT_FALSE(Http::instance().waitIdle(0));
    // The waits above also gave the request time to reach the handler. One that arrived after this
    // call would take the new epoch and stall again.
    server_->release();
    ASSERT_TRUE(Http::instance().waitIdle(60));
    Scheduler::instance().runPosted();
    EXPECT_EQ(*answered, 1);
}

TEST_F(HttpTest, ShutdownAbortsTheTransferDropsTheQueueAndTheClientStartsAgain) {
    auto answered = std::make_shared<int>(0);
    // Answers come in the order of sending, so both /ok requests have to wait behind the stalled
    // one when shutdown comes.
    for (const char* path : {"/stall", "/ok", "/ok"}) {
        HttpRequest req;
        req.url = server_->url(path);
        req.readTimeout = 60;
        req.callback = [answered](const HttpResponse&) { ++*answered; };
        Http::instance().send(std::move(req));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the stall begin
    Http::instance().shutdown();
    EXPECT_EQ(Http::instance().inFlight(), 0u);
    EXPECT_TRUE(Http::instance().waitIdle(0));
    // Runs whatever was posted. The count must stay 0: neither the aborted request nor the two
    // dropped ones call back.
    Scheduler::instance().runPosted();
    EXPECT_EQ(*answered, 0);

    // No separate start is needed: sending is enough to get the client going after a shutdown.
    HttpResponse again = get(server_->url("/ok"));
    EXPECT_TRUE(again.succeeded) << again.error;
}

TEST_F(HttpTest, FileUrlsReadTheFile) {
    const char raw[] = "line one\n\0\xff binary";
    // The length is given because the text holds a zero byte: built from the pointer alone, the
    // string would end after the 9 bytes of the first line. The 1 taken off is the closing zero.
    std::string bytes(raw, sizeof raw - 1);
    std::string path = dir_ + "/init file.json";
    std::ofstream(path, std::ios::binary) << bytes;

    HttpResponse r = get(fileUrl(dir_ + "/init%20file.json"));
    EXPECT_TRUE(r.succeeded) << r.error;
    EXPECT_EQ(r.body, bytes);
    EXPECT_TRUE(r.error.empty());
    // The host "localhost" means the same as no host at all.
    EXPECT_EQ(get("file://localhost" + dir_ + "/init%20file.json").body, bytes);

    HttpRequest head;
    head.method = HttpMethod::Head;
    head.url = fileUrl(dir_ + "/init%20file.json");
    HttpResponse h = fetch(head);
    EXPECT_TRUE(h.succeeded) << h.error;
    EXPECT_EQ(h.body, "");
    // No server takes part, so there is no Date header to report.
    EXPECT_FALSE(h.hasHeader("Date"));
}

TEST_F(HttpTest, FileUrlsThatCannotBeReadFail) {
    std::string large = dir_ + "/large.bin";
    std::ofstream(large, std::ios::binary) << std::string(1024 * 1024 + 1, 'x');
    std::string exact = dir_ + "/exact.bin";
    std::ofstream(exact, std::ios::binary) << std::string(1024 * 1024, 'x');
    // The limit for files is the one for HTTP bodies: exactly 1 MiB is read, and the file with one
    // byte more is refused below.
    EXPECT_TRUE(get(fileUrl(exact)).succeeded);

    // In order: no such file, a folder, a file over the limit, another host even though the path
    // exists here, no path, a broken escape, and an escaped zero byte, at which a C file call
    // would cut the path short.
    for (const std::string& url :
         {fileUrl(dir_ + "/absent.json"), fileUrl(dir_), fileUrl(large),
          std::string("file://otherhost") + dir_ + "/exact.bin", std::string("file://"),
          fileUrl(dir_ + "/bad%zzescape"), fileUrl(dir_ + "/nul%00byte")}) {
        HttpResponse r = get(url);
        EXPECT_FALSE(r.succeeded) << url;
        EXPECT_EQ(r.body, "") << url;
        EXPECT_FALSE(r.error.empty()) << url;
    }
    HttpRequest head;
    head.method = HttpMethod::Head;
    head.url = fileUrl(dir_ + "/absent.json");
    // A HEAD returns no body but still has to find the file.
    EXPECT_FALSE(fetch(head).succeeded);
}

// HTTPS to a server whose certificate nobody vouches for must fail.
TEST_F(HttpTest, CertificatesAreChecked) {
    std::string cert = dir_ + "/cert.pem", key = dir_ + "/key.pem";
    std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" + key +
        "' -out '" + cert + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a test certificate";
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    // This check comes before the thread starts: a failed ASSERT returns at once, and destroying a
    // thread that was not joined ends the whole program.
    ASSERT_TRUE(tls.is_valid());
    tls.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secret", "text/plain");
    });
    int port = tls.bind_to_any_port("127.0.0.1");
    std::thread t([&] { tls.listen_after_bind(); });
    for (int i = 0; i < 500 && !tls.is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    HttpResponse r = get("https://127.0.0.1:" + std::to_string(port) + "/ok");
    tls.stop();
    t.join();
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.body, "");
    // The reason must name the certificate, so that a server that merely could not be reached does
    // not pass for a refused one.
    EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
}

// A certificate folder (the Android app names the phone's) is the store https trusts: the
// folder that holds the server's certificate lets the request through, an empty one does not.
TEST_F(HttpTest, TheCertificateFolderIsTheStoreThatIsTrusted) {
    std::string trusted = dir_ + "/trusted", empty = dir_ + "/empty";
    fs::create_directories(trusted);
    fs::create_directories(empty);
    // The certificate signs itself, so placing it in the folder makes it its own trusted root. The
    // key stays outside that folder.
    std::string cert = trusted + "/server.pem", key = dir_ + "/key.pem";
    // The address in the URL is an IP, so the certificate names it as an alternative name of that
    // kind. `openssl rehash` adds the hash-named links by which OpenSSL finds certificates in a
    // folder.
    std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key + "' -out '" + cert + "' >/dev/null 2>&1 && openssl rehash '" + trusted +
        "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a test certificate";
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    ASSERT_TRUE(tls.is_valid());
    tls.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secret", "text/plain");
    });
    int port = tls.bind_to_any_port("127.0.0.1");
    std::thread t([&] { tls.listen_after_bind(); });
    for (int i = 0; i < 500 && !tls.is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::string url = "https://127.0.0.1:" + std::to_string(port) + "/ok";
    Http::instance().setCertificateFolder(trusted);
    EXPECT_EQ(Http::instance().certificateFolder(), trusted);
    HttpResponse ok = get(url);
    // The new folder has to count from the next request on, even though a connection accepted
    // under the old one may still be open.
    Http::instance().setCertificateFolder(empty);
    HttpResponse refused = get(url);
    Http::instance().setCertificateFolder("");
    Http::instance().shutdown();  // closes the kept-alive connection the server would wait out
    tls.stop();
    t.join();
    EXPECT_TRUE(ok.succeeded) << ok.error;
    EXPECT_EQ(ok.body, "secret");
    EXPECT_FALSE(refused.succeeded);
    EXPECT_EQ(refused.body, "");
}

// An https address is never downgraded: a redirect from https to http fails before the http
// request is sent, also further down a chain that started on http; https to https, and http to
// https, are followed. The servers' certificate is signed by a test CA made here, the one
// certificate the client trusts.
TEST_F(HttpTest, RedirectsFromHttpsStayOnHttps) {
    std::string trusted = dir_ + "/trusted";
    fs::create_directories(trusted);
    const std::string ca = trusted + "/ca.pem", caKey = dir_ + "/ca.key";
    const std::string cert = dir_ + "/server.pem", key = dir_ + "/server.key";
    const std::string ext = dir_ + "/san.cnf";
    // The extension is supplied when the certificate is signed, through -extfile; the signing
    // request itself does not carry it.
    std::ofstream(ext) << "subjectAltName=IP:127.0.0.1\n";
    // Four steps joined by &&: make the CA, make the server's key and signing request, sign it
    // with the CA, and index the folder. The first failure skips the rest and the test with them.
    std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=VornTestCA "
        "-keyout '" +
        caKey + "' -out '" + ca + "' >/dev/null 2>&1 && " +
        "openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout '" + key + "' -out '" +
        dir_ + "/server.csr' >/dev/null 2>&1 && " + "openssl x509 -req -days 1 -in '" + dir_ +
        "/server.csr' -CA '" + ca + "' -CAkey '" + caKey + "' -CAcreateserial -extfile '" + ext +
        "' -out '" + cert + "' >/dev/null 2>&1 && openssl rehash '" + trusted + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a test CA";

    // Counts only visits to /ok on the plain server, from that server's thread. Requests for /up
    // and /upanddown do not count, so 0 is the right result although both are fetched.
    std::atomic<int> plainHits{0};
    httplib::Server plain;
    plain.Get("/ok", [&](const httplib::Request&, httplib::Response& res) {
        ++plainHits;
        res.set_content("plain", "text/plain");
    });
    int plainPort = plain.bind_to_any_port("127.0.0.1");
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    ASSERT_TRUE(tls.is_valid());
    int tlsPort = tls.bind_to_any_port("127.0.0.1");
    // Both ports are bound first, because the redirect routes below need the addresses. The
    // handlers refer to these strings, which outlive both server threads.
    const std::string plainBase = "http://127.0.0.1:" + std::to_string(plainPort);
    const std::string tlsBase = "https://127.0.0.1:" + std::to_string(tlsPort);
    tls.Get("/secret", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secret", "text/plain");
    });
    tls.Get("/tohttp", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(plainBase + "/ok", 302);
    });
    tls.Get("/tohttps", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(tlsBase + "/secret", 302);
    });
    plain.Get("/up", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(tlsBase + "/secret", 302);
    });
    // Goes from http to https and, through /tohttp, back to http, so the rule has to look at each
    // hop and not just at the address the request began with.
    plain.Get("/upanddown", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(tlsBase + "/tohttp", 302);
    });
    std::thread plainThread([&] { plain.listen_after_bind(); });
    std::thread tlsThread([&] { tls.listen_after_bind(); });
    for (int i = 0; i < 500 && !(tls.is_running() && plain.is_running()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    Http::instance().setCertificateFolder(trusted);
    // The control: it shows that the certificate is accepted, so the failures further down come
    // from the redirects.
    HttpResponse direct = get(tlsBase + "/secret");
    HttpResponse toHttps = get(tlsBase + "/tohttps");
    HttpResponse toHttp = get(tlsBase + "/tohttp");
    HttpResponse up = get(plainBase + "/up");
    HttpResponse upAndDown = get(plainBase + "/upanddown");
    Http::instance().setCertificateFolder("");
    Http::instance().shutdown();  // closes the kept-alive connections the servers would wait out
    tls.stop();
    plain.stop();
    tlsThread.join();
    plainThread.join();

    EXPECT_TRUE(direct.succeeded) << direct.error;
    EXPECT_TRUE(toHttps.succeeded) << toHttps.error;
    EXPECT_EQ(toHttps.body, "secret");
    EXPECT_TRUE(up.succeeded) << up.error;
    EXPECT_EQ(up.body, "secret");
    for (const HttpResponse* r : {&toHttp, &upAndDown}) {
        EXPECT_FALSE(r->succeeded) << r->url;
        EXPECT_EQ(r->body, "") << r->url;
        // The 302 itself did arrive, yet its status is not passed on: a refused redirect reports
        // 0.
        EXPECT_EQ(r->status, 0) << r->url;
        EXPECT_NE(r->error.find("https"), std::string::npos) << r->url << ": " << r->error;
    }
    EXPECT_EQ(plainHits.load(), 0) << "an http request went out after an https hop";
}

TEST(HttpDate, TheThreeFormsReadAndAnythingElseIsRefused) {
    // The first three rows are one instant in three notations, and the two-digit year 94 means
    // 1994. The leap second 23:59:60 counts as the following midnight: 1835481600 is exactly 21244
    // days of 86400 seconds.
    struct Case {
        const char* text;
        bool ok;
        double seconds;
    } cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", true, 784111777},
        {"Sunday, 06-Nov-94 08:49:37 GMT", true, 784111777},
        {"Sun Nov  6 08:49:37 1994", true, 784111777},
        {"Thu, 01 Jan 1970 00:00:00 GMT", true, 0},
        {"Tue, 29 Feb 2028 23:59:60 GMT", true, 1835481600},  // a leap day and a leap second
        {"Fri, 31 Dec 9999 23:59:59 GMT", true, 253402300799},
        {"Wed, 29 Feb 2027 00:00:00 GMT", false, 0},  // no such day
        {"Sun, 31 Apr 2026 00:00:00 GMT", false, 0},
        {"Sun, 06 Nov 1969 08:49:37 GMT", false, 0},  // before 1970
        {"Sun, 06 Nov 1994 24:00:00 GMT", false, 0},
        {"Sun, 06 Nov 1994 08:49:37 UTC", false, 0},
        {"Sun, 06 Nov 1994 08:49:37 GMT junk", false, 0},
        {"Sun, 6 Nov 1994 08:49:37 GMT", false, 0},
        {"Sun, 06 Nov 99999999999 08:49:37 GMT", false, 0},
        {"Sun, -6 Nov 1994 08:49:37 GMT", false, 0},
        {"Xyz, 06 Nov 1994 08:49:37 GMT", false, 0},
        {"Sun, 06 Foo 1994 08:49:37 GMT", false, 0},
        {"Sunday, 06-Nov-94 08:49:37", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1 because 0 is a real result, that of the first second of 1970. It is
        // compared only when the text is accepted.
        double t = -1;
        EXPECT_EQ(engine::parseHttpDate(c.text, t), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(t, c.seconds) << c.text;
        }
    }
}

}  // namespace
