// The tutorial of a new game and the checkpoint unlock panel with the house advertisement, in the
// game scene on the game's own data.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "player/direction_gui.h"
#include "player/jump.h"
#include "player/player_input.h"
#include "progress/level.h"
#include "progress/revive_point.h"
#include "ui/ad_manager.h"
#include "ui/game_scene_fixture.h"
#include "ui/house_ad_service.h"
#include "ui/tutorial.h"
#include "ui/unlock_checkpoint.h"

namespace slime::test {
namespace {

class TutorialTest : public GameSceneTest {
public:
    tutorial& tut() const { return *tutorial::instance; }
    Button& button(const char* name) const { return component<Button>(std::string("/Canvas/tutorial/bar/") + name); }
    bool exitShown() const { return object("/Canvas/tutorial/bar/exit").activeInHierarchy(); }
    // A fresh save: go on level 1 opens the tutorial.
    void openTutorial() {
        startGame();
        seconds(1);
        tap(kGo);
        seconds(0.6f);
        ASSERT_EQ(ui().state(), uiState::tutorial);
    }
};

TEST_F(TutorialTest, TheButtonsUnlockFiveSecondsAfterEveryPageChangeAndExitShowsOnlyOnTheLastPage) {
    openTutorial();
    struct Expect {
        int page;
        bool last, next, exit;
    };
    const Expect pages[] = {{0, false, true, false}, {1, true, true, false}, {2, true, false, true}};
    for (const Expect& e : pages) {
        SCOPED_TRACE(e.page);
        ASSERT_EQ(tut().nowStep, e.page);
        seconds(4.9f);
        EXPECT_FALSE(button("last").interactable);
        EXPECT_FALSE(button("next").interactable);
        EXPECT_FALSE(exitShown());
        seconds(0.2f);
        EXPECT_EQ(button("last").interactable, e.last);
        EXPECT_EQ(button("next").interactable, e.next);
        EXPECT_EQ(exitShown(), e.exit);
        if (e.next) tap("/Canvas/tutorial/bar/next");
    }
    // Back from page 2: its slime goes, page 1's new one stays.
    ASSERT_TRUE(tut().player[2]);
    tap("/Canvas/tutorial/bar/last");
    seconds(2);
    EXPECT_EQ(tut().nowStep, 1);
    EXPECT_FALSE(tut().player[2]);
    EXPECT_TRUE(tut().player[1]);
    EXPECT_FALSE(exitShown());
}

TEST_F(TutorialTest, DemonstrationsRunInSlowMotionAndEveryWayOutRestoresTheSavedSpeed) {
    openTutorial();
    const float saved = tut().fixedDt;
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Camera::main()->gameObject().name(), "Tutorial Camera") << "the tutorial level is what shows";
    // The demonstration slimes are never the player.
    seconds(1.5f);
    ASSERT_TRUE(tut().player[0]);
    EXPECT_EQ(tut().player[0]->name(), tutorial::kDemoSlimeName);
    EXPECT_FALSE(levelMananger::instance->nowPlayer);

    // A finger on the screen does not touch the speed while the tutorial runs.
    Input::queue({PointerEvent::Type::Down, {500, 800}, PointerEvent::kReplay});
    frames(1);
    EXPECT_FALSE(playerInput::instance->buttonDown);
    Input::queue({PointerEvent::Type::Up, {500, 800}, PointerEvent::kReplay});
    frames(1);
    // Nor do the buttons of play under it: the return button would bring the player early.
    tap("/Canvas/play interface/return button");
    tap(kPause);
    EXPECT_FALSE(levelMananger::instance->nowPlayer);
    EXPECT_EQ(ui().state(), uiState::tutorial);

