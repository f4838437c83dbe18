/*
 * Plays one-shot effects and a single music track through SDL_mixer, opening the device lazily. An
 * effect goes from playEffect() through ensureOpen(), sound() (load and cache) and chunkFor() (a
 * copy at the wanted pitch) to a mixer channel, and is noted in the record even when no device is
 * open. Music is held as a loaded track plus a name; without a device the name alone stands for
 * it. The flags for the switches and for the background pause are shared by both sides, so
 * starting, pausing and resuming consult them in a fixed order.
 */
#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/Automation.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

namespace {

const char* kTag = "Audio";
const int kChannels = 32;

float clampf(float v, float lo, float hi) {
    if (!(v >= lo)) return lo;  // NaN too
    return v > hi ? hi : v;
}

// Output frames for `frames` input frames at `pitch`: positions 0, pitch, 2·pitch, ... that lie
// within the input.
size_t pitchedFrames(size_t frames, double pitch) {
    // The empty case must leave first, because frames - 1 would wrap around. Example: 5 frames at
    // pitch 2 give floor(4 / 2) + 1 = 3, the positions 0, 2 and 4.
    if (frames == 0) return 0;
    return static_cast<size_t>(std::floor(static_cast<double>(frames - 1) / pitch)) + 1;
}

// Linear interpolation between the two input frames around each position, channel by channel.
// `out` must have room for pitchedFrames() frames. Example: mono input 0, 100 at pitch 0.5 has
// positions 0, 0.5 and 1, giving 0, 50, 100.
template <typename T>
void resampleInto(const T* in, size_t frames, int channels, double pitch, T* out) {
    size_t n = pitchedFrames(frames, pitch);
    for (size_t i = 0; i < n; ++i) {
        double pos = static_cast<double>(i) * pitch;
        size_t i0 = static_cast<size_t>(pos);
        // Keeps a rounded position inside the input; the last frame has no successor and is
        // blended with itself.
        if (i0 >= frames) i0 = frames - 1;
        size_t i1 = i0 + 1 < frames ? i0 + 1 : i0;
        double frac = pos - static_cast<double>(i0);
        for (int c = 0; c < channels; ++c) {
            double a = in[i0 * channels + c];
            double b = in[i1 * channels + c];
            double v = a + (b - a) * frac;
            // Integer samples are rounded to the nearest value, where the cast alone would cut
            // toward zero.
            if constexpr (std::is_integral<T>::value) v = std::lround(v);
            out[i * channels + c] = static_cast<T>(v);
        }
    }
}

#if defined(__linux__) && !defined(__ANDROID__)
// ALSA's own error lines (alsa-lib prints them to stderr while SDL probes for a card) go to the
// debug log: without a sound device the player then reads one line, ours.
void quietAlsaError(const char* file, int line, const char* function, int err, const char* fmt,
                    ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    VLOGD("ALSA", "%s:%d (%s) %s (error %d)", file ? file : "?", line, function ? function : "?",
          text, err);
}

// SDL loads libasound itself when it tries its ALSA driver; loading the same library first
// lets the handler be installed on it. No libasound on the machine: nothing to quiet.
void quietAlsa() {
    // A driver chosen by the caller that is not ALSA (the headless dummy) never loads it.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && *driver && !std::strstr(driver, "alsa")) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(&quietAlsaError);
    // The library stays loaded (SDL uses it), so the handler stays valid.
}
#else
void quietAlsa() {}
#endif

}  // namespace

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

Audio::~Audio() {
    // Harmless after an explicit shutdown(): that leaves the flags false and the containers empty,
    // so nothing is freed twice.
    shutdown();
}

std::vector<int16_t> Audio::resample(const int16_t* samples, size_t frames, int channels,
                                     double pitch) {
    std::vector<int16_t> out;
    VCHECK(pitch > 0 && channels > 0, return out);
    out.resize(pitchedFrames(frames, pitch) * static_cast<size_t>(channels));
    if (!out.empty()) resampleInto(samples, frames, channels, pitch, out.data());
    return out;
}

