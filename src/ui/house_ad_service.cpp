/*
 * An offline rewarded ad made of a card in the scene. The loader fetches the card's template and
 * hands a HouseAd to the load listener before it returns; showing the ad instantiates the card.
 * The card counts down and calls onWatched at zero and onClosed when it is closed, and HouseAd
 * passes these on to the game's listeners. Closing early reports the close but no reward.
 */
#include "ui/house_ad_service.h"

#include <chrono>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace slime {

SLIME_REGISTER_COMPONENT(houseAdCard);

void houseAdCard::describe(Describer& d) {
    d.field("duration", duration);
    d.field("remaining", remaining);
    d.field("countdown", countdown);
    d.field("closeButton", closeButton);
    d.field("art", art);
    d.field("rewardNote", rewardNote);
    d.method("close", &houseAdCard::close);
}

void houseAdCard::start() {
    remaining = duration;
    // The resting place from which update measures each hop, so the offsets do not add up from
    // frame to frame.
    if (art) artHome_ = art->anchoredPosition();
    if (rewardNote) rewardNote->setActive(false);
    if (closeButton) {
        Ref<houseAdCard> self(this);
        closeButton->onClick.addListener([self] {
            if (self) self->close();
        });
    }
    showCountdown();
}

void houseAdCard::showCountdown() {
    if (!countdown) return;
    // Rounded up, so 4.2 seconds left shows 5 and the last fraction of a second still shows 1; the
    // tick replaces the number once the time is up.
    countdown->text = watched_ ? "\u2713" : std::to_string(int(std::ceil(std::max(remaining, 0.f))));
}

void houseAdCard::update() {
    // Unscaled time keeps the card running while the game's time scale is zero.
    const float dt = Time::unscaledDeltaTime();
    clock_ += dt;
    // A hop every 0.8 s, squashed on landing.
    if (art) {
        // At clock_ = 0.4 the phase is 0.5 and hop is 1: the art is 90 units up at its normal
        // scale. At phase 0 hop is 0 and squash 1.12, so the art is 1.12 wide and 0.88 high.
        const float phase = std::fmod(clock_, 0.8f) / 0.8f;
        const float hop = std::sin(phase * 3.14159265f);
        art->setAnchoredPosition(artHome_ + Vec2{0, 90 * hop});
        const float squash = 1 + 0.12f * (1 - hop) * (1 - hop);
        art->transform().setLocalScale({squash, 2 - squash, 1});
    }
    // The hopping above goes on after the countdown ends, but the reward is reported once at most,
    // and not after a close.
    if (watched_ || closed_) return;
    remaining -= dt;
    if (remaining <= 0) {
        remaining = 0;
        watched_ = true;
        if (rewardNote) rewardNote->setActive(true);
        // Called through a copy, because the callback may dispose the ad, and removeCard then
        // clears onWatched while it is still running.
        if (auto f = onWatched) f();
    }
    showCountdown();
}

void houseAdCard::close() {
    if (closed_) return;
    // Set before the callback, so a second click or a call back into close does nothing.
    closed_ = true;
    if (auto f = onClosed) f();
    destroy(&gameObject());
}

namespace {

// One loaded house ad: shows one card, reports to its listeners until disposed.
class HouseAd final : public RewardVideoAd, public std::enable_shared_from_this<HouseAd> {
public:
    HouseAd(Scene& scene, std::shared_ptr<Template> card, std::string cardPath)
        : scene_(scene), card_(std::move(card)), cardPath_(std::move(cardPath)) {
        using namespace std::chrono;
        // Expires 30 minutes, or 1800 seconds, after it is created.
        expire_ = duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + 30 * 60;
    }
    ~HouseAd() override { removeCard(); }

    std::int64_t expireTimestamp() const override { return expire_; }
    bool materialMetaIsFromPreload() const override { return true; }
    void setRewardAdInteractionListener(std::shared_ptr<RewardAdInteractionListener> l) override { listener_ = std::move(l); }
    void setDownloadListener(std::shared_ptr<AppDownloadListener> l) override { download_ = std::move(l); }
    void setRewardPlayAgainController(std::shared_ptr<RewardAdPlayAgainController> c) override { playAgain_ = std::move(c); }

