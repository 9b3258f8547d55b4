#pragma once
// Runs scenes: the real or test clock, frame pacing, scene switching by name, the per-step trace.
// Window, drawing and input are plugged in through a FrontEnd (the headless one does nothing).
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace slime {

class Scene;
class SceneObject;

// Adds fields to an object's trace entry: appends `,"key":value` pairs to `entry`. Returns false
// when a value was not a finite number (written as null). The soft-body engine adds a body's
// rotation and squash this way.
using TraceFieldWriter = bool (*)(const SceneObject& object, std::string& entry);
void addTraceFieldWriter(TraceFieldWriter writer);
// Appends a float as JSON (null when not finite; returns false then).
bool appendTraceNumber(std::string& s, float v);

struct EngineOptions {
    bool headless = false;
    int frames = -1;             // stop after this many frames; -1 runs until quit
    std::string scene = "game";  // data/scenes/<scene>.json
    std::string screenshot;      // PNG of the last frame (headless, only that frame is drawn)
    std::string traceFile;       // one JSON line per fixed step
    std::vector<std::string> traceObjects;
    std::string replay;          // scripted pointer input
    std::string record;          // where to write the run's pointer input as a replay
    int width = 1920, height = 1080;
    bool debugDraw = false;
    bool fullscreen = false;
};

// The window/drawing side. The engine calls it once per frame around the scene's frame.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // Prepares a new scene (creates its drawing and input systems); false on failure.
    virtual bool attach(Scene& scene, const EngineOptions& options, std::string& error) = 0;
    // Reads window events; false when the player closed the window.
    virtual bool pumpEvents() = 0;
    virtual void present() = 0;
    virtual bool saveScreenshot(const std::string& path, std::string& error) = 0;
    // The run is over: writes what it recorded (--record); false with a message.
    virtual bool finish(std::string& error) {
        (void)error;
        return true;
    }
};

// Registered by the drawing layer; without one, the engine runs without a window.
using FrontEndFactory = std::unique_ptr<FrontEnd> (*)(const EngineOptions&);
void setFrontEndFactory(FrontEndFactory factory);

class Engine {
public:
    explicit Engine(EngineOptions options);
    ~Engine();
    // Loads the first scene and runs frames; returns the process exit code. In a browser page
    // (not headless) it hands the frames to the page's animation-frame loop and returns kRunning.
    int run();
    static constexpr int kRunning = -1;
    // Loads a scene by name in place of the current one; false with a message.
    bool loadScene(const std::string& name, std::string& error);
    Scene* scene() const { return scene_.get(); }

private:
    // The parts of run(): each returns an exit code when the run is over, kRunning otherwise.
    int beginRun();
    int runFrame();
    int endRun(int code);  // trace flush and screenshot after a normal end
    void writeTrace();
    void warnAboutMissingTraceObjects();
    // Headless runs draw only a frame someone looks at: the one a screenshot saves.
    bool drawsFrame(int frame) const;
    EngineOptions options_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<FrontEnd> frontEnd_;
    struct TraceFile;
    std::unique_ptr<TraceFile> trace_;
    std::chrono::steady_clock::time_point lastFrame_;
    int framesRun_ = 0;
};

}  // namespace slime
