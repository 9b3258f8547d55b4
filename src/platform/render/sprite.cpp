/*
 * Describes rectangles of a texture as sprites and loads them from sheets written in JSON. A
 * sprite path such as "textures/tiles#grass" is split at the '#': the part before it loads a
 * SpriteSheet through Resources, and the part after it is looked up in that sheet. The sheet
 * loader in turn loads the texture and parses the JSON file beside it, or makes a single sprite of
 * the whole picture. The sheet and all its sprites share ownership of the one texture. Failures
 * return null with the reason in `error`.
 */
#include "platform/render/sprite.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <filesystem>

#include "platform/core/data_json.h"
#include "platform/core/resources.h"

namespace slime {
using json = nlohmann::json;

// A scale that is zero, negative, tiny or not a number falls back to 100, so dividing by it stays
// possible.
Sprite::Sprite(std::shared_ptr<Texture> texture, PixelRect rect, float pixelsPerUnit, Vec2 pivot, std::string name)
    : texture_(std::move(texture)),
      rect_(rect),
      pixelsPerUnit_(pixelsPerUnit > 1e-6f ? pixelsPerUnit : 100.f),
      pivot_(pivot),
      name_(std::move(name)) {}

// Rectangle and name are read before the texture is moved into the sprite. A null texture gives an
// empty rectangle and an empty name.
std::shared_ptr<Sprite> Sprite::wholeTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    PixelRect r{0, 0, float(texture ? texture->width() : 0), float(texture ? texture->height() : 0)};
    std::string name = texture ? texture->name() : std::string();
    return std::make_shared<Sprite>(std::move(texture), r, pixelsPerUnit, Vec2{0.5f, 0.5f}, std::move(name));
}

// Pixels to fractions of the texture: in a 64 pixel wide texture, a rectangle at x = 16 of width
// 16 runs from 0.25 here to 0.5 in uvMax. Sheet rectangles count y from the bottom, and no flip is
// made here.
Vec2 Sprite::uvMin() const {
    if (!texture_ || texture_->width() <= 0) return {};
    return {rect_.x / texture_->width(), rect_.y / texture_->height()};
}

Vec2 Sprite::uvMax() const {
    if (!texture_ || texture_->width() <= 0) return {1, 1};
    return {(rect_.x + rect_.width) / texture_->width(), (rect_.y + rect_.height) / texture_->height()};
}

// Names win over positions, and the first of two equal names is returned. Otherwise the entire key
// must be a number within the list: "2" finds the third sprite, while "2x", "-1" or a number past
// the end finds nothing.
std::shared_ptr<Sprite> SpriteSheet::find(const std::string& key) const {
    for (auto& s : sprites)
        if (s->name() == key) return s;
    size_t index = 0;
    auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
    if (ec == std::errc() && p == key.data() + key.size() && index < sprites.size()) return sprites[index];
    return nullptr;
}

namespace {
// Writes `a` and `b` only when both entries are numbers, so a failed read leaves the defaults
// alone.
bool readPair(const json& j, float& a, float& b) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    a = j[0].get<float>();
    b = j[1].get<float>();
    return true;
}
}  // namespace

