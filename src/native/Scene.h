#pragma once
// The scene engine as the front end uses it: the world, its objects, their
// drawables, touch areas, timed actions, vector animations, swipe, clip and
// scroll objects, images and tasks.
//
// Every type here is a weak handle: a handle to something destroyed answers
// as dead (`alive()` false), every operation on it does nothing and every
// query gives its default. Handles are cheap to copy and compare.
//
// Render layers are drawn in a fixed order, back to front (see `layerOrder`).
// Within a layer a smaller priority draws in front and takes touches first.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "native/Message.h"
#include "native/Sys.h"
#include "native/Task.h"

namespace eng {

struct Colour {
    double r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Colour&) const = default;
};

enum class TextFormat { Left, Center, Right };

/// Touch events as `MsgGameObjectTouchEvent` carries them in its `event` field.
enum class TouchEvent { Down = 0, Up = 1, Move = 2, Cancel = 3 };

class GameObject;

/// The image behind a sprite, frame or nine-slice. One `UniqueID` per path.
class ResourceImage {
  public:
    ResourceImage() = default;
    explicit ResourceImage(std::uint64_t id) : id_(id) {}
    std::uint64_t UniqueID() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    bool isLoading() const;
    std::string path() const;

  private:
    std::uint64_t id_ = 0;
};

enum class DrawableKind { Sprite, Frame, NineSlice, Text, Anim, Mask, Shader };

