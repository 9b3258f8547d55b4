#include "platform/core/engine.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/core/template.h"
#include "platform/core/time.h"

namespace slime {
namespace {
FrontEndFactory frontEndFactory = nullptr;
std::vector<TraceFieldWriter>& traceFieldWriters() {
    static std::vector<TraceFieldWriter> writers;
    return writers;
}
}  // namespace

void setFrontEndFactory(FrontEndFactory factory) { frontEndFactory = factory; }

void addTraceFieldWriter(TraceFieldWriter writer) {
    auto& w = traceFieldWriters();
    if (std::find(w.begin(), w.end(), writer) == w.end()) w.push_back(writer);
}

struct Engine::TraceFile {
    FILE* file = nullptr;
    bool warnedNotFinite = false;  // told once per run that a value went out as null
    ~TraceFile() {
        if (file) std::fclose(file);
    }
};

Engine::Engine(EngineOptions options) : options_(std::move(options)) {}

// The scene is told to quit while its objects still exist, and goes before the front end that
// attached its drawing and input systems.
Engine::~Engine() {
    if (scene_) scene_->applicationQuit();
    scene_.reset();
    frontEnd_.reset();
}

bool Engine::loadScene(const std::string& name, std::string& error) {
    scene_.reset();  // the old scene's objects are destroyed before the new one is built
    Resources::clearCache();
    auto scene = std::make_unique<Scene>(name);
    // Attaching comes before the scene file is read, so the front end's systems are in place when
    // objects are built. If either step fails, scene_ stays empty, as the old scene is already
    // gone.
    if (frontEnd_ && !frontEnd_->attach(*scene, options_, error)) return false;
    if (!loadSceneFile(*scene, name, error)) return false;
    scene_ = std::move(scene);
    // The hook belongs to one Scene object, so it is set again after each load.
    if (trace_) scene_->afterFixedStep = [this] { writeTrace(); };
    return true;
}

// JSON has no NaN or infinity: such a value goes out as null. Returns false when it did.
bool appendTraceNumber(std::string& s, float v) {
    if (!std::isfinite(v)) {
        s += "null";
        return false;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    s += buf;
    return true;
}

static bool appendVec(std::string& s, float x, float y, float z) {
    s += '[';
    bool finite = appendTraceNumber(s, x);
    s += ',';
    finite &= appendTraceNumber(s, y);
    s += ',';
    finite &= appendTraceNumber(s, z);
    s += ']';
    return finite;
}

static void appendEscaped(std::string& s, const std::string& text) {
    s += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            s += '\\';
            s += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            s += buf;
        } else {
            s += c;
        }
    }
    s += '"';
}

// After the first frame, when the start-up has placed what it places: a traced name that names
// nothing is most likely a typing mistake. It is still traced should it appear later.
void Engine::warnAboutMissingTraceObjects() {
    if (!trace_ || !scene_) return;
    for (auto& name : options_.traceObjects)
        if (!scene_->findIncludingInactive(name))
            log::warning("--trace-object: no object '" + name + "' in the scene '" + options_.scene +
                         "' (give an object's name or its path from a root)");
}

void Engine::writeTrace() {
    if (!trace_ || !trace_->file || !scene_) return;
    std::vector<SceneObject*> objects = scene_->findObjectsWithTag("Player");
    for (auto& name : options_.traceObjects)
        if (SceneObject* o = scene_->find(name))
            if (std::find(objects.begin(), objects.end(), o) == objects.end()) objects.push_back(o);
    // The frame too: slowed steps (aiming) make steps and frames drift apart, and replays count frames.
    std::string line = "{\"step\":" + std::to_string(Time::fixedStepCount()) +
                       ",\"frame\":" + std::to_string(Time::frameCount()) + ",\"time\":";
    // Simulated seconds: the sum of the fixed steps run, slowed ones (aiming) included.
    char time[32];
    std::snprintf(time, sizeof time, "%.9g", Time::fixedTime());
    line += time;
    line += ",\"objects\":[";
    bool finite = true;
    for (size_t i = 0; i < objects.size(); ++i) {
        const Transform& t = objects[i]->transform();
        Vec3 p = t.position(), s = t.lossyScale();
        if (i) line += ',';
        line += "{\"name\":";
        appendEscaped(line, objects[i]->name());
        line += ",\"position\":";
        finite &= appendVec(line, p.x, p.y, p.z);
        line += ",\"rotation\":";
        finite &= appendTraceNumber(line, t.rotation());
        line += ",\"scale\":";
        finite &= appendVec(line, s.x, s.y, s.z);
        for (TraceFieldWriter w : traceFieldWriters()) finite &= w(*objects[i], line);
        line += '}';
    }
    line += "]}\n";
    if (!finite && !trace_->warnedNotFinite) {
        trace_->warnedNotFinite = true;
        log::warning("trace: a traced value is not a finite number at step " + std::to_string(Time::fixedStepCount()) +
                     "; written as null (told once per run)");
    }
    std::fputs(line.c_str(), trace_->file);
}

