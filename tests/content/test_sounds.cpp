// The sounds in the build's resource tree: every sound the game plays is there and decodes,
// effects are short and music loops long and seamless, levels are sane and balanced, no two
// sounds are alike, and the generator writes the same bytes when it runs again.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The suite judges sounds in three ways: decoded by the mixer, compared with the generator's WAVs,
// and run through external ffmpeg tools. Tests on the Sounds fixture get their samples from
// decode(), which fills a cache shared by the suite and needs the audio device that SetUpTestSuite
// opens. The helpers above the fixture turn those samples into levels in decibels. The last two
// tests use no mixer: they start child processes, wait for them, and compare files or lengths in a
// temporary folder named after the process id.
extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kEffects = {
    "button", "dead", "deadget", "get",   "goods",  "hotel",       "kaihatsu", "koyou", "level",
    "move",   "open", "pat",     "popup", "result", "sceneswitch", "switch1",  "tab",   "ton"};
const std::vector<std::string> kMusic = {"boost", "daytime", "nighttime", "reset"};

std::string resources() {
    return VORN_TEST_RESOURCES;
}
std::string mp3Path(const std::string& name) {
    return resources() + "/res/sound/" + name + ".mp3";
}
// The generator and its WAVs live in the build tree beside the resource tree.
fs::path toolDir() {
    // The resource path must not end in a slash: parent_path() of "/b/res" is "/b", but of
    // "/b/res/" it is "/b/res", which would look for the tools inside the resource tree.
    return fs::path(resources()).parent_path() / "tools" / "sound";
}

// A file that is missing or can't be opened gives an empty string, not an error, so callers check
// for emptiness or size before they rely on the content.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Decoded sound, as the mixer plays it, in mono floats.
struct Pcm {
    std::vector<float> mono;
    int rate = 0;
    double seconds() const { return rate ? static_cast<double>(mono.size()) / rate : 0.0; }
};

double db(double v) {
    // Full scale 1.0 is 0 dB and 0.5 is about -6 dB. Silence has no logarithm, so it gets a floor
    // of -200 that still compares and sorts normally.
    return v > 0 ? 20.0 * std::log10(v) : -200.0;
}

// The sum stops at the end of the samples but is divided by the full count, so the part of a
// window past the end counts as silence.
double rms(const std::vector<float>& s, size_t from, size_t count) {
    double e = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i) e += double(s[i]) * s[i];
    return count ? std::sqrt(e / count) : 0.0;
}

// The loudest 100 ms, the way a player hears a short effect.
double loudestWindow(const Pcm& p) {
    // At 44100 Hz the window is 4410 samples and moves on by 441, or 10 ms. A sound shorter than
    // 100 ms shrinks the window to its own length and is measured once, as a whole.
    const size_t win = std::min(p.mono.size(), static_cast<size_t>(p.rate / 10));
    double best = 0;
    for (size_t s = 0; s + win <= p.mono.size(); s += p.rate / 100)
        best = std::max(best, rms(p.mono, s, win));
    return best;
}

class Sounds : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // A failed ASSERT returns from this function at once, so opened_ stays false and the
        // teardown doesn't close a device that was never opened.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        opened_ = true;
    }
    static void TearDownTestSuite() {
        // The cache holds plain copies of the samples, not mixer chunks, so clearing it needs no
        // open device. It makes a repeated run of the suite decode afresh.
        cache().clear();
        if (opened_) Mix_CloseAudio();
        opened_ = false;
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Map nodes don't move when others are inserted, so a pointer from decode() stays good while
    // more sounds are decoded, until the teardown clears the map. The comparison of pairs holds
    // two at once.
    static std::map<std::string, Pcm>& cache() {
        static std::map<std::string, Pcm> c;
        return c;
    }

    // Decodes through SDL_mixer (as the game loads an effect) and mixes down to mono.
    static const Pcm* decode(const std::string& name) {
        auto it = cache().find(name);
        if (it != cache().end()) return &it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(mp3Path(name).c_str());
        // A failure isn't cached, and Mix_GetError() still holds its reason for the caller's
        // message.
        if (!chunk) return nullptr;
        int rate = 0, channels = 0;
        Uint16 format = 0;
        // Loaded chunks are in the device's format, not the file's, so the rate, sample format and
        // channel count are asked from the mixer.
        Mix_QuerySpec(&rate, &format, &channels);
        Pcm pcm;
        pcm.rate = rate;
        const int bytes = SDL_AUDIO_BITSIZE(format) / 8;
        // alen counts bytes. With 16-bit stereo a frame takes 2 * 2 = 4 bytes, so 176400 bytes are
        // 44100 frames, one second at 44100 Hz.
        const size_t frames = chunk->alen / (bytes * channels);
        pcm.mono.resize(frames);
        for (size_t f = 0; f < frames; ++f) {
            double sum = 0;
            for (int c = 0; c < channels; ++c) {
                const Uint8* at = chunk->abuf + (f * channels + c) * bytes;
                if (format == AUDIO_S16SYS) {
                    int16_t v;
                    // The copy avoids reading a wider type through a byte pointer. Dividing by
                    // 32768 maps -32768 to -1.0 and 32767 to just under 1.0.
                    std::memcpy(&v, at, 2);
                    sum += v / 32768.0;
                } else if (format == AUDIO_F32SYS) {
                    float v;
                    std::memcpy(&v, at, 4);
                    sum += v;
                }
            }
            pcm.mono[f] = static_cast<float>(sum / channels);
        }
        Mix_FreeChunk(chunk);
        return &cache().emplace(name, std::move(pcm)).first->second;
    }

    static inline bool opened_ = false;
};

