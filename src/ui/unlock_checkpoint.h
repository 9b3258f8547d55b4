#pragma once
// The checkpoint unlock panel and the advertisement tip.
//
// A priced checkpoint the player has not unlocked is offered on a small panel next to it: pay its
// price in coins, or watch a rewarded advertisement. Either way it becomes the respawn point and
// is saved as unlocked; every watched advertisement is counted. The panel counts as open while
// its canvas group is interactable; the game runs on behind it.
//
// The tip shows the progress towards the advertisement count that makes checkpoints free:
// "... (3/5)". It fades in, and out after kTipShown real seconds.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

class Button;
class CanvasGroup;
class RectTransform;
class Text;
class changeLanguageText;

class unlockCheckpoint : public Component {
public:
    static constexpr float kFade = 0.1f;     // scaled seconds
    static constexpr int kAdCheckFrames = 100;

    std::int32_t index = 0;        // the checkpoint offered
    Ref<RectTransform> rt;         // the panel's rect (its own, when not set)
    Ref<CanvasGroup> cg;           // the panel's visibility and input (its own, when not set)
    Ref<Button> coinBn, adBn;
    Ref<Text> coinText;            // the price
    std::int32_t coinNedded = 0;   // the price of the offered checkpoint
    Color coinTextGray{0.6f, 0.6f, 0.6f, 1};  // price colour when the player cannot afford it
    std::int32_t time = 0;         // frames since the last advertisement check

    // Places the panel for the checkpoint at a screen point (pixels, y up) and offers checkpoint i.
    void gotoPosition(Vec2 position, std::int32_t i);
    void appear(std::int32_t coin);
    void disappear();
    void coin();
    void showAd();
    // A verified reward of the advertisement: the offered checkpoint is unlocked.
    void adSuccese();

    bool isOpen() const;

    void describe(Describer& d) override;
    void start() override;
    void update() override;

private:
    void checkCoin();
    void checkAd();
};

class adTips : public Component {
public:
    static constexpr float kFade = 0.5f;      // real seconds
    static constexpr float kTipShown = 6;     // real seconds until it fades out

    Ref<CanvasGroup> cg;
    Ref<Text> text;
    Ref<changeLanguageText> cl;

    void appear();
    void disappear();
    // Appends "(watched/for free)" to the text the language component has just set.
    void addText();

    void describe(Describer& d) override;
    void start() override;
};

}  // namespace slime