// `texture` must not be null, since its size bounds every rectangle. The first bad entry ends the
// parse, and no partial sheet is returned.
std::shared_ptr<SpriteSheet> SpriteSheet::parse(const std::string& text, std::shared_ptr<Texture> texture,
                                                const std::string& source, std::string& error) {
    json j;
    std::string why;
    if (!parseDataJson(text, j, why) || !j.is_object()) {
        error = source + ": a sprite sheet must be a JSON object" + (why.empty() ? "" : " (" + why + ")");
        return nullptr;
    }
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->texture = texture;
    float ppu = 100.f;
    if (j.contains("pixelsPerUnit")) {
        if (!j["pixelsPerUnit"].is_number() || j["pixelsPerUnit"].get<float>() <= 0) {
            error = source + ": \"pixelsPerUnit\" expects a positive number";
            return nullptr;
        }
        ppu = j["pixelsPerUnit"].get<float>();
    }
    if (j.contains("smooth")) {
        if (!j["smooth"].is_boolean()) {
            error = source + ": \"smooth\" expects true or false";
            return nullptr;
        }
        // Set on the texture itself, so it applies to everything that draws with it, not just to
        // this sheet.
        texture->setSmooth(j["smooth"].get<bool>());
    }
    if (!j.contains("sprites") || !j["sprites"].is_array()) {
        error = source + ": expects a \"sprites\" list";
        return nullptr;
    }
    const json& list = j["sprites"];
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        std::string where = source + ": sprite " + std::to_string(i);
        // The length is checked here because the loop below indexes four entries.
        if (!e.is_object() || !e.contains("rect") || !e["rect"].is_array() || e["rect"].size() != 4) {
            error = where + ": expects \"rect\": [x, y, width, height] in pixels from the bottom-left corner";
            return nullptr;
        }
        PixelRect r;
        float* dst[4] = {&r.x, &r.y, &r.width, &r.height};
        for (int k = 0; k < 4; ++k) {
            if (!e["rect"][k].is_number()) {
                error = where + ": \"rect\" holds numbers only";
                return nullptr;
            }
            *dst[k] = e["rect"][k].get<float>();
        }
        // Touching the border is allowed: in a 64 pixel wide texture, x = 48 with width 16 passes
        // and width 17 fails.
        if (r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0 || r.x + r.width > texture->width() ||
            r.y + r.height > texture->height()) {
            error = where + ": \"rect\" must lie inside the " + std::to_string(texture->width()) + "x" +
                    std::to_string(texture->height()) + " texture";
            return nullptr;
        }
        Vec2 pivot{0.5f, 0.5f};
        if (e.contains("pivot") && !readPair(e["pivot"], pivot.x, pivot.y)) {
            error = where + ": \"pivot\" expects [x, y] as fractions of the rectangle";
            return nullptr;
        }
        // The sheet's scale, unless this entry gives its own.
        float spritePpu = ppu;
        if (e.contains("pixelsPerUnit")) {
            if (!e["pixelsPerUnit"].is_number() || e["pixelsPerUnit"].get<float>() <= 0) {
                error = where + ": \"pixelsPerUnit\" expects a positive number";
                return nullptr;
            }
            spritePpu = e["pixelsPerUnit"].get<float>();
        }
        // A missing name, or one that is not a string, becomes the position in the list, so the
        // third sprite is then called "2".
        std::string name = e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>()
                                                                       : std::to_string(i);
        sheet->sprites.push_back(std::make_shared<Sprite>(texture, r, spritePpu, pivot, name));
    }
    return sheet;
}

namespace {
// "textures/tiles" -> the sheet beside textures/tiles.png, or the whole texture when there is none.
std::shared_ptr<SpriteSheet> loadSheet(const std::string& path, std::string& error) {
    auto texture = Resources::load<Texture>(path, error);
    if (!texture) return nullptr;
    std::string file = Resources::dataRoot() + "/" + path + ".json";
    std::string text;
    // Having no sheet file is normal and gives one sprite at wholeTexture's default scale; a file
    // that exists but cannot be read is an error.
    if (!std::filesystem::exists(file)) {
        auto sheet = std::make_shared<SpriteSheet>();
        sheet->texture = texture;
        sheet->sprites.push_back(Sprite::wholeTexture(texture));
        return sheet;
    }
    if (std::string why; !Resources::readTextFile(file, text, &why)) {
        error = why.empty() ? file + ": cannot be read" : why;
        return nullptr;
    }
    return SpriteSheet::parse(text, texture, path + ".json", error);
}

// Initialising this constant runs the lambda, and registering the two loaders is its real purpose.
// The Sprite loader goes through Resources for its sheet, so it relies on the SpriteSheet loader
// being registered too.
const bool spriteLoadersRegistered = [] {
    Resources::setLoader<SpriteSheet>(loadSheet);
    Resources::setLoader<Sprite>([](const std::string& path, std::string& error) -> std::shared_ptr<Sprite> {
        size_t hash = path.find('#');
        // Without a '#', `hash` is npos and substr returns the entire path.
        std::string base = path.substr(0, hash);
        auto sheet = Resources::load<SpriteSheet>(base, error);
        if (!sheet) return nullptr;
        // Builds a new sprite over the full texture instead of returning one from the list. Its
        // scale is that of the first sprite, including a scale set on that entry alone, or 100 for
        // an empty list.
        if (hash == std::string::npos) {
            // The whole picture, at the sheet's scale when the sheet names one.
            float ppu = sheet->sprites.empty() ? 100.f : sheet->sprites.front()->pixelsPerUnit();
            return Sprite::wholeTexture(sheet->texture, ppu);
        }
        std::string key = path.substr(hash + 1);
        auto s = sheet->find(key);
        // The sheet loaded but the key matched nothing, so the message names both the sheet and
        // the key.
        if (!s) error = "sprite '" + path + "': the sheet " + base + ".json has no sprite '" + key + "'";
        return s;
    });
    return true;
}();
}  // namespace

}  // namespace slime