// Effects come first and in the order of kEffects; the level test relies on this to match levels
// to names by index.
std::vector<std::string> allNames() {
    std::vector<std::string> all = kEffects;
    all.insert(all.end(), kMusic.begin(), kMusic.end());
    return all;
}

// Every "sound/<name>.mp3" that the game's code names, so a sound added to the code without
// its file fails here.
std::set<std::string> namesInCode() {
    std::set<std::string> names;
    const fs::path classes = fs::path(VORN_TEST_SOURCE_DIR) / "Classes";
    if (!fs::exists(classes)) return names;
    for (const auto& e : fs::recursive_directory_iterator(classes)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string text = readAll(e.path());
        const std::string open = "\"sound/", close = ".mp3\"";
        // For "sound/get.mp3" in quotes, the opening text is 7 characters, the scan runs over
        // "get" to position 10, and the closing text must follow right there. A name assembled at
        // run time, such as one with a % in it, ends the scan early and isn't collected.
        for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
            size_t end = at + open.size();
            while (end < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
                ++end;
            if (end > at + open.size() && text.compare(end, close.size(), close) == 0) {
                names.insert(text.substr(at + open.size(), end - at - open.size()));
            }
        }
    }
    return names;
}

TEST_F(Sounds, EverySoundTheGamePlaysIsThereAndDecodes) {
    std::set<std::string> names(kEffects.begin(), kEffects.end());
    names.insert(kMusic.begin(), kMusic.end());
    for (const std::string& n : namesInCode()) names.insert(n);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::is_regular_file(mp3Path(name))) << mp3Path(name);
        EXPECT_NE(decode(name), nullptr) << Mix_GetError();
        // The same file is also opened as music, a separate loading path in SDL_mixer that a good
        // decode as an effect doesn't cover.
        Mix_Music* music = Mix_LoadMUS(mp3Path(name).c_str());
        EXPECT_NE(music, nullptr) << Mix_GetError();
        if (music) Mix_FreeMusic(music);
    }
}

TEST_F(Sounds, EffectsAreShortAndMusicRunsTenSecondsOrMore) {
    for (const std::string& name : kEffects) {
        SCOPED_TRACE(name);
        const Pcm* p = decode(name);
        ASSERT_NE(p, nullptr);
        EXPECT_LT(p->seconds(), 1.0);
        EXPECT_GT(p->seconds(), 0.05);
    }
    for (const std::string& name : kMusic) {
        SCOPED_TRACE(name);
        const Pcm* p = decode(name);
        ASSERT_NE(p, nullptr);
        EXPECT_GE(p->seconds(), 10.0);
        Mix_Music* music = Mix_LoadMUS(mp3Path(name).c_str());
        ASSERT_NE(music, nullptr);
        // SDL_mixer returns a negative duration when it can't tell the length, which fails here
        // too.
        EXPECT_GE(Mix_MusicDuration(music), 10.0);
        Mix_FreeMusic(music);
    }
}

