#pragma once
// The stand-in scene engine: a scene graph on a simulated clock. It is ours,
// written for tests and the scenario runner; a game team links its own
// engine against the headers one folder up instead.
//
// One frame (`frame`) runs in this order:
//   1. the clock advances by the frame time;
//   2. actions, animations, swipe and scroll motion and image loads advance,
//      in that order; what they finish posts its messages (in the order
//      they are made), after the answers held back for this frame;
//   3. posted messages are delivered in the order they were posted, and so
//      are those posted while delivering;
//   4. `MsgUpdate` (field `time`: the frame time) is sent to the engine receiver;
//   5. touches injected since the last frame are applied, each followed by
//      the delivery of what it posted.
// Anything started during a frame's steps (or between frames) completes at
// the earliest in the next frame's step 2, so a 0-second wait still
// suspends its task until then. A message posted on behalf of an object
// (an action's completion, an animation's or a swipe object's events) is
// dropped when the object is destroyed before it is delivered.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "native/Message.h"
#include "native/Scene.h"
#include "native/Task.h"

namespace eng::detail {
/// The waiting links of one (receiver, type).
struct WaiterList {
    std::uint64_t receiver = 0;
    int type = 0;
    WaitLink* first = nullptr;
    WaitLink* last = nullptr;
    std::size_t waits = 0;  // links of waits (not a delivery's markers)

    void append(WaitLink* l) {
        l->list = this;
        l->next = nullptr;
        l->prev = last;
        (last ? last->next : first) = l;
        last = l;
    }
    void insertAfter(WaitLink* at, WaitLink* l) {
        l->list = this;
        l->prev = at;
        l->next = at->next;
        (at->next ? at->next->prev : last) = l;
        at->next = l;
    }
    void unlink(WaitLink* l) {
        (l->prev ? l->prev->next : first) = l->next;
        (l->next ? l->next->prev : last) = l->prev;
        l->prev = l->next = nullptr;
        l->list = nullptr;
    }
};

}  // namespace eng::detail