bool Audio::ensureOpen() {
    // One attempt counts until shutdown() clears tried_: after a failure, later calls return false
    // at once instead of probing the drivers and logging again.
    if (tried_) return open_;
    tried_ = true;
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        VLOGE(kTag, "no audio (%s); sounds are off", SDL_GetError());
        return false;
    }
    sdlAudio_ = true;
    int formats = Mix_Init(MIX_INIT_MP3);
    if (!(formats & MIX_INIT_MP3)) {
        VLOGW(kTag, "no MP3 decoder (%s); MP3 sounds will not load", Mix_GetError());
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        VLOGE(kTag, "cannot open the audio device (%s); sounds are off", Mix_GetError());
        // Undoes the earlier steps here and clears sdlAudio_, so that shutdown() does not quit the
        // subsystem a second time.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudio_ = false;
        return false;
    }
    Uint16 format = 0;
    // The device may run with another format than the one asked for. chunkFor() and
    // effectSeconds() compute frame sizes from these values, so they must come from the opened
    // device.
    Mix_QuerySpec(&deviceRate_, &format, &deviceChannels_);
    deviceFormat_ = format;
    Mix_AllocateChannels(kChannels);
    // A volume set before the device was open has only been stored; it reaches the mixer here.
    Mix_VolumeMusic(static_cast<int>(std::lround(musicVolume_ * MIX_MAX_VOLUME)));
    open_ = true;
    VLOGI(kTag, "audio on %s: %d Hz, %d channels", SDL_GetCurrentAudioDriver(), deviceRate_,
          deviceChannels_);
    return true;
}

bool Audio::available() {
    return ensureOpen();
}

void Audio::logOnce(const std::string& key, const std::string& message) {
    if (!reported_.insert(key).second) return;
    VLOGW(kTag, "%s", message.c_str());
}

Audio::Sound* Audio::sound(const std::string& name) {
    auto it = sounds_.find(name);
    // An entry with a null chunk marks a file that failed to decode: it is not tried again until
    // unloadEffect() or shutdown() removes the entry.
    if (it != sounds_.end()) return it->second.chunk ? &it->second : nullptr;
    std::string path = Files::instance().fullPath(name);
    if (path.empty()) {
        // Not cached: a file that appears later (a test, a download) is found then.
        logOnce(name, name + ": sound not found in the search paths");
        return nullptr;
    }
    // The entry is made before decoding so that a failure is remembered too. Pointers to it stay
    // valid while other sounds are added, since std::map does not move its elements.
    Sound& s = sounds_[name];
    s.chunk = Mix_LoadWAV(path.c_str());
    if (!s.chunk) {
        logOnce(name, name + ": cannot decode " + path + ": " + Mix_GetError());
        return nullptr;
    }
    return &s;
}

Mix_Chunk* Audio::chunkFor(Sound& s, const std::string& name, float pitch) {
    // Pitches are cached by hundredths, which bounds the number of copies: callers clamp to
    // 0.25..4, so keys run from 25 to 400. Example: 1.256 becomes 126 and plays at 1.26, while
    // 1.004 becomes 100 and plays the original.
    int key = static_cast<int>(std::lround(pitch * 100.0f));
    if (key == 100) return s.chunk;
    auto it = s.pitched.find(key);
    if (it != s.pitched.end()) return it->second.chunk;

    double p = key / 100.0;
    size_t frameBytes;
    if (deviceFormat_ == AUDIO_S16SYS) {
        frameBytes = sizeof(int16_t) * static_cast<size_t>(deviceChannels_);
    } else if (deviceFormat_ == AUDIO_F32SYS) {
        frameBytes = sizeof(float) * static_cast<size_t>(deviceChannels_);
    } else {
        // The suffixed key keeps this message apart from those logged under the plain name. The
        // sound then plays unpitched.
        logOnce(name + "#pitch", name + ": the device's sample format cannot be pitched");
        return s.chunk;
    }
    // The loaded chunk is already in the device's format, so its byte length divides by the
    // device's frame size: 17640 bytes of 16-bit stereo are 4410 frames.
    size_t frames = s.chunk->alen / frameBytes;
    // The entry is placed in the map first, because the chunk made below points into its buffer
    // and that buffer must not move afterwards.
    Pitched& out = s.pitched[key];
    out.data.resize(pitchedFrames(frames, p) * frameBytes);
    if (!out.data.empty()) {
        if (deviceFormat_ == AUDIO_S16SYS) {
            // The mixer's bytes are copied into a typed vector, so the samples are read with the
            // right type and alignment.
            std::vector<int16_t> in(frames * static_cast<size_t>(deviceChannels_));
            std::memcpy(in.data(), s.chunk->abuf, in.size() * sizeof(int16_t));
            resampleInto(in.data(), frames, deviceChannels_, p,
                         reinterpret_cast<int16_t*>(out.data.data()));
        } else {
            std::vector<float> in(frames * static_cast<size_t>(deviceChannels_));
            std::memcpy(in.data(), s.chunk->abuf, in.size() * sizeof(float));
            resampleInto(in.data(), frames, deviceChannels_, p,
                         reinterpret_cast<float*>(out.data.data()));
        }
    }
    // The chunk does not copy the samples: `data` must stay unchanged in size and alive until
    // Mix_FreeChunk has run on it.
    out.chunk = Mix_QuickLoad_RAW(out.data.data(), static_cast<Uint32>(out.data.size()));
    if (!out.chunk) {
        logOnce(name + "#pitch", name + ": cannot make a pitched copy: " + Mix_GetError());
        // Removes the half-made entry so that a later call does not find a null chunk. `out`
        // refers to nothing after this.
        s.pitched.erase(key);
        return s.chunk;
    }
    return out.chunk;
}

