#pragma once
// The aim indicator of play, on the interface layer: a ring under the press point ("down"), a
// ring under the finger ("up"), a tapering bar between them ("mid"), and a world-space arrow just
// ahead of the slime that points where the slime will go and grows with how hard it will go.
//
// The pieces are three run-time meshes of 4 vertices in children of this object, placed by
// anchored positions relative to the screen centre (this object's rect must put anchored
// position 0 at the centre of the screen at one pixel per unit: a full-screen rect under a
// canvas does). Lengths are screen pixels: the bar is 0 below minLength (screen height / 18,
// also the jump controller's braking threshold) and stops at maxLength = 1.5 x minLength.
//
// The arrow: its tail sits kArrowGap beyond the slime's outline along the launch, so the slime
// never hides it, and its length runs from the shorter of arrowMinHeight / arrowMaxHeight at the
// braking threshold to the longer at full power, where the jump controller's launch strength
// reaches 1 (a drag of two of its minLength, beyond the bar's maxLength): a longer arrow is always
// a harder jump, and a full one is the hardest there is.
//
// It also replays scripted drags for the tutorial (tutorialGo), ending in a real jump.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace slime {

class jump;
class CanvasRenderer;
class RectTransform;
class SpriteRenderer;

class directionGUI : public Component {
public:
    static constexpr float kArrowWidth = 0.9f;  // world units, across the launch
    static constexpr float kArrowGap = 0.15f;   // world units between the slime's outline and the arrow's tail

    Ref<jump> j;            // the slime's jump controller; taken from the level manager when empty
    bool update = false;    // live: redrawn every frame
    bool fading = false;    // the fade-out has begun
    bool tutorial = false;  // the finger position comes from tutorialGo, not the pointer
    float the_u_width = 60; // full side of the finger square and top width of the bar, pixels
    float the_d_width = 40; // full side of the press square and bottom width of the bar, pixels
    float u_width = 0, d_width = 0;  // current widths, animated between 0.2 x and 1 x the full ones
    float length = 0;       // bar length now, pixels: 0, the drag, or maxLength
    float minLength = 0;    // screen height / 18 (integer division), set at start and for a new screen height
    float maxLength = 0;    // 1.5 x minLength
    float angle = 0;        // bar rotation, degrees
    Asset<Material> updownM, midM;
    Asset<Texture> updownTex, midTex;
    Vec3 startXY;           // press position, screen pixels
    Vec3 nowXY;             // finger position, screen pixels
    Vec3 halfScreenXY;      // half the screen size, set at each press
    Ref<SpriteRenderer> arrow;  // world-space arrow on the slime
    float arrowMinHeight = 2.5f;  // arrow lengths, world units: the shorter of the two at the braking
    float arrowMaxHeight = 0.6f;  // threshold, the longer at full power
    Color arrowColor = Color::white();
    float tutorialWaitTime = 0.3f;  // pause at the end of a tutorial drag, seconds

    // Start showing at the press position (screen pixels).
    void updateOn(Vec3 XY);
    // Start the fade-out.
    void updateOff();
    // Replays a drag from sXY to eXY lasting t real seconds with the final pause, then jumps.
    void tutorialGo(Vec3 sXY, Vec3 eXY, float t);
    void tutorialWait();
    void tutorialEnd();
    void rendererOn();
    void rendererOff();

    // Launch power shown by the arrow: 0 at the braking threshold, 1 at full power.
    float arrowPower() const { return arrowPower_; }

    // The pieces once built (nullptr before the first updateOn).
    RectTransform* piece(const char* name) const;
    const Mesh& midMesh() const { return meshes_[0]; }
    const Mesh& upMesh() const { return meshes_[1]; }
    const Mesh& downMesh() const { return meshes_[2]; }

    void describe(Describer& d) override;
    void start() override;
    // The redraw runs after this frame's eased transitions, so the widths drawn are this frame's.
    void lateUpdate() override;

private:
    void fitLengths();
    int lengthsForHeight_ = 0;  // the screen height the lengths were set for
    void buildPieces();
    void restartPieces();
    void pieceUpdate();
    void arrowUpdate();
    void takePlayer();
    void rebuildMeshes();
    void growWidths(bool unscaled);

    struct Piece {
        Ref<RectTransform> rect;
        Ref<CanvasRenderer> renderer;
    };
    Piece mid_, up_, down_;
    Mesh meshes_[3];  // mid, up, down
    bool built_ = false;
    float dragLength_ = 0;  // pixels from the press to the finger, uncapped
    float arrowPower_ = 0;
};

}  // namespace slime
