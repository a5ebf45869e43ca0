/*
 * Draws one cell of the floor grid in layers: a ground button that takes the taps, an animation
 * object, and a front picture with an overlay. The other objects are children of the button's
 * object, and the front picture and overlay exist only while the cell has a picture. After `New`
 * builds the ground, `updateGfx` is handed the wanted look of the cell, compares it with what the
 * tile remembers showing, and touches only what differs. Fades go through one shared handle, so a
 * new one replaces the last. `hide` and `show` switch the objects by alpha and leave the
 * remembered look alone.
 */
#include "tower/FloorMapTile.h"

#include <random>

#include "native/Game.h"
#include "native/GameUi.h"

namespace {

constexpr const char* kLayer = "Minigame";
constexpr const char* kFog = "floor_smoke";
constexpr const char* kUnreachable = "visible_black";

// One generator serves all tiles, so a tile's ground depends on how many picks were made before
// it, not on its cell.
struct TileModule {
    // The same floors on every run, so pictures compare.
    std::mt19937 random{12345};
    /// A debug build draws no fog; read again on every creation.
    bool noFog = false;
};
TileModule& mod() {
    return eng::worldState<TileModule>();
}

std::string randomFloorFrame() {
    return "floor_00" + std::to_string(std::uniform_int_distribution<int>(1, 3)(mod().random));
}

}  // namespace

std::shared_ptr<FloorMapTile> FloorMapTile::New(int column, int row, eng::GameObject parent,
                                                double xOffset, double yOffset,
                                                const std::string& tileSet) {
    mod().noFog = game::isDebugBuild();
    auto t = std::make_shared<FloorMapTile>();
    t->x = column;
    t->y = row;
    t->ref = game::getTile(column, row);
    t->sheet = "xml_resources/sprite_floor_" + tileSet + ".xml";
    t->floorFrame = randomFloorFrame();
    t->backIcon = Button::New(t->sheet, t->floorFrame, {}, kLayer, 50, parent, xOffset, yOffset);
    t->backIcon->setTag("BUTTON_FLOOR_TILE_" + std::to_string(column) + "_" + std::to_string(row));
    // A long press still taps, and every tap counts: the drag test decides.
    t->backIcon->disableMaxDrag();
    t->backIcon->preventSpam = false;
    // The handler captures only the cell's numbers, not the tile, so the button does not keep its
    // own tile alive. The pan object is looked up at each tap; without a live one the tap is
    // dropped.
    t->backIcon->onTouchUp = [column, row](bool) -> eng::Task<> {
        auto pan = eng::GetGameWorld().getObjectByTag("MinigamePan").CastToScrollObject();
        if (pan.alive() && !pan.isDragging()) {
            game::tilePressed(column, row);
            game::tutorialSignal("TILE_PRESSED");
        }
        co_return;
    };
    t->animObj = eng::GetGameWorld().createGameObject();
    t->animObj.setTag("FMTanimObj");
    t->animObj.setParent(t->backIcon->gameobject);
    t->animObj.tickAnimsOffScreen(true);
    return t;
}

void FloorMapTile::setFloor(const std::string& frame) {
    floorFrame = frame;
    backIcon->upSprite.setSpriteName(frame);
}

// Stops the running fade first, since two fades would otherwise drive the same alpha. A time of
// zero or less sets the alpha at once.
void FloorMapTile::fadeAnim(double to, double seconds) {
    fade_.stop();
    fade_ = {};
    if (seconds <= 0) {
        animObj.setAlpha(to);
        return;
    }
    fade_ = animObj.moveAlpha(to, seconds, sys::Quadratic_EASEOUT);
    fade_.start();
}