// A file the run will write can be written: checked before the run, so that a long run does not
// end without its output. A file that did not exist is not left behind.
static bool checkOutputFile(const char* flag, const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = std::string(flag) + ": '" + path + "' is a folder, not a file";
        return false;
    }
    const bool existed = std::filesystem::exists(path, ec);
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) {
        error = std::string(flag) + ": cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    if (!existed) std::filesystem::remove(path, ec);
    return true;
}

bool Engine::drawsFrame(int frame) const {
    if (!options_.headless) return true;
    if (options_.screenshot.empty()) return false;
    return options_.frames < 0 || frame == options_.frames - 1;
}

int Engine::run() {
    if (int code = beginRun(); code != kRunning) return code;
#ifdef __EMSCRIPTEN__
    // A page must not block: the browser calls one frame per animation frame, and main() returns
    // into it. The engine outlives main() (see there). A headless run has no page to keep alive:
    // it runs its frames at once, as everywhere.
    if (!options_.headless) {
        emscripten_set_main_loop_arg(
            [](void* self) {
                auto& engine = *static_cast<Engine*>(self);
                if (int code = engine.runFrame(); code != kRunning) {
                    emscripten_cancel_main_loop();
                    log::info("the game ended with code " + std::to_string(engine.endRun(code)));
                }
            },
            this, 0, false);
        return kRunning;
    }
#endif
    int code;
    while ((code = runFrame()) == kRunning) {
        if (!options_.headless && Time::targetFrameRate() > 0) {
            auto frameEnd = lastFrame_ + std::chrono::duration<double>(1.0 / Time::targetFrameRate());
            std::this_thread::sleep_until(frameEnd);
        }
    }
    return endRun(code);
}

int Engine::beginRun() {
    Time::reset();
    std::string error;
    if (!options_.screenshot.empty() && !checkOutputFile("--screenshot", options_.screenshot, error)) {
        log::error(error);
        return 2;
    }
    if (!options_.record.empty() && !checkOutputFile("--record", options_.record, error)) {
        log::error(error);
        return 2;
    }
    if (!options_.traceFile.empty()) {
        if (!checkOutputFile("--trace", options_.traceFile, error)) {
            log::error(error);
            return 2;
        }
        trace_ = std::make_unique<TraceFile>();
        trace_->file = std::fopen(options_.traceFile.c_str(), "w");
        if (!trace_->file) {
            log::error("--trace: cannot write '" + options_.traceFile + "'");
            return 2;
        }
    }
    if (frontEndFactory) frontEnd_ = frontEndFactory(options_);

    if (!loadScene(options_.scene, error)) {
        log::error(error);
        return 2;
    }
    lastFrame_ = std::chrono::steady_clock::now();
    framesRun_ = 0;
    return kRunning;
}

int Engine::runFrame() {
    const int frame = framesRun_;
    if (options_.frames >= 0 && frame >= options_.frames) return 0;
    if (frontEnd_ && !frontEnd_->pumpEvents()) return 0;
    if (quitRequested()) return 0;
    float dt;
    if (options_.headless) {
        dt = 1.f / 50.f;  // deterministic, as fast as the machine allows
    } else {
        auto now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<float>(now - lastFrame_).count();
        lastFrame_ = now;
    }
    const bool draw = drawsFrame(frame);
    scene_->setDrawing(draw);
    scene_->frame(dt);
    if (frontEnd_ && draw) frontEnd_->present();
    if (frame == 0) warnAboutMissingTraceObjects();
    ++framesRun_;

    std::string error;
    std::string next = takeSceneLoadRequest();
    if (!next.empty() && !loadScene(next, error)) {
        log::error(error);
        return 1;
    }
    return kRunning;
}

int Engine::endRun(int code) {
    if (code != 0) return code;
    if (trace_ && trace_->file) std::fflush(trace_->file);
    std::string error;
    if (!options_.record.empty()) {
        if (!frontEnd_) {
            log::error("no input layer: cannot write the recording '" + options_.record + "'");
            return 1;
        }
        if (!frontEnd_->finish(error)) {
            log::error(error);
            return 1;
        }
    }
    if (!options_.screenshot.empty()) {
        if (!frontEnd_) {
            log::error("no drawing layer: cannot write the screenshot '" + options_.screenshot + "'");
            return 1;
        }
        if (!frontEnd_->saveScreenshot(options_.screenshot, error)) {
            log::error(error);
            return 1;
        }
    }
    return 0;
}

}  // namespace slime