// Feeds two separate lists: effects_ keeps the latest few for recentEffects(), and reading it
// changes nothing; unread_ grows until takeEffects() empties it, or drops its oldest entry beyond
// the limit.
void Audio::record(const std::string& name, float gain, float pitch, float pan) {
    effects_.push_back(PlayedEffect{name, gain, pitch, pan});
    while (effects_.size() > kRecordSize) effects_.pop_front();
    unread_.push_back(PlayedEffect{name, gain, pitch, pan});
    if (unread_.size() > kUnreadLimit) {
        unread_.pop_front();
        if (!unreadOverflowLogged_) {
            VLOGW(kTag, "nobody reads the effects played: keeping the last %zu", kUnreadLimit);
            unreadOverflowLogged_ = true;
        }
    }
}

std::vector<PlayedEffect> Audio::takeEffects() {
    std::vector<PlayedEffect> out(unread_.begin(), unread_.end());
    unread_.clear();
    return out;
}

void Audio::registerState() {
    Automation::instance().addState(
        "audio",
        [this](picojson::value& out) {
            picojson::object o;
            // currentMusic() comes first because it also drops a track that has ended, so the
            // state does not report it as playing.
            const std::string& music = currentMusic();
            if (music.empty()) {
                o["music"] = picojson::value();
            } else {
                picojson::object m;
                m["file"] = picojson::value(music);
                m["volume"] = floatJson(musicVolume_);
                m["paused"] = picojson::value(musicPaused_);
                o["music"] = picojson::value(m);
            }
            picojson::array effects;
            // Reading the state consumes the list: an effect appears in one reading, and a direct
            // caller of takeEffects() would take it away from the next one.
            for (const PlayedEffect& e : takeEffects()) {
                picojson::object fx;
                fx["file"] = picojson::value(e.name);
                fx["gain"] = floatJson(e.gain);
                fx["pitch"] = floatJson(e.pitch);
                fx["pan"] = floatJson(e.pan);
                effects.push_back(picojson::value(fx));
            }
            o["effects"] = picojson::value(effects);
            out = picojson::value(o);
            return true;
        },
        this);
}

