// Audio on SDL_mixer's dummy driver: effects with gain, pitch and pan, looped music with a
// volume, pausing with the application, the record of what played, and sounds that are
// missing, broken or have no device to play on.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <picojson.h>

#include "engine/Audio.h"
#include "engine/Automation.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace fs = std::filesystem;
using engine::Audio;

namespace {

// A 16-bit PCM WAV file of a sine tone.
void writeWav(const std::string& path, int rate, int channels, double seconds) {
    // The product is cut to whole frames. A 0.1 s tone at 44100 Hz has 4410 frames, which in
    // 16-bit stereo make 4410 × 2 × 2 = 17640 data bytes.
    const uint32_t frames = static_cast<uint32_t>(rate * seconds);
    const uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
    std::ofstream out(path, std::ios::binary);
    // WAV numbers are little-endian. Shifting the value writes the low byte first whatever the
    // byte order of the host.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    out << "RIFF";
    // The RIFF size leaves out its own eight-byte header: 4 bytes of "WAVE", 24 of the format
    // chunk with its header and 8 of the data header make 36, plus the samples.
    u32(36 + dataBytes);
    out << "WAVEfmt ";
    // The format chunk is 16 bytes long, the sum of the six fields that follow (2 + 2 + 4 + 4 + 2
    // + 2). The format code 1 means uncompressed PCM.
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame. For 44100 Hz stereo these are 176400 and 4, and they
    // must agree with the rate, channels and sample width written around them.
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out << "data";
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        // The expression is floating point from the left, so i / rate is not an integer division.
        // The peak of 8000 fits easily in 16 bits, and the channels of a frame get the same
        // sample.
        int16_t v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
        for (int c = 0; c < channels; ++c) u16(static_cast<uint16_t>(v));
    }
}

// Gives each test a temporary directory of generated sounds as the single search path, so that
// "sound/beep.wav" resolves there. Audio, Files and the log sink are shared by the whole process,
// so they are set to known values before a test and put back after it.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vorn-audio-XXXXXX").string();
        // mkdtemp writes the unique name over the X characters in tmpl's own buffer, so dir_ can
        // be copied from it only afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ + "/sound");
        writeWav(dir_ + "/sound/beep.wav", 44100, 2, 1.0);
        writeWav(dir_ + "/sound/mono22k.wav", 22050, 1, 1.0);
        writeWav(dir_ + "/sound/short.wav", 44100, 2, 0.1);
        // It has the RIFF and WAVE marks but no usable chunks: the file is found and then fails to
        // decode, a different path from a file that does not exist.
        std::ofstream(dir_ + "/sound/broken.wav", std::ios::binary) << "RIFF....WAVEnot really";
        engine::Files& files = engine::Files::instance();
        oldPaths_ = files.searchPaths();
        files.setSearchPaths({dir_});
        // The sink keeps a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed. It stores Audio messages from Warn upwards, and the mutex covers
        // messages logged from another thread.
        engine::setLogSink(
            [this](engine::LogLevel level, const std::string& tag, const std::string& text) {
                std::lock_guard<std::mutex> lock(logMutex_);
                if (tag == "Audio" && level >= engine::LogLevel::Warn) log_.push_back(text);
            });
        // Audio outlives the tests. Starting from a closed device, an empty record, full volume
        // and both switches on keeps a test independent of the ones that ran before it.
        Audio::instance().shutdown();
        Audio::instance().clearRecord();
        Audio::instance().setMusicVolume(1.0f);
        Audio::instance().setEffectsOn(true);
        Audio::instance().setMusicOn(true);
    }
    void TearDown() override {
        // Audio is shut down while its sound files and the log sink still exist. The directory is
        // deleted last.
        Audio::instance().shutdown();
        Audio::instance().clearRecord();
        engine::setLogSink(nullptr);
        engine::Files::instance().setSearchPaths(oldPaths_);
        fs::remove_all(dir_);
    }
    int logged(const std::string& part) {
        std::lock_guard<std::mutex> lock(logMutex_);
        int n = 0;
        // The comparison adds 1 or 0, so this counts the messages that contain the text, not how
        // often the text occurs.
        for (const std::string& l : log_) n += l.find(part) != std::string::npos;
        return n;
    }

    std::string dir_;
    std::vector<std::string> oldPaths_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

