#pragma once
// The SDL front end: a resizable window (portrait or landscape, F11 toggles fullscreen, no vsync:
// the engine paces frames), or with --headless a software renderer drawing into an off-screen
// surface of --size. Mouse and finger events become the one pointer of Input (a window that
// loses the focus mid-drag releases it); --replay adds scripted pointer events in either mode,
// --record writes the followed press down as a replay at the end of the run;
// F3 toggles debug drawing.
//
// Installed in main() with setFrontEndFactory(createSdlFrontEnd).
#include <memory>

#include "platform/core/engine.h"

struct SDL_Window;

namespace slime {

std::unique_ptr<FrontEnd> createSdlFrontEnd(const EngineOptions& options);
// The window of a front end made by createSdlFrontEnd; nullptr when headless or not yet attached.
SDL_Window* sdlWindowOf(FrontEnd& frontEnd);

}  // namespace slime
