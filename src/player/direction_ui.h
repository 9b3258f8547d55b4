#pragma once
// The aim indicator drawn in the world instead of on the interface layer: the same press square,
// finger square and tapering bar as directionGUI, as three meshes in world units, with no arrow,
// no minimum length, no jump-count check and no tutorial replay. Nothing in the drag flow drives
// it; it is an alternative indicator a scene may wire up instead.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"
#include "platform/render/material.h"

namespace slime {

class MeshFilter;
class MeshRenderer;

class directionUI : public Component {
public:
    bool update = false;     // live: redrawn every frame
    bool fading = false;     // the fade-out has begun
    float the_u_width = 0.6f;  // full side of the finger square and top width of the bar, world units
    float the_d_width = 0.4f;  // full side of the press square and bottom width of the bar
    float u_width = 4, d_width = 2;  // current widths, animated between 0.2 x and 1 x the full ones
    float length = 2;        // bar length now, world units
    float maxLength = 3;     // the finger square stops this far from the press square
    float angle = 0;         // bar rotation, degrees
    Asset<Material> updownM, midM;
    int sortingO = 2;        // sorting order of the three renderers
    Vec2 startXY;            // press position, screen pixels
    Vec3 nowXY;              // finger position, screen pixels

    // Start showing at the press position (screen pixels).
    void updateOn(Vec2 XY);
    void updateOff();
    void rendererOn();
    void rendererOff();

    MeshRenderer* pieceRenderer(const char* name) const;

    void describe(Describer& d) override;
    void lateUpdate() override;

private:
    void buildPieces();
    void restartPieces();
    void pieceUpdate();
    void growWidths();

    struct Piece {
        Ref<SceneObject> object;
        Ref<MeshFilter> filter;
        Ref<MeshRenderer> renderer;
    };
    Piece mid_, up_, down_;
    bool built_ = false;
};

}  // namespace slime
