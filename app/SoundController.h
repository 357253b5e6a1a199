#pragma once
// The persistent sound singleton: one source for the music, one for effects played by sound id
// from SoundTable. BGMPlayer and PlaySound start a scene's music and an effect when enabled.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/ComponentSingleton.h"
#include "engine/TypeRegistry.h"
#include "engine/audio/Audio.h"

namespace engine {
// Clips in data files are resource paths ("Sound/BGM_Lobby").
template <>
struct FieldCodec<std::shared_ptr<const AudioClip>> {
    static void Read(const Json& v, std::shared_ptr<const AudioClip>& out, ReadContext& ctx);
    static void Copy(std::shared_ptr<const AudioClip>& d, const std::shared_ptr<const AudioClip>& s,
                     const RemapFn&) {
        d = s;
    }
};
template <>
struct CodecFor<std::shared_ptr<const AudioClip>, void> {
    using type = FieldCodec<std::shared_ptr<const AudioClip>>;
};
}  // namespace engine

namespace BattleGame {

class SoundController : public ComponentSingleton<SoundController> {
public:
    // Effects closer together than this in game time are dropped, so a burst of hits sounds once.
    static constexpr float kEffectSpacing = 0.01f;

    engine::Ref<engine::AudioSource> bgmAudioSource;
    engine::Ref<engine::AudioSource> effectAudioSource;
    // Loaded clips by sound id; a failed load stays as an empty clip so it is not retried.
    std::map<std::string, std::shared_ptr<const engine::AudioClip>, std::less<>> soundEffectDic;
    float soundEffectLastPlayTime = 0;

    void PlaySoundEffect(std::string_view soundTID);
    void PlaySoundEffect(const std::shared_ptr<const engine::AudioClip>& clip, float volume);
    engine::AudioSource* PlayBGM();
    engine::AudioSource* PlayBGM(const std::shared_ptr<const engine::AudioClip>& clip, float volume,
                                 float pitch);
    void StopBGM();
    void EnableBGM(bool enable);
    void EnableSoundEffect(bool enable);
    bool IsEnableBGM() const;

    void OnStart() override;

private:
    int lastMusicFlag_ = -1;  // -1 before the first report
};

class BGMPlayer : public engine::Behaviour {
public:
    std::shared_ptr<const engine::AudioClip> audioClip;
    float volume = 1;
    float pitch = 1;
    void OnActivated() override;
};

class PlaySound : public engine::Behaviour {
public:
    std::string id;
    void OnActivated() override;
};

}  // namespace BattleGame
