#pragma once
// Game time, as every component reads it. The scene's frame loop writes it.
//
// deltaTime is scaled by timeScale; inside fixedUpdate() and the physics step it is fixedDeltaTime.
// fixedDeltaTime is writable: aiming multiplies it by 0.3 together with timeScale so the number of
// fixed steps per real second stays the same while everything moves at 0.3 speed.
namespace slime {

class Time {
public:
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void setFixedDeltaTime(float s) { fixedDeltaTime_ = s > 1e-5f ? s : 1e-5f; }
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    // Scaled seconds since start (in a fixed step: the fixed clock).
    static double time() { return inFixedStep_ ? fixedTime_ : time_; }
    static double unscaledTime() { return unscaledTime_; }
    static double fixedTime() { return fixedTime_; }
    static long frameCount() { return frameCount_; }
    static long fixedStepCount() { return fixedStepCount_; }
    static bool inFixedStep() { return inFixedStep_; }
    // Frames per second the frame loop paces to; <= 0 means as fast as possible.
    static int targetFrameRate() { return targetFrameRate_; }
    static void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // At most this many fixed steps run in one frame; the rest of the backlog is dropped
    // (a long hitch slows the game down instead of spiralling).
    static int maxFixedStepsPerFrame() { return maxFixedSteps_; }
    static void setMaxFixedStepsPerFrame(int n) { maxFixedSteps_ = n < 1 ? 1 : n; }

    // Back to the start-of-game values (a new scene run, or a test).
    static void reset();

private:
    friend class Scene;
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline float timeScale_ = 1;
    static inline double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
    static inline double fixedAccumulator_ = 0;
    static inline long frameCount_ = 0, fixedStepCount_ = 0;
    static inline bool inFixedStep_ = false;
    static inline int targetFrameRate_ = 50;
    static inline int maxFixedSteps_ = 8;
};

inline void Time::reset() {
    deltaTime_ = unscaledDeltaTime_ = 0;
    fixedDeltaTime_ = 0.02f;
    timeScale_ = 1;
    time_ = unscaledTime_ = fixedTime_ = fixedAccumulator_ = 0;
    frameCount_ = fixedStepCount_ = 0;
    inFixedStep_ = false;
    targetFrameRate_ = 50;
    maxFixedSteps_ = 8;
}

}  // namespace slime
