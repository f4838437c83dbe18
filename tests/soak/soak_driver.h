// The soak test's driver: the program run headless with its script on a pipe, one command at a
// time, and what it prints read back, so the player can choose its next command from the state
// the last one left. Everything sent is also written to the run's script file, which replays
// the run exactly (`vorn --headless --data-dir D --script FILE`).
//
// Ownership and lifecycle: one Run per process of the program; start(), any number of send()
// and read*() calls, then finish() (or the destructor, which kills a process still running).
// The process is only ever ended by its own id.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace soak {

class Run {
  public:
    Run() = default;
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        closeFds();
    }

    // Starts `program` headless on `dataDir`, its standard error into `errFile` and every
    // command into `scriptFile`. False when the process could not be started.
    bool start(const std::string& program, const std::string& dataDir, long seed,
               const std::string& scriptFile, const std::string& errFile) {
        int in[2], out[2];
        if (::pipe(in) != 0) return false;
        if (::pipe(out) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return false;
        }
        std::string seedText = std::to_string(seed);
        pid_ = ::fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) ::dup2(err, 2);
            // Only what is safe between fork() and exec() in a process with threads: the
            // environment (SDL's dummy drivers) is the caller's.
            for (int fd = 3; fd < 1024; ++fd) ::close(fd);
            ::execl(program.c_str(), program.c_str(), "--headless", "--log-level", "error",
                    "--seed", seedText.c_str(), "--data-dir", dataDir.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
        script_.open(scriptFile);
        return true;
    }

    // Sends lines (each ended by a newline); false when the program no longer reads.
    bool send(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        script_ << text;
        script_.flush();
        const char* p = text.data();
        size_t left = text.size();
        while (left > 0) {
            ssize_t n = ::write(in_, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            p += n;
            left -= static_cast<size_t>(n);
        }
        return true;
    }

    enum class Got { Line, End, Timeout };
    // The next line the program printed, waiting at most `seconds`.
    Got readLine(std::string& line, double seconds) {
        auto until = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<long>(seconds * 1000));
        for (;;) {
            size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return Got::Line;
            }
            if (out_ < 0) return Got::End;
            long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                          until - std::chrono::steady_clock::now())
                          .count();
            if (ms <= 0) return Got::Timeout;
            pollfd p{out_, POLLIN, 0};
            int rc = ::poll(&p, 1, static_cast<int>(ms));
            if (rc < 0 && errno == EINTR) continue;
            if (rc == 0) return Got::Timeout;
            char chunk[65536];
            ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(out_);
                out_ = -1;
                continue;
            }
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // Lines up to and including the first one for which `last` holds.
    template <class Pred>
    Got readUntil(Pred last, std::vector<std::string>& lines, double seconds) {
        std::string line;
        for (;;) {
            Got g = readLine(line, seconds);
            if (g != Got::Line) return g;
            lines.push_back(line);
            if (last(line)) return Got::Line;
        }
    }

    // Closes the program's input and waits for its end (at most `seconds`, then it is killed):
    // its exit status, 128 + the signal that ended it, or -1 when it had to be killed.
    int finish(double seconds) {
        if (in_ >= 0) {
            ::close(in_);
            in_ = -1;
        }
        auto until = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<long>(seconds * 1000));
        int status = 0;
        for (;;) {
            pid_t got = ::waitpid(pid_, &status, WNOHANG);
            if (got == pid_) break;
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                pid_ = -1;
                closeFds();
                return -1;
            }
            // Drain what it still prints, so it never blocks on a full pipe.
            std::string line;
            readLine(line, 0.05);
        }
        pid_ = -1;
        closeFds();
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        return -1;
    }

  private:
    void closeFds() {
        if (in_ >= 0) ::close(in_);
        if (out_ >= 0) ::close(out_);
        in_ = out_ = -1;
    }
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
    std::ofstream script_;
};

}  // namespace soak