/// A shader program record (nothing is compiled in the stand-in).
class ShaderProgram {
  public:
    ShaderProgram() = default;
    explicit ShaderProgram(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    bool operator==(const ShaderProgram&) const = default;
    /// Sets a named uniform (a number, or a texture by image path).
    void setUniform(std::string_view name, double value) const;
    void setTexture(std::string_view name, std::string_view imagePath) const;
    std::string name() const;

    // Building a program the way the shader effects do: samplers, the
    // engine's time uniform, the fragment stage as source text, then `link`.
    /// A texture uniform: sampler `name` on texture `unit`, reading the image
    /// with the given OpenGL ES filter and wrap values.
    void addTexture(std::string_view name, int unit, std::string_view imagePath, int filter,
                    int wrap) const;
    /// Adds "u_Time", the engine's clock in milliseconds.
    void addTimeUniform() const;
    void addFloatUniform(std::string_view name, double value) const { setUniform(name, value); }
    void setFragmentShaderSource(std::string_view source) const;
    void link() const;

  private:
    std::uint64_t id_ = 0;
};

/// OpenGL ES values of the sampler settings.
inline constexpr int GL_LINEAR = 9729;
inline constexpr int GL_REPEAT = 10497;
inline constexpr int GL_CLAMP_TO_EDGE = 33071;

/// Builds a program from a vertex and a fragment source path; `name` keys it.
ShaderProgram createShaderProgram(std::string_view name, std::string_view vertexPath,
                                  std::string_view fragmentPath);

class Drawable {
  public:
    Drawable() = default;
    explicit Drawable(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    bool alive() const;
    explicit operator bool() const { return alive(); }
    bool operator==(const Drawable& o) const { return id_ == o.id_; }
    DrawableKind kind() const;
    GameObject owner() const;

    void SetLayerByName(std::string_view layer) const;
    std::string layer() const;
    void SetPriority(double p) const;
    double priority() const;
    void setVisible(bool v) const;
    bool visible() const;
    /// Offset from the owner's origin, in pixels.
    void setPos(double x, double y) const;
    double x() const;
    double y() const;
    void setScale(double s) const;
    double scale() const;
    void setColour(Colour c) const;
    Colour colour() const;
    /// Anchor of the drawable's box, 0..1 each (0.5, 0.5 centred: the default).
    void setAnchor(double ax, double ay) const;
    /// Size in pixels before scale (images from the size table, texts from metrics).
    double width() const;
    double height() const;
    /// The image behind a sprite, frame or nine-slice; none for others.
    ResourceImage GetImage() const;
    void setShader(ShaderProgram p) const;
    ShaderProgram shader() const;
    void destroy() const;

  protected:
    std::uint64_t id_ = 0;
};

/// A single image, or a frame of a sprite sheet.
class Sprite : public Drawable {
  public:
    using Drawable::Drawable;
    /// The image path, or for a frame the frame name.
    std::string name() const;
    std::string sheet() const;
    /// Shows another frame of the same sheet (or another image).
    void setSpriteName(std::string_view name) const;
    void setFlipX(bool f) const;
    void setFlipY(bool f) const;
    bool flippedX() const;
    bool flippedY() const;
    /// Draws only the part inside the rectangle (x, y, w, h), measured from
    /// the image's top-left corner before scale; a fill bar cut to its share.
    void SetMaskCorrect(double x, double y, double w, double h) const;
    double maskWidth() const;
    double maskHeight() const;
};

/// The four borders of a nine-slice, in pixels of its image: the rows at
/// the top and bottom and the columns at the left and right that keep their
/// size while the middle stretches.
struct NineSliceBorders {
    double top = 0, bottom = 0, left = 0, right = 0;
    bool operator==(const NineSliceBorders&) const = default;
};

/// A resizable frame. Its size is the total drawn size, borders included:
/// a 200 x 100 nine-slice with borders (top, bottom, left, right) of 30, 20,
/// 40, 40 covers 200 x 100 pixels (before scale); its top-left corner stays
/// 40 x 30, its bottom-right 40 x 20, and only the middle stretches. Borders
/// that add up to more than a side are drawn shrunk in proportion.
/// `width`/`height` give that total.
class NineSlice : public Drawable {
  public:
    using Drawable::Drawable;
    /// The new total size, borders included.
    void setSize(double w, double h) const;
    std::string name() const;
    NineSliceBorders borders() const;
    void setBorders(NineSliceBorders b) const;
};

/// A text raster. Texts may hold colour spans "<c=#RRGGBBAA>...</c>" and "\n".
class TextRaster : public Drawable {
  public:
    using Drawable::Drawable;
    void changeText(std::string_view text) const;
    std::string text() const;
    /// The text without markup, as it reads on screen.
    std::string plainText() const;
    std::string font() const;
    void setFormat(TextFormat f) const;
    TextFormat format() const;
    /// Wraps lines at this width in pixels (0: no wrapping).
    void setWrapWidth(double w) const;
    /// Shrinks the scale so the widest line fits (0: off).
    void setShrinkToFit(double w) const;
    /// Pixels added between two lines, before scale (0: the font's own line
    /// height; negative packs the lines closer).
    void setLineSpacing(double pixels) const;
    double lineSpacing() const;
    /// The scale actually drawn, after shrink-to-fit.
    double drawnScale() const;
};

/// A vector animation of an animation file.
class AEAnim : public Drawable {
  public:
    using Drawable::Drawable;
    std::string file() const;
    void play(std::string_view name, bool loop = false) const;
    /// Plays `name` when the current one finishes.
    void queue(std::string_view name, bool loop = false) const;
    void pause() const;
    void resume() const;
    void jumpTo(double seconds) const;
    std::string currentName() const;
    double time() const;
    /// Length of the current animation in seconds.
    double duration() const;
    bool playing() const;
    /// Replaces the image drawn on one of the animation's layers. `flag` is
    /// the engine's own switch of the remap, passed as the screens give it.
    void remap(std::string_view layerName, std::string_view image, bool flag = false) const;
    /// Lets `follower` follow the animated layer `layerName`.
    void addFollower(std::string_view layerName, GameObject follower) const;
    MessageReceiver GetReceiver() const;
    std::vector<ResourceImage> GetImages() const;
    /// The shader of the whole animation.
    void setAnimShader(ShaderProgram p) const;
    /// The shader of one of the animation's layers only.
    void setAnimShader(ShaderProgram p, std::string_view layerName) const;
};

/// A clip rectangle (the mask drawable of a clip object).
class MaskRect : public Drawable {
  public:
    using Drawable::Drawable;
};

class TouchArea {
  public:
    TouchArea() = default;
    explicit TouchArea(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    bool alive() const;
    explicit operator bool() const { return alive(); }
    bool operator==(const TouchArea& o) const { return id_ == o.id_; }
    GameObject owner() const;
    void setLayer(std::string_view layer) const;
    std::string layer() const;
    void setPriority(double p) const;
    double priority() const;
    void setEnabled(bool e) const;
    bool enabled() const;
    /// A finger that moves further than this from its down point is a drag.
    void setMaxDrag(double d) const;
    double maxDrag() const;
    void setSize(double w, double h) const;
    double width() const;
    double height() const;
    /// Offset of the area's centre from the owner's origin.
    void setOffset(double x, double y) const;
    /// Anchor of the area's box (0.5, 0.5: centred on the offset point).
    void setAnchor(double ax, double ay) const;
    /// World position of the area's centre.
    double centreX() const;
    double centreY() const;
    void destroy() const;

  private:
    std::uint64_t id_ = 0;
};

/// A timed change of an object. Nothing happens before `start`; when done,
/// `MsgActionCompleted` reaches `receiver()`.
class Action {
  public:
    Action() = default;
    explicit Action(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void start() const;
    void stop() const;
    bool done() const;
    MessageReceiver receiver() const;

  private:
    std::uint64_t id_ = 0;
};

class SwipeObject;
class ClipObject;
class ScrollObject;

class GameObject {
  public:
    GameObject() = default;
    explicit GameObject(std::uint64_t id) : id_(id) {}
    GameObject(ObjectRef r) : id_(r.id) {}  // NOLINT: messages carry objects as refs
    std::uint64_t id() const { return id_; }
    ObjectRef ref() const { return {id_}; }
    bool alive() const;
    explicit operator bool() const { return alive(); }
    bool operator==(const GameObject& o) const { return id_ == o.id_; }