int Audio::playEffect(const std::string& name, float gain, float pitch, float pan) {
    // Checked before clamping, since clampf() would turn a NaN or a negative pitch into 0.25 and
    // hide the mistake.
    VCHECK(pitch > 0 && std::isfinite(pitch), return -1);
    gain = clampf(gain, 0.0f, 1.0f);
    pan = clampf(pan, -1.0f, 1.0f);
    pitch = clampf(pitch, 0.25f, 4.0f);
    // Comes before ensureOpen() and record(), so a switched-off effect neither opens the device
    // nor shows in the record.
    if (!effectsOn_) return -1;
    if (!ensureOpen()) {
        // No device: the record still tells what the program asked for.
        if (Files::instance().exists(name)) {
            record(name, gain, pitch, pan);
        } else {
            logOnce(name, name + ": sound not found in the search paths");
        }
        return -1;
    }
    Sound* s = sound(name);
    if (!s) return -1;
    Mix_Chunk* chunk = chunkFor(*s, name, pitch);
    // Recorded before a channel is sought, so an effect dropped because all channels are busy is
    // still in the record.
    record(name, gain, pitch, pan);
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) {
        VLOGD(kTag, "%s: no free channel", name.c_str());
        return -1;
    }
    // The volume belongs to the channel, which is known only once the mixer has picked it. A gain
    // of 0.5 gives 64 of 128.
    Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    // Panning stays on a channel until changed, so every play sets it (255/255 removes it).
    Uint8 left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    // Panning lowers the far side and leaves the near one full: pan 0.5 gives left 128 and right
    // 255.
    Uint8 right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);
    // An effect started in the background is held on its channel until resumeAll().
    if (allPaused_) Mix_Pause(channel);
    return channel;
}

bool Audio::preloadEffect(const std::string& name) {
    if (!ensureOpen()) return false;
    return sound(name) != nullptr;
}

double Audio::effectSeconds(const std::string& name, float pitch) {
    VCHECK(pitch > 0 && std::isfinite(pitch), return 0);
    if (!ensureOpen()) return 0;
    Sound* s = sound(name);
    if (!s) return 0;
    // Measures the very chunk that would play, so asking for a length also makes and caches the
    // pitched copy.
    Mix_Chunk* chunk = chunkFor(*s, name, clampf(pitch, 0.25f, 4.0f));
    // The low byte of an SDL audio format is its sample size in bits, so 16-bit gives 2 bytes. At
    // 44100 Hz stereo, 176400 bytes / 4 / 44100 is 1 second.
    size_t bytesPerSample = (deviceFormat_ & 0xff) / 8;
    double frameBytes = static_cast<double>(bytesPerSample * static_cast<size_t>(deviceChannels_));
    if (frameBytes <= 0 || deviceRate_ <= 0) return 0;
    return static_cast<double>(chunk->alen) / frameBytes / deviceRate_;
}

void Audio::freeSound(Sound& s) {
    // Mix_FreeChunk halts the channels that play the chunk before it frees it.
    for (auto& p : s.pitched) Mix_FreeChunk(p.second.chunk);
    // The buffers go only after their chunks are freed, because a channel could still be reading
    // from them before that.
    s.pitched.clear();
    if (s.chunk) Mix_FreeChunk(s.chunk);
    s.chunk = nullptr;
}

void Audio::unloadEffect(const std::string& name) {
    auto it = sounds_.find(name);
    if (it == sounds_.end()) return;
    freeSound(it->second);
    sounds_.erase(it);
    // Lets a later failure under this name be logged again.
    reported_.erase(name);
}

void Audio::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void Audio::setEffectsOn(bool on) {
    if (on == effectsOn_) return;
    effectsOn_ = on;
    if (!on) stopAllEffects();
}

// Switching off takes the name from currentMusic(), so a once-played track that has already ended
// is not remembered and does not start again on switching on.
void Audio::setMusicOn(bool on) {
    if (on == musicOn_) return;
    if (!on) {
        // Kept before musicOn_ changes: stopMusic() while off forgets the wanted track.
        std::string playing = currentMusic();
        bool loop = wantedLoop_;
        stopMusic();
        wantedMusic_ = playing;
        wantedLoop_ = loop;
        musicOn_ = false;
        return;
    }
    musicOn_ = true;
    std::string wanted;
    // Moves the name into a local, since playMusic() may call stopMusic(), which clears
    // wantedMusic_ while the name is still in use.
    wanted.swap(wantedMusic_);
    if (!wanted.empty()) playMusic(wanted, wantedLoop_);
}