namespace standin {

using eng::Colour;
using eng::Message;
using eng::MsgType;

struct Node {
    std::uint64_t id = 0;
    std::string kind = "GameObject";
    std::string tag;
    std::uint64_t parent = 0;
    Node* up = nullptr;  // the parent's node, kept with `parent`
    std::vector<std::uint64_t> children;
    double x = 0, y = 0, alpha = 1, sx = 1, sy = 1, rotation = 0;
    Colour colour;
    bool visible = true, inheritAlpha = true, inheritColour = true, tickOffScreen = false;
    bool fadeInGfx = true;  // recorded only: the stand-in's images show at once
    std::vector<std::uint64_t> drawables;
    std::vector<std::uint64_t> touches;
    std::vector<std::uint64_t> actions;
    std::vector<eng::detail::Fiber*> fibers;
    std::uint64_t seq = 0;                   // creation order, for getObjectByTag
    bool isSwipe = false, isScroll = false;  // children move with its scroll offset
    bool swipeSource = false;                // a swipe object listens to its touches
    // The world transform, kept until the node or an ancestor moves (see
    // `Engine::moved`). A clean node has clean ancestors, so marking stops
    // at a node already dirty.
    mutable bool worldDirty = true;
    mutable double worldX = 0, worldY = 0, worldScale = 1;
};

struct DrawableRec {
    std::uint64_t id = 0;
    eng::DrawableKind kind = eng::DrawableKind::Sprite;
    std::uint64_t owner = 0;
    std::string layer = "GameHud";
    double priority = 0;
    bool visible = true;
    double x = 0, y = 0, scale = 1, ax = 0.5, ay = 0.5;
    Colour colour;
    std::string name;   // image path, frame name, nine-slice image, animation file
    std::string sheet;  // sprite sheet of a frame
    bool flipX = false, flipY = false;
    bool masked = false;
    double maskX = 0, maskY = 0, maskW = 0, maskH = 0;  // sprite cut (SetMaskCorrect)
    double w = 0, h = 0;                                // nine-slice size
    eng::NineSliceBorders borders;                      // nine-slice borders
    std::uint64_t image = 0;                            // image id
    std::uint64_t shader = 0;
    // Text.
    std::string text, font;
    eng::TextFormat format = eng::TextFormat::Center;
    double wrapWidth = 0, shrinkWidth = 0;
    double lineSpacing = 0;  // pixels added between lines, before scale
    // Animation.
    std::string anim;
    double animTime = 0;
    bool animPlaying = false, animLoop = false, animFinished = false;
    bool animFresh = false;  // markers at the current time still count
    std::vector<std::pair<std::string, bool>> animQueue;
    std::uint64_t animReceiver = 0;
    std::map<std::string, std::string> remaps;
    std::map<std::string, bool> remapFlags;
    std::map<std::string, std::uint64_t> layerShaders;  // shaders of single layers
    std::map<std::string, std::uint64_t> followers;
    // Clip.
    double clipW = 0, clipH = 0;
};

/// How far a finger may move before a release counts as a drag, until the
/// area is given its own limit: a finger's slop, so that a full-screen zone
/// behind a list does not take a scroll for a tap.
inline constexpr double kDefaultMaxDrag = 20;

struct TouchRec {
    std::uint64_t id = 0;
    std::uint64_t owner = 0;
    std::string layer = "GameHud";
    double priority = 0;
    bool enabled = true;
    double maxDrag = kDefaultMaxDrag;
    double w = 0, h = 0, ox = 0, oy = 0, ax = 0.5, ay = 0.5;
    std::uint64_t seq = 0;
    double depth = 0;           // layerDepth(layer), kept with the layer
    Node* ownerNode = nullptr;  // lives as long as the area
};

enum class ActionKind { Wait, Alpha, Position, Scale, Colour, Rotation };

struct ActionRec {
    std::uint64_t id = 0;
    std::uint64_t owner = 0;
    std::uint64_t receiver = 0;
    ActionKind kind = ActionKind::Wait;
    double duration = 0;
    sys::Curve curve = sys::Linear_EASENONE;
    bool started = false, finished = false, relative = false;
    double startTime = 0;
    std::uint64_t startFrame = 0;
    double from[4] = {0, 0, 0, 0};
    double to[4] = {0, 0, 0, 0};
};

struct ImageRec {
    std::uint64_t id = 0;
    std::string path;
    bool loading = false;
    std::uint64_t doneFrame = 0;
};

/// A vector animation's descriptor in the data table.
struct AnimDesc {
    double duration = 1;
    bool loop = false;
    std::vector<std::pair<std::string, double>> markers;  // name, time
    std::vector<std::string> layers;
    std::vector<std::string> images;
    double w = 0, h = 0;
};

struct SwipeRec {
    eng::SwipeDirection direction = eng::SwipeDirection::Vertical;
    eng::SwipeMode mode = eng::SwipeMode::Free;
    int steps = 20;
    double window = 0, size = 0, offset = 0, snap = 0;
    std::vector<std::uint64_t> sources;
    // Dragging.
    bool dragging = false;
    double dragStart = 0, offsetAtStart = 0;
    // Gliding.
    bool gliding = false;
    double glideFrom = 0, glideTo = 0, glideStart = 0, glideDuration = 0;
    bool moved = false;
};

struct ScrollRec {
    bool dragEnabled = true;
    double minX = -1e9, minY = -1e9, maxX = 1e9, maxY = 1e9;
    double sx = 0, sy = 0;
    // Dragging: the camera moves against the finger.
    bool dragging = false;
    bool moved = false;  // the finger went further than a tap's slop
    double dragX = 0, dragY = 0, sxAtStart = 0, syAtStart = 0;
    // Gliding (`scrollTo` with seconds).
    bool gliding = false;
    double fromX = 0, fromY = 0, toX = 0, toY = 0, glideStart = 0, glideDuration = 0;
};

struct ShaderRec {
    std::uint64_t id = 0;
    std::string name, vertex, fragment;
    std::map<std::string, double> uniforms;
    std::map<std::string, std::string> textures;
    // Built by the shader effects (UiKitScene.cpp).
    struct Sampler {
        int unit = 0, filter = 0, wrap = 0;
    };
    std::map<std::string, Sampler> samplers;
    bool timeUniform = false;
    std::string fragmentSource;
    bool linked = false;
};

/// The engine's waiter lists, one per (receiver, type), found by an open
/// hash table of power-of-two size. A list keeps the links of the clauses
/// waiting for its key, in the order they started waiting.
class WaiterIndex {
  public:
    using List = eng::detail::WaiterList;
    WaiterIndex() = default;
    WaiterIndex(const WaiterIndex&) = delete;
    WaiterIndex& operator=(const WaiterIndex&) = delete;

