#pragma once
// The game's rewarded-advertisement wrapper: it initialises the advertising service chosen by the
// `service` setting, loads one rewarded video at a time, shows it when the unlock panel asks, and
// reports a verified reward back to the panel. With the saved ad-free flag it does nothing and
// publishes no instance.
//
// The request's identifiers (user id, ad unit, application id) are settings and never written to
// the log.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "ui/ad_service.h"

namespace slime {

class adManager : public Component {
public:
    static inline bool callbackOnMainThread = true;
    static inline std::int32_t mNowPlayAgainCount = 0;
    static inline std::int32_t mNextPlayAgainCount = 0;
    static inline std::int32_t mainThreadId = 0;
    static inline Ref<adManager> instance;

    std::shared_ptr<RewardVideoAd> rewardAd;  // held from load until closed
    AdNative* adNative = nullptr;             // the service's loader, fetched on first use
    bool test = false;                        // never offer an advertisement

    // Settings.
    std::string service = "house";
    std::string appId = "5001121";
    std::string appName = "slime";
    std::string adUnitId = "901121365";
    std::string userId = "user123";
    std::string mediaExtra = "media_extra";

    // An advertisement is ready and may be offered.
    bool CoundAdShow() const;
    void showSd();
    void loadAd();

    AdService* adService() const { return service_.get(); }

    void describe(Describer& d) override;
    void awake() override;
    void onDestroy() override;

private:
    class LoadListener;
    class InteractionListener;
    class PlayAgain;
    AdNative& loader();
    void closed();

    std::unique_ptr<AdService> service_;
};

}  // namespace slime