    // Many drags in (the page's own drags stopped, so that only these run): slow motion is 0.3 of the saved step, and exactly the saved one after.
    tut().stopAllSequences();
    for (int drag = 0; drag < 6; ++drag) {
        tut().down({1, 1, 0}, 2, 0.5f);
        tut().down({1, 1, 0}, 0, 0.5f);  // overlapping drags do not compound
        EXPECT_FLOAT_EQ(Time::timeScale(), tutorial::kSlowMotion);
        EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), saved * tutorial::kSlowMotion);
        seconds(0.6f);
        EXPECT_EQ(Time::timeScale(), 1.f);
        EXPECT_EQ(Time::fixedDeltaTime(), saved);
    }

    // Closed in the middle of a drag (from page 2): normal speed, the slime in level 1.
    tut().nowStep = 2;
    tut().down({1, 1, 0}, 2, 1);
    tut().close();
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(Time::fixedDeltaTime(), saved);
    frames(2);
    EXPECT_EQ(ui().state(), uiState::play);
    ASSERT_TRUE(levelMananger::instance->nowPlayer);
    EXPECT_EQ(levelMananger::instance->nowPlayer->gameObject().name(), "slime");
    EXPECT_FALSE(tut().tutorialLevel);
    EXPECT_FALSE(object("/Canvas/tutorial").activeSelf());
    EXPECT_EQ(Camera::main()->gameObject().name(), "Main Camera");
    seconds(2);
    EXPECT_EQ(Time::fixedDeltaTime(), saved) << "no late timer of the closed tutorial";
    EXPECT_FALSE(playerInput::instance->blocked());
}

// A service that reports what the test asks for as soon as its ad is shown, and records the calls.
struct ScriptedAds {
    std::vector<std::string> calls;
    RewardVideoRequest request;
    bool verify = true;
    std::string playAgainName, playAgainAmount;
};

class ScriptedService final : public AdService, public AdNative {
public:
    explicit ScriptedService(ScriptedAds& s) : s_(s) {}
    void init(const std::string&, const std::string&, std::function<void(bool, const std::string&)> done) override {
        s_.calls.push_back("init");
        done(true, "");
    }
    AdNative& createAdNative() override {
        s_.calls.push_back("loader");
        return *this;
    }
    void requestPermissionIfNecessary() override { s_.calls.push_back("permission"); }
    void loadRewardVideoAd(const RewardVideoRequest& r, std::shared_ptr<RewardVideoAdListener> l, bool main) override {
        s_.calls.push_back(main ? "load on main thread" : "load");
        s_.request = r;
        auto ad = std::make_shared<Ad>(s_);
        l->onRewardVideoAdLoad(ad);
        l->onRewardVideoCached(ad);
    }

private:
    struct Ad final : RewardVideoAd {
        explicit Ad(ScriptedAds& s) : s_(s) {}
        std::int64_t expireTimestamp() const override { return 0; }
        bool materialMetaIsFromPreload() const override { return false; }
        void setRewardAdInteractionListener(std::shared_ptr<RewardAdInteractionListener> l) override { listener = l; }
        void setDownloadListener(std::shared_ptr<AppDownloadListener>) override {}
        void setRewardPlayAgainController(std::shared_ptr<RewardAdPlayAgainController> c) override { playAgain = c; }
        void showRewardVideoAd() override {
            s_.calls.push_back("show");
            auto keep = listener;
            keep->onAdShow();
            keep->onRewardVerify(s_.verify, 1, "", 0, "");
            playAgain->getPlayAgainCondition(2, [this](bool, const std::string& n, const std::string& a) {
                s_.playAgainName = n;
                s_.playAgainAmount = a;
            });
        }
        void dispose() override { s_.calls.push_back("dispose"); }
        ScriptedAds& s_;
        std::shared_ptr<RewardAdInteractionListener> listener;
        std::shared_ptr<RewardAdPlayAgainController> playAgain;
    };
    ScriptedAds& s_;
};