    /// The list of a key, or null when none was made.
    List* find(std::uint64_t receiver, int type) const;
    /// The list of a key, made when missing.
    List* get(std::uint64_t receiver, int type);
    /// A list has emptied (it stays for reuse).
    void emptied() { ++empty_; }
    void refilled() { --empty_; }
    /// Drops empty lists once they outnumber the others.
    void sweep();
    /// Calls `f` on every list.
    template <class F>
    void each(F&& f) const {
        for (const Slot& s : slots_) {
            if (s.list) f(*s.list);
        }
    }

  private:
    struct Slot {
        std::uint64_t receiver = 0;
        int type = 0;
        List* list = nullptr;
    };
    std::size_t slotOf(std::uint64_t receiver, int type) const;
    void grow(std::size_t capacity);
    std::vector<Slot> slots_;
    std::size_t used_ = 0;   // slots holding a list
    std::size_t empty_ = 0;  // of them, lists with no link
    std::deque<List> lists_;
    std::vector<List*> spare_;     // lists dropped by a sweep, for reuse
    mutable List* hot_ = nullptr;  // the list found last
};

struct PendingTouch {
    eng::TouchEvent event;
    double x, y;
};

class Engine {
  public:
    static Engine& get() { return instance_ ? *instance_ : create(); }
    /// Destroys every task, object and message and starts a new world at time 0.
    static void reset();

    // Clock and frames.
    double now() const { return now_; }
    std::uint64_t frameNumber() const { return frame_; }
    double frameTime = 1.0 / 60.0;
    void frame();
    /// Runs frames until `seconds` have passed.
    void advance(double seconds);
    /// Runs frames until nothing is pending or `maxSeconds` have passed;
    /// gives the simulated seconds it took, or -1 when it gave up.
    double settle(double maxSeconds = 120, const std::function<bool()>& alsoBusy = {});
    bool idle() const;

    // Touch injection (applied in the next frame's last step, or at once).
    void injectTouch(eng::TouchEvent e, double x, double y);
    void applyTouch(eng::TouchEvent e, double x, double y);
    /// The touch area a down at (x, y) would reach first, 0 for none.
    std::uint64_t hitTest(double x, double y) const;

    // Messages.
    /// Delivered in order in the current or next drain; dropped when `guard`
    /// (an object id, 0 for none) is gone by then.
    void post(std::uint64_t receiver, Message m, std::uint64_t guard = 0);
    /// Held back until the next frame: how the native layer answers requests.
    void postNextFrame(std::uint64_t receiver, Message m);
    void deliver(std::uint64_t receiver, const Message& m);  // at once
    void drain();
    std::uint64_t newReceiver() { return ++nextId_; }
    std::uint64_t newId() { return ++nextId_; }

    // Waits and tasks.
    void addWaiter(eng::detail::WaitState* w);
    void removeWaiter(eng::detail::WaitState* w);
    std::size_t waiterCount() const { return waiterCount_; }
    void adopt(eng::Task<> task, std::uint64_t owner);
    void killFiber(eng::detail::Fiber* f);
    std::size_t taskCount() const { return fibers_.size(); }

