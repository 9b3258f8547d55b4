// The sound switches and effects, the language pick and its switchers, the layout fixer and the
// developer read-outs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "sound/audio_manager.h"
#include "ui/game_scene_fixture.h"
#include "ui/language.h"
#include "ui/settings_widgets.h"

namespace slime::test {
namespace {

// Runs the sound manager, the settings switches, the language parts, the layout fixer and the
// developer read-outs one at a time in a small scene that holds only a save manager. Tests create
// an object inactive, fill in its fields and then activate it, because these components take their
// settings as they wake up or on their first frame. The switches and the sound manager meet in the
// save record: a switch changes and stores the flag, and the sources are muted from it. Time moves
// only through frames of 0.02 s, so pitch streaks and clocks are exact.
class WidgetsTest : public GameSceneTest {
public:
    // The base goes first: it points the save path at this test's own folder before a save manager
    // exists to write there.
    void SetUp() override {
        GameSceneTest::SetUp();
        scene = std::make_unique<Scene>("widgets");
        SceneObject& sm = scene->createObject("saveManager");
        sm.addComponent<saveManager>().levelAccount = 2;
        saveManager::instance->creatNewSave();
    }
    // Builds the sound manager with a source in every slot. It is activated only once all are
    // wired, and playOnAwake is off so that a playing source is one the manager started.
    audioManager& sounds() {
        SceneObject& o = scene->createObject("audioManager");
        o.setActive(false);
        auto& a = o.addComponent<audioManager>();
        for (Ref<AudioSource>* s : {&a.bgm, &a.buttonIn, &a.buttonOut, &a.button, &a.coin, &a.jump, &a.touchGround, &a.stop}) {
            auto& src = scene->createObject("source", &o).addComponent<AudioSource>();
            src.playOnAwake = false;
            // Silent samples: a source needs a clip to play, but nothing has to be heard.
            src.clip.set(AudioClip::fromSamples("tone", std::vector<float>(44100, 0.f)));
            *s = &src;
        }
        o.setActive(true);
        frames(1);
        return a;
    }
    // True only if all six effects are muted. The stop source is left out on purpose, as the
    // switches do not touch it.
    static bool effectsMuted(const audioManager& a) {
        return a.buttonIn->mute && a.buttonOut->mute && a.button->mute && a.coin->mute && a.jump->mute &&
               a.touchGround->mute;
    }
    // Not the opposite of effectsMuted: with just one effect still muted both return false, which
    // is how a half-applied switch shows up.
    static bool effectsOn(const audioManager& a) {
        return !a.buttonIn->mute && !a.buttonOut->mute && !a.button->mute && !a.coin->mute && !a.jump->mute &&
               !a.touchGround->mute;
    }
};

// The steps run on one manager, so each starts from the mutes the last one left. Effects are muted
// when audioVol is off; the music is muted unless both audioVol and bgmVol are on, which is why
// step three stays silent.
TEST_F(WidgetsTest, TheSwitchesMuteWhatTheySayAndLeaveTheBrakeAlone) {
    audioManager& a = sounds();
    save& s = record();
    struct Step {
        const char* name;
        bool audio, music;
        bool all;  // changAudioVol (else changeBgmVol)
        bool effectsMuted, musicMuted;
    } steps[] = {
        {"all off", false, true, true, true, true},
        {"music off with all off", false, false, false, true, true},
        {"music back on with all off stays muted", false, true, false, true, true},
        {"music off", false, false, false, true, true},
        {"all back on with music off", true, false, true, false, true},
        {"music on", true, true, false, false, false},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        s.audioVol = st.audio;
        s.bgmVol = st.music;
        // The calls take no arguments and read the flags from the save, so the flags have to be
        // set first.
        st.all ? a.changAudioVol() : a.changeBgmVol();
        EXPECT_EQ(effectsMuted(a), st.effectsMuted);
        if (!st.effectsMuted) {
            // Checked separately because a false effectsMuted would also allow a mix of muted and
            // unmuted effects.
            EXPECT_TRUE(effectsOn(a));
        }
        EXPECT_EQ(a.bgm->mute, st.musicMuted);
        EXPECT_FALSE(a.stop->mute);
    }
}

// Coins 0.2 s apart are within the 0.5 s window, so each raises the pitch by 0.1 from the source's
// own starting pitch p.
TEST_F(WidgetsTest, ACoinStreakClimbsInPitchAndTheNextStreakStartsAgain) {
    audioManager& a = sounds();
    a.coinUpPitchTime = 0.5f;
    const float p = a.coin->pitch;
    for (float expected : {p, p + 0.1f, p + 0.2f}) {
        a.onGetCoin();
        EXPECT_NEAR(a.coin->pitch, expected, 1e-5f);
        frames(10);  // 0.2 s
    }
    // Together with the 10 frames that end the loop this leaves 0.8 s since the last coin, well
    // past the window.
    frames(30);  // 0.6 s without a coin: the streak is over
    a.onGetCoin();
    EXPECT_NEAR(a.coin->pitch, p, 1e-5f);
}

// Between speeds 20 and 30 both values rise by 0.2: volume from 0.8 to 1, the full level, and
// pitch from 0.7 to 0.9.
TEST_F(WidgetsTest, LandingsGetLouderAndHigherWithSpeed) {
    audioManager& a = sounds();
    for (auto [v, volume, pitch] : {std::tuple{20.f, 0.8f, 0.7f}, std::tuple{30.f, 1.f, 0.9f}}) {
        a.onTouchGround(v);
        EXPECT_NEAR(a.touchGround->volume, volume, 1e-5f);
        EXPECT_NEAR(a.touchGround->pitch, pitch, 1e-5f);
        EXPECT_TRUE(a.touchGround->isPlaying());
    }
}

TEST_F(WidgetsTest, TheSwitchButtonsSaveAtOnceAndShowTheirState) {
    audioManager& a = sounds();
    SceneObject& o = scene->createObject("switches");
    o.setActive(false);
    auto& image = o.addComponent<Image>();
    auto& all = o.addComponent<audioButton>();
    auto& music = o.addComponent<voiceButton>();
    // Both buttons tint the same image, so a colour check here speaks for whichever button changed
    // last.
    all.image = &image;
    music.image = &image;
    o.setActive(true);
    frames(1);
    EXPECT_EQ(image.color, Color::white());
    all.change();
    EXPECT_FALSE(reread().audioVol);
    EXPECT_EQ(image.color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(effectsMuted(a));
    music.change();
    EXPECT_FALSE(reread().bgmVol);
    all.change();
    EXPECT_TRUE(reread().audioVol);
    // Turning all sound back on frees the effects but must respect the music flag, which is still
    // off in the save.
    EXPECT_TRUE(effectsOn(a));
    EXPECT_TRUE(a.bgm->mute) << "the music stays off";

    // A second music switch elsewhere (the pause panel) follows the first one.
    SceneObject& other = scene->createObject("pause switch");
    auto& otherImage = other.addComponent<Image>();
    // This switch is never pressed. It takes its grey from the save when it starts, and its white
    // from the change made through the other switch, one frame later.
    other.addComponent<voiceButton>().image = &otherImage;
    frames(1);
    EXPECT_EQ(otherImage.color, (Color{0.5f, 0.5f, 0.5f, 1}));
    music.change();
    frames(1);
    EXPECT_EQ(otherImage.color, Color::white());
}

// The part before "-" or "_" must be exactly "zh" in either case, so "ZH-cn" passes while "z" and
// "zhx" do not.
TEST_F(WidgetsTest, ChineseIsPickedForEveryChineseLocaleOnly) {
    for (const char* zh : {"zh", "zh-Hans", "zh-Hant", "zh_TW", "zh-Hant-HK", "ZH-cn"}) EXPECT_TRUE(isChineseLocale(zh)) << zh;
    for (const char* other : {"ja", "en", "en-US", "", "z", "zhx", "ko-KR"}) EXPECT_FALSE(isChineseLocale(other)) << other;

    const char* before = std::getenv("SLIME_LANGUAGE");
    // Copied, since the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    const std::string saved = before ? before : "";
    // With test off the device language replaces the configured one, and the first two rows
    // configure the opposite of what they expect so a leftover cannot pass. With test on the
    // configured language stands, though "ja" alone would give English.
    for (auto [device, test, configured, expected] :
         {std::tuple{"zh-Hant", false, language::english, language::chinese},
          std::tuple{"ja", false, language::chinese, language::english},
          std::tuple{"ja", true, language::chinese, language::chinese}}) {
        SCOPED_TRACE(device);
        setenv("SLIME_LANGUAGE", device, 1);
        SceneObject& o = scene->createObject("languageManager");
        o.setActive(false);
        auto& m = o.addComponent<languageManager>();
        m.test = test;
        m.nowLanguage = configured;
        // The variable must be set before this: the language is chosen during activation, and the
        // checks follow without a frame.
        o.setActive(true);
        EXPECT_EQ(m.nowLanguage, expected);
        EXPECT_EQ(currentLanguage(), expected);
    }
    // A variable that was not set is removed again, not left behind as an empty one.
    if (before)
        setenv("SLIME_LANGUAGE", saved.c_str(), 1);
    else
        unsetenv("SLIME_LANGUAGE");
}

TEST_F(WidgetsTest, TheSwitchersApplyTheLanguageOnceWhenTheyFirstBecomeActive) {
    SceneObject& lm = scene->createObject("languageManager");
    lm.setActive(false);
    auto& m = lm.addComponent<languageManager>();
    // Holds the language at Chinese whatever the device running the test reports.
    m.test = true;
    m.nowLanguage = language::chinese;
    std::string error;
    ASSERT_TRUE(m.chineseFont.load("fonts/chinese", error)) << error;
    lm.setActive(true);

    SceneObject& o = scene->createObject("title");
    o.setActive(false);
    o.addComponent<RectTransform>();
    auto& text = o.addComponent<Text>();
    auto& picture = o.addComponent<Image>();
    auto& words = o.addComponent<changeLanguageText>();
    words.chinese = "暂停";
    words.english = "Paused";
    auto& image = o.addComponent<changeLanguageImage>();
    image.chineseSize = {300, 120};
    image.chinesePo = {10, 20};
    int raised = 0;
    // Added before activation, because each switcher raises its event just once; two switchers
    // make the expected count 2.
    words.changeComp.addListener([&] { ++raised; });
    image.changeComp.addListener([&] { ++raised; });
    o.setActive(true);
    frames(1);
    EXPECT_EQ(text.text, "暂停");
    EXPECT_EQ(text.getFont(), m.chineseFont.shared());
    EXPECT_EQ(o.getComponent<RectTransform>()->rect().size(), (Vec2{300, 120}));
    EXPECT_EQ(o.getComponent<RectTransform>()->anchoredPosition(), (Vec2{10, 20}));
    // The image switcher was given a size and a place but no picture, so the image ends up with
    // none.
    EXPECT_EQ(picture.getSprite(), nullptr);
    EXPECT_EQ(raised, 2);
    m.nowLanguage = language::english;  // fixed at start: nothing follows a later change
    frames(1);
    EXPECT_EQ(text.text, "暂停");
}

TEST_F(WidgetsTest, TheLayoutFixerMapsTheReferenceOntoEachScreen) {
    // A cell is a ninth of the screen height in whole pixels: 1536 / 9 gives 170, 1080 / 9 gives
    // 120, 1920 / 9 gives 213. Mid elements keep their cells from the centre, 340 / 170 = 2 cells,
    // so 240 at 1920 x 1080. Edge elements keep them from their edge: 924 is 100 short of 1024,
    // which becomes 960 - 70.6 = 889.4. Sizes scale with the height, 1080 / 1536 = 0.703.
    struct Case {
        int w, h;
        fixMode mode;
        Vec2 position;
        Vec2 fixed;
        float scale;  // of the size
    } cases[] = {
        // The reference itself: nothing moves.
        {2048, 1536, fixMode::mid, {340, 100}, {340, 100}, 1},
        {2048, 1536, fixMode::right, {924, 668}, {924, 668}, 1},
        {2048, 1536, fixMode::left, {-824, 668}, {-824, 668}, 1},
        // 1920 x 1080: cells of 120 pixels, the half width a whole number of them.
        {1920, 1080, fixMode::mid, {340, 100}, {240, 100 * 1080 / 1536.f}, 1080 / 1536.f},
        {1920, 1080, fixMode::right, {924, 0}, {960 - 100 / 170.f * 120, 0}, 1080 / 1536.f},
        {1920, 1080, fixMode::left, {-824, 0}, {-960 + 200 / 170.f * 120, 0}, 1080 / 1536.f},
        // 1080 x 1920: cells of 213 pixels; the half width overshoots 2 cells by 0.53 of one,
        // which the edge elements give back to stay on the cells counted from the centre.
        {1080, 1920, fixMode::mid, {340, 0}, {340 / 170.f * 213, 0}, 1.25f},
        {1080, 1920, fixMode::right, {924, 0}, {540 - 100 / 170.f * 213 - 0.53125f * 1920 / 9.f, 0}, 1.25f},
        {1080, 1920, fixMode::left, {-824, 0}, {-540 + 200 / 170.f * 213 + 0.53125f * 1920 / 9.f, 0}, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " mode " + std::to_string(int(c.mode)));
        // Set before the element exists, so its first placement is already for this screen.
        Screen::setSize(c.w, c.h);
        SceneObject& o = scene->createObject("button");
        o.setActive(false);
        auto& r = o.addComponent<RectTransform>();
        r.setSizeDelta({200, 100});
        r.setAnchoredPosition(c.position);
        o.addComponent<uiSizeFix>().FixMode = c.mode;
        o.setActive(true);
        frames(1);
        EXPECT_NEAR(r.anchoredPosition().x, c.fixed.x, 0.01f);
        EXPECT_NEAR(r.anchoredPosition().y, c.fixed.y, 0.01f);
        EXPECT_NEAR(r.rect().width, 200 * c.scale, 0.01f);
        EXPECT_NEAR(r.rect().height, 100 * c.scale, 0.01f);
        // Moves the element away by hand; a fixer that ran every frame would pull it straight
        // back.
        r.setAnchoredPosition({1, 2});
        frames(1);
        EXPECT_EQ(r.anchoredPosition(), (Vec2{1, 2})) << "it runs once for a screen size";
    }
}

// A phone turned mid-game: the element is placed for the new screen from its reference values, as if
// the game had started that way, and turned back it is where it was.
TEST_F(WidgetsTest, TheLayoutFixerPlacesAgainWhenThePhoneTurns) {
    Screen::setSize(1920, 1080);
    SceneObject& o = scene->createObject("pause");
    o.setActive(false);
    auto& r = o.addComponent<RectTransform>();
    r.setSizeDelta({200, 100});
    r.setAnchoredPosition({924, 668});
    o.addComponent<uiSizeFix>().FixMode = fixMode::right;
    o.setActive(true);
    frames(1);
    // About (889.4, 469.7), with a width of 140.6. The later steps must not build on these:
    // portrait is worked out from the reference again, giving y = 668 * 1.25 = 835 and a width of
    // 250.
    const Vec2 landscape = r.anchoredPosition();
    Screen::setSize(1080, 1920);
    frames(1);
    EXPECT_NEAR(r.anchoredPosition().x, 540 - 100 / 170.f * 213 - 0.53125f * 1920 / 9.f, 0.01f);
    EXPECT_NEAR(r.anchoredPosition().y, 668 * 1.25f, 0.01f);
    EXPECT_NEAR(r.rect().width, 200 * 1.25f, 0.01f);
    Screen::setSize(1920, 1080);
    frames(1);
    EXPECT_NEAR(r.anchoredPosition().x, landscape.x, 0.01f);
    EXPECT_NEAR(r.anchoredPosition().y, landscape.y, 0.01f);
    // Scaling the current width instead would give 250 * 0.703 = 175.8 here, not 140.6, and drift
    // further with each turn.
    EXPECT_NEAR(r.rect().width, 200 * 1080 / 1536.f, 0.01f);
}

// Two components write the same rect, and the order matters. The language picture sets 400 x 200
// at x = 340 first, then the fixer scales that to 281.25 wide at x = 240. The other way round, the
// raw size would overwrite the fixed one.
TEST_F(WidgetsTest, TheLayoutFixerWaitsForTheLanguagePictureSize) {
    Screen::setSize(1920, 1080);
    SceneObject& o = scene->createObject("logo");
    o.setActive(false);
    auto& r = o.addComponent<RectTransform>();
    auto& picture = o.addComponent<changeLanguageImage>();
    picture.englishSize = {400, 200};
    picture.englishPo = {340, 0};
    auto& fix = o.addComponent<uiSizeFix>();
    // This link tells the fixer which picture to wait for.
    fix.cl = &picture;
    o.setActive(true);
    frames(1);
    EXPECT_NEAR(r.rect().width, 400 * 1080 / 1536.f, 0.01f);
    EXPECT_NEAR(r.anchoredPosition().x, 240, 0.01f);
}

TEST_F(WidgetsTest, TheDeveloperReadOutsActOnlyBehindTheDebugKey) {
    SceneObject& o = scene->createObject("developer");
    o.setActive(false);
    auto& minutes = scene->createObject("m", &o).addComponent<Text>();
    auto& secs = scene->createObject("s", &o).addComponent<Text>();
    auto& clock = o.addComponent<time>();
    clock.tMin = &minutes;
    clock.tSec = &secs;
    auto& scale = o.addComponent<timeScale>();
    o.addComponent<FPSDisplay>();
    o.setActive(true);
    frames(1);
    // Debug is off from the base SetUp, so the request is dropped: time keeps running at 1, the
    // clock text is hidden and no label is drawn.
    scale.change(0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(minutes.enabled());
    EXPECT_TRUE(debug::labels().empty());

    debug::setEnabled(true);
    scale.change(0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    // The scale changes at once, but the clock text and the fps label need a frame to appear.
    frames(1);
    EXPECT_TRUE(minutes.enabled());
    bool fps = false;
    for (const auto& l : debug::labels()) fps |= l.text.find(" fps)") != std::string::npos;
    EXPECT_TRUE(fps);
    scale.change(1);
    frames(200);  // 2 s of game time at 0.5... then 1
    // Compared with the clock's own count, not a fixed number, so the check does not depend on how
    // many frames came before.
    EXPECT_EQ(secs.text, std::to_string(clock.sec));
    EXPECT_GE(clock.sec, 2);
    // The debug switch is global and outlives the scene, so it is turned off again here.
    debug::setEnabled(false);
}

}  // namespace
}  // namespace slime::test