class UnlockTest : public GameSceneTest {
public:
    unlockCheckpoint& panel() const { return *ui().unlockCheckpoint; }
    Button& coinButton() const { return component<Button>("/Canvas/checkpoint offer/coin"); }
    // Level 1 in play with `coins` coins; checkpoint 1 offered at price `price`.
    void offer(int coins, int price) {
        startGame();
        seconds(1);
        tap(kGo);
        seconds(0.6f);
        tutorial::instance->close();
        frames(2);
        saveManager::instance->nowsave.coin = coins;
        levelMananger::instance->getRevivePoint(1, {0, 0}, price);
        seconds(2.1f);  // the periodic advertisement check has run
        ASSERT_TRUE(panel().isOpen());
    }
    houseAdCard* card() const {
        for (Component* c : scene->allComponents())
            if (auto* h = dynamic_cast<houseAdCard*>(c); h && !h->gameObject().destroyPending()) return h;
        return nullptr;
    }
};

TEST_F(UnlockTest, ThePanelSitsOneAndAHalfCellsAboveTheCheckpointsCell) {
    startGame();
    panel().gotoPosition({700, 300}, 2);
    EXPECT_EQ(panel().rt->anchoredPosition(), (Vec2{-300, -60}));
    EXPECT_EQ(panel().index, 2);
    EXPECT_TRUE(log::contains("(5.5, 4.0)"));
}

// A flag touched near a screen edge (the slime high on a cliff, at the side of the view) still opens
// the whole panel on the screen, its close button within reach; the cell is logged as ever.
TEST_F(UnlockTest, ThePanelStaysOnTheScreenForAFlagNearItsEdge) {
    startGame();
    for (Vec2 flag : {Vec2{1380, 950}, Vec2{1900, 300}, Vec2{10, 20}}) {
        SCOPED_TRACE(::testing::Message() << flag.x << ", " << flag.y);
        panel().gotoPosition(flag, 1);
        Vec2 c[4];
        panel().rt->worldCorners(c);
        EXPECT_GE(c[0].x, -0.01f);
        EXPECT_GE(c[0].y, -0.01f);
        EXPECT_LE(c[2].x, 1920.01f);
        EXPECT_LE(c[2].y, 1080.01f);
    }
    EXPECT_TRUE(log::contains("(11.5, 9.0)"));
}

TEST_F(UnlockTest, ACoinPickedUpWhileOpenDoesNotEnableTheCoinButtonUntilTheNextOpening) {
    offer(4, 5);
    EXPECT_FALSE(coinButton().interactable);
    EXPECT_EQ(component<Text>("/Canvas/checkpoint offer/coin/label").text, "5");
    EXPECT_EQ(component<Text>("/Canvas/checkpoint offer/coin/label").color, panel().coinTextGray);
    saveManager::instance->addCoin(1);
    frames(5);
    EXPECT_FALSE(coinButton().interactable);
    panel().coin();  // refused by the check in the save manager too? no: it has 5 now
    EXPECT_EQ(record().coin, 0);
    EXPECT_EQ(levelMananger::instance->startPointIndex, 1);
    EXPECT_FALSE(panel().isOpen());
    EXPECT_EQ(ui().state(), uiState::play);
}

TEST_F(UnlockTest, TheHouseAdWatchedToTheEndUnlocksAndCountsClosedEarlyItLeavesTheCheckpointLocked) {
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        TearDown();
        SetUp();
        offer(0, 3);
        ASSERT_TRUE(adManager::instance);
        ASSERT_TRUE(component<Button>("/Canvas/checkpoint offer/ad").interactable);
        const int adTimes = record().adTimes;
        tap("/Canvas/checkpoint offer/ad");
        ASSERT_NE(card(), nullptr);
        EXPECT_TRUE(log::contains("OnRewardVideoAdLoad on main thread: True"));
        seconds(watched ? 5.2f : 2);
        EXPECT_EQ(card()->watched(), watched);
        tap("/Screens/start interface");  // the card covers the screen: the level select behind is not reached
        card()->close();
        frames(2);
        EXPECT_EQ(card(), nullptr);
        EXPECT_TRUE(log::contains("rewardVideoAd close  on main thread: True"));
        EXPECT_FALSE(adManager::instance->rewardAd) << "disposed on close";
        EXPECT_EQ(panel().isOpen(), !watched);
        EXPECT_EQ(levelMananger::instance->startPointIndex, watched ? 1 : 0);
        EXPECT_EQ(reread().adTimes, adTimes + (watched ? 1 : 0));
        EXPECT_EQ(reread().nowRevivePoint, watched ? 1 : 0);
        // The identifiers of the request never reach the log.
        for (auto& line : log::history()) EXPECT_EQ(line.text.find(adManager::instance->userId), std::string::npos);
    }
}

