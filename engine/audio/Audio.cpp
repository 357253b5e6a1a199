/*
 * Decodes WAV clips and mixes playing voices into stereo float samples. AudioSource calls add,
 * flag or remove voices in one shared mixer, whose mutex guards the voice list. With a device set,
 * positions move only in Audio::Mix; without one, the updater moves them by unscaled frame time.
 * Either way a voice that ends is just marked done, and the updater, which also copies the
 * sources' settings to their voices, erases it on its next run.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"

namespace engine {

namespace {

struct Pcm {
    int channels = 1;
    int rate = 44100;
    std::vector<float> samples;  // interleaved
    // A frame is one sample for every channel: 88200 stereo samples are 44100 frames.
    double frames() const { return static_cast<double>(samples.size()) / std::max(1, channels); }
};

// Little-endian read of n bytes, at most 4, starting from the highest: 44 AC 00 00 (hex) gives
// 0xAC44, or 44100. The caller makes sure the bytes exist.
uint32_t LE(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Decodes 8/16/24/32-bit integer and 32-bit float PCM WAV; null (logged) for anything else.
std::shared_ptr<Pcm> DecodeWav(const AudioClip& clip) {
    const auto& b = clip.bytes;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        Log::Warning("Audio: clip \"{0}\" is not a WAV file; it plays silent", clip.name);
        return nullptr;
    }
    int format = 0, channels = 0, rate = 0, bits = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    // Walks the chunks, each an id of 4 bytes, a size of 4 bytes and then the body. Unknown chunks
    // are skipped.
    for (size_t pos = 12; pos + 8 <= b.size();) {
        uint32_t size = LE(&b[pos + 4], 4);
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && pos + 8 + 16 <= b.size()) {
            format = static_cast<int>(LE(&b[pos + 8], 2));
            channels = static_cast<int>(LE(&b[pos + 10], 2));
            rate = static_cast<int>(LE(&b[pos + 12], 4));
            bits = static_cast<int>(LE(&b[pos + 22], 2));
            // 0xFFFE marks the extensible format; the real format code is then in the first two
            // bytes of the sub-format field, 24 bytes into the body.
            if (format == 0xFFFE && pos + 8 + 26 <= b.size()) format = static_cast<int>(LE(&b[pos + 32], 2));
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            data = &b[pos + 8];
            // A file cut short plays as far as its bytes go.
            dataSize = std::min<size_t>(size, b.size() - pos - 8);
        }
        // Has to come before the step: 8 + size is 32-bit arithmetic, and a huge size would wrap
        // round to a tiny or zero step and could keep the loop from ending.
        if (size > b.size()) break;
        // Chunks are padded to an even length, so a body of 5 bytes moves pos by 14.
        pos += 8 + size + (size & 1);
    }
    bool ok = data && channels > 0 && channels <= 8 && rate > 0 &&
              ((format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
               (format == 3 && bits == 32));
    if (!ok) {
        Log::Warning("Audio: clip \"{0}\" has an unsupported WAV format; it plays silent", clip.name);
        return nullptr;
    }
    auto pcm = std::make_shared<Pcm>();
    pcm->channels = channels;
    pcm->rate = rate;
    const int bytes = bits / 8;
    // Counts samples over all channels; an incomplete sample at the end is dropped.
    const size_t n = dataSize / static_cast<size_t>(bytes);
    pcm->samples.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = data + i * bytes;
        float v = 0;
        if (format == 3) {
            uint32_t u = LE(p, 4);
            std::memcpy(&v, &u, 4);
        } else if (bits == 8) {
            // 8-bit WAV is unsigned with silence at 128, so 0 becomes -1 and 255 about 0.992.
            v = (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        } else {
            // Shifting the sample to the top puts its sign bit in bit 31, so one divisor serves
            // every width: 16-bit 0xC000 becomes 0xC0000000, which is -0.5.
            uint32_t u = LE(p, bytes) << (32 - bits);
            v = static_cast<float>(static_cast<int32_t>(u)) / 2147483648.0f;
        }
        pcm->samples[i] = v;
    }
    return pcm;
}

// One playback of a clip. A source can have several at once: its clip voice and any number of
// one-shots. A null pcm means the voice is silent but still runs for its length.
struct Voice {
    const AudioSource* source = nullptr;  // identity only; never dereferenced off the main thread
    std::shared_ptr<const AudioClip> clip;
    std::shared_ptr<Pcm> pcm;
    double position = 0;  // frames of the clip
    double length = 0;    // frames
    int rate = 44100;
    float volume = 1, scale = 1, pitch = 1;
    bool loop = false, oneShot = false, paused = false, done = false;
};

// Hold the mutex for any use of voices or decoded.
struct Mixer {
    std::mutex mutex;
    std::vector<Voice> voices;
    std::map<const AudioClip*, std::shared_ptr<Pcm>> decoded;
    float listenerVolume = 1;
    bool listenerPaused = false;
    AudioBackend* device = nullptr;
};

Mixer& M() {
    static Mixer m;
    return m;
}

class AudioUpdater final : public EngineSystem {
public:
    bool registered = false;
    void OnSystemsUpdate(float) override;
    void OnShutdown() override {
        auto& m = M();
        std::lock_guard lock(m.mutex);
        m.voices.clear();
        registered = false;
    }
};
AudioUpdater& Updater() {
    static AudioUpdater u;
    return u;
}
// Shutdown clears the flag, so the next voice started registers the updater again.
void EnsureUpdater() {
    if (!Updater().registered) {
        Updater().registered = true;
        Engine::AddSystem(&Updater());
    }
}

// Moves a voice by a number of clip frames, before pitch; the caller holds the mixer's mutex. A
// loop keeps what runs past the end: with length 100, position 98 and a step of 5 it goes on at 3.
// The length test keeps fmod from dividing by zero. At pitch 0 a voice stands still and does not
// end.
void Advance(Voice& v, double frames) {
    if (v.paused || v.done) return;
    v.position += frames * v.pitch;
    if (v.position >= v.length) {
        if (v.loop && v.length > 0)
            v.position = std::fmod(v.position, v.length);
        else
            v.done = true;
    }
}

void AudioUpdater::OnSystemsUpdate(float) {
    auto& m = M();
    std::lock_guard lock(m.mutex);
    // Without a device the voices run in real time here; audio ignores the time scale.
    if (!m.device && !m.listenerPaused) {
        float dt = Time::unscaledDeltaTime();
        for (auto& v : m.voices) Advance(v, static_cast<double>(dt) * v.rate);
    }
    // Sources' settings reach their voices once per frame.
    for (auto& v : m.voices) {
        if (!v.source) continue;
        const AudioSource* s = v.source;
        // Mix uses only these copies, so it has no need to touch the source itself.
        v.volume = s->mute ? 0.0f : s->volume;
        // There is no backwards playback: a negative pitch becomes 0.
        v.pitch = std::max(0.0f, s->pitch);
        if (!v.oneShot) v.loop = s->loop;
    }
    m.voices.erase(std::remove_if(m.voices.begin(), m.voices.end(), [](const Voice& v) { return v.done; }),
                   m.voices.end());
}

// The caller holds the mutex. A failed decode is stored too, as null, so a bad clip is not decoded
// and logged again at each play.
std::shared_ptr<Pcm> PcmOf(const std::shared_ptr<const AudioClip>& clip) {
    auto& m = M();
    auto it = m.decoded.find(clip.get());
    if (it != m.decoded.end()) return it->second;
    auto pcm = DecodeWav(*clip);
    m.decoded.emplace(clip.get(), pcm);
    return pcm;
}

void StartVoice(const AudioSource* s, const std::shared_ptr<const AudioClip>& clip, float scale,
                bool oneShot) {
    EnsureUpdater();
    auto& m = M();
    std::lock_guard lock(m.mutex);
    Voice v;
    v.source = s;
    v.clip = clip;
    v.pcm = PcmOf(clip);
    // An undecodable clip still gets a length from its stated seconds, so it plays silently for
    // the right time: 2 seconds at 22050 gives 44100 frames.
    v.rate = v.pcm ? v.pcm->rate : std::max(1, clip->frequency > 0 ? clip->frequency : 44100);
    v.length = v.pcm ? v.pcm->frames() : static_cast<double>(clip->length) * v.rate;
    v.volume = s->mute ? 0.0f : s->volume;
    v.scale = scale;
    v.pitch = std::max(0.0f, s->pitch);
    v.loop = oneShot ? false : s->loop;
    v.oneShot = oneShot;
    if (v.length <= 0) v.done = true;  // an empty clip ends at once
    m.voices.push_back(std::move(v));
}

// fn runs with the mutex held, and std::mutex cannot be locked twice by one thread, so fn must not
// call anything that locks the mixer.
template <class Fn>
void ForVoices(const AudioSource* s, Fn fn) {
    auto& m = M();
    std::lock_guard lock(m.mutex);
    for (auto& v : m.voices)
        if (v.source == s) fn(v);
}

// Removes one-shots as well. Sources call this when deactivated or removed, since the updater
// reads settings through the source pointer and no voice may outlast its source.
void StopAll(const AudioSource* s) {
    auto& m = M();
    std::lock_guard lock(m.mutex);
    m.voices.erase(
        std::remove_if(m.voices.begin(), m.voices.end(), [s](const Voice& v) { return v.source == s; }),
        m.voices.end());
}

}  // namespace

// ---- sources ----

void AudioSource::SetClip(std::shared_ptr<const AudioClip> c) {
    // A voice already playing keeps its own clip; the new one is used from the next Play.
    clip_ = std::move(c);
}

void AudioSource::OnCreated() {
    // A clip set in code takes precedence over the path.
    if (!clip_ && !clipPath.empty()) {
        clip_ = Resources::LoadAudioClip(clipPath);
        if (!clip_) Log::Error("AudioSource \"{0}\": no clip \"{1}\"", name(), clipPath);
    }
}

void AudioSource::OnActivated() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDeactivated() {
    StopAll(this);
}
void AudioSource::OnRemoved() {
    StopAll(this);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource \"{0}\": cannot play a disabled audio source", name());
        return;
    }
    auto& m = M();
    {
        // The block ends the lock before StartVoice, which locks the same mutex. Only the clip
        // voice is replaced; one-shots play on. Without a clip, Play therefore just ends the old
        // voice.
        std::lock_guard lock(m.mutex);
        m.voices.erase(std::remove_if(m.voices.begin(), m.voices.end(),
                                      [this](const Voice& v) { return v.source == this && !v.oneShot; }),
                       m.voices.end());
    }
    if (!clip_) return;
    StartVoice(this, clip_, 1.0f, false);
}

void AudioSource::Stop() {
    StopAll(this);
}

// Affects the voices that exist now, one-shots included; one started later is not paused.
void AudioSource::Pause() {
    ForVoices(this, [](Voice& v) { v.paused = true; });
}
void AudioSource::UnPause() {
    ForVoices(this, [](Voice& v) { v.paused = false; });
}

// Each call adds a voice, so repeated sounds overlap. The scale is kept apart from the source's
// volume, which can still change while the voice plays.
void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale) {
    if (!c) {
        Log::Warning("AudioSource \"{0}\": PlayOneShot without a clip", name());
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource \"{0}\": cannot play a disabled audio source", name());
        return;
    }
    StartVoice(this, c, std::max(0.0f, volumeScale), true);
}

// False while everything is paused; voices that have ended but are not yet erased do not count.
bool AudioSource::isPlaying() const {
    bool any = false;
    ForVoices(this, [&](Voice& v) { any = any || (!v.paused && !v.done); });
    return any;
}

// Seconds into the clip at its own rate; one-shots are ignored, and without a clip voice the
// result is 0.
float AudioSource::time() const {
    float t = 0;
    ForVoices(this, [&](Voice& v) {
        if (!v.oneShot) t = static_cast<float>(v.position / v.rate);
    });
    return t;
}

int AudioSource::voiceCount() const {
    int n = 0;
    ForVoices(this, [&](Voice& v) { n += v.done ? 0 : 1; });
    return n;
}

// ---- listener and mixer ----

float AudioListener::volume() {
    return M().listenerVolume;
}
void AudioListener::SetVolume(float v) {
    M().listenerVolume = Mathf::Clamp01(v);
}
void AudioListener::SetPause(bool p) {
    M().listenerPaused = p;
}
bool AudioListener::paused() {
    return M().listenerPaused;
}

int Audio::activeVoiceCount() {
    auto& m = M();
    std::lock_guard lock(m.mutex);
    int n = 0;
    for (auto& v : m.voices) n += v.done ? 0 : 1;
    return n;
}

// Writes frames * 2 floats, left and right in turn. The buffer is zeroed before the early return,
// so a paused listener yields silence.
void Audio::Mix(float* out, int frames, int rate) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    auto& m = M();
    std::lock_guard lock(m.mutex);
    if (m.listenerPaused || rate <= 0) return;
    const float master = m.listenerVolume;
    for (auto& v : m.voices) {
        if (v.paused || v.done) continue;
        // Clip frames per output frame: a 22050 Hz clip mixed at 44100 steps by 0.5, so each frame
        // is used twice, without interpolation.
        const double step = static_cast<double>(v.rate) / rate;
        const float gain = v.volume * v.scale * master;
        for (int f = 0; f < frames && !v.done; ++f) {
            // Silent or undecoded voices skip the mixing but still advance below, so a muted sound
            // keeps its place and ends on time.
            if (v.pcm && gain > 0) {
                size_t frame = static_cast<size_t>(v.position);
                const int ch = v.pcm->channels;
                if (frame < v.pcm->samples.size() / ch) {
                    // Mono goes to both sides; channels past the second are not heard.
                    float l = v.pcm->samples[frame * ch], r = ch > 1 ? v.pcm->samples[frame * ch + 1] : l;
                    out[f * 2] += l * gain;
                    out[f * 2 + 1] += r * gain;
                }
            }
            Advance(v, step);
        }
    }
    // Limited only after all voices are summed, so loud voices can still cancel each other out
    // before the cut.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

namespace audio_detail {
// Setting or clearing the device also decides whether the updater moves the voices. The pointer is
// only stored, not owned.
void SetDevice(AudioBackend* device) {
    auto& m = M();
    std::lock_guard lock(m.mutex);
    m.device = device;
}
AudioBackend* Device() {
    return M().device;
}
}  // namespace audio_detail

const char* Audio::backendName() {
    AudioBackend* d = audio_detail::Device();
    return d ? d->name() : "null";
}

void RegisterAudioTypes() {
    // "clip" is bound to the path string; OnCreated turns it into a loaded clip.
    TypeRegistry::Component<AudioSource>("engine.AudioSource")
        .Field("clip", &AudioSource::clipPath)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop);
    TypeRegistry::Component<AudioListener>("engine.AudioListener");
}

}  // namespace engine
