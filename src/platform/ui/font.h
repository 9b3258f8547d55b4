#pragma once
// A TrueType font file, opened at each pixel size a text asks for.
//
// Resource paths: "fonts/NAME" is data/fonts/NAME.ttf (or .ttc, .otf). Three names also fall back
// to the system's fonts: "fonts/chinese" (WenQuanYi Micro Hei), "fonts/english" (DejaVu Sans) and
// "fonts/english-bold" (DejaVu Sans Bold).
// A font that cannot be found still loads, empty, with one warning: texts in it are not drawn,
// and nothing fails.
#include <map>
#include <memory>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace slime {

class Font {
public:
    explicit Font(std::string name, std::string file = {}) : name_(std::move(name)), file_(std::move(file)) {}
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    // The file in use; empty when none was found.
    const std::string& file() const { return file_; }
    bool available() const { return !file_.empty(); }
    // The font at a pixel size (cached); nullptr when the font is missing or broken.
    TTF_Font* atSize(int pixels);

    // The built-in fonts for the two languages (loaded once, may be empty).
    static std::shared_ptr<Font> chinese();
    static std::shared_ptr<Font> english();
    // The drawn bold face of the English font (may be empty: texts then embolden the regular one).
    static std::shared_ptr<Font> englishBold();

private:
    std::string name_;
    std::string file_;
    std::map<int, TTF_Font*> sizes_;
    bool warned_ = false;
};

}  // namespace slime
