#pragma once
// The rewarded-video advertising service the game talks to, and nothing more: initialise, an ad
// loader that takes a request with a load listener (loaded, cached, error), and a loaded ad that
// is shown and reports to its interaction listener (shown, closed, reward verified...) and asks
// its play-again controller whether a further ad may follow.
//
// The service is chosen by name when the game starts (`makeAdService`); the game ships the
// offline "house" service (house_ad_service.h). All callbacks arrive on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace slime {

class Scene;

struct RewardVideoRequest {
    enum class Orientation { horizontal, vertical };
    std::string adUnitId;
    bool supportDeepLink = true;
    int imageWidth = 1080, imageHeight = 1920;  // accepted image size, pixels
    std::string userId;                          // an identifier: a setting, never logged
    std::string mediaExtra;
    Orientation orientation = Orientation::horizontal;
};

class RewardAdInteractionListener {
public:
    virtual ~RewardAdInteractionListener() = default;
    virtual void onAdShow() {}
    virtual void onAdVideoBarClick() {}
    virtual void onAdClose() {}
    virtual void onVideoComplete() {}
    virtual void onVideoSkip() {}
    virtual void onVideoError() {}
    virtual void onRewardVerify(bool /*rewardVerify*/, int /*rewardAmount*/, const std::string& /*rewardName*/,
                                int /*errorCode*/, const std::string& /*errorMessage*/) {}
    virtual void onRewardArrived(bool /*isRewardValid*/, int /*rewardType*/) {}
};

// Downloads advertised apps may start (the house service never starts one).
class AppDownloadListener {
public:
    virtual ~AppDownloadListener() = default;
    virtual void onIdle() {}
    virtual void onDownloadActive(std::int64_t /*total*/, std::int64_t /*current*/) {}
    virtual void onDownloadPaused(std::int64_t /*total*/, std::int64_t /*current*/) {}
    virtual void onDownloadFailed(std::int64_t /*total*/, std::int64_t /*current*/) {}
    virtual void onDownloadFinished(std::int64_t /*total*/) {}
    virtual void onInstalled() {}
};

// Whether a further ad may be offered after this one: the answer is allowed, reward name, amount.
class RewardAdPlayAgainController {
public:
    using Answer = std::function<void(bool allowed, const std::string& rewardName, const std::string& rewardAmount)>;
    virtual ~RewardAdPlayAgainController() = default;
    virtual void getPlayAgainCondition(int nextPlayAgainCount, Answer answer) = 0;
};

class RewardVideoAd {
public:
    virtual ~RewardVideoAd() = default;
    virtual std::int64_t expireTimestamp() const = 0;  // seconds since 1970
    virtual bool materialMetaIsFromPreload() const = 0;
    virtual void setRewardAdInteractionListener(std::shared_ptr<RewardAdInteractionListener> l) = 0;
    virtual void setDownloadListener(std::shared_ptr<AppDownloadListener> l) = 0;
    virtual void setRewardPlayAgainController(std::shared_ptr<RewardAdPlayAgainController> c) = 0;
    virtual void showRewardVideoAd() = 0;
    // Releases the ad (and closes it if it shows); nothing is reported after this.
    virtual void dispose() = 0;
};

class RewardVideoAdListener {
public:
    virtual ~RewardVideoAdListener() = default;
    virtual void onError(int code, const std::string& message) = 0;
    virtual void onRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) = 0;
    virtual void onRewardVideoCached() = 0;
    virtual void onRewardVideoCached(std::shared_ptr<RewardVideoAd> ad) = 0;
};

class AdNative {
public:
    virtual ~AdNative() = default;
    virtual void loadRewardVideoAd(const RewardVideoRequest& request, std::shared_ptr<RewardVideoAdListener> listener,
                                   bool callbackOnMainThread) = 0;
};

class AdService {
public:
    virtual ~AdService() = default;
    virtual void init(const std::string& appId, const std::string& appName,
                      std::function<void(bool ok, const std::string& message)> done) = 0;
    // The service's ad loader (the service keeps it).
    virtual AdNative& createAdNative() = 0;
    virtual void requestPermissionIfNecessary() = 0;
};

// The service of that name ("house", or one registered), showing its ads in `scene`; nullptr for
// an unknown name.
using AdServiceFactory = std::function<std::unique_ptr<AdService>(Scene& scene)>;
std::unique_ptr<AdService> makeAdService(const std::string& name, Scene& scene);
// Makes a further service available by name (before the scene starts); an empty factory removes it.
void registerAdService(const std::string& name, AdServiceFactory factory);

}  // namespace slime
