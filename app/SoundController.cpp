/*
 * Plays music and effects through two separate audio sources. An effect id is looked up in
 * SoundTable, its clip is taken from the cache or loaded, and the clip overload then applies the
 * player's setting and the minimum spacing. Music keeps its clip on the source even while that is
 * disabled, and OnStart ties the source to the saved music setting.
 */
#include "app/SoundController.h"

#include "app/data/DesignTables.h"
#include "app/data/GameSaveData.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {
void FieldCodec<std::shared_ptr<const AudioClip>>::Read(const Json& v, std::shared_ptr<const AudioClip>& out,
                                                        ReadContext& ctx) {
    // Null is a valid value meaning no clip. A value of another type is an error and leaves the
    // target untouched, while a path that fails to load is an error and leaves it empty.
    if (v.is_null()) {
        out.reset();
        return;
    }
    if (!v.is_string()) {
        ctx.Error("expected an audio clip path");
        return;
    }
    out = Resources::LoadAudioClip(v.get<std::string>());
    if (!out) ctx.Error("no audio clip \"" + v.get<std::string>() + "\"");
}
}  // namespace engine

namespace BattleGame {

void SoundController::PlaySoundEffect(std::string_view soundTID) {
    const SoundTable* row = SoundTable::Get(std::string(soundTID));
    if (!row) return;
    auto it = soundEffectDic.find(soundTID);
    if (it == soundEffectDic.end())
        it = soundEffectDic.emplace(std::string(soundTID), engine::Resources::LoadAudioClip(row->File)).first;
    // Just the clip is cached; the volume comes from the table row at each call.
    PlaySoundEffect(it->second, row->SoundVolume);
}

void SoundController::PlaySoundEffect(const std::shared_ptr<const engine::AudioClip>& clip, float volume) {
    if (!GameSaveData::Data().isPlaySoundEffect.value()) return;
    engine::AudioSource* source = effectAudioSource.get();
    if (!source || !clip) return;
    const float now = engine::Time::time();
    // The spacing is shared by all effects, not kept per clip, and a skipped effect does not move
    // the time mark. For calls at 5.000, 5.006 and 5.012 the second is skipped, but the third
    // plays, being 0.012 after the first.
    if (now - soundEffectLastPlayTime < kEffectSpacing) {
        engine::Log::Info("PlaySoundEffect Skip, clipName:{0}", clip->name);
        return;
    }
    source->PlayOneShot(clip, volume);
    soundEffectLastPlayTime = now;
}

// Leaves music that is already playing alone, so it does not start over. The source is returned
// whether or not it was started, and may be null.
engine::AudioSource* SoundController::PlayBGM() {
    engine::AudioSource* source = bgmAudioSource.get();
    if (source && !source->isPlaying() && source->isActiveAndEnabled() && source->clip()) source->Play();
    return source;
}

engine::AudioSource* SoundController::PlayBGM(const std::shared_ptr<const engine::AudioClip>& clip,
                                              float volume, float pitch) {
    engine::AudioSource* source = bgmAudioSource.get();
    // Asking for the clip already set changes nothing, not even volume or pitch, so the same music
    // runs on across scenes. A volume of 0.01 or less also leaves the current music in place
    // instead of silencing it.
    if (volume <= 0.01f || !clip || !source || source->clip() == clip) return source;
    source->pitch = pitch;
    source->SetClip(clip);
    source->volume = volume;
    // With music switched off the source is disabled: keep the clip for when it is switched on.
    if (source->isActiveAndEnabled())
        source->Play();
    else
        source->Stop();
    return source;
}

void SoundController::StopBGM() {
    if (engine::AudioSource* source = bgmAudioSource.get()) source->Stop();
}

void SoundController::EnableBGM(bool enable) {
    if (engine::AudioSource* source = bgmAudioSource.get()) source->SetEnabled(enable);
}

void SoundController::EnableSoundEffect(bool enable) {
    if (engine::AudioSource* source = effectAudioSource.get()) source->SetEnabled(enable);
}

bool SoundController::IsEnableBGM() const {
    engine::AudioSource* source = bgmAudioSource.get();
    return source && source->enabled();
}

void SoundController::OnStart() {
    engine::Ref<SoundController> self(this);
    GameSaveData::Data()
        .isPlayBGM
        .Subscribe([self](const bool& on) {
            if (!self) return;
            // The stored flag starts at -1, which matches neither 0 nor 1, so the first report
            // takes effect whichever way the setting stands; later repeats are ignored.
            const int flag = on ? 1 : 0;
            if (flag == self->lastMusicFlag_) return;
            self->lastMusicFlag_ = flag;
            if (on) {
                self->PlayBGM();
            } else {
                // Music saved as off stays off after a restart: the disabled source ignores the
                // scenes' music until the player switches it on again.
                self->StopBGM();
                self->EnableBGM(false);
            }
        })
        .AddTo(this);
}

void BGMPlayer::OnActivated() {
    SoundController::Instance()->PlayBGM(audioClip, volume, pitch);
}

// Asks for the effect at each activation, still subject to the player's setting and the spacing.
void PlaySound::OnActivated() {
    SoundController::Instance()->PlaySoundEffect(id);
}

}  // namespace BattleGame
