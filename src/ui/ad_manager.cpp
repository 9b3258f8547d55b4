/*
 * Keeps at most one rewarded video in rewardAd and turns the service's callbacks into game
 * actions. awake creates the service and starts the first load; the load listener attaches the
 * other listeners and stores the ad; showSd shows it. A verified reward goes straight to the
 * unlock panel, while closing the ad only drops it, so loadAd has to run again before another can
 * be offered.
 */
#include "ui/ad_manager.h"

#include <functional>
#include <thread>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "progress/save_manager.h"
#include "ui/ui_manager.h"
#include "ui/unlock_checkpoint.h"

namespace slime {

SLIME_REGISTER_COMPONENT(adManager);

namespace {

// A hash cut to 32 bits, good only for comparing with mainThreadId, which awake fills the same
// way.
std::int32_t threadId() { return std::int32_t(std::hash<std::thread::id>{}(std::this_thread::get_id())); }
const char* onMainThread() { return threadId() == adManager::mainThreadId ? "True" : "False"; }

// The lines name whether a callback arrived on the main thread; {0} stands for that.
void logOnMainThread(const std::string& line) {
    std::string text = line;
    // The line must contain "{0}": without it find returns npos and replace throws
    // std::out_of_range. The 3 is the length of that placeholder.
    text.replace(text.find("{0}"), 3, onMainThread());
    log::info(text);
}

}  // namespace

class adManager::LoadListener final : public RewardVideoAdListener {
public:
    explicit LoadListener(adManager& m) : manager_(&m) {}
    void onError(int, const std::string&) override {}  // retried when the panel next opens
    void onRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) override;
    void onRewardVideoCached() override { logOnMainThread("OnRewardVideoCached  on main thread: {0}"); }
    void onRewardVideoCached(std::shared_ptr<RewardVideoAd>) override {
        logOnMainThread("OnRewardVideoCached RewardVideoAd ad on main thread: {0}");
    }

private:
    Ref<adManager> manager_;
};

class adManager::InteractionListener final : public RewardAdInteractionListener {
public:
    explicit InteractionListener(adManager& m) : manager_(&m) {}
    void onAdClose() override {
        logOnMainThread("rewardVideoAd close  on main thread: {0}");
        // This disposes the ad while the ad is still calling this listener, so an ad has to keep
        // both itself and the listener alive until the call returns.
        if (manager_) manager_->closed();
    }
    void onRewardVerify(bool rewardVerify, int, const std::string&, int, const std::string&) override {
        // Only a verified reward counts, and without an unlock panel it is dropped. The amount and
        // name reported by the service are not used.
        if (!rewardVerify || !UiManager::instance || !UiManager::instance->unlockCheckpoint) return;
        UiManager::instance->unlockCheckpoint->adSuccese();
    }

private:
    Ref<adManager> manager_;
};

class adManager::PlayAgain final : public RewardAdPlayAgainController {
public:
    // Records the count and allows a further ad each time; the amount offered equals the count, so
    // a count of 1 is answered with "1个".
    void getPlayAgainCondition(int nextPlayAgainCount, Answer answer) override {
        log::info("Reward GetPlayAgainCondition");
        adManager::mNextPlayAgainCount = nextPlayAgainCount;
        if (answer) answer(true, "金币", std::to_string(nextPlayAgainCount) + "个");
    }
};

// Downloads are none of the game's business.
class IgnoreDownloads final : public AppDownloadListener {};

void adManager::LoadListener::onRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) {
    if (!ad || !manager_) return;
    log::info("OnRewardVideoAdLoad info:  expireTimestamp=" + std::to_string(ad->expireTimestamp()) +
              ",materialMetaIsFromPreload=" + (ad->materialMetaIsFromPreload() ? "True" : "False"));
    logOnMainThread("OnRewardVideoAdLoad on main thread: {0}");
    ad->setRewardAdInteractionListener(std::make_shared<InteractionListener>(*manager_));
    ad->setDownloadListener(std::make_shared<IgnoreDownloads>());
    ad->setRewardPlayAgainController(std::make_shared<PlayAgain>());
    // Stored last, so an ad that CoundAdShow reports as ready already has its listeners attached.
    manager_->rewardAd = std::move(ad);
}

void adManager::describe(Describer& d) {
    d.field("test", test);
    d.field("service", service);
    d.field("appId", appId);
    d.field("appName", appName);
    d.field("adUnitId", adUnitId);
    d.field("userId", userId);
    d.field("mediaExtra", mediaExtra);
    d.method("showSd", &adManager::showSd);
    d.method("loadAd", &adManager::loadAd);
}

// The ad-free flag is seen only if the save manager has published its instance and loaded the
// record before this runs. With the flag set, service_ stays null, which also turns later loadAd
// calls into no-ops.
void adManager::awake() {
    mainThreadId = threadId();
    if (saveManager::instance && saveManager::instance->nowsave.noAd) return;
    service_ = makeAdService(service, scene());
    if (!service_) {
        log::error(gameObject().path() + ": there is no advertising service '" + service +
                   "' (the game has \"house\"); checkpoints are offered for coins only");
        return;
    }
    instance = this;
    service_->init(appId, appName, [](bool, const std::string&) {});
    loadAd();
}

void adManager::onDestroy() {
    if (rewardAd) rewardAd->dispose();
    rewardAd.reset();
}

// Needs service_ to be set, which loadAd checks first. The loader belongs to the service, so
// adNative is valid only as long as service_ is. The permission request is repeated for every
// load.
AdNative& adManager::loader() {
    if (!adNative) adNative = &service_->createAdNative();
    service_->requestPermissionIfNecessary();
    return *adNative;
}

void adManager::loadAd() {
    if (!service_) return;
    // The old ad goes before the new request, so nothing can be offered until the load succeeds.
    // The house service answers inside the call below, and rewardAd is then already set when
    // loadAd returns.
    if (rewardAd) rewardAd->dispose();
    rewardAd.reset();
    RewardVideoRequest request;
    request.adUnitId = adUnitId;
    request.supportDeepLink = true;
    request.imageWidth = 1080;
    request.imageHeight = 1920;
    request.userId = userId;
    request.mediaExtra = mediaExtra;
    request.orientation = RewardVideoRequest::Orientation::horizontal;
    loader().loadRewardVideoAd(request, std::make_shared<LoadListener>(*this), callbackOnMainThread);
}

// The test setting blocks only the offer; loading goes on as usual.
bool adManager::CoundAdShow() const { return !test && rewardAd != nullptr; }

void adManager::showSd() {
    if (rewardAd)
        rewardAd->showRewardVideoAd();
    else
        log::info("请先加载广告");
}

// Reached from the ad's own close report. The ad is not kept for a second showing.
void adManager::closed() {
    if (rewardAd) rewardAd->dispose();
    rewardAd.reset();
}

}  // namespace slime
