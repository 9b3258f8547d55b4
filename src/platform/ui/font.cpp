/*
 * Finds the file for a font path and keeps one open TTF_Font for each pixel size requested.
 * Loading only looks the file up and always yields a Font, with an empty file name if nothing was
 * found. The font library starts, and the file is opened, when atSize() first needs them, so
 * problems there show up as null at that point and not at load time.
 */
#include "platform/ui/font.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace slime {
namespace fs = std::filesystem;
namespace {
// The outcome is held in a static, so a failed start is not tried again.
bool ttfReady() {
    // TTF_Init counts its callers; we never quit, so fonts stay valid for the whole run.
    static bool ok = TTF_WasInit() || TTF_Init() == 0;
    static bool warned = false;
    if (!ok && !warned) {
        warned = true;
        log::warning(std::string("text: the font library did not start (") + TTF_GetError() + "); texts are not drawn");
    }
    return ok;
}

// Data files win over system fonts, and .ttf over .ttc over .otf. Each path tried goes into
// `looked` for the caller's warning. With the error code, exists() reports false on a file system
// error instead of throwing.
std::string findFontFile(const std::string& path, std::vector<std::string>& looked) {
    std::error_code ec;
    for (const char* ext : {".ttf", ".ttc", ".otf"}) {
        std::string f = Resources::dataRoot() + "/" + path + ext;
        looked.push_back(f);
        if (fs::exists(f, ec)) return f;
    }
    std::vector<std::string> system;
    if (path == "fonts/chinese")
        system = {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"};
    else if (path == "fonts/english")
        system = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"};
    else if (path == "fonts/english-bold")
        system = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"};
    for (auto& f : system) {
        looked.push_back(f);
        if (fs::exists(f, ec)) return f;
    }
    return {};
}

std::shared_ptr<Font> loadFont(const std::string& path) {
    std::vector<std::string> looked;
    std::string file = findFontFile(path, looked);
    if (file.empty()) {
        std::string list;
        for (auto& l : looked) list += (list.empty() ? "" : ", ") + l;
        log::warning("font '" + path + "' not found (looked for " + list + "); texts in it are not drawn");
    }
    return std::make_shared<Font>(path, file);
}

// The bool only gives the registration an initialiser to run in at start-up.
const bool fontLoaderRegistered = [] {
    Resources::setLoader<Font>([](const std::string& path, std::string&) { return loadFont(path); });
    return true;
}();
}  // namespace

// Failed sizes are stored as null, hence the check. Pointers from atSize() end here, so callers
// must neither close them nor outlive the Font with them.
Font::~Font() {
    for (auto& [size, f] : sizes_)
        if (f) TTF_CloseFont(f);
}

TTF_Font* Font::atSize(int pixels) {
    if (file_.empty() || pixels <= 0 || !ttfReady()) return nullptr;
    // Larger requests share one entry: 2000 and 3000 both use 1024.
    pixels = std::min(pixels, 1024);
    auto it = sizes_.find(pixels);
    if (it != sizes_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file_.c_str(), pixels);
    if (!f && !warned_) {
        warned_ = true;
        log::warning("font '" + name_ + "': cannot open " + file_ + " (" + TTF_GetError() + "); texts in it are not drawn");
    }
    // A null from a failed open is stored too, so later calls for this size return it without
    // touching the file again.
    sizes_[pixels] = f;
    return f;
}

std::shared_ptr<Font> Font::chinese() { return Resources::load<Font>("fonts/chinese"); }
std::shared_ptr<Font> Font::english() { return Resources::load<Font>("fonts/english"); }
std::shared_ptr<Font> Font::englishBold() { return Resources::load<Font>("fonts/english-bold"); }

}  // namespace slime
