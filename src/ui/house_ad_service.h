#pragma once
// The game's own offline advertising service: every load succeeds at once with a "house" ad, a
// full-screen animated card for this game itself (the template kCardTemplate). The card counts
// down `duration` real seconds; watched to the end it verifies the reward, and its close button
// reports "closed" (without a reward when pressed before the end). Driven by the frame clock, so
// tests play it frame by frame.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "ui/ad_service.h"

namespace slime {

class Button;
class RectTransform;
class Text;

// The card on screen (on the root of the card template).
class houseAdCard : public Component {
public:
    float duration = 5;        // real seconds to watch for the reward
    float remaining = 5;       // seconds left (shown rounded up)
    Ref<Text> countdown;       // the seconds left, then a tick
    Ref<Button> closeButton;   // closes the card at any time
    Ref<RectTransform> art;    // bounces while the card shows
    Ref<SceneObject> rewardNote;  // shown once the reward is earned

    std::function<void()> onWatched;  // once, when the countdown ends
    std::function<void()> onClosed;   // once, on the close button

    bool watched() const { return watched_; }
    void close();

    void describe(Describer& d) override;
    void start() override;
    void update() override;

private:
    void showCountdown();
    bool watched_ = false;
    bool closed_ = false;
    float clock_ = 0;
    Vec2 artHome_;
};

class HouseAdService final : public AdService {
public:
    static constexpr const char* kCardTemplate = "prefabs/ads/house_ad";

    explicit HouseAdService(Scene& scene);
    ~HouseAdService() override;

    void init(const std::string& appId, const std::string& appName,
              std::function<void(bool ok, const std::string& message)> done) override;
    AdNative& createAdNative() override;
    void requestPermissionIfNecessary() override {}

private:
    class Loader;
    std::unique_ptr<Loader> loader_;
};

}  // namespace slime
