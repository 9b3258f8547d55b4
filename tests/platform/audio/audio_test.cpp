/*
 * Checks sound playback in three layers: sources in a scene, the mixer alone, and clips loaded
 * from files or bytes. The scene tests share a fixture that forbids the audio device, so a source
 * moves on as the scene runs frames, and its position can be worked out from the number of frames.
 * The mixer tests need no scene: they pull samples with mix() or pass time with advance(), then
 * look at the output, the voice ids or the clip's owners. The clip tests check length, peak level
 * and error messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/music_track.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/core/time.h"

using namespace slime;

namespace {
constexpr float kFrame = 0.02f;  // one frame of the test clock, seconds

// The sample count is seconds times the mixing rate, cut to a whole number, so a clip's length
// sets how many frames it plays. The sine peaks at 0.5, well inside the range of -1 to 1.
std::shared_ptr<AudioClip> toneClip(float seconds) {
    std::vector<float> s(size_t(seconds * AudioClip::kSampleRate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(float(i) * 0.05f);
    return AudioClip::fromSamples("tone", std::move(s));
}

// Each test gets a new fixture and so an empty scene, but the clock, log and device are global,
// which is why SetUp puts them in a known state.
struct AudioTest : ::testing::Test {
    void SetUp() override {
        AudioDevice::instance().forbid();  // playback follows the frame clock exactly
        Time::reset();
        log::setEcho(false);
    }
    Scene scene;
    // Adds another object on each call, so one test can hold several sources. Clearing playOnAwake
    // leaves the start to the test's own play(). The scene owns the source, and the reference is
    // good only while its object lives.
    AudioSource& source(std::shared_ptr<AudioClip> clip) {
        auto& s = scene.createObject("speaker").addComponent<AudioSource>();
        s.playOnAwake = false;
        s.clip.set(std::move(clip));
        return s;
    }
    // Frames until the source stops, at most `limit`.
    int framesUntilSilent(AudioSource& s, int limit = 1000) {
        // The check comes after the frame, so the result counts the frame in which the sound
        // ended. A source that outlasts the limit gives -1, which no expected count can equal.
        for (int f = 1; f <= limit; ++f) {
            scene.frame(kFrame);
            if (!s.isPlaying()) return f;
        }
        return -1;
    }
};
}  // namespace

TEST_F(AudioTest, PitchScalesThePlayingTime) {
    // A 1 s clip plays for 1 / pitch seconds of frame time: 50 frames at pitch 1, 25 at pitch 2.
    struct Case {
        float pitch;
        int frames;
    };
    // At pitch 0.5 the 1 s clip lasts 2 s, and 2 / 0.02 gives the 100 frames.
    for (Case c : {Case{1.f, 50}, Case{2.f, 25}, Case{0.5f, 100}}) {
        AudioSource& s = source(toneClip(1.f));
        s.pitch = c.pitch;
        s.play();
        EXPECT_TRUE(s.isPlaying());
        EXPECT_EQ(framesUntilSilent(s), c.frames) << "pitch " << c.pitch;
        // The scene is shared by the three cases, so each speaker goes before the next is made.
        // The reference s is not to be used after this.
        destroy(s.gameObject());
    }
}

TEST_F(AudioTest, PlaybackFollowsRealFrameTimeNotTheTimeScale) {
    AudioSource& s = source(toneClip(1.f));
    Time::setTimeScale(0.02f);  // the pause panel
    s.play();
    // Under the time scale a frame would count for 0.02 * 0.02 = 0.0004 s and the clip would need
    // 2500 frames, past the limit of 1000, so the result would be -1 instead of 50.
    EXPECT_EQ(framesUntilSilent(s), 50);
}

TEST_F(AudioTest, MuteKeepsPlaybackState) {
    AudioSource& loud = source(toneClip(1.f));
    AudioSource& muted = source(toneClip(1.f));
    muted.mute = true;
    loud.play();
    muted.play();
    scene.runFrames(20, kFrame);
    EXPECT_TRUE(muted.isPlaying());
    EXPECT_NEAR(muted.time(), loud.time(), 1e-4f);
    EXPECT_NEAR(muted.time(), 0.4f, 1e-3f);
    muted.mute = false;  // unmuting continues where the silent clip is, it does not restart
    scene.frame(kFrame);
    EXPECT_NEAR(muted.time(), 0.42f, 1e-3f);
    // With 21 frames already run, 30 more make 51, or 1.02 s, just past the end of both 1 s clips.
    scene.runFrames(30, kFrame);
    EXPECT_FALSE(muted.isPlaying());
    EXPECT_FALSE(loud.isPlaying());
}

TEST_F(AudioTest, LoopPlaysOnUntilStopped) {
    AudioSource& s = source(toneClip(0.1f));
    s.loop = true;
    s.play();
    scene.runFrames(26, kFrame);  // 0.52 s: wrapped five times
    EXPECT_TRUE(s.isPlaying());
    // 0.52 s less five passes of 0.1 s leaves 0.02 s: a wrap keeps the remainder, and time() stays
    // within the clip.
    EXPECT_NEAR(s.time(), 0.02f, 1e-3f);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, PlayRestartsAndDisablingStops) {
    AudioSource& s = source(toneClip(1.f));
    s.play();
    scene.runFrames(10, kFrame);
    s.play();
    // Ten frames had brought the clip to 0.2 s, so a play() that ignored a running source would
    // show here.
    EXPECT_NEAR(s.time(), 0.f, 1e-6f);
    scene.frame(kFrame);
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());
}

// A level's tune replaces the music while the level is there: a playing track starts the new tune,
// the latest level wins when two overlap (a reload), and the track's own tune returns after both.
TEST_F(AudioTest, TheMusicTrackPlaysTheLatestLevelsTuneAndItsOwnWhenNoneIsLeft) {
    // The three clips hold equal samples, so the checks below tell them apart by pointer.
    auto own = toneClip(1.f), canyon = toneClip(1.f), sky = toneClip(1.f);
    AudioSource& music = source(own);
    music.loop = true;
    music.gameObject().addComponent<MusicTrack>();
    music.play();
    // Stands in for loading a level: an object carrying the tune. Destroying the returned object
    // is how the level ends.
    auto level = [&](const std::shared_ptr<AudioClip>& tune) -> SceneObject& {
        SceneObject& o = scene.createObject("level");
        o.addComponent<SceneMusic>().clip.set(tune);
        return o;
    };
    scene.runFrames(10, kFrame);
    SceneObject& first = level(canyon);
    scene.runFrames(2, kFrame);
    EXPECT_EQ(music.clip.get(), canyon.get());
    EXPECT_TRUE(music.isPlaying());
    // Two frames are at most 0.04 s into the new tune. Had the old position been kept, it would be
    // about 0.24 s.
    EXPECT_LT(music.time(), 0.05f) << "the new tune starts from its beginning";
    // The second level arrives while the first still exists, so removing the older one afterwards
    // must leave the newer tune in place.
    SceneObject& second = level(sky);
    scene.runFrames(2, kFrame);
    destroy(first);
    scene.runFrames(2, kFrame);
    EXPECT_EQ(music.clip.get(), sky.get());
    destroy(second);
    scene.runFrames(2, kFrame);
    EXPECT_EQ(music.clip.get(), own.get());
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenLoadedFromData) {
    std::string error;
    ASSERT_TRUE(loadSceneText(scene, R"({"objects": [{"name": "bgm", "components": [
        {"type": "AudioSource", "clip": "sounds/music", "loop": true, "volume": 0.5}]}]})",
                              "bgm test", error))
        << error;
    // The data does not mention playOnAwake, so this relies on the component's default, and
    // loading alone must start the sound, as no frame is run before the check.
    auto* bgm = scene.find("bgm")->getComponent<AudioSource>();
    ASSERT_NE(bgm, nullptr);
    EXPECT_TRUE(bgm->isPlaying());
    EXPECT_NEAR(bgm->clip->length(), 16.f, 0.01f);  // eight bars at 120 beats a minute
}

TEST_F(AudioTest, OneShotsPlayBesideTheMainClipAndDoNotCount) {
    AudioSource& s = source(toneClip(1.f));
    s.playOneShot(toneClip(0.1f));
    // A one-shot takes a voice in the mixer but leaves the source's own state alone, so the two
    // counts differ here.
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(scene.system<AudioSystem>().mixer().playingCount(), 1);
    // Six frames are 0.12 s, enough to outlast the 0.1 s one-shot and free its voice.
    scene.runFrames(6, kFrame);
    EXPECT_EQ(scene.system<AudioSystem>().mixer().playingCount(), 0);
}

TEST(AudioMixerTest, PitchResamplesWithLinearInterpolation) {
    // A ramp 0, 0.1, 0.2 ...: pitch 2 reads every second frame, pitch 0.5 the midpoints.
    std::vector<float> ramp(64);
    // Neighbouring samples differ by 0.01, so at pitch 0.5 output frame 1 reads position 0.5,
    // halfway between 0 and 0.01, and gives 0.005.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) * 0.01f;
    auto clip = AudioClip::fromSamples("ramp", ramp);
    struct Case {
        float pitch;
        std::vector<float> left;
    };
    for (const Case& c : {Case{2.f, {0.f, 0.02f, 0.04f, 0.06f}}, Case{0.5f, {0.f, 0.005f, 0.01f, 0.015f}}}) {
        AudioMixer mixer;
        VoiceSettings v;
        v.pitch = c.pitch;
        mixer.start(clip, v);
        // Four stereo frames, left and right interleaved. Default settings send the mono clip to
        // both sides at its own level.
        float out[8];
        mixer.mix(out, 4);
        for (int f = 0; f < 4; ++f) {
            EXPECT_NEAR(out[2 * f], c.left[f], 1e-6f) << "pitch " << c.pitch << " frame " << f;
            EXPECT_FLOAT_EQ(out[2 * f + 1], out[2 * f]);
        }
    }
}

TEST(AudioMixerTest, SilentAdvanceMovesCursorsAsMixingWould) {
    auto clip = toneClip(0.5f);
    AudioMixer mixed, tracked;
    VoiceSettings v;
    v.pitch = 1.5f;
    VoiceId a = mixed.start(clip, v), b = tracked.start(clip, v);
    std::vector<float> buffer(2 * 441);
    for (int i = 0; i < 10; ++i) {
        mixed.mix(buffer.data(), 441);  // 10 ms
        tracked.advance(0.01);
    }
    EXPECT_NEAR(mixed.clipTime(a), tracked.clipTime(b), 1e-6);
    // Ten steps of 10 ms are 0.1 s of output, and at pitch 1.5 the cursor covers 0.15 s of the
    // clip, still short of its 0.5 s end.
    EXPECT_NEAR(tracked.clipTime(b), 0.15, 1e-6);
}

TEST(AudioMixerTest, OutputIsClippedAndFullTableRefusesNewVoices) {
    auto loud = AudioClip::fromSamples("loud", std::vector<float>(100, 0.9f));
    AudioMixer mixer;
    // Two voices at 0.9 already add up to 1.8, so a full table is far above the limit and the
    // mixed sample must come out as exactly 1.
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i) EXPECT_TRUE(mixer.start(loud, {}).valid());
    EXPECT_FALSE(mixer.start(loud, {}).valid());
    float out[2];
    mixer.mix(out, 1);
    EXPECT_FLOAT_EQ(out[0], 1.f);
}

TEST(AudioMixerTest, EndedVoicesFreeTheirClipAtTheNextStartAndOldIdsStayHarmless) {
    auto shortClip = AudioClip::fromSamples("blip", std::vector<float>(10, 0.1f));
    auto longClip = toneClip(0.5f);
    AudioMixer mixer;
    VoiceId ended = mixer.start(shortClip, {});
    float out[40];
    mixer.mix(out, 20);  // the blip ends on the device side and keeps its clip
    EXPECT_FALSE(mixer.isPlaying(ended));
    // One owner is this test, the other the ended voice: mix() marks the end but does not let go
    // of the clip.
    EXPECT_EQ(shortClip.use_count(), 2);

    // Starting a voice is what clears out ended ones, so the blip's count drops to this test's own
    // reference.
    VoiceId next = mixer.start(longClip, {});
    EXPECT_EQ(shortClip.use_count(), 1);
    mixer.stop(ended);  // an old id must not touch the voice that took its place
    EXPECT_TRUE(mixer.isPlaying(next));
    EXPECT_EQ(mixer.playingCount(), 1);
}

TEST(AudioClipTest, GeneratedSoundsLoadAsMonoAtTheMixingRate) {
    struct Sound {
        const char* name;
        float longest;  // seconds: effects are short, the tunes loop every eight bars
    };
    const Sound sounds[] = {{"jump", 1}, {"landing", 1}, {"coin", 1}, {"button_in", 1}, {"button_out", 1}, {"stop", 1},
                            {"music", 25}, {"music_canyon", 25}, {"music_sky", 25}};
    for (auto [name, longest] : sounds) {
        std::string error;
        auto clip = Resources::load<AudioClip>(std::string("sounds/") + name, error);
        // Stops the whole test at the first sound that fails to load, since the lines below read
        // through the pointer.
        ASSERT_TRUE(clip) << error;
        EXPECT_GT(clip->length(), 0.05f) << name;
        EXPECT_LT(clip->length(), longest) << name;
        float peak = 0;
        for (float s : clip->samples()) peak = std::max(peak, std::fabs(s));
        // The lower bound catches a file that loads but is close to silence.
        EXPECT_GT(peak, 0.3f) << name;
        EXPECT_LE(peak, 1.f) << name;
    }
}

TEST(AudioClipTest, BrokenFilesGiveAMessage) {
    std::string error;
    EXPECT_FALSE(Resources::load<AudioClip>("sounds/no_such_sound", error));
    EXPECT_NE(error.find("no_such_sound"), std::string::npos) << error;
    // The header opens like a real WAV and then turns to text. The zero bytes inside mean the
    // length must come from sizeof, as strlen would stop after five bytes.
    const char junk[] = "RIFF\x10\0\0\0WAVEfmt garbage";
    error.clear();
    EXPECT_FALSE(AudioClip::fromWavBytes(junk, sizeof junk, "junk.wav", error));
    EXPECT_NE(error.find("junk.wav"), std::string::npos) << error;
}