void FloorMapTile::updateGfx(const std::string& animation, const std::string& animSheet,
                             const std::string& tileSprite, double degrees,
                             const std::string& overlay, bool unreachable,
                             const std::string& sound) {
    if (!backIcon->gameobject) return;
    // The ground changes only when reachability flips. A tile that becomes reachable again gets a
    // fresh random ground, not the one it had before.
    if (unreachable && floorFrame != kUnreachable) {
        setFloor(kUnreachable);
    } else if (!unreachable && floorFrame == kUnreachable) {
        setFloor(randomFloorFrame());
    }

    // `animShownOnce` lets the first call through even when the wanted animation equals the name
    // the tile started with.
    const bool animChanges = !animShownOnce || animation != animName;
    const bool spriteChanges = tileSprite != sprite;
    const double scale = game::menuScale();

    if (animChanges && !(mod().noFog && animation == kFog)) {
        // An animation object is bound to its sheet, so another sheet needs a new one. An empty
        // sheet name keeps the present one.
        if (anim && !animSheet.empty() && anim.file() != animSheet) {
            anim.destroy();
            anim = {};
        }
        if (!anim && !animSheet.empty()) {
            anim = animObj.addAEAnim(animSheet);
            anim.setScale(scale);
            anim.SetLayerByName(kLayer);
            // Coins and shards lie in front of the fog that may still hang there.
            const bool pile = animation == "coins_appear" || animation == "shards_appear";
            // Lower numbers lie in front: ground 50, front picture 49, overlay 48, animations 46,
            // piles 44.
            anim.SetPriority(pile ? 44 : 46);
        }
        const bool wasFog = animName == kFog;
        if (!animation.empty()) {
            anim.setVisible(true);
            anim.setPos(0, 0);
            if (animation == kFog) {
                game::setRandomFogStartTime(anim, animation);
                // Fog fades in only on a tile that showed no animation; when it replaces another,
                // the alpha is left as it is.
                if (!wasFog && !animShowing) {
                    animObj.setAlpha(0);
                    fadeAnim(1, 1);
                }
            } else {
                anim.play(animation);
                // Also ends a fade still running, which could otherwise dim the new animation.
                fadeAnim(1, 0);
            }
            animShowing = true;
        } else {
            // The fog lifts; anything else goes at once.
            fadeAnim(0, wasFog && animShowing ? 0.35 : 0);
            animShowing = false;
        }
        animName = animation;
        animShownOnce = true;
    }

    if (spriteChanges && !tileSprite.empty()) {
        sprite = tileSprite;
        if (!frontIcon) {
            frontIcon = eng::GetGameWorld().createGameObject();
            frontIcon.setTag("FMTfrontIcon");
            frontIcon.setParent(backIcon->gameobject);
            frontSprite = frontIcon.addSpriteFrame(sheet, tileSprite);
            frontSprite.setScale(scale);
            frontSprite.SetLayerByName(kLayer);
            frontSprite.SetPriority(49);
            underFog = eng::GetGameWorld().createGameObject();
            underFog.setTag("FMTunderfog");
            underFog.setParent(backIcon->gameobject);
            // Matches the new, unturned `underFog`, so the comparison further down turns it only
            // for a nonzero angle.
            rotation = 0;
        } else {
            frontSprite.setSpriteName(tileSprite);
        }
    }
    // A refresh that changes neither animation nor picture stays silent.
    if (!sound.empty() && (animChanges || spriteChanges)) game::playSfx(sound);
    if (spriteChanges && tileSprite.empty()) {
        eng::GetGameWorld().destroyGameObject(frontIcon);
        eng::GetGameWorld().destroyGameObject(underFog);
        // Cleared handles make the next picture build both objects anew; the overlay sprite sat on
        // `underFog` and goes with it.
        frontIcon = underFog = {};
        frontSprite = overlaySprite = {};
        sprite.clear();
    }

    if (underFog) {
        if (!overlaySprite && !overlay.empty()) {
            overlaySprite = underFog.addSpriteFrame(sheet, overlay);
            overlaySprite.setScale(scale);
            overlaySprite.SetLayerByName(kLayer);
            overlaySprite.SetPriority(48);
        } else if (overlaySprite && overlay.empty()) {
            overlaySprite.destroy();
            overlaySprite = {};
        } else if (overlaySprite) {
            overlaySprite.setSpriteName(overlay);
        }
        if (degrees != rotation) {
            rotation = degrees;
            // Only the overlay turns, the front picture stays upright. The sign is flipped: 90
            // degrees is set as -90.
            underFog.setRotation(-degrees);
        }
    }
}

void FloorMapTile::hide() {
    backIcon->hide();
    animObj.setAlpha(0);
    frontIcon.setAlpha(0);
}

void FloorMapTile::show() {
    backIcon->show();
    // An animation that was already faded out must stay invisible, so only one still marked as
    // showing comes back.
    if (animShowing) animObj.setAlpha(1);
    frontIcon.setAlpha(1);
    underFog.setAlpha(1);
}

void FloorMapTile::disable() {
    backIcon->disable();
}

void FloorMapTile::enable() {
    backIcon->enable();
}

void FloorMapTile::destroy() {
    eng::GetGameWorld().destroyGameObject(backIcon->gameobject);
}

// Adds the parent's position to the button's own, one level up only: 120 under a parent at -300
// gives -180.
double FloorMapTile::worldX() const {
    return backIcon->gameobject.x() + backIcon->gameobject.parent().x();
}

double FloorMapTile::worldY() const {
    return backIcon->gameobject.y() + backIcon->gameobject.parent().y();
}