// Not clipped, not silent, and every effect about as loud as the others, so the game's own
// per-call gains set the mix.
TEST_F(Sounds, LevelsAreSaneAndBalanced) {
    std::vector<double> effectLevels;
    for (const std::string& name : allNames()) {
        SCOPED_TRACE(name);
        const Pcm* p = decode(name);
        ASSERT_NE(p, nullptr);
        double peak = 0;
        for (float v : p->mono) peak = std::max(peak, static_cast<double>(std::fabs(v)));
        // As amplitudes, the peak must lie between about 0.25 (-12 dB) and 0.989 (-0.1 dB).
        EXPECT_LT(db(peak), -0.1) << "clipped";
        EXPECT_GT(db(peak), -12.0) << "too quiet";
        EXPECT_GT(db(rms(p->mono, 0, p->mono.size())), -35.0) << "near silent";
        if (std::find(kEffects.begin(), kEffects.end(), name) != kEffects.end()) {
            effectLevels.push_back(db(loudestWindow(*p)));
        }
    }
    std::vector<double> sorted = effectLevels;
    std::sort(sorted.begin(), sorted.end());
    // With 18 effects this is sorted[9], the upper of the two middle values. Unlike a mean, it is
    // hardly moved by one effect that is far too loud.
    const double median = sorted[sorted.size() / 2];
    for (size_t i = 0; i < effectLevels.size(); ++i) {
        // Index i fits both lists because the loop above pushes one level per effect in order, and
        // a failed decode ends the test before this point.
        EXPECT_NEAR(effectLevels[i], median, 8.0) << kEffects[i] << " stands out of the effects";
    }
    std::vector<double> musicLevels;
    for (const std::string& name : kMusic) {
        const Pcm* p = decode(name);
        // No null check is needed: the first loop has already asserted that each of these tracks
        // decodes.
        musicLevels.push_back(db(rms(p->mono, 0, p->mono.size())));
    }
    const auto [lo, hi] = std::minmax_element(musicLevels.begin(), musicLevels.end());
    EXPECT_LT(*hi - *lo, 6.0) << "the music tracks differ too much in loudness";
}

// Two sounds alike would be a copy or a forgotten placeholder.
TEST_F(Sounds, EachSoundDiffersFromTheOthers) {
    const std::vector<std::string> names = allNames();
    for (size_t a = 0; a < names.size(); ++a) {
        for (size_t b = a + 1; b < names.size(); ++b) {
            SCOPED_TRACE(names[a] + " / " + names[b]);
            EXPECT_NE(readAll(mp3Path(names[a])), readAll(mp3Path(names[b])));
            const Pcm* pa = decode(names[a]);
            const Pcm* pb = decode(names[b]);
            ASSERT_TRUE(pa && pb);
            const size_t n = std::min(pa->mono.size(), pb->mono.size());
            double ab = 0, aa = 0, bb = 0;
            for (size_t i = 0; i < n; ++i) {
                ab += double(pa->mono[i]) * pb->mono[i];
                aa += double(pa->mono[i]) * pa->mono[i];
                bb += double(pb->mono[i]) * pb->mono[i];
            }
            // Normalising removes loudness: a copy at half volume gives 0.5 / sqrt(0.25) = 1. The
            // absolute value also catches an inverted copy, and a silent overlap counts as 0.
            // Samples are compared at equal positions over the shorter length, with no shift.
            const double correlation = aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
            EXPECT_LT(std::fabs(correlation), 0.8);
        }
    }
}

// The decoder cuts the encoder's delay and padding, so a loop plays exactly its synthesized
// samples, and its end runs on into its start: no jump, no fade at the seam.
TEST_F(Sounds, MusicLoopsJoinSeamlessly) {
    for (const std::string& name : kMusic) {
        SCOPED_TRACE(name);
        const Pcm* p = decode(name);
        ASSERT_NE(p, nullptr);
        const std::string wav = readAll(toolDir() / "wav" / (name + ".wav"));
        ASSERT_GT(wav.size(), 44u) << "the generator's WAV is missing";
        uint16_t channels = 0;
        // The generator's WAV is read as a 44-byte header followed by 16-bit samples, with the
        // channel count at byte 22.
        std::memcpy(&channels, wav.data() + 22, 2);
        ASSERT_GT(channels, 0);
        // Ten seconds of 44100 Hz stereo are 1764000 data bytes, and divided by 4 that makes
        // 441000 frames. The counts can only match exactly if the mixer runs at the WAV's own
        // rate, since resampling would change the length.
        EXPECT_EQ(p->mono.size(), (wav.size() - 44) / (2 * channels)) << "decoded length differs";

        const std::vector<float>& s = p->mono;
        std::vector<double> jumps;
        for (size_t i = 1; i < s.size(); ++i) jumps.push_back(std::fabs(s[i] - s[i - 1]));
        std::sort(jumps.begin(), jumps.end());
        const double seam = std::fabs(s.front() - s.back());
        // The step from last to first sample may be no larger than the 99.9th percentile of the
        // steps inside the track. For 441000 samples that is index 440558 of 440999 sorted steps,
        // so a seam passes if some 440 ordinary steps are at least as large.
        EXPECT_LE(seam, jumps[jumps.size() * 999 / 1000]) << "a step where the loop wraps";

        // This is 50 ms, or 2205 samples at 44100 Hz. Either end may be at most 12 dB, about a
        // quarter in amplitude, below the whole track.
        const size_t w = p->rate / 20;
        const double end = db(rms(s, s.size() - w, w));
        const double start = db(rms(s, 0, w));
        const double whole = db(rms(s, 0, s.size()));
        EXPECT_GT(end, whole - 12.0) << "the loop fades out before it wraps";
        EXPECT_GT(start, whole - 12.0) << "the loop fades in after it wraps";
    }
}

