#pragma once
// The level select screen: every level as a button on a horizontal scrolling bar. When the finger
// lifts, the bar glides to the nearest unlocked level and opens its button: the buttons to its left
// slide left, those to its right slide right, and the opened one fades in a go button and three
// checkpoint flags. Opening a level saves it as the current level; a flag saves the checkpoint.
//
// Scrollbar value 0 puts the first level at the focus, 1 the last; neighbours are `l` apart.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"
#include "platform/core/template.h"
#include "platform/render/sprite.h"

namespace slime {

class CanvasGroup;
class RectTransform;
class Scrollbar;
class ScrollRect;
class Text;
class Transform;

// The kinds of mechanics one level shows.
struct machineArrays {
    std::vector<int> Array;  // `machine` values
    int operator[](size_t index) const { return Array[index]; }
    void describe(Describer& d);
};

// One picture of uiOfMachine (data: {"sprite": path}).
struct MachineSprite {
    Asset<Sprite> sprite;
    void describe(Describer& d);
};

class levelButton : public Component {
public:
    std::int32_t levelIndexInt = 0;
    Ref<RectTransform> level, levelBg, go, bg, bgL, flag;
    std::vector<Ref<RectTransform>> flags;  // three, each with an image
    std::vector<Ref<RectTransform>> image;
    Ref<CanvasGroup> group;                 // the part that opens
    Ref<Text> levelIndex;
    std::vector<Ref<SceneObject>> flagLocks;
    Ref<SceneObject> lvLock;

    void appear();
    void disappear();
    void changRevivePoint(int revive);
    void changeFlagColor(int index, Color c);
    void changeLevelIndexColor(Color c);
    // Shows the pictures of the level's mechanics in `image`, in order; unused slots are hidden.
    void showMachines(const machineArrays& kinds, const std::vector<MachineSprite>& pictures);

    void describe(Describer& d) override;
};

class levelSelectBar : public Component {
public:
    static constexpr float t = 0.3f;           // glide smoothing time, seconds
    static constexpr float kSnap = 1e-4f;      // scrollbar distance that counts as arrived
    static constexpr float kSlide = 0.2f;      // neighbours sliding aside / back
    static constexpr float kFade = 0.1f;       // the opened part fading
    static constexpr float kJump = 0.1f;       // onLevelButton's scroll

    static inline Ref<levelSelectBar> instance;

    Ref<CanvasGroup> startInterfaceGroup;
    Ref<SceneObject> startInterfaceGrid;
    Color green{0.37f, 0.83f, 0.37f, 1};
    Color gray{0.6f, 0.6f, 0.6f, 1};
    Asset<Template> levelButtonPrefab;
    std::vector<Ref<levelButton>> levelButtons;
    std::vector<MachineSprite> uiOfMachine;  // by `machine` value
    std::vector<machineArrays> machineOfLevel;
    Ref<Scrollbar> m_Scrollbar;
    Ref<ScrollRect> m_ScrollRect;
    float mTargetValue = 0;
    std::int32_t mTargetIndex = -1;
    bool down = false;
    bool opening = false;
    bool closeing = false;
    bool mNeedMove = false;
    std::int32_t openButton = -1;
    std::vector<bool> lvUnlock;
    float mMoveSpeed = 0;
    std::int32_t levelAccount = 0;
    float l = 0;
    std::int32_t lastTargetIndex = -1;
    std::array<std::int32_t, 2> lastRevivePoint{0, 0};
    Ref<SceneObject> trL, trR;  // the containers' objects
    Ref<RectTransform> rtrL, rtrR;

    void OnPointerDown();
    void OnPointerUp();
    void onLevelButton(int index);
    void openLevelButton(int index);
    void closeLevelButton();
    void updatetargetIndex();
    void uiLockStart();
    void changRevivePoint(int lv, int revivePoint);
    void unLockRevivePoint(int lv, int re);
    void unLockLevel(int lv);
    void go();

    // The level at the focus for a scrollbar value: the nearest one (halves round up), lowered to
    // the nearest unlocked one.
    std::int32_t targetFor(float value) const;
    float scrollValue() const;

    void describe(Describer& d) override;
    void awake() override;
    void start() override;
    void update() override;

private:
    levelButton* button(int index) const;
    std::int32_t fixMTargetIndex(std::int32_t target) const;
    void setScrollValue(float v);
    void glide();
    Sequence openSequence(int index);
    Sequence closeSequence();
    Sequence jumpSequence(int index);
    void slide(RectTransform* rect, float x);
};

}  // namespace slime