    // The scene.
    std::unordered_map<std::uint64_t, std::unique_ptr<Node>> nodes;
    std::unordered_map<std::uint64_t, std::unique_ptr<DrawableRec>> drawables;
    std::unordered_map<std::uint64_t, std::unique_ptr<TouchRec>> touches;
    std::unordered_map<std::uint64_t, std::unique_ptr<ActionRec>> actions;
    std::unordered_map<std::uint64_t, std::unique_ptr<SwipeRec>> swipes;
    std::unordered_map<std::uint64_t, std::unique_ptr<ScrollRec>> scrolls;
    std::unordered_map<std::uint64_t, std::unique_ptr<ShaderRec>> shaders;
    std::map<std::string, std::uint64_t> shaderByName;
    std::unordered_map<std::uint64_t, ImageRec> images;
    std::unordered_map<std::string, std::uint64_t> imageByPath;
    std::vector<std::uint64_t> loadingImages;
    std::vector<std::uint64_t> runningActions;
    std::vector<std::uint64_t> playingAnims;
    std::uint64_t nextSeq = 0;
    int imageLoadFrames = 1;
    /// The screen in pixels: the upright phone screen the layouts are drawn for.
    double screenWidth = 640, screenHeight = 1136;
    /// Layers the native layer clips to a screen rectangle (`setClipping`).
    struct LayerClip {
        double x = 0, y = 0, w = 0, h = 0;
    };
    std::map<std::string, LayerClip, std::less<>> layerClips;
    std::vector<std::string> debugLines;

    Node* node(std::uint64_t id) const;
    DrawableRec* drawable(std::uint64_t id) const;
    TouchRec* touch(std::uint64_t id) const;
    ActionRec* action(std::uint64_t id) const;

    std::uint64_t createNode(std::string_view kind);
    void destroyNode(std::uint64_t id);
    void setTag(std::uint64_t id, std::string_view tag);
    /// The most recently created living object with the tag, 0 for none.
    std::uint64_t findByTag(std::string_view tag) const;

    // Touch areas, kept in hit-test order.
    std::uint64_t addTouchArea(std::uint64_t owner, double w, double h, double priority);
    void destroyTouchArea(std::uint64_t id);
    void setTouchOrder(std::uint64_t id, std::string_view layer, double priority);
    // Objects whose touch areas feed swipe objects.
    void addSwipeSource(std::uint64_t swipe, std::uint64_t source);
    std::uint64_t addDrawable(std::uint64_t owner, eng::DrawableKind kind);
    void destroyDrawable(std::uint64_t id);
    std::uint64_t imageFor(std::string_view path);

    // World transforms.
    struct Transform {
        double x = 0, y = 0, scale = 1;
    };
    Transform worldTransform(const Node* n) const;
    /// Call after changing a node's position, scale or parent, or a swipe or
    /// scroll object's offset: the cached transforms of its subtree go.
    void moved(const Node* n) const;
    void moved(std::uint64_t id) const { moved(node(id)); }
    double worldX(std::uint64_t id) const;
    double worldY(std::uint64_t id) const;
    double worldScale(std::uint64_t id) const;
    double worldAlpha(std::uint64_t id) const;
    Colour worldColour(std::uint64_t id) const;
    bool worldVisible(std::uint64_t id) const;

  private:
    static Engine* instance_;
    static Engine& create();
    Engine();
    ~Engine();
    void stepActions();
    void stepAnims();
    void stepImages();
    void stepSwipes();
    void stepScrolls();
    bool feeds(const Node* owner) const;
    /// With `releaseScrolls` false a release lets the swipe objects go but
    /// keeps the dragged scroll objects held.
    void feedDrags(eng::TouchEvent ev, double x, double y, bool releaseScrolls = true);
    void resumeWaiter(eng::detail::WaitState* w, const Message& m, std::size_t clause);
    void destroyFiberNow(eng::detail::Fiber* f);
    Transform cachedTransform(const Node* n) const;
    Transform walkedTransform(const Node* n) const;

    double now_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t nextId_ = 0;
    std::uint64_t nextWaitSeq_ = 0;
    bool draining_ = false;

    struct Posted {
        std::uint64_t receiver;
        Message message;
        std::uint64_t guard = 0;
    };
    std::deque<Posted> queue_;
    std::vector<Posted> nextFrame_;
    std::vector<PendingTouch> pendingTouches_;

    // Waiters by (receiver, type): a message looks only at the list of its
    // own key, so tasks waiting elsewhere cost it nothing. Lists stay in the
    // table when they empty (the next wait on the key reuses them) until
    // empty ones outnumber the rest; then the table is rebuilt without them.
    WaiterIndex index_;
    std::size_t waiterCount_ = 0;
    int delivering_ = 0;  // deliveries on the stack: no rebuild meanwhile

