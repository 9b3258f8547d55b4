// The device's own answers (program folder, per-user folder, preferred language), from SDL.
#include <SDL.h>

#include <string>

#include "platform/core/services.h"

namespace slime {
namespace {

std::string takeSdlString(char* text) {
    if (!text) return {};
    std::string s(text);
    SDL_free(text);
    return s;
}

std::string programFolder() { return takeSdlString(SDL_GetBasePath()); }

std::string userDataFolder() {
    std::string d = takeSdlString(SDL_GetPrefPath("slimestudio", "slime"));
    if (!d.empty() && d.back() == '/') d.pop_back();
    return d;
}

std::string preferredLanguage() {
    std::string lang;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) lang = locales[0].language;
        SDL_free(locales);
    }
    return lang;
}

// Registered before main() runs, as component types are.
const bool registered = [] {
    setDeviceQueries({&programFolder, &userDataFolder, &preferredLanguage});
    return true;
}();

}  // namespace
}  // namespace slime