// Output frame i is read at input position i × pitch, and the output ends when that passes the
// last input frame. With ten frames and pitch 1.5, i = 1 reads position 1.5, half-way between 100
// and 200, giving 150; i = 6 reads position 9, giving 900; i = 7 would be 10.5 and is left out.
TEST(AudioResample, OutputFrameIIsTheInputAtIPitchInterpolated) {
    const int16_t ramp[] = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900};
    struct Case {
        double pitch;
        std::vector<int16_t> out;
    } cases[] = {
        {1.0, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900}},
        {2.0, {0, 200, 400, 600, 800}},
        {3.0, {0, 300, 600, 900}},
        {1.5, {0, 150, 300, 450, 600, 750, 900}},
        {0.5,
         {0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700, 750, 800, 850,
          900}},
        {20.0, {0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Audio::resample(ramp, 10, 1, c.pitch), c.out) << "pitch " << c.pitch;
    }
    // Channels stay apart: left rises, right falls.
    const int16_t stereo[] = {0, 0, 100, -100, 200, -200, 300, -300};
    // The count is in frames, not samples: eight values are four stereo frames. Pitch 2 takes
    // frames 0 and 2, each with its own left and right value.
    EXPECT_EQ(Audio::resample(stereo, 4, 2, 2.0), (std::vector<int16_t>{0, 0, 200, -200}));
    EXPECT_EQ(Audio::resample(stereo, 4, 2, 0.5),
              (std::vector<int16_t>{0, 0, 50, -50, 100, -100, 150, -150, 200, -200, 250, -250, 300,
                                    -300}));
    EXPECT_TRUE(Audio::resample(ramp, 0, 1, 2.0).empty());
}

TEST_F(AudioTest, AnEffectPlaysAtItsGainAndIsRecorded) {
    Audio& a = Audio::instance();
    ASSERT_TRUE(a.available());
    int ch = a.playEffect("sound/beep.wav", 0.5f, 1.0f, 0.0f);
    ASSERT_GE(ch, 0);
    EXPECT_TRUE(Mix_Playing(ch));
    // A volume of -1 asks SDL_mixer for the current value without changing it. Gain 0.5 of 128 is
    // 64.
    EXPECT_EQ(Mix_Volume(ch, -1), 64);

    int loud = a.playEffect("sound/beep.wav", 3.0f, 1.0f, -5.0f);  // clamped to 1 and -1
    ASSERT_GE(loud, 0);
    // The first one-second beep is still sounding, so the second needs a channel of its own.
    EXPECT_NE(loud, ch);
    EXPECT_EQ(Mix_Volume(loud, -1), MIX_MAX_VOLUME);
    int pitched = a.playEffect("sound/beep.wav", 0.25f, 2.0f, 0.5f);
    EXPECT_GE(pitched, 0);

    // The record runs from oldest to newest and holds the values after clamping: rec[1] has gain 1
    // and pan -1, not the 3 and -5 asked for.
    std::vector<engine::PlayedEffect> rec = a.recentEffects();
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[0].name, "sound/beep.wav");
    EXPECT_FLOAT_EQ(rec[0].gain, 0.5f);
    EXPECT_FLOAT_EQ(rec[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(rec[0].pan, 0.0f);
    EXPECT_FLOAT_EQ(rec[1].gain, 1.0f);
    EXPECT_FLOAT_EQ(rec[1].pan, -1.0f);
    EXPECT_FLOAT_EQ(rec[2].pitch, 2.0f);
    EXPECT_FLOAT_EQ(rec[2].pan, 0.5f);

    a.stopAllEffects();
    EXPECT_FALSE(Mix_Playing(ch));
    EXPECT_TRUE(log_.empty());
}

TEST_F(AudioTest, PitchScalesTheLengthOfAnEffect) {
    Audio& a = Audio::instance();
    ASSERT_TRUE(a.available());
    struct Case {
        const char* name;
        float pitch;
        double seconds;
    } cases[] = {
        {"sound/beep.wav", 1.0f, 1.0},    {"sound/beep.wav", 2.0f, 0.5},
        {"sound/beep.wav", 0.5f, 2.0},    {"sound/beep.wav", 1.25f, 0.8},
        {"sound/mono22k.wav", 1.0f, 1.0}, {"sound/mono22k.wav", 2.0f, 0.5},
        {"sound/beep.wav", 10.0f, 0.25},  // clamped to 4
    };
    for (const Case& c : cases) {
        // The length is the original one divided by the clamped pitch: 1 / 1.25 = 0.8 s, and pitch
        // 10 counts as 4, giving 0.25 s. The 22050 Hz mono file must still last one second after
        // conversion, and the tolerance leaves room for rounding to whole frames.
        EXPECT_NEAR(a.effectSeconds(c.name, c.pitch), c.seconds, 1e-3)
            << c.name << " at " << c.pitch;
    }
    EXPECT_GE(a.playEffect("sound/mono22k.wav", 1.0f, 0.5f), 0);
}

TEST_F(AudioTest, ALoadedSoundIsServedFromTheCache) {
    Audio& a = Audio::instance();
    ASSERT_TRUE(a.preloadEffect("sound/beep.wav"));
    ASSERT_GE(a.playEffect("sound/beep.wav", 1.0f, 1.5f), 0);
    // With the file gone, nothing can be read from disk again, so the next two plays succeed only
    // if both the plain sound and its version at pitch 1.5 were kept.
    fs::remove(dir_ + "/sound/beep.wav");
    EXPECT_GE(a.playEffect("sound/beep.wav"), 0);
    EXPECT_GE(a.playEffect("sound/beep.wav", 1.0f, 1.5f), 0);
    a.unloadEffect("sound/beep.wav");
    // Unloading drops the cached sound, so this play looks for the deleted file, fails and logs
    // the one message counted below.
    EXPECT_EQ(a.playEffect("sound/beep.wav"), -1);
    EXPECT_EQ(logged("sound/beep.wav"), 1);
}

TEST_F(AudioTest, MissingAndBrokenSoundsAreLoggedOnceAndPlayNothing) {
    Audio& a = Audio::instance();
    ASSERT_TRUE(a.available());
    // Three rounds through playing, preloading and measuring show that a failure is remembered:
    // each file is reported once, not once per call.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.playEffect("sound/nothing.mp3", 0.5f), -1);
        EXPECT_EQ(a.playEffect("sound/broken.wav", 0.5f), -1);
        EXPECT_FALSE(a.preloadEffect("sound/broken.wav"));
        EXPECT_EQ(a.effectSeconds("sound/broken.wav"), 0.0);
    }
    // A sound that cannot be loaded leaves no record, unlike a play refused because there is no
    // device.
    EXPECT_TRUE(a.recentEffects().empty());
    EXPECT_EQ(logged("sound/nothing.mp3"), 1);
    EXPECT_EQ(logged("sound/broken.wav"), 1);
    EXPECT_EQ(logged(dir_ + "/sound/broken.wav"), 1);  // the file that failed

    // Music the same way; the music that played stops.
    a.playMusic("sound/beep.wav");
    EXPECT_EQ(a.currentMusic(), "sound/beep.wav");
    for (int i = 0; i < 2; ++i) {
        a.playMusic("sound/nomusic.mp3");
        EXPECT_EQ(a.currentMusic(), "");
        EXPECT_FALSE(Mix_PlayingMusic());
        a.playMusic("sound/broken.wav");
        EXPECT_EQ(a.currentMusic(), "");
    }
    EXPECT_EQ(logged("sound/nomusic.mp3"), 1);
}

