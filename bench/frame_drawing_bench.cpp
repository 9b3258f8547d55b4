// The cost of drawing one frame of the play sandbox into a picture in memory, as a headless run
// with --screenshot draws it, in portrait (1080x1920) and landscape (1920x1080): the world, then
// the interface, with the slime mid-aim so the aim indicator is drawn too.
//
// Reported in the same run: our fill of the picture ("fast path") and, as the reference, SDL's
// generic software triangles drawing the very same frame; compare the two as a ratio. Writing the
// PNG is measured apart (a screenshot's other cost), against SDL_image's default writer.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/core/template.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/png_file.h"
#include "platform/render/render_system.h"
#include "platform/render/sdl_front_end.h"
#include "platform/ui/canvas_system.h"

namespace slime {
namespace {

struct SandboxFrame {
    std::unique_ptr<FrontEnd> frontEnd;
    std::unique_ptr<Scene> scene;
    SDL_Surface* picture = nullptr;

    SandboxFrame(int w, int h) {
        log::setEcho(false);
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        const auto dir = std::filesystem::temp_directory_path() / "slime_frame_drawing_bench";
        std::filesystem::create_directories(dir);
        setPersistentDataPath(dir.string());
        Time::reset();
        EngineOptions o;
        o.headless = true;
        o.width = w;
        o.height = h;
        frontEnd = createSdlFrontEnd(o);
        scene = std::make_unique<Scene>("sandbox");
        std::string error;
        if (!frontEnd->attach(*scene, o, error) || !loadSceneFile(*scene, "sandbox", error)) {
            std::fprintf(stderr, "frame drawing bench: %s\n", error.c_str());
            std::exit(1);
        }
        picture = scene->system<RenderSystem>().picture();
        // Settle the slime, then hold a drag so the aim indicator shows.
        scene->setDrawing(false);
        scene->runFrames(60);
        Input::queue({PointerEvent::Type::Down, {w * 0.5f, h * 0.4f}, PointerEvent::kReplay});
        scene->frame(0.02f);
        Input::queue({PointerEvent::Type::Move, {w * 0.5f + h / 18.f * 1.3f, h * 0.4f + h / 40.f}, PointerEvent::kReplay});
        scene->runFrames(5);
    }
    // The render phase of one frame: what a drawn frame costs beyond an undrawn one.
    void draw(bool fastPath) {
        RenderSystem& rs = scene->system<RenderSystem>();
        rs.setTarget(rs.target(), fastPath ? picture : nullptr);
        rs.render();
        scene->system<CanvasSystem>().render();
        SDL_RenderFlush(rs.target());
    }
};

void drawFrame(benchmark::State& state, bool fastPath) {
    SandboxFrame frame(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) frame.draw(fastPath);
    state.SetLabel(fastPath ? "fast path" : "reference: SDL software triangles");
}

void BM_DrawSandboxFrame(benchmark::State& state) { drawFrame(state, true); }
void BM_DrawSandboxFrameWithSdlTriangles(benchmark::State& state) { drawFrame(state, false); }
BENCHMARK(BM_DrawSandboxFrame)->Args({1080, 1920})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawSandboxFrameWithSdlTriangles)->Args({1080, 1920})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_SaveScreenshotPng(benchmark::State& state) {
    SandboxFrame frame(int(state.range(0)), int(state.range(1)));
    frame.draw(true);
    const std::string path = (std::filesystem::temp_directory_path() / "slime_frame_drawing_bench.png").string();
    std::string error;
    for (auto _ : state) writePngFast(frame.picture, path, error);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveScreenshotPng)->Args({1080, 1920})->Unit(benchmark::kMillisecond);

void BM_SaveScreenshotPngWithSdlImage(benchmark::State& state) {
    SandboxFrame frame(int(state.range(0)), int(state.range(1)));
    frame.draw(true);
    const std::string path = (std::filesystem::temp_directory_path() / "slime_frame_drawing_bench_ref.png").string();
    for (auto _ : state) IMG_SavePNG(frame.picture, path.c_str());
    state.SetLabel("reference: SDL_image");
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveScreenshotPngWithSdlImage)->Args({1080, 1920})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace slime

BENCHMARK_MAIN();