    std::string kind() const;
    void setTag(std::string_view tag) const;
    std::string tag() const;
    void setParent(GameObject parent) const;
    GameObject parent() const;
    std::vector<GameObject> children() const;

    void setPos(double x, double y) const;
    double x() const;
    double y() const;
    /// Screen position (the parents' positions and scales applied).
    double wx() const;
    double wy() const;
    void setAlpha(double a) const;
    double alpha() const;
    /// Alpha as drawn: multiplied by the parents' unless inheritance is off.
    double worldAlpha() const;
    void setScale(double s) const;
    void setScale(double sx, double sy) const;
    double scaleX() const;
    double scaleY() const;
    double worldScale() const;
    void setRotation(double degrees) const;
    double rotation() const;
    void setColour(Colour c) const;
    Colour colour() const;
    /// Colour as drawn: multiplied by the parents' unless inheritance is off.
    Colour worldColour() const;
    void setVisible(bool v) const;
    bool visible() const;
    /// Visible itself and through all its parents.
    bool worldVisible() const;
    void inheritAlpha(bool on) const;
    void inheritColour(bool on) const;
    /// Animations under this object keep running while it is off screen.
    void tickAnimsOffScreen(bool on) const;
    /// The object's images fade in once they have loaded (on, the default);
    /// off, they show at once. How they fade is the engine's.
    void fadeInGfx(bool on) const;
    bool fadesInGfx() const;

    /// The object's own receiver: its touches and its events.
    MessageReceiver receiver() const;

    Sprite addSprite(std::string_view imagePath) const;
    Sprite addSpriteFrame(std::string_view sheet, std::string_view frame) const;
    /// `w` x `h` is the total size, borders included (see `NineSlice`); the
    /// borders come top, bottom, left, right.
    NineSlice addNineSlice(std::string_view imagePath, double w, double h, double top,
                           double bottom, double left, double right) const;
    NineSlice addNineSlice(std::string_view imagePath, double w, double h,
                           NineSliceBorders borders) const;
    /// The same border on all four sides.
    NineSlice addNineSlice(std::string_view imagePath, double w, double h,
                           double border = 0) const {
        return addNineSlice(imagePath, w, h, NineSliceBorders{border, border, border, border});
    }
    TextRaster addTextRaster(std::string_view font, std::string_view text, double scale = 1,
                             TextFormat format = TextFormat::Center) const;
    AEAnim addAEAnim(std::string_view file, std::string_view anim = {}) const;
    /// A touch area centred on the object; its maximum drag starts at 20 px.
    TouchArea addTouch(double w, double h, double priority) const;
    std::vector<Drawable> drawables() const;
    std::vector<TouchArea> touches() const;

    Action wait(double seconds) const;
    Action moveAlpha(double to, double seconds, sys::Curve c = sys::Linear_EASENONE) const;
    /// Moves by a delta.
    Action movePosition(double dx, double dy, double seconds,
                        sys::Curve c = sys::Linear_EASENONE) const;
    Action movePositionTo(double x, double y, double seconds,
                          sys::Curve c = sys::Linear_EASENONE) const;
    Action moveScale(double to, double seconds, sys::Curve c = sys::Linear_EASENONE) const;
    Action moveColour(Colour to, double seconds, sys::Curve c = sys::Linear_EASENONE) const;
    Action moveRotation(double toDegrees, double seconds,
                        sys::Curve c = sys::Linear_EASENONE) const;
    void stopActions() const;

    /// Binds a task to this object: destroying the object, or
    /// `killCoroutines`, ends it. On a dead object the task ends at once.
    void addCoroutine(Task<> task) const;
    void killCoroutines() const;

    SwipeObject CastToSwipeObject() const;
    ClipObject CastToClipObject() const;
    ScrollObject CastToScrollObject() const;

