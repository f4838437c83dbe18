// The start-up end to end: the program runs headless scripts against a loopback host that
// fails its first download, then against no host at all, with one data directory.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

class FlakyHost {
  public:
    explicit FlakyHost(const std::string& body) {
        server_.Get("/vorn/android/init.json",
                    [this, body](const httplib::Request& req, httplib::Response& res) {
                        if (req.method == "HEAD") return;
                        if (++gets == 1) {
                            res.status = 503;
                            return;
                        }
                        res.set_content(body, "application/json");
                    });
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FlakyHost() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::atomic<int> gets{0};

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

int runProgram(const std::string& host, const fs::path& data, const std::string& script,
               std::string& err) {
    fs::path file = data.parent_path() / "startup.vorn";
    fs::path errFile = data.parent_path() / "startup.err";
    std::ofstream(file) << script;
    std::string cmd = std::string(VORN_TEST_PROGRAM) + " --headless --log-level warn --host " +
                      host + " --data-dir " + data.string() + " --script " + file.string() + " 2>" +
                      errFile.string();
    int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    err.assign(std::istreambuf_iterator<char>(in), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StartupScript, RetryThenCacheThenCancel) {
    std::ifstream in(std::string(VORN_TEST_HOST) + "/vorn/android/init.json");
    std::string body((std::istreambuf_iterator<char>(in)), {});
    fs::path root = fs::path(::testing::TempDir()) / ("startup-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::path data = root / "data";
    std::string err;
    {
        // An empty data directory and a host that fails the first request: the retry alert,
        // then a new download on "再試行" reaches the main scene.
        FlakyHost host(body);
        EXPECT_EQ(runProgram(host.url(), data,
                             "wait alert 5\n"
                             "expect alerts.0.title \"\"\n"
                             "expect alerts.0.message "
                             "\"データのダウンロードに失敗しました\\n電波を確認してみてください\"\n"
                             "expect alerts.0.buttons [\"再試行\", \"キャンセル\"]\n"
                             "alert 0\n"
                             "wait scene MainScene 10\n",
                             err),
                  0)
            << err;
        EXPECT_EQ(host.gets, 2);
    }
    // Later, with the host unreachable, the game starts from its cache without an alert.
    EXPECT_EQ(runProgram("http://127.0.0.1:1/", data,
                         "wait scene MainScene 10\n"
                         "expect alerts []\n",
                         err),
              0)
        << err;
    // Without a cache, the second button of the retry alert ends the program: the line after
    // it never runs.
    EXPECT_EQ(runProgram("http://127.0.0.1:1/", root / "empty",
                         "wait alert 5\n"
                         "alert 1\n"
                         "frames 2\n"
                         "expect scene \"NeverReached\"\n",
                         err),
              0)
        << err;
    fs::remove_all(root);
}

}  // namespace
