// The SDL2 audio device: 48 kHz float stereo, pulled from the engine's mixer.
#include <SDL.h>

#include "engine/Log.h"
#include "engine/audio/Audio.h"

namespace engine {

namespace audio_detail {
void SetDevice(AudioBackend* device);
AudioBackend* Device();
}  // namespace audio_detail

namespace {
class SdlAudioDevice final : public AudioBackend {
public:
    // SDL never returns 0 for an opened device, so 0 doubles as the closed mark that OpenDevice
    // and CloseDevice test.
    SDL_AudioDeviceID id = 0;
    int rate = 48000;
    const char* name() const override { return "sdl2"; }
};
SdlAudioDevice gDevice;

void Callback(void* user, Uint8* stream, int len) {
    auto* d = static_cast<SdlAudioDevice*>(user);
    // SDL counts `len` in bytes and a stereo float frame takes 8 of them, so a buffer of 8192
    // bytes asks the mixer for 1024 frames.
    Audio::Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * 2), d->rate);
}
}  // namespace

bool Audio::OpenDevice() {
    if (gDevice.id) return true;
    if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("Audio: no audio system ({0}); sound stays silent", std::string(SDL_GetError()));
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    want.userdata = &gDevice;
    // Only the frequency may differ from what was asked; SDL converts format and channels itself,
    // so the float stereo cast in Callback holds.
    gDevice.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!gDevice.id) {
        Log::Warning("Audio: no audio device ({0}); sound stays silent", std::string(SDL_GetError()));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // A device opens paused, so the rate is in place before the unpause below lets Callback read
    // it.
    gDevice.rate = have.freq;
    audio_detail::SetDevice(&gDevice);
    SDL_PauseAudioDevice(gDevice.id, 0);
    Log::Info("Audio: device open at {0} Hz", have.freq);
    return true;
}

void Audio::CloseDevice() {
    if (!gDevice.id) return;
    // Once this returns the callback no longer runs, so nothing pulls from the mixer while the
    // back end is switched.
    SDL_CloseAudioDevice(gDevice.id);
    gDevice.id = 0;
    audio_detail::SetDevice(nullptr);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
