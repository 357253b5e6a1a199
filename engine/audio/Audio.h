#pragma once
// Sound: audio sources on objects, one listener, WAV clips from resources, and a software mixer
// that feeds a back end. The back end is the SDL2 audio device when a window program opens it,
// else the null back end: no device, voices still start, run their length in real time and end,
// so code and tests that ask whether a sound is playing see the same answers headless.
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    std::string clipPath;  // data files: resource path of the clip
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    std::shared_ptr<const AudioClip> clip() const { return clip_; }
    void SetClip(std::shared_ptr<const AudioClip> clip);

    // The source's own voice: starts the clip over (a disabled source logs and plays nothing).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // An extra voice at volume × volumeScale that overlaps whatever is playing; Stop ends it too.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
    bool isPlaying() const;
    // Seconds into the source's own voice.
    float time() const;
    // Voices of this source still sounding (its own and one-shots).
    int voiceCount() const;

    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnRemoved() override;

private:
    std::shared_ptr<const AudioClip> clip_;
};

// Where sound is heard from; its volume scales everything.
class AudioListener : public Behaviour {
public:
    static float volume();
    static void SetVolume(float v);
    static void SetPause(bool paused);
    static bool paused();
};

// A device that pulls mixed samples through Audio::Mix (and so moves the voices on by itself).
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
};

class Audio {
public:
    // Opens the SDL2 audio device; false (and the null back end stays) when there is none.
    static bool OpenDevice();
    static void CloseDevice();
    static const char* backendName();
    // Voices sounding, over all sources.
    static int activeVoiceCount();
    // Mixes `frames` stereo frames at `rate` into `out` and moves the voices on (the device
    // callback calls it; tests may too).
    static void Mix(float* out, int frames, int rate);
};

void RegisterAudioTypes();

}  // namespace engine
