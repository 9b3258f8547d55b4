/*
 * Draws a grid of characters as tiles of one sheet. A cell's character is looked up in the legend,
 * and its index there selects both the palette name and the entry of sprites_, the cached result
 * of looking that name up in the sheet. The cache is filled on waking and refilled by draw when
 * the sheet or palette differs from the recorded one; legend and rows are read afresh each time,
 * so edits to them need no refresh.
 */
#include "platform/render/tilemap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/draw_list.h"

namespace slime {

SLIME_REGISTER_COMPONENT(Tilemap);

void Tilemap::describe(Describer& d) {
    Renderer::describe(d);
    d.field("sheet", sheet);
    d.field("legend", legend);
    d.field("palette", palette);
    d.field("rows", rows);
    d.field("cellSize", cellSize, FieldCheck::positive());
    d.field("origin", origin);
    d.field("color", color);
}

void Tilemap::awake() {
    resolve();
    // A mismatch is only reported, since tileAt copes with it: with legend "#=~" and two palette
    // entries, '~' has index 2 and reads as empty.
    if (legend.size() != palette.size())
        log::warning(gameObject().path() + ": Tilemap legend has " + std::to_string(legend.size()) +
                     " characters for " + std::to_string(palette.size()) + " palette entries");
}

void Tilemap::resolve() {
    // Recorded before the early return below, so a missing sheet or sprite is warned about once
    // and not again at every draw.
    resolvedSheet_ = sheet.get();
    resolvedPalette_ = palette;
    // One slot per palette entry, null until found, so any index from tileAt fits and draw can
    // skip names the sheet lacks.
    sprites_.assign(palette.size(), nullptr);
    if (!sheet) {
        if (!palette.empty()) log::warning(gameObject().path() + ": Tilemap has no sheet to draw its tiles from");
        return;
    }
    for (size_t k = 0; k < palette.size(); ++k) {
        sprites_[k] = sheet->find(palette[k]);
        if (!sprites_[k])
            log::warning(gameObject().path() + ": Tilemap sheet " + sheet.path() + " has no sprite '" + palette[k] + "'");
    }
}

int Tilemap::width() const {
    size_t w = 0;
    for (const std::string& row : rows) w = std::max(w, row.size());
    return int(w);
}

int Tilemap::tileAt(int x, int y) const {
    if (y < 0 || y >= height() || x < 0) return -1;
    // Rows are stored top first while y counts up from the bottom: with three rows, y = 0 reads
    // rows[2].
    const std::string& row = rows[rows.size() - 1 - size_t(y)];
    if (size_t(x) >= row.size()) return -1;
    const size_t k = legend.find(row[size_t(x)]);
    // The first match wins, so a character repeated in the legend never reaches its later palette
    // entry.
    return k == std::string::npos || k >= palette.size() ? -1 : int(k);
}

int Tilemap::tileCount() const {
    int n = 0;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) n += tileAt(x, y) >= 0;
    return n;
}

Vec2 Tilemap::cellCorner(int x, int y) const {
    // Rounding keeps the grid on whole cells: origin.x 1.4 counts as 1, so with cells 2 wide,
    // column 3 starts at (1 + 3) * 2 = 8.
    return {(std::round(origin.x) + float(x)) * cellSize.x, (std::round(origin.y) + float(y)) * cellSize.y};
}

void Tilemap::resizeBounds() {
    const size_t w = size_t(width());
    for (std::string& row : rows) row.resize(w, ' ');
}

void Tilemap::compressBounds() {
    const int w = width(), h = height();
    // The bounds start inside out so the first tile sets all four; maxX still at -1 afterwards
    // means no tile was found.
    int minX = w, maxX = -1, minY = h, maxY = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (tileAt(x, y) >= 0) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    if (maxX < 0) {
        rows.clear();
        return;
    }
    std::vector<std::string> kept;
    for (int y = maxY; y >= minY; --y) {
        std::string row = rows[rows.size() - 1 - size_t(y)];
        // Padding comes first because substr throws when its start lies past the end, as it would
        // for a row shorter than minX.
        row.resize(size_t(w), ' ');
        kept.push_back(row.substr(size_t(minX), size_t(maxX - minX + 1)));
    }
    rows = std::move(kept);
    // Dropping minX columns moves the origin by as many cells: with origin.x 1 and minX 2 it
    // becomes 3, so the old column 2 is now column 0 at the same place. Rounding matches
    // cellCorner.
    origin = {std::round(origin.x) + float(minX), std::round(origin.y) + float(minY)};
}

void Tilemap::draw(DrawList& list) {
    if (resolvedSheet_ != sheet.get() || resolvedPalette_ != palette) resolve();
    if (!sheet || !sheet->texture) return;
    Texture* tex = sheet->texture.get();
    const Affine2D m = transform().localToWorld();
    const Color mc = materialColor();
    const Color tint{color.r * mc.r, color.g * mc.g, color.b * mc.b, color.a * mc.a};
    // Half a texel in from each sprite's edges, so no tile samples its neighbour on the sheet.
    const Vec2 half{tex->width() > 0 ? 0.5f / tex->width() : 0, tex->height() > 0 ? 0.5f / tex->height() : 0};
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            const int k = tileAt(x, y);
            if (k < 0 || !sprites_[size_t(k)]) continue;
            const Sprite& s = *sprites_[size_t(k)];
            Vec2 uv0 = s.uvMin(), uv1 = s.uvMax();
            // Sprites no more than one texel across keep their full range, which the inset would
            // otherwise collapse.
            if (uv1.x - uv0.x > 2 * half.x) uv0.x += half.x, uv1.x -= half.x;
            if (uv1.y - uv0.y > 2 * half.y) uv0.y += half.y, uv1.y -= half.y;
            const Vec2 lo = cellCorner(x, y), hi = lo + cellSize;
            const Vec2 p[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
            const Vec2 t[4] = {{uv0.x, uv0.y}, {uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}};
            DrawVertex v[4];
            for (int i = 0; i < 4; ++i) v[i] = {m.apply(Vec3(p[i])).xy(), tint, t[i]};
            list.addQuad(tex, v);
        }
}

}  // namespace slime
