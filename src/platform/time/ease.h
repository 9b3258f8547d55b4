#pragma once
// Ease curves of the eased transitions: progress p = applyEase(ease, t) for t in [0, 1], with
// p(0) = 0 and p(1) = 1. "In" starts slowly, "Out" ends slowly, "InOut" does both.
// The numbers are the values stored in level data (an ease field is an int there), so they never
// change; new eases go at the end.
namespace slime {

enum class Ease : int {
    Linear = 0,
    InQuad = 1,
    OutQuad = 2,  // the default of every transition
    InOutQuad = 3,
    InCubic = 4,
    OutCubic = 5,
    InOutCubic = 6,
    InSine = 7,
    OutSine = 8,
    InOutSine = 9,
};

constexpr Ease kDefaultEase = Ease::OutQuad;

// True for the values listed above (data may hold any int).
constexpr bool isValidEase(Ease e) { return static_cast<int>(e) >= 0 && static_cast<int>(e) <= 9; }

// Eased progress of t (clamped to [0, 1]). An unknown ease behaves as the default one.
float applyEase(Ease ease, float t);

}  // namespace slime
