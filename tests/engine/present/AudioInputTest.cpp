/*
 * Checks sound playback and injected input on an engine that runs without a device. The audio
 * tests build WAV clips in memory, start them on an AudioSource, then either advance engine time
 * to watch voices run out or mix a few frames and read the samples. The input tests queue events
 * through the Inject calls, step a frame and read the resulting state, so the order is inject,
 * step, check. Down and up flags, scroll and mouse delta last a single frame, while held buttons
 * and keys carry over.
 */
#include <cstring>

#include "PresentFixture.h"
#include "engine/Log.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

// A mono 16-bit WAV of `seconds` of a square wave, in memory.
std::shared_ptr<AudioClip> MakeClip(const char* name, float seconds, int rate = 8000) {
    // The header is written field by field, so the sizes must agree with the samples that follow.
    // With 0.5 s at 8000 Hz there are 4000 frames and 8000 data bytes, and the RIFF size is 8036.
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->channels = 1;
    c->frequency = rate;
    c->length = seconds;
    // The cast drops a fraction of a frame, so the data may be slightly shorter than the length
    // field says.
    uint32_t frames = static_cast<uint32_t>(seconds * static_cast<float>(rate));
    uint32_t dataSize = frames * 2;
    auto put = [&](uint32_t v, int n) {
        // WAV numbers are little-endian: the low byte goes first, so 0x4000 in two bytes becomes
        // 00 40.
        for (int i = 0; i < n; ++i) c->bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // Copies exactly four characters, without the terminating zero.
    auto tag = [&](const char* t) { c->bytes.insert(c->bytes.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data chunk header make 36.
    put(36 + dataSize, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(static_cast<uint32_t>(rate), 4);
    put(static_cast<uint32_t>(rate) * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(dataSize, 4);
    // The sign flips every 20 frames, which is 200 Hz at a rate of 8000. The wave starts low:
    // 0xC000 is -16384 as a signed sample, or -0.5 of full scale, and the mixer test relies on
    // that.
    for (uint32_t i = 0; i < frames; ++i) put((i / 20) % 2 ? 0x4000u : 0xC000u, 2);
    return c;
}

class PresentAudio : public PresentTest {};

TEST_F(PresentAudio, OneShotsOverlapOnTheNullBackEnd) {
    EXPECT_STREQ(Audio::backendName(), "null");
    auto* src = GameObject::Create("Sfx")->AddComponent<AudioSource>();
    auto hit = MakeClip("hit", 0.5f);
    src->PlayOneShot(hit, 0.8f);
    Engine::Advance(0.2f);
    src->PlayOneShot(hit, 0.8f);
    EXPECT_EQ(src->voiceCount(), 2);
    EXPECT_TRUE(src->isPlaying());
    Engine::Advance(0.35f);  // the first has ended, the second goes on
    EXPECT_EQ(src->voiceCount(), 1);
    Engine::Advance(0.2f);
    EXPECT_EQ(src->voiceCount(), 0);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(PresentAudio, PlayRestartsTheOwnVoiceAndLoops) {
    auto* src = GameObject::Create("Bgm")->AddComponent<AudioSource>();
    src->SetClip(MakeClip("bgm", 0.3f));
    src->loop = true;
    src->Play();
    // More than three lengths of the 0.3 s clip, so only looping can keep it playing.
    Engine::Advance(1.0f);
    EXPECT_TRUE(src->isPlaying());
    src->Play();
    EXPECT_EQ(src->voiceCount(), 1);
    EXPECT_NEAR(src->time(), 0.0f, 1e-4f);
    Time::SetTimeScale(0);  // sound ignores the time scale
    // Clearing the flag on a playing voice lets it finish; 0.5 s is longer than the clip.
    src->loop = false;
    Engine::Advance(0.5f);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(PresentAudio, DisabledSourcesAndBadClipsStaySilent) {
    LogCapture log;
    auto* src = GameObject::Create("Off")->AddComponent<AudioSource>();
    src->SetClip(MakeClip("x", 1));
    src->SetEnabled(false);
    src->Play();
    src->PlayOneShot(MakeClip("y", 1));
    EXPECT_EQ(src->voiceCount(), 0);
    EXPECT_TRUE(log.Contains("disabled audio source"));
    src->SetEnabled(true);
    // Three bytes cannot hold a WAV header. Length and frequency are set by hand so the voice
    // still has a duration to run out.
    auto junk = std::make_shared<AudioClip>();
    junk->name = "junk";
    junk->length = 0.1f;
    junk->frequency = 8000;
    junk->bytes = {1, 2, 3};
    src->PlayOneShot(junk);
    EXPECT_TRUE(log.Contains("not a WAV"));
    Engine::Advance(0.2f);
    EXPECT_EQ(src->voiceCount(), 0);  // ran its length in silence
}

TEST_F(PresentAudio, MixerSumsVoicesAndFollowsTheListener) {
    auto* src = GameObject::Create("Sfx")->AddComponent<AudioSource>();
    auto clip = MakeClip("sq", 1.0f, 8000);
    src->PlayOneShot(clip, 0.5f);
    // Room for two samples in each of the 8 frames.
    float one[16];
    Audio::Mix(one, 8, 8000);
    src->PlayOneShot(clip, 0.5f);
    float two[16];
    Audio::Mix(two, 8, 8000);
    // Sample -0.5 times volume 0.5.
    EXPECT_NEAR(one[0], -0.25f, 1e-3f);
    // The first voice is at most 8 frames in, still inside the 20-frame low half, so both voices
    // add -0.25.
    EXPECT_NEAR(two[0], -0.25f - 0.25f, 1e-3f);  // the new voice starts at the square's low half too
    AudioListener::SetVolume(0);
    Audio::Mix(two, 8, 8000);
    EXPECT_EQ(two[0], 0.0f);
    // The volume is set through a static call, not on the source, so it is put back to full.
    AudioListener::SetVolume(1);
}

class PresentInput : public PresentTest {
protected:
    // Input is cleared while the engine is still up, so a key or axis set by one test does not
    // reach the next.
    void TearDown() override {
        Input::Reset();
        PresentTest::TearDown();
    }
};

TEST_F(PresentInput, MouseActsAsOneTouchWithDownAndUpFrames) {
    Input::InjectMouseButton(0, true, {100, 50});
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::InjectMouseMove({130, 70});
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::mouseDelta(), (Vector2{30, 20}));
    Input::InjectMouseButton(0, false);
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The ended touch is still listed for this one frame, and the next frame drops it.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mouseDelta(), Vector2::zero);
}

TEST_F(PresentInput, KeysAxesAndWheel) {
    Input::InjectKey(KeyCode::Escape, true);
    Input::InjectKey(KeyCode::LeftArrow, true);
    Input::InjectScroll({0, 2});
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_FLOAT_EQ(Input::pinchDelta(), 2.0f);
    // The left arrow stays down, but this value goes to the other axis and holds without a key.
    Input::SetVirtualAxis("Vertical", 0.5f);
    Input::InjectKey(KeyCode::Escape, false);
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.5f);
    EXPECT_FLOAT_EQ(Input::pinchDelta(), 0.0f);
    LogCapture log;
    EXPECT_EQ(Input::GetAxis("Nope"), 0.0f);
    EXPECT_TRUE(log.Contains("no axis"));
}

}  // namespace