TEST_F(UnlockTest, OnlyATrueVerificationUnlocksAndTheServiceSeesTheCallsInOrder) {
    for (bool verify : {false, true}) {
        SCOPED_TRACE(verify ? "verified" : "not verified");
        TearDown();
        SetUp();
        static ScriptedAds ads;  // outlives the scene, whose wrapper disposes its ad at the end
        ads = {};
        ads.verify = verify;
        registerAdService("house", [](Scene&) { return std::make_unique<ScriptedService>(ads); });
        offer(0, 3);
        EXPECT_EQ(ads.calls, (std::vector<std::string>{"init", "loader", "permission", "load on main thread"}));
        EXPECT_EQ(ads.request.userId, "user123");
        EXPECT_EQ(ads.request.mediaExtra, "media_extra");
        EXPECT_EQ(ads.request.imageWidth, 1080);
        EXPECT_EQ(ads.request.imageHeight, 1920);
        EXPECT_TRUE(ads.request.supportDeepLink);
        EXPECT_EQ(ads.request.orientation, RewardVideoRequest::Orientation::horizontal);
        panel().showAd();
        EXPECT_EQ(panel().isOpen(), !verify);
        EXPECT_EQ(record().adTimes, verify ? 1 : 0);
        EXPECT_EQ(levelMananger::instance->startPointIndex, verify ? 1 : 0);
        EXPECT_EQ(ads.playAgainName, "金币");
        EXPECT_EQ(ads.playAgainAmount, "2个");
        EXPECT_EQ(adManager::mNextPlayAgainCount, 2);
        registerAdService("house", nullptr);
    }
}

TEST_F(UnlockTest, AdFreePlayHasNoAdManagerAndThePanelOffersNoAdvertisement) {
    {
        saveManager m;
        m.setDataDirectory(saves_.string());
        m.creatNewSave();
        m.nowsave.noAd = true;
        ASSERT_TRUE(m.saving());
    }
    adManager::instance = nullptr;
    startGame();
    EXPECT_FALSE(adManager::instance);
    panel().appear(3);
    seconds(2.1f);
    EXPECT_FALSE(component<Button>("/Canvas/checkpoint offer/ad").interactable);
    panel().showAd();  // nothing to show, nothing breaks
    EXPECT_FALSE(ui().nowAdTip) << "no tip without ads";
}

TEST_F(UnlockTest, TheTipShowsTheWatchedCountTowardsFreeCheckpoints) {
    {
        saveManager m;
        m.setDataDirectory(saves_.string());
        m.creatNewSave();
        m.nowsave.adTimes = 3;
        ASSERT_TRUE(m.saving());
    }
    startGame();
    frames(2);
    ASSERT_TRUE(ui().nowAdTip);
    const std::string text = ui().nowAdTip->getComponentInChildren<Text>()->text;
    EXPECT_EQ(text.substr(text.size() - 5), "(3/5)");
    seconds(0.6f);
    EXPECT_FLOAT_EQ(ui().nowAdTip->getComponent<CanvasGroup>()->alpha, 1);
    seconds(6.1f);
    EXPECT_FLOAT_EQ(ui().nowAdTip->getComponent<CanvasGroup>()->alpha, 0);
}

}  // namespace
}  // namespace slime::test
