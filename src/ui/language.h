#pragma once
// Chinese or English, picked once at start from the device language, and the three components
// that put a text, a UI picture or a world sprite into that language when they first become active.
#include <string>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"
#include "platform/render/sprite.h"
#include "platform/ui/font.h"

namespace slime {

class Image;
class RectTransform;
class SpriteRenderer;
class Text;

enum class language : int { chinese = 0, english = 1 };

// Chinese for a locale code of Chinese in any script or region ("zh", "zh-Hans", "zh_TW"...).
bool isChineseLocale(const std::string& code);

class languageManager : public Component {
public:
    static inline Ref<languageManager> instance;

    bool test = false;  // keep nowLanguage as configured instead of asking the device
    Asset<Font> chineseFont;
    Asset<Font> englishFont;
    language nowLanguage = language::english;

    void describe(Describer& d) override;
    void awake() override;
};

// The language of the game; English without a language manager.
language currentLanguage();

class changeLanguageText : public Component {
public:
    Ref<Text> t;
    std::string chinese, english;
    EventList<> changeComp;  // raised once the text is set

    void describe(Describer& d) override;
    void start() override;
};

class changeLanguageImage : public Component {
public:
    Ref<Image> im;
    Ref<RectTransform> re;
    Asset<Sprite> chineseSprite, englishSprite;
    Vec2 chineseSize, englishSize;
    Vec2 chinesePo, englishPo;
    EventList<> changeComp;  // raised once picture, size and position are set

    void describe(Describer& d) override;
    void start() override;
};

class changeLanguageSprite : public Component {
public:
    Ref<SpriteRenderer> sr;
    Asset<Sprite> chineseSpr, englishSpr;

    void describe(Describer& d) override;
    void start() override;
};

}  // namespace slime
