// The engine's handles as the front end holds them: images, shaders and
// drawables (sprites, texts, nine-slices, animations), over the stand-in's
// records.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "native/Scene.h"
#include "native/standin/game/GameState.h"
#include "native/standin/scene/Engine.h"
#include "native/standin/scene/SceneHandles.h"

namespace eng {

using standin::E;
using standin::Engine;

// ---------------------------------------------------------------- images

bool ResourceImage::isLoading() const {
    // An id without a record answers false, just like an image that has finished loading; `path`
    // tells the two apart where the loaded image has a path, as it is empty for the missing one.
    auto it = E().images.find(id_);
    return it != E().images.end() && it->second.loading;
}
std::string ResourceImage::path() const {
    auto it = E().images.find(id_);
    return it == E().images.end() ? std::string() : it->second.path;
}

// ---------------------------------------------------------------- shaders

ShaderProgram createShaderProgram(std::string_view name, std::string_view vertexPath,
                                  std::string_view fragmentPath) {
    // A second program under the same name gets a new id and takes over the entry in
    // `shaderByName`. The earlier record stays in `shaders`, so handles already given out still
    // find it.
    auto& e = E();
    auto rec = std::make_unique<standin::ShaderRec>();
    rec->id = e.newId();
    rec->name = std::string(name);
    rec->vertex = std::string(vertexPath);
    rec->fragment = std::string(fragmentPath);
    // Read before the move below, which leaves `rec` null.
    const auto id = rec->id;
    e.shaders[id] = std::move(rec);
    e.shaderByName[std::string(name)] = id;
    standin::gameState().record("createShaderProgram", name, vertexPath, fragmentPath);
    return ShaderProgram(id);
}
void ShaderProgram::setUniform(std::string_view name, double value) const {
    // The value is kept on the program's record, so drawables that share the program share it too.
    // Without a record the call does nothing.
    auto it = E().shaders.find(id_);
    if (it != E().shaders.end()) it->second->uniforms[std::string(name)] = value;
}
void ShaderProgram::setTexture(std::string_view name, std::string_view imagePath) const {
    auto it = E().shaders.find(id_);
    if (it != E().shaders.end()) it->second->textures[std::string(name)] = std::string(imagePath);
}
std::string ShaderProgram::name() const {
    auto it = E().shaders.find(id_);
    return it == E().shaders.end() ? std::string() : it->second->name;
}

// ---------------------------------------------------------------- drawables

#define DRW(...)                                 \
    standin::DrawableRec* d = E().drawable(id_); \
    if (!d) return __VA_ARGS__;

// `DRW` looks the record up anew on each call and returns its argument when there is none, so a
// handle may outlive its drawable. Those fallbacks look like real values; this call tells the two
// cases apart.
bool Drawable::alive() const {
    return E().drawable(id_) != nullptr;
}
DrawableKind Drawable::kind() const {
    // A dead drawable answers Sprite as well, so the kind means something only while `alive`
    // holds.
    DRW(DrawableKind::Sprite);
    return d->kind;
}
GameObject Drawable::owner() const {
    DRW(GameObject());
    return GameObject(d->owner);
}
void Drawable::SetLayerByName(std::string_view layer) const {
    DRW();
    d->layer = std::string(layer);
}
std::string Drawable::layer() const {
    DRW({});
    return d->layer;
}
void Drawable::SetPriority(double p) const {
    DRW();
    d->priority = p;
}
double Drawable::priority() const {
    DRW(0);
    return d->priority;
}
void Drawable::setVisible(bool v) const {
    DRW();
    d->visible = v;
}
bool Drawable::visible() const {
    DRW(false);
    return d->visible;
}
void Drawable::setPos(double x, double y) const {
    DRW();
    d->x = x;
    d->y = y;
}
double Drawable::x() const {
    DRW(0);
    return d->x;
}
double Drawable::y() const {
    DRW(0);
    return d->y;
}
void Drawable::setScale(double s) const {
    DRW();
    d->scale = s;
}
double Drawable::scale() const {
    // The fallback is 1, not 0, so a product with it stays unchanged.
    DRW(1);
    return d->scale;
}
void Drawable::setColour(Colour c) const {
    DRW();
    d->colour = c;
}
Colour Drawable::colour() const {
    DRW({});
    return d->colour;
}
void Drawable::setAnchor(double ax, double ay) const {
    DRW();
    d->ax = ax;
    d->ay = ay;
}
// Worked out from the record on each call, before the drawable's own scale; `drawnScale`
// multiplies it in for texts.
double Drawable::width() const {
    DRW(0);
    switch (d->kind) {
        case DrawableKind::NineSlice:
            return d->w;
        case DrawableKind::Mask:
            return d->clipW;
        case DrawableKind::Text: {
            // The wrap width is in scaled pixels but lines are measured at scale 1, hence the
            // division: wrap 280 at scale 2 leaves 140, which at an advance of 14 is 10 characters
            // a line. The 1e-9 floor avoids dividing by a zero scale.
            double w = 0;
            for (const auto& l :
                 standin::textLines(d->text, d->font, 1, d->wrapWidth / std::max(d->scale, 1e-9))) {
                w = std::max(w, double(standin::textLength(l)) * standin::textAdvance(d->font));
            }
            return w;
        }
        case DrawableKind::Anim: {
            // `name` holds the file and `anim` the current animation; a pair without a descriptor
            // measures 0.
            const auto* desc = standin::animDesc(d->name, d->anim);
            return desc ? desc->w : 0;
        }
        case DrawableKind::Sprite:
            return standin::imageSize(d->name).w;
        case DrawableKind::Frame:
            return standin::frameSize(d->sheet, d->name).w;
        case DrawableKind::Shader:
            return 0;
    }
    return 0;
}
double Drawable::height() const {
    DRW(0);
    switch (d->kind) {
        case DrawableKind::NineSlice:
            return d->h;
        case DrawableKind::Mask:
            return d->clipH;
        case DrawableKind::Text:
            // Breaks lines just as `width` does. The first line counts in full and later ones by
            // their advance: three lines of a 30 pixel font with spacing -4 give 30 + 2 * 26 = 82.
            return standin::textHeight(
                standin::textLines(d->text, d->font, 1, d->wrapWidth / std::max(d->scale, 1e-9))
                    .size(),
                d->font, d->lineSpacing);
        case DrawableKind::Anim: {
            const auto* desc = standin::animDesc(d->name, d->anim);
            return desc ? desc->h : 0;
        }
        case DrawableKind::Sprite:
            return standin::imageSize(d->name).h;
        case DrawableKind::Frame:
            return standin::frameSize(d->sheet, d->name).h;
        case DrawableKind::Shader:
            return 0;
    }
    return 0;
}
ResourceImage Drawable::GetImage() const {
    DRW({});
    return ResourceImage(d->image);
}
void Drawable::setShader(ShaderProgram p) const {
    DRW();
    d->shader = p.id();
}
ShaderProgram Drawable::shader() const {
    DRW({});
    return ShaderProgram(d->shader);
}
void Drawable::destroy() const {
    E().destroyDrawable(id_);
}

std::string Sprite::name() const {
    DRW({});
    return d->name;
}
std::string Sprite::sheet() const {
    DRW({});
    return d->sheet;
}
void Sprite::setSpriteName(std::string_view name) const {
    DRW();
    d->name = std::string(name);
    // Has to follow the name change, since a plain sprite finds its image by name. A frame's image
    // is its sheet, whatever the frame is called.
    d->image = E().imageFor(d->kind == DrawableKind::Frame ? d->sheet : d->name);
}
void Sprite::setFlipX(bool f) const {
    DRW();
    d->flipX = f;
}
void Sprite::setFlipY(bool f) const {
    DRW();
    d->flipY = f;
}
bool Sprite::flippedX() const {
    DRW(false);
    return d->flipX;
}
bool Sprite::flippedY() const {
    DRW(false);
    return d->flipY;
}
void Sprite::SetMaskCorrect(double x, double y, double w, double h) const {
    DRW();
    d->masked = true;
    d->maskX = x;
    d->maskY = y;
    // A negative size becomes 0. `masked` is set even then, so `maskWidth` answers 0 and not the
    // image's width.
    d->maskW = std::max(0.0, w);
    d->maskH = std::max(0.0, h);
}
double Sprite::maskWidth() const {
    DRW(0);
    // With an empty sheet `frameSize` falls through to the image's own size, so this serves plain
    // sprites as well as frames.
    return d->masked ? d->maskW : standin::frameSize(d->sheet, d->name).w;
}
double Sprite::maskHeight() const {
    DRW(0);
    return d->masked ? d->maskH : standin::frameSize(d->sheet, d->name).h;
}

void NineSlice::setSize(double w, double h) const {
    DRW();
    d->w = w;
    d->h = h;
}
std::string NineSlice::name() const {
    DRW({});
    return d->name;
}
NineSliceBorders NineSlice::borders() const {
    DRW({});
    return d->borders;
}
void NineSlice::setBorders(NineSliceBorders b) const {
    DRW();
    // A handle can carry the id of another kind of drawable; its borders are left as they are.
    if (d->kind == DrawableKind::NineSlice) d->borders = b;
}

void TextRaster::changeText(std::string_view text) const {
    DRW();
    // The markup is kept as given. Lines and sizes are computed from it on demand, so there is no
    // layout to refresh here.
    d->text = std::string(text);
}
std::string TextRaster::text() const {
    DRW({});
    return d->text;
}
std::string TextRaster::plainText() const {
    DRW({});
    return standin::stripMarkup(d->text);
}
std::string TextRaster::font() const {
    DRW({});
    return d->font;
}
void TextRaster::setFormat(TextFormat f) const {
    DRW();
    d->format = f;
}
TextFormat TextRaster::format() const {
    DRW(TextFormat::Center);
    return d->format;
}
void TextRaster::setWrapWidth(double w) const {
    DRW();
    // Zero or less turns wrapping off; lines then break only at newlines in the text.
    d->wrapWidth = w;
}
void TextRaster::setShrinkToFit(double w) const {
    DRW();
    d->shrinkWidth = w;
}
void TextRaster::setLineSpacing(double pixels) const {
    DRW();
    d->lineSpacing = pixels;
}
double TextRaster::lineSpacing() const {
    DRW(0);
    return d->lineSpacing;
}
// Shrinks but never enlarges. Twenty characters at 14 pixels are 280 wide; at scale 1.5 that is
// 420, so a limit of 210 gives 1.5 * 210 / 420 = 0.75, and 280 * 0.75 fits exactly. A limit of
// zero or less means none.
double TextRaster::drawnScale() const {
    DRW(1);
    if (d->shrinkWidth <= 0) return d->scale;
    const double natural = width() * d->scale;
    if (natural <= d->shrinkWidth || natural <= 0) return d->scale;
    return d->scale * d->shrinkWidth / natural;
}

std::string AEAnim::file() const {
    DRW({});
    return d->name;
}
void AEAnim::play(std::string_view name, bool loop) const {
    DRW();
    // Emptied first, or entries queued behind the old animation would still be waiting behind the
    // new one.
    d->animQueue.clear();
    standin::startAnim(E(), *d, name, loop);
}
void AEAnim::queue(std::string_view name, bool loop) const {
    DRW();
    // A paused animation counts as not playing, so queueing on it starts the new one at once
    // instead of waiting for a resume.
    if (!d->animPlaying) {
        standin::startAnim(E(), *d, name, loop);
        return;
    }
    d->animQueue.emplace_back(std::string(name), loop);
}
void AEAnim::pause() const {
    DRW();
    // The time and the queue are kept, and the id is not taken out of `playingAnims`.
    d->animPlaying = false;
}
void AEAnim::resume() const {
    DRW();
    // A finished animation is not revived this way, and without a current name there is nothing to
    // continue; both need `play` or `queue`.
    if (d->animFinished || d->anim.empty()) return;
    d->animPlaying = true;
    // The id may still be listed from before the pause, so it is added only when absent.
    auto& pa = E().playingAnims;
    if (std::find(pa.begin(), pa.end(), id_) == pa.end()) pa.push_back(id_);
}
void AEAnim::jumpTo(double seconds) const {
    DRW();
    // Not checked against the animation's duration, and playing or paused stays as it was.
    d->animTime = seconds;
}
std::string AEAnim::currentName() const {
    DRW({});
    return d->anim;
}
double AEAnim::time() const {
    DRW(0);
    return d->animTime;
}
bool AEAnim::playing() const {
    DRW(false);
    return d->animPlaying;
}
void AEAnim::remap(std::string_view layerName, std::string_view image, bool flag) const {
    DRW();
    d->remaps[std::string(layerName)] = std::string(image);
    d->remapFlags[std::string(layerName)] = flag;
    // The returned id is dropped, as the remap refers to its image by name.
    E().imageFor(image);
}
void AEAnim::addFollower(std::string_view layerName, GameObject follower) const {
    DRW();
    // One follower per layer name: a later call replaces the earlier one.
    d->followers[std::string(layerName)] = follower.id();
}
MessageReceiver AEAnim::GetReceiver() const {
    DRW({});
    return MessageReceiver(d->animReceiver);
}
std::vector<ResourceImage> AEAnim::GetImages() const {
    DRW({});
    std::vector<ResourceImage> out;
    // Lists the images of the current animation's descriptor, without those set by `remap`; empty
    // when there is no descriptor.
    if (const auto* desc = standin::animDesc(d->name, d->anim)) {
        for (const auto& img : desc->images) out.emplace_back(E().imageFor(img));
    }
    return out;
}
void AEAnim::setAnimShader(ShaderProgram p) const {
    DRW();
    // The same field `setShader` writes, so the later call wins; shaders given per layer are
    // stored apart from it.
    d->shader = p.id();
}
void AEAnim::setAnimShader(ShaderProgram p, std::string_view layerName) const {
    DRW();
    d->layerShaders[std::string(layerName)] = p.id();
}

#undef DRW

}  // namespace eng
