#pragma once
// A grid of tiles drawn from one sprite sheet, described in level data:
//   {"type": "Tilemap", "sheet": "textures/platforms", "legend": "#=", "palette": ["stone", "grass"],
//    "cellSize": [1, 1], "origin": [0, 0],
//    "rows": ["====",
//             "####"]}
// Rows are listed top first; each character is one cell: legend[k] draws the sheet's sprite
// palette[k], any other character (space, '.') leaves the cell empty. Cell (x, y) counts from the
// bottom-left cell of the grid; its lower-left corner sits at ((origin.x + x) * cellSize.x,
// (origin.y + y) * cellSize.y) in the object's space. Each tile is stretched to fill its cell.
#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace slime {

class Tilemap final : public Renderer {
public:
    Asset<SpriteSheet> sheet;
    std::string legend;
    std::vector<std::string> palette;
    std::vector<std::string> rows;
    Vec2 cellSize{1, 1};
    Vec2 origin{};  // whole cells
    Color color = Color::white();

    int width() const;   // cells in the longest row
    int height() const { return int(rows.size()); }
    // Palette index of the tile in cell (x, y), or -1 for an empty cell or one outside the grid.
    int tileAt(int x, int y) const;
    int tileCount() const;
    // Lower-left corner of cell (x, y) in the object's space.
    Vec2 cellCorner(int x, int y) const;

    // Pads every row to the width of the longest, so the grid is a rectangle.
    void resizeBounds();
    // Drops empty rows and columns at the edges; the tiles stay where they are (origin follows).
    void compressBounds();

    void draw(DrawList& list) override;
    void describe(Describer& d) override;
    void awake() override;

private:
    // palette -> sprites of the sheet, resolved when the map wakes or its data changed.
    void resolve();
    std::vector<std::shared_ptr<Sprite>> sprites_;
    std::vector<std::string> resolvedPalette_;
    const SpriteSheet* resolvedSheet_ = nullptr;
};

}  // namespace slime
