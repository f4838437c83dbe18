// Audio: sound effects and background music on SDL_mixer.
//   - Effects are one-shot sounds with a gain (0..1), a pitch (playback speed: 2.0 is an octave
//     up and half as long; 1.0 plays the sound as it is) and a pan (-1 left .. 0 centre .. 1
//     right). SDL_mixer has no pitch of its own, so a pitched effect is a resampled copy of
//     the sound, made once per pitch and cached with the sound.
//   - Music is one looped (or once-played) track at a time, with a volume (0..1) that holds
//     for every track until changed.
//   - Pause and resume are for the application's background and foreground: everything stops
//     where it is and goes on from there.
// Sounds are named like every resource ("sound/level.mp3") and found through engine::Files.
// A missing or undecodable file is logged once and playing it does nothing.
//
// Ownership and lifecycle: one process-wide context, `Audio::instance()`, created on first use.
// It opens the audio device at its first call (SDL's audio subsystem and SDL_mixer; the dummy
// driver of SDL_AUDIODRIVER=dummy works headless); when that fails it logs once and every call
// is a no-op. It owns every loaded sound. `shutdown()` (run at exit by the destructor; the
// program calls it before SDL_Quit) stops all sound, frees it and closes the device; a later
// call opens it again. Thread: main thread only.
//
// The player's two switches (the settings of the game) turn effects and music off and on,
// at once: while effects are off nothing plays and nothing is recorded; while music is off no
// track plays (the record shows none) and the track asked for last starts from its beginning
// when music is switched on again.
//
// What was played is recorded (the last effects, the current music and its volume), whether or
// not a device plays it, for tests and for the automation interface's state key "audio"
// (registerState()): the music playing, and the effects started since the state was last read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

struct PlayedEffect {
    std::string name;
    float gain;
    float pitch;
    float pan;
};

class Audio {
  public:
    static Audio& instance();

    // How many effects the record keeps (the latest ones).
    static constexpr size_t kRecordSize = 32;

    // Whether a device is open (opening it if not yet tried).
    bool available();

    // Plays effect `name` once. `gain` is clamped to 0..1, `pan` to -1..1, `pitch` to
    // 0.25..4 (a pitch that is not a positive number is a programmer error: VCHECK). Returns
    // the mixer channel, or -1 when nothing plays (no device, missing file, all channels busy).
    int playEffect(const std::string& name, float gain = 1.0f, float pitch = 1.0f,
                   float pan = 0.0f);
    // Loads and caches effect `name` without playing it; false when it cannot be loaded.
    bool preloadEffect(const std::string& name);
    // Drops the cached sound of `name` (and its pitched copies); stops it where it plays.
    void unloadEffect(const std::string& name);
    void stopAllEffects();
    // Length in seconds of effect `name` played at `pitch`; 0 when it cannot be loaded.
    double effectSeconds(const std::string& name, float pitch = 1.0f);

    // Starts music `name` from its beginning (also when it is the one playing), looped or
    // once, at the music volume. A missing file stops the music that played.
    void playMusic(const std::string& name, bool loop = true);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    // The music volume, 0..1 (clamped); applies at once and to later tracks.
    void setMusicVolume(float volume);
    float musicVolume() const { return musicVolume_; }
    // True while a track plays or is paused (a track played once ends by itself).
    bool isMusicPlaying() { return !currentMusic().empty(); }
    bool isMusicPaused() const { return musicPaused_; }

    // The player's switches; both start on. Switching effects off stops those that play;
    // switching music off stops the track and keeps its name for switching on.
    void setEffectsOn(bool on);
    bool effectsOn() const { return effectsOn_; }
    void setMusicOn(bool on);
    bool musicOn() const { return musicOn_; }

    // The application goes to the background / comes back: music and effects pause where they
    // are and resume from there. Sounds started while paused wait for resumeAll().
    void pauseAll();
    void resumeAll();

    // The record: the latest effects (oldest first), the current music ("" when none).
    std::vector<PlayedEffect> recentEffects() const;
    const std::string& currentMusic();
    // Clears both records of effects (recentEffects() and takeEffects()).
    void clearRecord() {
        effects_.clear();
        unread_.clear();
        unreadOverflowLogged_ = false;
    }
    // The effects started since the last take, oldest first; the list is cleared. When nobody
    // takes them it keeps the latest kUnreadLimit (logged once).
    std::vector<PlayedEffect> takeEffects();
    static constexpr size_t kUnreadLimit = 1000;

    // Registers the automation interface's state key "audio" (engine::Automation): `music`
    // {file, volume, paused} or null, and `effects` [{file, gain, pitch, pan}], the effects of
    // takeEffects(), so each reading of the state sees the effects since the one before (while
    // a switch is off, its side stays empty: no effects, music null). The
    // program calls it once at start-up.
    void registerState();

    // Stops everything, frees the sounds and closes the device.
    void shutdown();

    // Resamples interleaved 16-bit frames for playback at `pitch` by linear interpolation:
    // output frame i is the input at position i × pitch. `pitch` > 0.
    static std::vector<int16_t> resample(const int16_t* samples, size_t frames, int channels,
                                         double pitch);

  private:
    Audio() = default;
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    struct Pitched {
        std::vector<uint8_t> data;  // owned here; the chunk only points at it
        Mix_Chunk* chunk = nullptr;
    };
    struct Sound {
        Mix_Chunk* chunk = nullptr;      // null: the file could not be loaded
        std::map<int, Pitched> pitched;  // by pitch in hundredths
    };

    bool ensureOpen();
    // The cached sound of `name`, loading it if needed; null (logged once) when unusable.
    Sound* sound(const std::string& name);
    Mix_Chunk* chunkFor(Sound& s, const std::string& name, float pitch);
    static void freeSound(Sound& s);
    // Logs `message` unless something was logged under `key` (a sound's name) before.
    void logOnce(const std::string& key, const std::string& message);
    void record(const std::string& name, float gain, float pitch, float pan);

    bool tried_ = false;  // opening the device was tried
    bool open_ = false;
    bool sdlAudio_ = false;
    bool allPaused_ = false;
    int deviceFormat_ = 0;
    int deviceChannels_ = 0;
    int deviceRate_ = 0;
    std::map<std::string, Sound> sounds_;
    std::set<std::string> reported_;  // names already logged as missing or broken
    Mix_Music* music_ = nullptr;
    std::string musicName_;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    bool effectsOn_ = true;
    bool musicOn_ = true;
    // The track asked for while music is off (or the one that played when it went off).
    std::string wantedMusic_;
    bool wantedLoop_ = true;
    std::deque<PlayedEffect> effects_;
    std::deque<PlayedEffect> unread_;
    bool unreadOverflowLogged_ = false;
};

}  // namespace engine
