/*
 * Draws a string as one tinted quad over a cached texture of white glyphs. Both drawing and
 * measuring go through refresh(), which compares the current inputs with those of the last render
 * and makes a new texture only when one differs. Rendering happens in screen pixels, so sizes are
 * divided by renderedScale_ to get back to UI units. Colour and position stay out of the cache, so
 * fading or moving a text renders nothing.
 */
#include "platform/ui/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "platform/render/draw_list.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace slime {

SLIME_REGISTER_COMPONENT(Text);

// Decodes only three-byte UTF-8 sequences, which hold all the ranges tested. For example E4 B8 AD
// gives 0x4E2D, inside 0x2E80 to 0x9FFF.
bool containsCjk(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        // Skips other lead bytes, and a sequence cut off by the end of the string, so the reads at
        // i + 1 and i + 2 stay in bounds.
        if (c < 0xE0 || c >= 0xF0 || i + 2 >= s.size()) continue;
        unsigned cp = (c & 0x0Fu) << 12 | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6 |
                      (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF))
            return true;
        i += 2;
    }
    return false;
}

Text::~Text() = default;

void Text::describe(Describer& d) {
    Graphic::describe(d);
    d.field("text", text);
    d.field("font", font);
    d.field("fontSize", fontSize);
    d.field("fontStyle", fontStyle, {"normal", "bold", "italic", "boldAndItalic"});
    d.field("alignment", alignment,
            {"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter", "middleRight", "lowerLeft",
             "lowerCenter", "lowerRight"});
    d.field("wrap", wrap);
}

std::shared_ptr<Font> Text::effectiveFont() const {
    if (font) return font.shared();
    if (containsCjk(text)) return Font::chinese();
    // Bit 0 is set for both Bold (1) and BoldAndItalic (3). Without a usable bold face the regular
    // one is returned, and refresh() has it emboldened.
    if (int(fontStyle) & 1) {
        std::shared_ptr<Font> bold = Font::englishBold();
        if (bold && bold->available()) return bold;
    }
    return Font::english();
}

float Text::canvasScale() const {
    for (const SceneObject* o = &gameObject(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) return c->scaleFactor();
    return 1;
}

bool Text::refresh() {
    if (text.empty()) {
        texture_.reset();
        renderedText_.clear();
        return false;
    }
    std::shared_ptr<Font> f = effectiveFont();
    RectTransform* rt = rectTransform();
    const float scale = canvasScale();
    const int pixelSize = std::max(1, int(std::lround(float(fontSize) * scale)));
    // Zero means no width limit: SDL_ttf then breaks only at newlines.
    int wrapWidth = wrap && rt ? std::max(0, int(std::lround(rt->rect().width * scale))) : 0;
    int align = int(alignment) % 3;
    int style = int(fontStyle) & 3;
    // Requiring texture_ means a failed render is tried again on the next call, even with
    // unchanged inputs.
    if (texture_ && text == renderedText_ && f.get() == renderedFont_ && pixelSize == renderedSize_ &&
        wrapWidth == renderedWrap_ && align == renderedAlign_ && style == renderedStyle_)
        return true;
    renderedText_ = text;
    renderedFont_ = f.get();
    renderedSize_ = pixelSize;
    renderedWrap_ = wrapWidth;
    renderedAlign_ = align;
    renderedStyle_ = style;
    // Taken from the rounded size, not the canvas scale: fontSize 15 at scale 1.5 renders at 23
    // pixels, so the ratio is 23 / 15, not 1.5.
    renderedScale_ = float(pixelSize) / float(std::max(1, fontSize));
    texture_.reset();
    if (fontSize <= 0) return false;
    TTF_Font* ttf = f ? f->atSize(pixelSize) : nullptr;
    if (!ttf) return false;
    // The font at this size is shared by every text using it: set what this text needs each time.
    // A drawn bold face is not emboldened again.
    const bool boldFace = f.get() == Font::englishBold().get();
    const int ttfStyle = ((style & 1) && !boldFace ? TTF_STYLE_BOLD : 0) | ((style & 2) ? TTF_STYLE_ITALIC : 0);
    // Setting a style makes SDL_ttf drop its cached glyphs, so an unchanged style is left alone.
    if (TTF_GetFontStyle(ttf) != ttfStyle) TTF_SetFontStyle(ttf, ttfStyle);
    TTF_SetFontWrappedAlign(ttf, align == 0 ? TTF_WRAPPED_ALIGN_LEFT
                                            : (align == 1 ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_RIGHT));
    // White glyphs: the colour is applied when drawing, so recolouring needs no new picture.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(ttf, text.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(wrapWidth));
    if (!s) return false;
    texture_ = std::make_shared<Texture>(s, "text");
    return true;
}

Vec2 Text::preferredSize() {
    if (!refresh() || !texture_) return {};
    return {float(texture_->width()) / renderedScale_, float(texture_->height()) / renderedScale_};
}

void Text::drawUi(DrawList& list, float groupAlpha) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Color c = drawColor(groupAlpha);
    // Alpha is tested first, so invisible text is never rendered.
    if (c.a <= 0 || !refresh() || !texture_) return;
    UiRect r = rt->rect();
    const float w = float(texture_->width()) / renderedScale_, h = float(texture_->height()) / renderedScale_;
    // LowerCenter is 7, giving column 1 and row 2.
    const int column = int(alignment) % 3, row = int(alignment) / 3;  // row 0 is the top
    float x = column == 0 ? r.x : (column == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w);
    // y is the quad's bottom edge and grows upwards; text taller than the rect spills out opposite
    // the edge it is aligned to, or evenly when centred.
    float y = row == 0 ? r.y + r.height - h : (row == 1 ? r.y + (r.height - h) * 0.5f : r.y);
    // Whole pixels keep glyphs sharp when the text is not scaled or turned.
    x = std::round(x * renderedScale_) / renderedScale_;
    y = std::round(y * renderedScale_) / renderedScale_;
    Affine2D m = transform().localToWorld();
    auto at = [&](float fx, float fy) -> DrawVertex {
        return {m.apply(Vec3(x + w * fx, y + h * fy, 0)).xy(), c, {fx, fy}};
    };
    DrawVertex q[4] = {at(0, 0), at(0, 1), at(1, 1), at(1, 0)};
    list.addQuad(texture_.get(), q);
}

}  // namespace slime
