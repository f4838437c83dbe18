// vorn_soundgen: synthesizes every sound of the game into WAV files and, given an encoder,
// encodes each into the MP3 the game loads.
//
//   vorn_soundgen --wav DIR [--mp3 DIR --lame PATH] [--only NAME]... [--list] [--levels]
//
// --list prints the names, one a line; --levels prints each sound's length, peak and loudness.
// The WAVs are the synthesis result (deterministic: the same program writes the same bytes);
// the MP3s are encoded by lame with fixed options (see encoderArgs) so that they are
// deterministic too. Exit status 0 on success, 1 when a file cannot be written or an encoder
// fails, 2 on bad arguments.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Sounds.h"

extern char** environ;

namespace soundgen {

const std::vector<SoundDef>& catalogue() {
    static const std::vector<SoundDef> kAll = [] {
        std::vector<SoundDef> all = effects();
        all.insert(all.end(), music().begin(), music().end());
        return all;
    }();
    return kAll;
}

}  // namespace soundgen

namespace {

using soundgen::SoundDef;

// Fixed encoder options. CBR, no ReplayGain analysis, no ID3 tag: nothing in the output
// depends on the run. The Xing/LAME header frame stays: it records the encoder delay and the
// padding, which the decoder (mpg123, under SDL_mixer) uses to cut them, so a loop decodes
// to exactly its samples and repeats without a gap.
std::vector<std::string> encoderArgs(const SoundDef& d, const std::string& lame,
                                     const std::string& wav, const std::string& mp3) {
    std::vector<std::string> a = {lame, "--quiet", "--noreplaygain", "-q", "2", "--cbr"};
    if (d.music) {
        a.insert(a.end(), {"-m", "j", "-b", "160"});
    } else {
        a.insert(a.end(), {"-m", "m", "-b", "96"});
    }
    a.insert(a.end(), {wav, mp3});
    return a;
}

bool makeDir(const std::string& dir) {
    std::string path;
    for (size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || (dir[i] == '/' && i > 0)) {
            path = dir.substr(0, i);
            if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
                std::fprintf(stderr, "soundgen: cannot create %s: %s\n", path.c_str(),
                             std::strerror(errno));
                return false;
            }
        }
    }
    return true;
}

pid_t spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// The shortest sound the encoder is given. An MP3 of fewer frames (with lame's 1105 samples of
// delay and its header frame, under 7 frames for 0.105 s) is a valid stream, but too short for
// a format probe to tell it from other formats: ffmpeg's refuses such a file as invalid data.
constexpr double kMinSeconds = 0.11;

int usage() {
    std::fprintf(stderr,
                 "usage: vorn_soundgen --wav DIR [--mp3 DIR --lame PATH] [--only NAME]... "
                 "[--list] [--levels]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string wavDir, mp3Dir, lame;
    std::set<std::string> only;
    bool list = false, levels = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--wav" && value(wavDir)) continue;
        if (a == "--mp3" && value(mp3Dir)) continue;
        if (a == "--lame" && value(lame)) continue;
        if (a == "--only" && value(v)) {
            only.insert(v);
            continue;
        }
        if (a == "--list") {
            list = true;
            continue;
        }
        if (a == "--levels") {
            levels = true;
            continue;
        }
        return usage();
    }
    const auto& all = soundgen::catalogue();
    if (list) {
        for (const SoundDef& d : all) std::printf("%s\n", d.name);
        return 0;
    }
    if (wavDir.empty() || mp3Dir.empty() != lame.empty()) return usage();
    for (const std::string& n : only) {
        bool known = false;
        for (const SoundDef& d : all) known = known || n == d.name;
        if (!known) {
            std::fprintf(stderr, "soundgen: no sound named %s\n", n.c_str());
            return 2;
        }
    }
    if (!makeDir(wavDir) || (!mp3Dir.empty() && !makeDir(mp3Dir))) return 1;

    int status = 0;
    std::vector<std::pair<pid_t, std::string>> encoders;
    for (const SoundDef& d : all) {
        if (!only.empty() && !only.count(d.name)) continue;
        if (d.seconds < kMinSeconds) {
            std::fprintf(stderr,
                         "soundgen: %s lasts %.3f s, shorter than the %.2f s an MP3 needs\n",
                         d.name, d.seconds, kMinSeconds);
            return 1;
        }
        const soundgen::Track t = d.render();
        if (t.frames() != soundgen::framesFor(d.seconds)) {
            std::fprintf(stderr, "soundgen: %s has %zu frames, expected %zu\n", d.name, t.frames(),
                         soundgen::framesFor(d.seconds));
            return 1;
        }
        const std::string wav = wavDir + "/" + d.name + ".wav";
        if (!soundgen::writeWav(wav, t)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", wav.c_str());
            return 1;
        }
        if (levels) {
            const soundgen::Levels lv = soundgen::measure(t);
            std::printf(
                "%-12s %6.3f s  peak %6.1f dB  rms %6.1f dB  loudest(K) %6.1f dB  "
                "whole(K) %6.1f dB\n",
                d.name, t.frames() / double(soundgen::kRate), soundgen::gainToDb(lv.peak),
                soundgen::gainToDb(lv.rms), soundgen::gainToDb(lv.loudestK),
                soundgen::gainToDb(lv.integratedK));
        }
        if (!mp3Dir.empty()) {
            const std::string mp3 = mp3Dir + "/" + d.name + ".mp3";
            const pid_t pid = spawn(encoderArgs(d, lame, wav, mp3));
            if (pid < 0) {
                std::fprintf(stderr, "soundgen: cannot run %s\n", lame.c_str());
                status = 1;
                break;
            }
            encoders.emplace_back(pid, mp3);
        }
    }
    for (const auto& [pid, mp3] : encoders) {
        int ws = 0;
        if (waitpid(pid, &ws, 0) < 0 || !WIFEXITED(ws) || WEXITSTATUS(ws) != 0) {
            std::fprintf(stderr, "soundgen: encoding %s failed\n", mp3.c_str());
            status = 1;
        }
    }
    return status;
}