void Audio::playMusic(const std::string& name, bool loop) {
    wantedLoop_ = loop;
    if (!musicOn_) {
        // Must come before the assignment below, as stopMusic() clears wantedMusic_.
        stopMusic();
        wantedMusic_ = name;
        return;
    }
    if (!ensureOpen()) {
        // Without a device the name and the pause flag are still kept, so that currentMusic() and
        // the state report what was asked for.
        if (Files::instance().exists(name)) {
            musicName_ = name;
            musicPaused_ = allPaused_;
        } else {
            logOnce(name, name + ": music not found in the search paths");
            musicName_.clear();
        }
        return;
    }
    std::string path = Files::instance().fullPath(name);
    // A different track is freed before the new one loads; the same track stays loaded and is
    // merely started again from its beginning.
    if (music_ && musicName_ != name) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    if (path.empty()) {
        logOnce(name, name + ": music not found in the search paths");
        stopMusic();
        return;
    }
    if (!music_) music_ = Mix_LoadMUS(path.c_str());
    if (!music_) {
        logOnce(name, name + ": cannot decode " + path + ": " + Mix_GetError());
        stopMusic();
        return;
    }
    Mix_VolumeMusic(static_cast<int>(std::lround(musicVolume_ * MIX_MAX_VOLUME)));
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        logOnce(name, name + ": cannot play the music: " + Mix_GetError());
        stopMusic();
        return;
    }
    // The name is set only once the track has started; the failures above end in stopMusic(),
    // which leaves it empty.
    musicName_ = name;
    musicPaused_ = false;
    if (allPaused_) {
        // Music asked for in the background is started and paused at once, so resumeAll() finds it
        // at its beginning.
        Mix_PauseMusic();
        musicPaused_ = true;
    }
}

// Also forgets the track waiting for the music switch, so callers that want to keep one set
// wantedMusic_ after this call.
void Audio::stopMusic() {
    wantedMusic_.clear();
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    musicName_.clear();
    musicPaused_ = false;
}

void Audio::pauseMusic() {
    if (musicName_.empty()) return;
    if (music_) Mix_PauseMusic();
    musicPaused_ = true;
}

void Audio::resumeMusic() {
    // While everything is paused, a single resume is ignored; the music waits for resumeAll().
    if (musicName_.empty() || allPaused_) return;
    if (music_) Mix_ResumeMusic();
    musicPaused_ = false;
}

void Audio::setMusicVolume(float volume) {
    musicVolume_ = clampf(volume, 0.0f, 1.0f);
    // With the device closed the value is just stored, and ensureOpen() applies it.
    if (open_) Mix_VolumeMusic(static_cast<int>(std::lround(musicVolume_ * MIX_MAX_VOLUME)));
}

void Audio::pauseAll() {
    if (allPaused_) return;
    allPaused_ = true;
    if (open_) Mix_Pause(-1);
    if (!musicName_.empty()) {
        if (music_) Mix_PauseMusic();
        musicPaused_ = true;
    }
}

void Audio::resumeAll() {
    if (!allPaused_) return;
    // Cleared before resumeMusic(), which returns early while the flag is set.
    allPaused_ = false;
    if (open_) Mix_Resume(-1);
    resumeMusic();
}

// Not a plain getter: it frees a finished track. The returned reference is to musicName_ itself,
// so its text changes with later music calls; copy it to keep it.
const std::string& Audio::currentMusic() {
    // A track played once has ended when the mixer no longer plays it and nobody paused it.
    if (music_ && !musicPaused_ && !Mix_PlayingMusic()) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicName_.clear();
    }
    return musicName_;
}

std::vector<PlayedEffect> Audio::recentEffects() const {
    return std::vector<PlayedEffect>(effects_.begin(), effects_.end());
}

// Stops playback, then frees chunks and music while the mixer is still open, then closes the
// device and the SDL subsystem. The switches, the music volume and the effect records are kept.
void Audio::shutdown() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    for (auto& s : sounds_) freeSound(s.second);
    sounds_.clear();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicName_.clear();
    musicPaused_ = false;
    allPaused_ = false;
    if (open_) Mix_CloseAudio();
    if (sdlAudio_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Clearing tried_ is what allows a later call to open the device again.
    open_ = sdlAudio_ = tried_ = false;
    reported_.clear();
}

}  // namespace engine
