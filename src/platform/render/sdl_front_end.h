#pragma once
// The SDL front end: a resizable window (portrait or landscape, F11 toggles fullscreen, no vsync:
// the engine paces frames), or with --headless a software renderer drawing into an off-screen
// surface of --size. Mouse and finger events become the one pointer of Input; --replay adds
// scripted pointer events in either mode; F3 toggles debug drawing.
//
// Installed in main() with setFrontEndFactory(createSdlFrontEnd).
#include <memory>

#include "platform/core/engine.h"

namespace slime {

std::unique_ptr<FrontEnd> createSdlFrontEnd(const EngineOptions& options);

}  // namespace slime
