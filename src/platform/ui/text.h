#pragma once
// A line or paragraph of text in its rect, drawn from a TrueType font at fontSize pixels, wrapped at
// the rect's width (explicit "\n" breaks too) and placed by its alignment.
//
// Without a font set, the font follows the text: the Chinese font when it contains CJK characters,
// the English one otherwise (its bold face for bold text). A missing font is a warning (once) and
// the text is simply not drawn.
//
// Under a scaling canvas the glyphs are rendered at fontSize x the canvas's scale factor and drawn
// back at the layout size, so text stays sharp on any screen. fontSize and the wrap width are in
// UI units.
#include <memory>
#include <string>

#include "platform/core/resources.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"

namespace slime {

class Texture;

class Text final : public Graphic {
public:
    enum class Alignment {
        UpperLeft = 0, UpperCenter, UpperRight,
        MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight
    };

    enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

    std::string text;
    Asset<Font> font;  // empty: chosen from the text
    int fontSize = 32;  // pixels (UI units)
    FontStyle fontStyle = FontStyle::Normal;  // drawn by the font library from the regular face
    Alignment alignment = Alignment::UpperLeft;
    bool wrap = true;  // wrap at the rect's width

    const std::shared_ptr<Font>& getFont() const { return font.shared(); }
    void setFont(std::shared_ptr<Font> f) { font.set(std::move(f)); }
    // The font drawing would use now (the chosen one when `font` is empty); may be unavailable.
    std::shared_ptr<Font> effectiveFont() const;
    // Size in UI units of the rendered text (0 x 0 when nothing can be drawn).
    Vec2 preferredSize();

    void drawUi(DrawList& list, float groupAlpha) override;
    void describe(Describer& d) override;
    ~Text() override;

private:
    // Renders the text again when what it shows has changed; false when there is nothing to draw.
    bool refresh();
    std::shared_ptr<Texture> texture_;
    std::string renderedText_;
    const Font* renderedFont_ = nullptr;
    // Screen pixels per UI unit of the canvas above (1 without a scaling canvas).
    float canvasScale() const;
    int renderedSize_ = 0, renderedWrap_ = -1, renderedAlign_ = -1, renderedStyle_ = -1;
    float renderedScale_ = 1;  // the texture's pixels per UI unit
};

// True when the UTF-8 text holds a character of the CJK blocks (ideographs, kana, CJK punctuation,
// full-width forms).
bool containsCjk(const std::string& utf8);

}  // namespace slime
