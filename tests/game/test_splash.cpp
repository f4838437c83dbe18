// The start-up: the splash scene against a real HTTP server on loopback — the clock check,
// the download, the checked cache, the retry alert, the minimum splash time and the single
// loading step.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Bridges/AlertViewManager.h"
#include "Config/GameData.h"
#include "Startup/AppDelegate.h"
#include "Startup/SplashScene.h"
#include "common/FreshGameContext.h"
#include "engine/Config.h"
#include "engine/Device.h"
#include "engine/Files.h"
#include "engine/FrameCache.h"
#include "engine/Http.h"
#include "engine/Stage.h"
#include "platform/JavaBridge.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A configuration host on loopback whose answers the test scripts.
class Host {
  public:
    Host() {
        server_.Get("/vorn/android/init.json",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        if (req.method == "HEAD") return;  // the clock check
                        int n = ++gets;
                        if (n <= failFirst) {
                            res.status = 500;
                            return;
                        }
                        res.set_content(body, "application/json");
                    });
        // One request a connection, so stopping the server never waits for an idle client.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Host() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    // A HEAD answer with this Date header (empty: none).
    void setDate(const std::string& date) {
        server_.set_post_routing_handler([date](const httplib::Request&, httplib::Response& res) {
            if (!date.empty()) res.set_header("Date", date);
        });
    }
    std::string body;
    std::atomic<int> gets{0};
    std::atomic<int> failFirst{0};

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// A host whose clock check answers at once and whose download trickles: one byte every 20 ms
// for as long as the client listens, so only a total time-out ends it.
class TricklingHost {
  public:
    TricklingHost() {
        server_.Get("/vorn/android/init.json",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        if (req.method == "HEAD") return;
                        res.set_chunked_content_provider(
                            "application/json", [this](size_t, httplib::DataSink& sink) {
                                while (!stop_) {
                                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                    if (!sink.write("{", 1)) return false;
                                }
                                return false;
                            });
                    });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TricklingHost() {
        stop_ = true;
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    httplib::Server server_;
    std::atomic<bool> stop_{false};
    int port_ = 0;
    std::thread thread_;
};

// A host that accepts connections and never says a word.
class SilentHost {
  public:
    SilentHost() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        listen(fd_, 16);  // the kernel completes the handshakes; nobody ever answers
    }
    ~SilentHost() { close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

std::string httpDate(double t) {
    time_t tt = static_cast<time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return buf;
}

class Splash : public ::testing::Test {
  protected:
    void SetUp() override {
        dataDir = fs::path(::testing::TempDir()) /
                  ("splash-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dataDir);
        engine::Stage::instance().shutdown();
        engine::StageOptions o;
        o.headless = true;
        ASSERT_TRUE(engine::Stage::instance().init(o));
        engine::Files::instance().setResourceRoot(VORN_TEST_RESOURCES);
        engine::Files::instance().setWritableDir(dataDir.string());
        engine::Files::instance().setSearchPaths(AppDelegate::searchPaths());
        clock = std::make_shared<engine::FakeClock>(1798000000.0);
        engine::Device::instance().setClock(clock);
        platform::JavaBridge::reset();
        AlertViewManager::registerEntries();
        goodBody = readFile(std::string(VORN_TEST_HOST) + "/vorn/android/init.json");
    }
    void TearDown() override {
        engine::Config::instance().connectTimeout = 20;
        engine::Config::instance().totalTimeout = 25;
        engine::Stage::instance().shutdown();
        engine::Device::instance().setClock(nullptr);
        fs::remove_all(dataDir);
    }
    void startAt(const std::string& host) {
        engine::Config::instance().host = host;
        auto scene = SplashScene::createScene();
        splash = std::static_pointer_cast<SplashScene>(scene->children().front());
        engine::Stage::instance().runScene(scene);
    }
    // One headless frame: answers in flight are waited for, as the program does.
    void frame() {
        clock->advance(1.0 / 60);
        engine::Http::instance().waitIdle(30);
        engine::Stage::instance().frame(1.0f / 60);
    }
    // The clock check, the download and the parse each take a frame to hand on.
    void settle() {
        for (int i = 0; i < 3; ++i) frame();
    }
    std::string sceneName() {
        auto* s = engine::Stage::instance().scene();
        return s && !s->children().empty() ? s->children().front()->typeName() : "";
    }
    // The alerts shown since the last look: {title, message, b1, b2, id}.
    struct Alert {
        std::string title, message, b1, b2;
        int id;
    };
    std::vector<Alert> alerts() {
        std::vector<Alert> out;
        for (const auto& c : platform::JavaBridge::takeCalls()) {
            if (c.method != "showAlert") continue;
            // "showAlert" takes title, message, b2, b1, b3, id.
            out.push_back(Alert{c.args[0].text(), c.args[1].text(), c.args[3].text(),
                                c.args[2].text(), static_cast<int>(c.args[5].number())});
        }
        return out;
    }
    void press(const Alert& a, int button) {
        AlertViewManager::getInstance()->onClickCallback(button, a.id);
    }

    static inline int counter = 0;
    gametest::FreshGameContext context_;  // first: it outlives the scenes the test runs
    fs::path dataDir;
    std::shared_ptr<engine::FakeClock> clock;
    std::shared_ptr<SplashScene> splash;
    std::string goodBody;
};

const char* kRetryMessage = "データのダウンロードに失敗しました\n電波を確認してみてください";

TEST_F(Splash, LoadsOnceOnTheFirstFrameAfterMoreThanOneSecond) {
    Host host;
    host.body = goodBody;
    startAt(host.url());
    int loadedAt = 0;
    for (int f = 1; f <= 90 && !loadedAt; ++f) {
        frame();
        if (splash->loads() > 0) loadedAt = f;
        if (!loadedAt) {
            EXPECT_EQ(sceneName(), "SplashScene");
        }
    }
    // Sixty steps of 1/60 s make one second, which is not more than one second.
    EXPECT_EQ(loadedAt, 61);
    EXPECT_TRUE(engine::FrameCache::instance().has("human_036_04.png"));
    EXPECT_TRUE(engine::FrameCache::instance().has("attraction8_4_0.png"));
    frame();
    EXPECT_EQ(sceneName(), "MainScene");
    EXPECT_EQ(splash->loads(), 1);
    EXPECT_TRUE(alerts().empty());
    // The body was cached in the writable directory.
    EXPECT_EQ(readFile((dataDir / "init.json").string()), goodBody);
}

TEST_F(Splash, EachRetryDownloadsAgain) {
    Host host;
    host.body = goodBody;
    host.failFirst = 2;
    startAt(host.url());
    settle();
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "");
    EXPECT_EQ(shown[0].message, kRetryMessage);
    EXPECT_EQ(shown[0].b1, "再試行");
    EXPECT_EQ(shown[0].b2, "キャンセル");
    // Each press of the retry button sends one new request.
    press(shown[0], 0);
    settle();
    EXPECT_EQ(host.gets, 2);
    shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    press(shown[0], 0);
    for (int i = 0; i < 70; ++i) frame();
    EXPECT_EQ(host.gets, 3);
    EXPECT_EQ(sceneName(), "MainScene");
    EXPECT_TRUE(alerts().empty());
}

TEST_F(Splash, ACachedCopyCarriesAFailedOrBrokenDownload) {
    {
        Host host;
        host.body = goodBody;
        startAt(host.url());
        settle();
        ASSERT_TRUE(splash->configReady());
    }
    // No network: the cached copy is used, without an alert.
    startAt("http://127.0.0.1:1/");
    settle();
    EXPECT_TRUE(splash->configReady());
    EXPECT_TRUE(alerts().empty());
    // A body that is not a valid configuration never replaces the good cache.
    for (const std::string& broken :
         {std::string("{"), std::string("{\"a\":1} trailing"), std::string("[1e999]"),
          goodBody.substr(0, goodBody.size() / 2)}) {
        Host host;
        host.body = broken;
        startAt(host.url());
        settle();
        EXPECT_TRUE(splash->configReady()) << broken.substr(0, 20);
        EXPECT_TRUE(alerts().empty());
        EXPECT_EQ(readFile((dataDir / "init.json").string()), goodBody);
    }
}

TEST_F(Splash, ATricklingOrSilentHostLeadsToTheCacheOnceTheTotalTimeOutHasPassed) {
    {
        Host host;
        host.body = goodBody;
        startAt(host.url());
        settle();
        ASSERT_TRUE(splash->configReady());
    }
    // Small time-outs, so the test does not wait the real ones out.
    engine::Config::instance().connectTimeout = 0.3;
    engine::Config::instance().totalTimeout = 0.3;
    {
        TricklingHost host;
        startAt(host.url());
        settle();
        EXPECT_TRUE(splash->configReady()) << "trickling host";
        EXPECT_TRUE(alerts().empty()) << "trickling host";
    }
    {
        SilentHost host;
        startAt(host.url());
        settle();
        EXPECT_TRUE(splash->configReady()) << "silent host";
        EXPECT_TRUE(alerts().empty()) << "silent host";
    }
    EXPECT_EQ(readFile((dataDir / "init.json").string()), goodBody);
    // With nothing cached the silent host ends in the retry alert.
    fs::remove(dataDir / "init.json");
    SilentHost host;
    startAt(host.url());
    settle();
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, kRetryMessage);
}

TEST_F(Splash, AGoodDownloadThatCannotBeCachedIsStillUsed) {
    // The cache cannot be written (a directory holds its name, as a full disk would refuse the
    // file); a first start must not throw the good download away.
    fs::create_directories(dataDir / "init.json");
    Host host;
    host.body = goodBody;
    startAt(host.url());
    settle();
    EXPECT_TRUE(splash->configReady());
    EXPECT_TRUE(alerts().empty());
    for (int i = 0; i < 70; ++i) frame();
    EXPECT_EQ(sceneName(), "MainScene");
    EXPECT_EQ(host.gets, 1);
}

TEST_F(Splash, WithoutNetworkOrCacheTheRetryAlertShowsAndCancelEnds) {
    startAt("http://127.0.0.1:1/");
    settle();
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, kRetryMessage);
    EXPECT_FALSE(splash->configReady());
    // A broken body without a cache: the alert too, and nothing is cached.
    Host host;
    host.body = "not json";
    startAt(host.url());
    settle();
    shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(fs::exists(dataDir / "init.json"));
    // The second button ends the program.
    press(shown[0], 1);
    EXPECT_TRUE(engine::Stage::instance().ended());
}

TEST_F(Splash, TheClockCheckAllowsTenMinutes) {
    struct Case {
        double offMinutes;
        bool alert;
    } cases[] = {{9, false}, {-9, false}, {11, true}, {-11, true}};
    for (const auto& c : cases) {
        Host host;
        host.body = goodBody;
        host.setDate(httpDate(clock->now() + c.offMinutes * 60));
        startAt(host.url());
        settle();
        auto shown = alerts();
        if (c.alert) {
            ASSERT_EQ(shown.size(), 1u) << c.offMinutes;
            EXPECT_EQ(shown[0].message,
                      "端末の日時が正しくありません\n日時を正しく設定してから再試行してください");
            EXPECT_EQ(shown[0].b1, "再試行");
            EXPECT_EQ(host.gets, 0);  // no download before the clock is right
            // Retry checks again: with the clock set right, the download follows.
            host.setDate(httpDate(clock->now()));
            press(shown[0], 0);
            settle();
            EXPECT_EQ(host.gets, 1);
        } else {
            EXPECT_TRUE(shown.empty()) << c.offMinutes;
            EXPECT_EQ(host.gets, 1);
        }
    }
}

}  // namespace