    // Tag -> living objects with it, by creation order.
    std::unordered_map<std::string, std::map<std::uint64_t, std::uint64_t>> byTag_;

    // Touch areas front to back: layer depth (front first), ascending
    // priority, the one created last first.
    struct TouchKey {
        double depth;
        double priority;
        std::uint64_t seq;
        bool operator<(const TouchKey& o) const {
            if (depth != o.depth) return depth > o.depth;
            if (priority != o.priority) return priority < o.priority;
            return seq > o.seq;
        }
    };
    std::map<TouchKey, TouchRec*> touchOrder_;
    // Source object -> swipe objects its touch areas feed.
    std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> swipesBySource_;

    std::unordered_map<eng::detail::Fiber*, std::unique_ptr<eng::detail::Fiber>> fibers_;

    // Touch capture.
    std::uint64_t captured_ = 0;
    std::vector<std::uint64_t> capturedSwipes_;
    std::vector<std::uint64_t> capturedScrolls_;
    double downX_ = 0, downY_ = 0;
    bool dragged_ = false;
};

/// The size of an image or frame from the data table, with a default.
struct ImageSize {
    double w, h;
};
ImageSize imageSize(std::string_view pathOrFrame);
void setImageSize(std::string_view pathOrFrame, double w, double h);
/// For a test that tries a layout on another size: sets it without counting
/// as a second table's size, and gives back the size it replaced, which the
/// test puts back.
ImageSize overrideImageSize(std::string_view pathOrFrame, double w, double h);
/// The size of a frame of a sheet: the one set for "SHEET:FRAME" when there
/// is one (two sheets may hold frames of one name), else the frame's name's.
ImageSize frameSize(std::string_view sheet, std::string_view frame);
/// The images `setImageSize` and the animations ("FILE:NAME") `setAnimDesc`
/// were given two different sizes for, once per disagreement: each has one
/// size on the screen the layouts are drawn for.
const std::vector<std::string>& imageSizeConflicts();
/// The descriptor of an animation, or null when there is none.
const AnimDesc* animDesc(std::string_view file, std::string_view name);
void setAnimDesc(std::string_view file, std::string_view name, AnimDesc d);
/// An animation that draws one image, "gfx/FILE/NAME", w x h.
void setImageAnim(std::string_view file, std::string_view name, double seconds, bool loop, double w,
                  double h);
/// Text metrics: the advance of one character and the line height at scale 1.
double textAdvance(std::string_view font);
double textLineHeight(std::string_view font);
/// From one line's top to the next's with `spacing` pixels added (never below 0).
double lineAdvance(std::string_view font, double spacing);
/// The height of `lines` lines at scale 1.
double textHeight(std::size_t lines, std::string_view font, double spacing);
/// The length of the colour tag at byte `i` of a text: an opening
/// "<c=#RRGGBBAA>" (then `opens` is set) or a closing "</c>"; 0 for none.
std::size_t colourTagAt(std::string_view text, std::size_t i, bool* opens = nullptr);
/// The text without colour markup.
std::string stripMarkup(std::string_view text);
/// Characters of a text without markup (a UTF-8 sequence counts once).
std::size_t textLength(std::string_view plain);
/// Lines of a text as drawn (markup removed, wrapped at `wrap` px when > 0).
std::vector<std::string> textLines(std::string_view text, std::string_view font, double scale,
                                   double wrap);

// Steps the scene files share.
/// Reads an action's starting value from its object as it starts.
void readValue(Engine& e, ActionRec& a);
/// Starts the animation `name` on a sprite, once or looping.
void startAnim(Engine& e, DrawableRec& d, std::string_view name, bool loop);
/// Posts a swipe or scroll object's event ("Scroll", "StartScroll", ...) to itself.
void sendSwipeEvent(Engine& e, std::uint64_t swipe, std::string_view ev);

}  // namespace standin

namespace eng::detail {
struct Fiber {
    eng::Task<> task;
    std::uint64_t owner = 0;  // 0: free-standing
    int running = 0;          // resumes on the stack
    bool killed = false;
};
}  // namespace eng::detail