    void showRewardVideoAd() override {
        // One card at a time: a call while the card is up is ignored, as is one after dispose.
        if (disposed_ || shownCard_) return;
        std::string error;
        SceneObject* root = scene_.instantiate(*card_, nullptr, &error);
        houseAdCard* card = root ? root->getComponent<houseAdCard>() : nullptr;
        if (!card) {
            // Either the template could not be instantiated or its root lacks the houseAdCard
            // component. A root without it is destroyed again, and the listener gets an error in
            // place of onAdShow.
            log::error(cardPath_ + ": cannot show the house ad: " + (root ? "no houseAdCard on its root" : error));
            if (root) destroy(root);
            if (auto l = listener_) l->onVideoError();
            return;
        }
        shownCard_ = card;
        // The card holds the ad weakly and does not prolong its life. Locking it for the callback
        // keeps the ad alive even when the listener drops the last other pointer to it, as
        // adManager does on close.
        std::weak_ptr<HouseAd> self = weak_from_this();
        card->onWatched = [self] {
            if (auto ad = self.lock()) ad->watched();
        };
        card->onClosed = [self] {
            if (auto ad = self.lock()) ad->closed();
        };
        if (auto l = listener_) l->onAdShow();
    }

    // The listeners are released before the card is removed, so taking down a card that still
    // shows reports no close. A second call finds nothing left to do.
    void dispose() override {
        disposed_ = true;
        listener_.reset();
        download_.reset();
        playAgain_.reset();
        removeCard();
    }

private:
    void watched() {
        if (disposed_) return;
        // listener_ is read again for each report because any of them may dispose the ad, which
        // skips the rest. The local copy keeps the listener alive during its own call.
        if (auto l = listener_) l->onVideoComplete();
        if (auto l = listener_) l->onRewardVerify(true, 1, "checkpoint", 0, "");
        if (auto l = listener_) l->onRewardArrived(true, 0);
        // The house service never plays a further ad; it only asks, as a network would.
        if (auto c = playAgain_) c->getPlayAgainCondition(1, [](bool, const std::string&, const std::string&) {});
    }
    void closed() {
        // Cleared first, so that a dispose from within onAdClose finds no card to remove; the card
        // destroys itself after this callback.
        shownCard_ = nullptr;
        if (disposed_) return;
        if (auto l = listener_) l->onAdClose();
    }
    void removeCard() {
        if (houseAdCard* c = shownCard_.get()) {
            // The hooks are cleared before the card is destroyed, so it can no longer report to
            // this ad.
            c->onWatched = nullptr;
            c->onClosed = nullptr;
            destroy(&c->gameObject());
        }
        shownCard_ = nullptr;
    }

    Scene& scene_;
    std::shared_ptr<Template> card_;
    std::string cardPath_;
    std::int64_t expire_ = 0;
    bool disposed_ = false;
    Ref<houseAdCard> shownCard_;
    std::shared_ptr<RewardAdInteractionListener> listener_;
    std::shared_ptr<AppDownloadListener> download_;
    std::shared_ptr<RewardAdPlayAgainController> playAgain_;
};

}  // namespace

class HouseAdService::Loader final : public AdNative {
public:
    explicit Loader(Scene& scene) : scene_(scene) {}
    // Ignores the request's settings and the thread flag. All answers come before this returns:
    // onError alone if the template is not found, otherwise the load report followed by both
    // cached reports. Each load makes a new ad with its own expiry time.
    void loadRewardVideoAd(const RewardVideoRequest&, std::shared_ptr<RewardVideoAdListener> listener, bool) override {
        if (!listener) return;
        std::string error;
        auto card = Resources::load<Template>(kCardTemplate, error);
        if (!card) {
            log::error(std::string(kCardTemplate) + ": the house ad cannot be loaded: " + error);
            listener->onError(-1, "no house ad");
            return;
        }
        auto ad = std::make_shared<HouseAd>(scene_, card, kCardTemplate);
        listener->onRewardVideoAdLoad(ad);
        listener->onRewardVideoCached();
        listener->onRewardVideoCached(ad);
    }

private:
    // Held by reference and passed on to each ad, so the scene must outlive both the loader and
    // its ads.
    Scene& scene_;
};

HouseAdService::HouseAdService(Scene& scene) : loader_(std::make_unique<Loader>(scene)) {}
// Defined here, where Loader is a complete type, as destroying the unique_ptr to it requires.
HouseAdService::~HouseAdService() = default;

// There is nothing to set up, so success is reported before the call returns.
void HouseAdService::init(const std::string&, const std::string&, std::function<void(bool, const std::string&)> done) {
    if (done) done(true, "");
}

// The same loader is returned on each call, and it lives as long as the service.
AdNative& HouseAdService::createAdNative() { return *loader_; }

}  // namespace slime
