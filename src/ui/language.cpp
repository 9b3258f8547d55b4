/*
 * Chooses Chinese or English once and applies it to the objects that carry a text, picture or
 * sprite. languageManager decides in awake() and publishes itself as instance; the change
 * components read the result through currentLanguage() in start(), so a later change of
 * nowLanguage does not restyle what has already started. Text and image components then raise
 * changeComp, which lets layout code measure the finished element.
 */
#include "ui/language.h"

#include <cctype>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/scene_object.h"
#include "platform/core/services.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace slime {

SLIME_REGISTER_COMPONENT(languageManager);
SLIME_REGISTER_COMPONENT(changeLanguageText);
SLIME_REGISTER_COMPONENT(changeLanguageImage);
SLIME_REGISTER_COMPONENT(changeLanguageSprite);

// The letters match in either case, and the third character must end the code or be a separator:
// "ZH_tw" and "zh.UTF-8" pass, "zho" does not. The unsigned char casts matter because tolower is
// undefined for negative values.
bool isChineseLocale(const std::string& code) {
    if (code.size() < 2 || std::tolower(static_cast<unsigned char>(code[0])) != 'z' ||
        std::tolower(static_cast<unsigned char>(code[1])) != 'h')
        return false;
    return code.size() == 2 || code[2] == '-' || code[2] == '_' || code[2] == '.';
}

void languageManager::describe(Describer& d) {
    d.field("test", test);
    d.field("chineseFont", chineseFont);
    d.field("englishFont", englishFont);
    d.field("nowLanguage", nowLanguage, {"chinese", "english"});
}

void languageManager::awake() {
    if (!test) nowLanguage = isChineseLocale(deviceLanguage()) ? language::chinese : language::english;
    instance = this;
}

language currentLanguage() {
    return languageManager::instance ? languageManager::instance->nowLanguage : language::english;
}

void changeLanguageText::describe(Describer& d) {
    d.field("t", t);
    d.field("chinese", chinese);
    d.field("english", english);
    d.field("changeComp", changeComp);
}

void changeLanguageText::start() {
    if (!t) t = getComponent<Text>();
    if (t) {
        const bool zh = currentLanguage() == language::chinese;
        t->text = zh ? chinese : english;
        if (languageManager* m = languageManager::instance) {
            const Asset<Font>& font = zh ? m->chineseFont : m->englishFont;
            // A language without a font of its own leaves the Text with the font it already has.
            if (font) t->setFont(font.shared());
        }
    }
    // Raised even when no Text was found, so listeners waiting for it still run.
    changeComp.invoke();
}

void changeLanguageImage::describe(Describer& d) {
    d.field("im", im);
    d.field("re", re);
    d.field("chineseSprite", chineseSprite);
    d.field("englishSprite", englishSprite);
    d.field("chineseSize", chineseSize);
    d.field("englishSize", englishSize);
    d.field("chinesePo", chinesePo);
    d.field("englishPo", englishPo);
    d.field("changeComp", changeComp);
}

void changeLanguageImage::start() {
    if (!im) im = getComponent<Image>();
    if (!re) re = getComponent<RectTransform>();
    const bool zh = currentLanguage() == language::chinese;
    if (im) im->setSprite((zh ? chineseSprite : englishSprite).shared());
    if (re) {
        const Vec2 size = zh ? chineseSize : englishSize;
        re->setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
        re->setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
        re->setAnchoredPosition(zh ? chinesePo : englishPo);
    }
    // Comes last because a listener may take the rect's size and position as its reference.
    changeComp.invoke();
}

void changeLanguageSprite::describe(Describer& d) {
    d.field("sr", sr);
    d.field("chineseSpr", chineseSpr);
    d.field("englishSpr", englishSpr);
}

void changeLanguageSprite::start() {
    if (!sr) sr = getComponent<SpriteRenderer>();
    if (sr) sr->setSprite((currentLanguage() == language::chinese ? chineseSpr : englishSpr).shared());
}

}  // namespace slime