// The generator, run again into a fresh folder, writes the very bytes the build installed:
// the synthesis and the encoding are deterministic.
TEST(SoundSynthesis, RunningTheGeneratorAgainGivesTheSameBytes) {
    const fs::path program = toolDir() / "vorn_soundgen";
    ASSERT_TRUE(fs::exists(program)) << program;
    const fs::path out = fs::temp_directory_path() / ("vorn-sounds-" + std::to_string(getpid()));
    // A process id can be reused, so leftovers of an earlier run under the same number are removed
    // before they could pass for new output.
    fs::remove_all(out);
    const std::vector<std::string> args = {
        program.string(), "--wav", (out / "wav").string(), "--mp3", (out / "mp3").string(),
        "--lame",         "lame"};
    std::vector<char*> argv;
    // The pointers refer into the strings of args, which must stay unchanged until the child is
    // started. The list has to end with a null pointer.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    // The files are complete only once the child has ended, so nothing is read before this wait.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the generator failed";
    for (const std::string& name : allNames()) {
        SCOPED_TRACE(name);
        const std::string wav = readAll(out / "wav" / (name + ".wav"));
        // Two missing files would both read as empty and compare equal, so the fresh WAV must
        // first be shown to have content.
        EXPECT_FALSE(wav.empty());
        EXPECT_TRUE(wav == readAll(toolDir() / "wav" / (name + ".wav"))) << "WAV differs";
        EXPECT_TRUE(readAll(out / "mp3" / (name + ".mp3")) == readAll(mp3Path(name)))
            << "MP3 differs";
    }
    fs::remove_all(out);
}

// A second decoder, independent of the mixer's (ffmpeg's own MP3 demuxer and decoder, where
// SDL_mixer decodes with libmpg123): every sound is recognised as MP3 by ffprobe's format probe
// without being told the format, decodes with no error, and lasts the length the generator
// asked for (its WAV) within 50 ms.
TEST(SoundsSecondDecoder, FfmpegProbesAndDecodesEverySoundToItsLength) {
    const fs::path dir = fs::temp_directory_path() / ("vorn-ffmpeg-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Runs a command with both output streams sent to files, then replaces out and err with their
    // content. A command that didn't exit normally gives -1, which can't be mistaken for success.
    auto shell = [&](const std::string& cmd, std::string& out, std::string& err) {
        const fs::path o = dir / "out", e = dir / "err";
        const int status = std::system((cmd + " >" + o.string() + " 2>" + e.string()).c_str());
        out = readAll(o);
        err = readAll(e);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string out, err;
    ASSERT_EQ(shell("ffprobe -version", out, err), 0)
        << "ffprobe (Debian's ffmpeg) is not installed: scripts/setup installs it";
    for (const std::string& name : allNames()) {
        SCOPED_TRACE(name);
        const std::string file = mp3Path(name);
        EXPECT_EQ(shell("ffprobe -v error -show_entries format=format_name -of "
                        "default=noprint_wrappers=1:nokey=1 '" +
                            file + "'",
                        out, err),
                  0)
            << err;
        EXPECT_EQ(out, "mp3\n") << err;
        EXPECT_EQ(err, "");
        // Raw 16-bit mono at a fixed rate has no header, so the file size alone gives the length:
        // 88200 bytes are one second. The -y lets each sound overwrite the samples of the one
        // before.
        EXPECT_EQ(shell("ffmpeg -nostdin -v error -xerror -i '" + file +
                            "' -f s16le -ac 1 -ar 44100 '" + (dir / "pcm").string() + "' -y",
                        out, err),
                  0)
            << err;
        EXPECT_EQ(err, "");
        const double decoded = readAll(dir / "pcm").size() / 2.0 / 44100;
        const std::string wav = readAll(toolDir() / "wav" / (name + ".wav"));
        ASSERT_GT(wav.size(), 44u) << "the generator's WAV is missing";
        uint16_t channels = 0;
        uint32_t rate = 0;
        std::memcpy(&channels, wav.data() + 22, 2);
        std::memcpy(&rate, wav.data() + 24, 4);
        ASSERT_TRUE(channels > 0 && rate > 0);
        // The WAV's own rate, from byte 24 of the header, is used here, so the two lengths compare
        // in seconds even if it isn't 44100.
        const double asked = (wav.size() - 44) / (2.0 * channels) / rate;
        EXPECT_NEAR(decoded, asked, 0.050) << "decoded " << decoded << " s";
    }
    fs::remove_all(dir);
}

}  // namespace