TEST_F(AudioTest, MusicLoopsAtItsVolumeAndPausesWithTheApplication) {
    Audio& a = Audio::instance();
    ASSERT_TRUE(a.available());
    a.setMusicVolume(0.3f);
    a.playMusic("sound/short.wav");  // looped by default
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(a.currentMusic(), "sound/short.wav");
    // 0.3 × 128 is 38.4, and the mixer takes whole steps. The volume was set before a track
    // existed and must still reach it.
    EXPECT_EQ(Mix_VolumeMusic(-1), 38);  // 0.3 of 128
    EXPECT_FLOAT_EQ(a.musicVolume(), 0.3f);

    // The 0.1 s track is still there after several of its lengths.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_TRUE(a.isMusicPlaying());

    int ch = a.playEffect("sound/beep.wav");
    ASSERT_GE(ch, 0);
    a.pauseAll();
    EXPECT_TRUE(Mix_PausedMusic());
    EXPECT_TRUE(Mix_Paused(ch));
    EXPECT_TRUE(a.isMusicPaused());
    EXPECT_EQ(a.currentMusic(), "sound/short.wav");
    // What starts in the background waits for the foreground.
    a.setMusicVolume(0.5f);
    a.playMusic("sound/beep.wav");
    EXPECT_TRUE(Mix_PausedMusic());
    // The new volume and the new track both take effect while paused; 0.5 × 128 is 64.
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    int later = a.playEffect("sound/short.wav");
    ASSERT_GE(later, 0);
    EXPECT_TRUE(Mix_Paused(later));
    a.resumeMusic();  // the application is still in the background
    EXPECT_TRUE(Mix_PausedMusic());

    a.resumeAll();
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_FALSE(Mix_Paused(later));
    EXPECT_FALSE(a.isMusicPaused());
    EXPECT_EQ(a.currentMusic(), "sound/beep.wav");

    // In the foreground the music's own pause and resume work without pauseAll.
    a.pauseMusic();
    EXPECT_TRUE(Mix_PausedMusic());
    a.resumeMusic();
    EXPECT_FALSE(Mix_PausedMusic());

    a.setMusicVolume(7.0f);
    EXPECT_FLOAT_EQ(a.musicVolume(), 1.0f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    a.stopMusic();
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_EQ(a.currentMusic(), "");
}

TEST_F(AudioTest, MusicPlayedOnceEndsByItself) {
    Audio& a = Audio::instance();
    ASSERT_TRUE(a.available());
    a.playMusic("sound/short.wav", false);
    EXPECT_EQ(a.currentMusic(), "sound/short.wav");
    // Polls for up to 500 × 10 ms = 5 s instead of sleeping a fixed time. A track that did not end
    // would fail the check below rather than hang the test.
    for (int i = 0; i < 500 && a.isMusicPlaying(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(a.currentMusic(), "");
}

TEST_F(AudioTest, TheRecordKeepsTheLatestEffects) {
    Audio& a = Audio::instance();
    // The gain numbers the plays, from 0.00 to 0.39. The oldest one kept is number 40 -
    // kRecordSize, so 40 has to stay above kRecordSize for this to test anything.
    for (int i = 0; i < 40; ++i) a.playEffect("sound/short.wav", i / 100.0f);
    std::vector<engine::PlayedEffect> rec = a.recentEffects();
    ASSERT_EQ(rec.size(), Audio::kRecordSize);
    EXPECT_FLOAT_EQ(rec.front().gain, (40 - Audio::kRecordSize) / 100.0f);
    EXPECT_FLOAT_EQ(rec.back().gain, 0.39f);
    a.clearRecord();
    EXPECT_TRUE(a.recentEffects().empty());
}

// The automation interface's "audio": the music with its volume and pause, and the effects
// started since the state was last read, in order, with the values as played (clamped) and
// written (0.3, not 0.30000001192092896).
TEST_F(AudioTest, TheStateShowsTheMusicAndTheEffectsSinceItsLastRead) {
    Audio& a = Audio::instance();
    engine::Automation& automation = engine::Automation::instance();
    a.registerState();
    // Reading has an effect: the effects reported by one call are gone from the next, so an extra
    // call to audio() would change the later expectations.
    auto audio = [&] { return picojson::value(automation.state()["audio"]); };
    // Comparing parsed values makes spacing and the order of keys irrelevant.
    auto json = [](const std::string& text) {
        picojson::value v;
        std::string err = picojson::parse(v, text);
        EXPECT_TRUE(err.empty()) << err;
        return v;
    };

    EXPECT_EQ(audio(), json(R"({"music": null, "effects": []})"));
    a.setMusicVolume(0.3f);
    a.playMusic("sound/beep.wav");
    a.playEffect("sound/short.wav", 0.3f);
    a.playEffect("sound/beep.wav", 1.5f, 5.0f, -2.0f);
    a.playEffect("sound/short.wav", 0.1f, 0.5f, 0.25f);
    EXPECT_EQ(audio(), json(R"({"music": {"file": "sound/beep.wav", "volume": 0.3, "paused": false},
                               "effects": [
                                 {"file": "sound/short.wav", "gain": 0.3, "pitch": 1, "pan": 0},
                                 {"file": "sound/beep.wav", "gain": 1, "pitch": 4, "pan": -1},
                                 {"file": "sound/short.wav", "gain": 0.1, "pitch": 0.5, "pan": 0.25}
                               ]})"));
    a.pauseAll();
    EXPECT_EQ(audio(), json(R"({"music": {"file": "sound/beep.wav", "volume": 0.3, "paused": true},
                               "effects": []})"));
    a.resumeAll();
    a.stopMusic();
    // Nobody reads: the latest kUnreadLimit stay (the oldest go first), apart from the shorter
    // record of recentEffects().
    const size_t extra = 5;
    // The first five plays are beeps and the rest are shorts. A short at the front of the list
    // therefore shows that exactly the oldest were dropped.
    for (size_t i = 0; i < Audio::kUnreadLimit + extra; ++i) {
        a.playEffect(i < extra ? "sound/beep.wav" : "sound/short.wav");
    }
    EXPECT_EQ(a.recentEffects().size(), Audio::kRecordSize);
    picojson::value st = audio();
    EXPECT_TRUE(st.get("music").is<picojson::null>());
    const picojson::array& effects = st.get("effects").get<picojson::array>();
    ASSERT_EQ(effects.size(), Audio::kUnreadLimit);
    EXPECT_EQ(effects.front().get("file").to_str(), "sound/short.wav");
    // Five effects were dropped, but the warning comes once.
    EXPECT_EQ(logged("nobody reads"), 1);
    automation.removeOwner(&a);
    EXPECT_EQ(automation.state().count("audio"), 0u);
}

// The player's switches act at once: effects off play and record nothing; music off stops the
// track (none is shown) and the one asked for last starts again when music is switched on.
TEST_F(AudioTest, TheSwitchesSilenceEffectsAndMusicAtOnce) {
    Audio& a = Audio::instance();
    EXPECT_TRUE(a.effectsOn());
    EXPECT_TRUE(a.musicOn());
    a.playMusic("sound/beep.wav");
    a.setEffectsOn(false);
    EXPECT_EQ(a.playEffect("sound/short.wav"), -1);
    EXPECT_TRUE(a.takeEffects().empty());
    a.setMusicOn(false);
    EXPECT_EQ(a.currentMusic(), "");
    EXPECT_FALSE(Mix_PlayingMusic());
    a.playMusic("sound/short.wav", false);  // asked for while off: waits
    EXPECT_EQ(a.currentMusic(), "");
    // A pause and resume of the application must not start the track that waits for the music
    // switch.
    a.pauseAll();
    a.resumeAll();
    EXPECT_EQ(a.currentMusic(), "");
    a.setMusicOn(true);
    EXPECT_EQ(a.currentMusic(), "sound/short.wav");
    a.setEffectsOn(true);
    EXPECT_GE(a.playEffect("sound/short.wav"), 0);
    EXPECT_EQ(a.takeEffects().size(), 1u);
    // A track stopped while off is not started by switching on.
    a.setMusicOn(false);
    // Stopping also forgets the track that was waiting, so switching on finds nothing to start.
    a.stopMusic();
    a.setMusicOn(true);
    EXPECT_EQ(a.currentMusic(), "");
}

TEST_F(AudioTest, WithoutADeviceEveryCallDoesNothing) {
    Audio& a = Audio::instance();
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    std::string saved = before ? before : "";
    // SetUp closed the device and the driver name is read when it is opened, so the next use of
    // Audio tries this one and fails.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(a.available());
    EXPECT_EQ(a.playEffect("sound/beep.wav", 0.5f), -1);
    EXPECT_FALSE(a.preloadEffect("sound/beep.wav"));
    EXPECT_EQ(a.effectSeconds("sound/beep.wav"), 0.0);
    a.setMusicVolume(0.3f);
    a.playMusic("sound/beep.wav");
    a.pauseAll();
    a.resumeAll();
    a.pauseMusic();
    a.resumeMusic();
    a.stopAllEffects();
    EXPECT_FALSE(a.available());
    EXPECT_EQ(logged("sounds are off"), 1);
    // The record still tells what the program asked for.
    ASSERT_EQ(a.recentEffects().size(), 1u);
    EXPECT_EQ(a.recentEffects()[0].name, "sound/beep.wav");
    EXPECT_EQ(a.currentMusic(), "sound/beep.wav");
    a.stopMusic();
    EXPECT_EQ(a.currentMusic(), "");

    if (saved.empty()) {
        unsetenv("SDL_AUDIODRIVER");
    } else {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    }
    // The failure to open is remembered until shutdown. Without this call the restored driver
    // would not be tried.
    a.shutdown();
    EXPECT_TRUE(a.available());
    EXPECT_GE(a.playEffect("sound/beep.wav"), 0);
}

TEST_F(AudioTest, Mp3SoundsPlay) {
    std::string cmd = "lame --quiet '" + dir_ + "/sound/beep.wav' '" + dir_ + "/sound/beep.mp3'";
    // A non-zero result means the encoder is absent or failed, so the test is skipped rather than
    // failed.
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "lame cannot encode a test MP3";
    Audio& a = Audio::instance();
    ASSERT_TRUE(a.available());
    EXPECT_GE(a.playEffect("sound/beep.mp3", 0.6f), 0);
    // MP3 encoding pads the sound to whole blocks, hence the wider tolerance of 0.1 s.
    EXPECT_NEAR(a.effectSeconds("sound/beep.mp3"), 1.0, 0.1);
    a.playMusic("sound/beep.mp3");
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(log_.size(), 0u);
}

}  // namespace