  protected:
    std::uint64_t id_ = 0;
};

enum class SwipeMode { Free, Snaps, PassThrough, Disabled };
enum class SwipeDirection { Vertical, Horizontal };

/// Scrolls its children by touches fed from `listenTo` objects. Sends itself
/// "StartScroll", "Scroll" (every frame it moves), "EndScroll" and "Snap"
/// as `MsgGameObjectEvent` (field `event_`): "StartScroll" when a drag or
/// glide begins, "Scroll" at each move, and once it rests, "Snap" (Snaps
/// mode, on a snap point) followed by "EndScroll". A touch area of a
/// `listenTo` object feeds it and passes the touch on to the areas behind.
class SwipeObject : public GameObject {
  public:
    using GameObject::GameObject;
    void setDirection(SwipeDirection d) const;
    void setMode(SwipeMode m) const;
    SwipeMode mode() const;
    void setSteps(int steps) const;
    /// Touches on `source`'s areas drive this object.
    void listenTo(GameObject source) const;
    void setWindowSize(double s) const;
    double windowSize() const;
    void setScrollSize(double s) const;
    double scrollSize() const;
    /// 0 at the top, negative further down.
    double scrollOffset() const;
    void setScrollOffset(double o) const;
    /// Glides to an offset over some seconds, sending "Scroll" as it goes.
    void glideTo(double offset, double seconds) const;
    /// Distance between snap points in Snaps mode.
    void setSnapSize(double s) const;
    int snapIndex() const;
    bool moving() const;
};

class ClipObject : public GameObject {
  public:
    using GameObject::GameObject;
    /// Clips the layer to a rectangle w x h centred on this object.
    void setClipping(std::string_view layer, double w, double h) const;
    std::string clippedLayer() const;
    double clipWidth() const;
    double clipHeight() const;
};

/// A dragged camera over a large content (the floor map).
class ScrollObject : public GameObject {
  public:
    using GameObject::GameObject;
    TouchArea createTouch(double x, double y, double w, double h, double priority,
                          std::string_view tag) const;
    void disableDragging() const;
    void enableDragging() const;
    bool draggingEnabled() const;
    /// A finger holds the camera and has moved it further than a tap's slop;
    /// still true while that finger's release is delivered.
    bool isDragging() const;
    void setBounds(double minX, double minY, double maxX, double maxY) const;
    void scrollTo(double x, double y, double seconds) const;
    double scrollX() const;
    double scrollY() const;
};

/// The world: where objects are made, found and destroyed.
class World {
  public:
    /// kind: "GameObject", "SwipeObject", "ClipObject", "AEObject", "ScrollObject".
    GameObject createGameObject(std::string_view kind = "GameObject") const;
    /// Removes the object with its children, drawables, touch areas, running
    /// actions (their completions never arrive) and bound tasks. Safe on a dead
    /// handle and from one of the object's own tasks (which then runs on to its
    /// next wait and ends there).
    void destroyGameObject(GameObject o) const;
    /// The most recently created living object with the tag; none when absent.
    GameObject getObjectByTag(std::string_view tag) const;
    std::size_t objectCount() const;
};

World GetGameWorld();

/// Starts a free-standing task that lives until it returns.
void RunIndyCoroutine(Task<> task);
template <class F, class... Args>
void RunIndyCoroutine(F&& f, Args&&... args) {
    RunIndyCoroutine(invokeAsync(std::forward<F>(f), std::forward<Args>(args)...));
}

/// Two handles are one object.
inline bool swig_equals(const GameObject& a, const GameObject& b) {
    return a == b;
}

/// The render layers, back to front, as the screens stack them (the pairs
/// that fix this order are in docs/layers.md):
///   "Background", "background", "Combat", "MinigameBackground", "Minigame",
///   "MinigameBorder", "shield", "icon", "CMpageObj", "InventoryBackground",
///   "GameHud", "Shelf", "Inventory", "SubPopupsClipping", "SubPopups",
///   "TopHud", "TopHudStats", "PlayerInfo", "Shelf_FG", "ItemSelect_FG",
///   "HUD", "MidPopUps", "MidPopUps_FG", "Foreground",
///   "PlayerDetailsClipping", "PlayerDetails", "DeathPopup",
///   "PopupsBackground", "PopupsClipping", "Popups", "ItemDetails",
///   "Loading", "Network", "Tutorial".
/// A clipped layer lies just behind the layer that holds the zone feeding
/// its swiper, so a touch the zone passes on reaches the scrolled rows.
const std::vector<std::string>& layerOrder();
/// Index of a layer in `layerOrder` (larger is further in front); unknown
/// layers sit just behind "GameHud".
double layerDepth(std::string_view layer);

/// Registers a function the engine calls when it discards its world (every
/// task and object), so a module can drop the state it keeps about it. The
/// stand-in does this between tests; a module registers once, on first use.
void onWorldReset(std::function<void()> hook);

/// A module's state about the world: one instance per type, made on first
/// use and set back to its defaults whenever the world is discarded.
template <class T>
T& worldState() {
    static T* state = [] {
        auto* s = new T();
        onWorldReset([s] { *s = T(); });
        return s;
    }();
    return *state;
}

/// Writes a line to the debug log.
void debugLog(std::string_view line);

}  // namespace eng
