/*
 * Turns a parsed news text into text rasters, sprites and item tiles on one pane and shows it
 * through a clipped, swipeable window that can grow over a dimmed screen. `New` fills the record
 * and calls `build`, whose first run creates the pane and has `layOut` stack the elements
 * downwards while adding up their height. Expanding and contracting move and resize the panel,
 * then call `build` again, which keeps the pane and renews the scrolling parts around it.
 * `expanded_` picks the layers, `h_` sizes the window and `animating_` holds off a second change,
 * so each is set before the steps that read it.
 */
#include "tavern/NewsPopup.h"

#include <algorithm>

#include "armory/InventoryItem.h"
#include "armory/ItemInfoPopup.h"
#include "native/Game.h"
#include "native/GameArmory.h"
#include "native/GameBoot.h"
#include "native/Sys.h"
#include "tavern/NewsMarkup.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"
#include "ui/PopupHelper.h"
#include "ui/ScrollBar.h"

using eng::Task;

namespace {

constexpr const char* kMainSheet = "xml_resources/sprite_main_menu@2x.xml";
constexpr double kPriority = 49;      // laid-out drawings and single item tiles
constexpr double kGridPriority = 47;  // the cells of an item grid
constexpr double kTile = 150;         // an item tile's side at scale 1
// A panel 400 high has a window of 330, from -365 to -35 measured from its bottom edge.
constexpr double kMargin = 70;        // room the scrolling window leaves in the frame
constexpr double kDimAlpha = 190.0 / 255.0;

// Switched as one set: `frame` for the nine-slice, `clip` for what is laid out on the pane, `fg`
// for the drag area, scroll bar and gradient.
struct Layers {
    std::string frame, clip, fg;
};
// The sets are static, so `clipLayer` and `fgLayer` can hand out references into them.
const Layers& layersFor(bool expanded) {
    static const Layers collapsed{"GameHud", "SubPopupsClipping", "SubPopups"};
    static const Layers open{"Foreground", "PlayerDetailsClipping", "PlayerDetails"};
    return expanded ? open : collapsed;
}

/// The font a `p` block names; the white text font for any name outside the set.
std::string fontNamed(std::string_view name) {
    if (name == "text") return game::getTextFont();
    if (name == "silver") return game::getSilverTextFont();
    if (name == "dialog") return game::getDialogFont();
    if (name == "battle") return game::getBattleFont();
    return game::getWhiteTextFont();
}

eng::TextFormat alignNamed(std::string_view name) {
    if (name == "center") return eng::TextFormat::Center;
    if (name == "right") return eng::TextFormat::Right;
    return eng::TextFormat::Left;
}

// Returning none leaves the "LOC[KEY]" mark standing in the text.
std::optional<std::string> localized(std::string_view key) {
    if (!game::hasLocalizedText(key)) return std::nullopt;
    return LOC(key);
}

double scaleOf(const NewsMarkup::Element& e, double def) {
    return NewsMarkup::number(e, "scale", def, NewsMarkup::kMinScale, NewsMarkup::kMaxScale);
}
/// The scale asked for, cut so that a drawing `width` wide at scale 1 stays
/// within the panel's width `room`.
double fittedScale(const NewsMarkup::Element& e, double def, double width, double room) {
    // Asked for 2, a drawing 800 wide in a room of 1000 gets 1.25. A width of zero would divide by
    // zero, so the asked scale stands.
    const double asked = scaleOf(e, def);
    return width > 0 ? std::min(asked, room / width) : asked;
}
/// Room above and below a block: none for a negative offset, which would
/// lay the block over the one before it, or above the text's top.
double offsetOf(const NewsMarkup::Element& e) {
    return NewsMarkup::number(e, "offsetY", 0, 0, NewsMarkup::kMaxOffset);
}

}  // namespace

std::shared_ptr<NewsPopup> NewsPopup::New(const Utils::TextValue& text, eng::GameObject parent,
                                          std::optional<double> x, std::optional<double> y,
                                          std::optional<double> width, std::optional<double> height,
                                          Options options) {
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    auto n = std::make_shared<NewsPopup>();
    NewsPopup& p = *n;
    // Set before `build`, because the tap zone and the item tiles copy this weak pointer while
    // they are made; copies of an empty one would leave their taps without effect.
    p.self_ = n;
    p.options_ = options;
    p.defaultData = {x.value_or(sw / 2), y.value_or(sh / 2 + 300), width.value_or(0.9 * sw),
                     height.value_or(0.24 * sh)};
    p.h_ = p.defaultData.h;
    eng::World world = eng::GetGameWorld();

    p.root_ = world.createGameObject();
    p.root_.setTag("obj");
    p.bgObj_ = world.createGameObject();
    p.bgObj_.setTag("bgObj");
    p.bgObj_.setParent(p.root_);
    p.bgObj_.setPos(sw / 2, sh / 2);
    // `expand` and `contract` fade this object between 0 and 1; the colour's own alpha sets how
    // dark the full dimming is.
    p.bgObj_.setAlpha(0);
    eng::NineSlice dim = p.bgObj_.addNineSlice("gfx/black", sw, sh);
    dim.SetLayerByName("Foreground");
    dim.SetPriority(50);
    dim.setColour({1, 1, 1, kDimAlpha});

    p.gameobject = world.createGameObject();
    p.gameobject.setTag("newsObj");
    if (parent) p.gameobject.setParent(parent);
    p.gameobject.setPos(p.defaultData.x, p.defaultData.y);
    g_KeepWithObject(p.gameobject, n);
    // Without a frame `frame_` stays empty, which is why its later uses test it first.
    if (!options.noFrame) {
        p.frame_ = p.gameobject.addNineSlice("gfx/menu/nine_slice_items", p.defaultData.w, p.h_);
        p.frame_.setAnchor(0.5, 1);  // hangs upward from the panel's bottom edge
        p.frame_.SetPriority(1);
    }

    p.build(text.str());
    // `build` leaves the content at alpha 0 for a fade-in; the first showing has no fade, so it is
    // made visible here.
    p.content_.setAlpha(1);
    return n;
}

// ---------------------------------------------------------------- layout

void NewsPopup::layOut(const std::string& text) {
    const double w = defaultData.w;
    // The top of the next element, counted downwards from the pane's origin. Each branch places
    // its drawing from here and then adds the room it took; skipped blocks add nothing.
    double y = options_.startOffset;
    const std::string white = game::getWhiteTextFont();
    for (const NewsMarkup::Element& e : NewsMarkup::read(text, localized)) {
        if (!e.block) {
            y += layText(e.text, white, 0.75, eng::TextFormat::Left, y);
            continue;
        }
        const double off = offsetOf(e);
        if (e.kind == "p") {
            if (!e.inner) continue;
            const double scale = scaleOf(e, 0.75);
            const auto font = e.attr("font");
            const auto align = e.attr("align");
            const double h = layText(*e.inner, font ? fontNamed(*font) : white, scale,
                                     align ? alignNamed(*align) : eng::TextFormat::Left, y + off);
            // The offset counts on both sides: offsetY 10 with a text 60 high moves `y` by 80.
            y += off + h + off;
        } else if (e.kind == "hr") {
            eng::Sprite line = pane_.addSpriteFrame(kMainSheet, "info_divider");
            const double scale = fittedScale(e, 1, line.width(), w);
            line.setAnchor(0.5, 0);
            line.setScale(scale);
            line.setPos(0, y + 20 + off);
            line.SetPriority(kPriority);
            line.SetLayerByName(clipLayer());
            laid_.push_back({line, {}});
            // A divider 28 high at scale 1 without offset takes 20 above, 20 for itself and 20
            // below, so `y` grows by 60.
            y += 20 + off + (line.height() - 8) * scale + 20 + off;
        } else if (e.kind == "img") {
            const auto name = e.attr("name");
            const auto sheet = e.attr("sheet");
            // Outside names reach the asset loader: relative asset names only.
            if (!name || !NewsMarkup::isAssetName(*name)) continue;
            // A refused sheet drops the whole image instead of trying the name as a plain sprite.
            if (sheet && !NewsMarkup::isAssetName(*sheet)) continue;
            eng::Sprite img = sheet ? pane_.addSpriteFrame(*sheet, *name) : pane_.addSprite(*name);
            const double scale = fittedScale(e, 1, img.width(), w);
            img.setAnchor(0.5, 0);
            img.setScale(scale);
            img.setPos(0, y + off);
            img.SetPriority(kPriority);
            img.SetLayerByName(clipLayer());
            laid_.push_back({img, {}});
            y += off + img.height() * scale + off;
        } else if (e.kind == "item") {
            const double scale = fittedScale(e, 1, kTile, w);
            const auto given = e.attr("id");
            // At most one id is read, so "3,7" gives 3; an absent attribute or one without a
            // usable number falls back to item 5.
            const std::vector<int> id = NewsMarkup::ids(given.value_or(""), 1);
            layItem(id.empty() ? 5 : id.front(), 0, y + 10 * scale + off, scale, kPriority);
            // At scale 0.5 this adds 5 above and 75 for the tile, 80 in all. The room is taken
            // even if `layItem` ends up placing no tile.
            y += 10 * scale + off + kTile * scale + off;
        } else if (e.kind == "itemgrid") {
            const auto given = e.attr("ids");
            if (!given) continue;
            const std::vector<int> ids = NewsMarkup::ids(*given, NewsMarkup::kMaxGridItems);
            if (ids.empty()) continue;
            // Four tiles share 0.9 of the panel's width: with a width of 1000 the scale is 1.5 and
            // a tile's side 225.
            const double s = 0.9 * w / 4 / kTile;
            const double top = y + 10 * s;
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const double col = double(i % 4), row = double(i / 4);
                // Columns are placed by their centres, half a tile in from the left edge: for a
                // width of 1000 they lie at -337.5, -112.5, 112.5 and 337.5.
                layItem(ids[i], -0.45 * w + 75 * s + col * kTile * s, top + row * kTile * s, s,
                        kGridPriority);
            }
            // Integer division rounded up: 4 ids make one row, 5 make two.
            const double rows = double((ids.size() + 3) / 4);
            y += 10 * s + rows * kTile * s;
        }
        // Any other kind is left out with its inner text.
    }
    // Includes the start offset. The scroll size and the expanded height are both derived from it,
    // so it must be final before they are read.
    laidOut_ = y;
}

// Places one wrapped text with its upper edge at `top` and returns the height it takes, which the
// caller adds to its running position.
double NewsPopup::layText(const std::string& text, const std::string& font, double scale,
                          eng::TextFormat align, double top) {
    // The text column is 0.9 of the panel wide and centred on x 0. The anchor follows the
    // alignment, so a left text starts at -half and a right one ends at +half.
    const double half = 0.45 * defaultData.w;
    eng::TextRaster t = pane_.addTextRaster(font, text, scale, align);
    t.setWrapWidth(0.9 * defaultData.w);
    switch (align) {
        case eng::TextFormat::Left:
            t.setAnchor(0, 0);
            t.setPos(-half, top);
            break;
        case eng::TextFormat::Center:
            t.setAnchor(0.5, 0);
            t.setPos(0, top);
            break;
        case eng::TextFormat::Right:
            t.setAnchor(1, 0);
            t.setPos(half, top);
            break;
    }
    t.SetPriority(kPriority);
    t.SetLayerByName(clipLayer());
    laid_.push_back({t, {}});
    return t.height() * scale;
}

// ---------------------------------------------------------------- the scrolling frame

const std::string& NewsPopup::clipLayer() const {
    return layersFor(expanded_).clip;
}
const std::string& NewsPopup::fgLayer() const {
    return layersFor(expanded_).fg;
}

// Moves the frame alone; the laid-out elements change layer in `build`.
void NewsPopup::applyLayers() {
    if (frame_) frame_.SetLayerByName(layersFor(expanded_).frame);
}

double NewsPopup::scrollSize() const {
    // The pane starts 5 below the window's top, so of these 35 about 30 remain as room under the
    // last element.
    return laidOut_ + 35;
}

// Reads `h_` and `expanded_`, so both must have their new values before the call. Once the pane
// exists `text` is ignored, which is why the later calls pass an empty one.
void NewsPopup::build(const std::string& text) {
    eng::World world = eng::GetGameWorld();
    const double sw = sys::screenWidth();
    const double w = defaultData.w, h = h_, window = h - kMargin;
    if (content_.alive()) {
        // The pane hangs below `content_` through the swiper. It is parked under `root_` first, or
        // it would be destroyed along with the old content and `laid_` would refer to dead
        // drawings.
        pane_.setVisible(false);
        pane_.setParent(root_);
        world.destroyGameObject(content_);
    }
    applyLayers();
    content_ = world.createGameObject();
    content_.setTag("contentObj");
    content_.setParent(gameobject);
    content_.setAlpha(0);

    // The gradient is a child of the panel, not of `content_`, so it needs its own removal.
    world.destroyGameObject(gradientObj_);
    gradientObj_ = world.createGameObject();
    gradientObj_.setTag("NewsGradient");
    gradientObj_.setParent(gameobject);
    eng::Sprite gradient = gradientObj_.addSprite("gfx/gradient");
    gradient.setFlipY(true);
    gradient.setAnchor(0.5, 1);
    gradient.SetLayerByName(fgLayer());
    gradient.SetPriority(50);
    // Stretches the image to 16 less than the panel's width and to a height of 50; the lower bound
    // of 1 keeps an empty image from dividing by zero.
    gradientObj_.setScale((w - 16) / std::max(gradient.width(), 1.0),
                          50 / std::max(gradient.height(), 1.0));
    gradientObj_.setPos(0, -32);

    eng::GameObject drag = world.createGameObject();
    drag.setTag("NewsDragArea");
    drag.setParent(content_);
    drag.setPos(0, -h / 2);
    // As wide as the screen, not the panel, so a swipe beside the text scrolls too.
    eng::TouchArea area = drag.addTouch(sw, window, 46);
    area.setLayer(fgLayer());

    swiper_ = world.createGameObject("SwipeObject").CastToSwipeObject();
    swiper_.setTag("BMswiper");
    swiper_.setParent(content_);
    swiper_.setDirection(eng::SwipeDirection::Vertical);
    swiper_.setMode(eng::SwipeMode::Free);
    swiper_.setSteps(20);
    swiper_.listenTo(drag);
    swiper_.setWindowSize(window);
    // Provisional: on the first build nothing is laid out yet. The real size follows after
    // `layOut`.
    swiper_.setScrollSize(window);

    ScrollBarOptions bar;
    bar.parent = content_;
    bar.w = w;
    bar.h = 0.9 * window;
    bar.heightFactor = 1;
    bar.x = w / 2 + options_.scrollbarOffset;
    bar.y = -h / 2 - 0.45 * window;
    bar.layer = fgLayer();
    bar.priority = 45;
    bar.tag = "News";
    scrollBar_ = ScrollBar::New(std::move(bar));
    scrollBar_->setSwiper(swiper_);

    eng::ClipObject clip = world.createGameObject("ClipObject").CastToClipObject();
    clip.setTag("BMMClipObject");
    clip.setParent(content_);
    clip.setPos(0, -h / 2 + 2);
    clip.setClipping(clipLayer(), sw, h - 68);

    // Only the first build lays out; later ones put the finished pane back and move its elements
    // to the current clip layer.
    const bool first = !pane_.alive();
    if (first) {
        pane_ = world.createGameObject();
        pane_.setTag("NewsPane");
        pane_.tickAnimsOffScreen(true);
    }
    pane_.setParent(swiper_);
    pane_.setVisible(true);
    pane_.setPos(0, -h + 40);
    if (first) {
        layOut(text);
    } else {
        for (const Laid& l : laid_) {
            if (l.drawable) l.drawable.SetLayerByName(clipLayer());
            if (l.tile) l.tile->SetLayerByName(clipLayer());
        }
    }

    swiper_.setScrollSize(scrollSize());
    // The visible part of the text: a window of 330 over a scroll size of 660 gives a handle of
    // half the bar. A text that fits gives 1, and very long ones keep a handle of at least 20.
    const double share = std::clamp(window / std::max(scrollSize(), 1.0), 0.0, 1.0);
    scrollBar_->setHandleHeight(std::max(20.0, scrollBar_->height * share));

    if (!expanded_) {
        auto zone =
            Button::zone("GameHud", 50, content_, 0, -h / 2, w, window, false, "NewsExpandZone");
        std::weak_ptr<NewsPopup> weak = self_;
        zone->onTouchUp = [weak](bool) -> Task<> {
            if (auto s = weak.lock()) s->startExpand();
            co_return;
        };
    }
}

// ---------------------------------------------------------------- expanding and contracting

void NewsPopup::startExpand() {
    // Bound to the panel rather than the tapped zone, because `expand` rebuilds the content and
    // destroys that zone midway.
    gameobject.addCoroutine(expand());
}
void NewsPopup::startContract() {
    gameobject.addCoroutine(contract());
}

// Grows or shrinks the frame evenly over `seconds`, which must be above zero, until `pace` is
// done. The target is read from `h_` at the start, so callers set that first.
Task<> NewsPopup::resizeFrame(eng::Action pace, double seconds) {
    const double w0 = frame_.width(), h0 = frame_.height();
    const double w1 = defaultData.w, h1 = h_;
    const double start = game::getCurrentTime();
    while (!pace.done()) {
        co_await eng::waitFor(game::engineReceiver(), eng::MsgType::Update);
        const double share = std::clamp((game::getCurrentTime() - start) / seconds, 0.0, 1.0);
        frame_.setSize(w0 + (w1 - w0) * share, h0 + (h1 - h0) * share);
    }
    // The last update may fall short of the full time, so the exact size is set at the end.
    frame_.setSize(w1, h1);
}

Task<> NewsPopup::expand() {
    if (expanded_ || options_.noFullscreen || animating_) co_return;
    // Holds the record across the waits, since the body goes on using its members.
    auto keep = self_.lock();
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    animating_ = expanded_ = true;
    applyLayers();

    if (contractZone_) eng::GetGameWorld().destroyGameObject(contractZone_->gameobject);
    contractZone_ =
        Button::zone("Foreground", 50, root_, sw / 2, sh / 2, sw, sh, false, "NewsContractZone");
    std::weak_ptr<NewsPopup> weak = self_;
    contractZone_->onTouchUp = [weak](bool) -> Task<> {
        if (auto s = weak.lock()) s->startContract();
        co_return;
    };

    content_.moveAlpha(0, 0.1, sys::Quadratic_EASEOUT).start();
    bgObj_.moveAlpha(1, 0.2, sys::Quadratic_EASEOUT).start();
    // The window becomes 5 larger than the scroll size, so a text that fits needs no scrolling:
    // laid out at 500, it scrolls 535, the panel is 610 and the window 540.
    h_ = std::min(sh + 25, scrollSize() + 75);
    // Centres the panel but keeps its bottom edge on the screen. On a screen 1000 high, a panel of
    // 600 rests at 800, while one of 1025 stops at 1000 and overhangs the top by 25.
    eng::Action move = gameobject.movePositionTo(defaultData.x, std::min(sh / 2 + h_ / 2, sh), 0.2,
                                                 sys::Quadratic_EASEOUT);
    move.start();
    game::playSfx("audio/sfx/menu_slide_in.wav");
    if (frame_) gameobject.addCoroutine(resizeFrame(move, 0.2));
    co_await ActionHelper::waitForAction(move);

    // Done only after the move, when the old content has faded out and the swap cannot be seen.
    build({});
    eng::Action fade = content_.moveAlpha(1, 0.2, sys::Quadratic_EASEIN);
    fade.start();
    // The handler holds a weak pointer and goes through `contract`, which does nothing while
    // `animating_` is set, so a call during the fade-in has no effect.
    g_RegisterPopup(root_, [weak]() -> Task<> {
        if (auto s = weak.lock()) co_await s->contract();
    });
    co_await ActionHelper::waitForAction(fade);
    animating_ = false;
}

Task<> NewsPopup::contract() {
    if (!expanded_ || options_.noFullscreen || animating_) co_return;
    auto keep = self_.lock();
    animating_ = true;
    // Cleared before `build`, which then chooses the resting layers and makes the expand zone
    // again. The frame keeps its expanded layer until then, so it slides back above the screen.
    expanded_ = false;

    content_.moveAlpha(0, 0.1, sys::Quadratic_EASEOUT).start();
    eng::Action dim = bgObj_.moveAlpha(0, 0.2, sys::Quadratic_EASEOUT);
    dim.start();
    eng::Action move =
        gameobject.movePositionTo(defaultData.x, defaultData.y, 0.2, sys::Quadratic_EASEOUT);
    move.start();
    game::playSfx("audio/sfx/menu_slide_out.wav");
    // Set before `resizeFrame` starts, as that takes it for its target.
    h_ = defaultData.h;
    if (frame_) gameobject.addCoroutine(resizeFrame(dim, 0.2));
    co_await ActionHelper::waitForAction(move);

    build({});
    eng::Action fade = content_.moveAlpha(1, 0.2, sys::Quadratic_EASEIN);
    fade.start();
    if (contractZone_) eng::GetGameWorld().destroyGameObject(contractZone_->gameobject);
    contractZone_.reset();
    g_UnregisterPopup(root_);
    co_await ActionHelper::waitForAction(fade);
    animating_ = false;
}

void NewsPopup::hide() {
    g_UnregisterPopup(root_);
    eng::World world = eng::GetGameWorld();
    // The panel is not a child of `root_`, so the two are destroyed separately; `root_` takes the
    // dimmer and the contract zone with it.
    world.destroyGameObject(root_);
    world.destroyGameObject(gameobject);
}

// ---------------------------------------------------------------- item tiles

void NewsPopup::layItem(int itemId, double x, double top, double scale, double priority) {
    const game::Item item = game::createItem(itemId, 999);
    InventoryItem::Params params;
    params.disableStats = true;
    params.buttonMode = false;
    auto tile = InventoryItem::New(item, clipLayer(), priority, pane_, x, top, {}, params);
    // A tile that could not be built is left out of `laid_`, so rebuilds do not touch it.
    if (!tile->built()) return;
    // Scaled about its centre, so its top edge comes to lie at `top`.
    tile->gameobject.setScale(scale);
    tile->gameobject.setPos(x, top + kTile / 2 * scale);
    tile->nonFavObj.inheritAlpha(true);  // fades with the panel's content
    // Weak, because the panel owns the tile through `laid_`; a strong pointer in the tile's
    // callback would close a cycle and keep both alive.
    std::weak_ptr<NewsPopup> weak = self_;
    tile->onTouchUp = [weak, item]() -> Task<> {
        auto self = weak.lock();
        if (!self || self->animating_) co_return;
        ItemInfoPopup::Options o;
        o.itemView = true;
        o.frontmost = true;
        ItemInfoPopup::New(item, "ItemDetails", 50, o);
        co_return;
    };
    laid_.push_back({{}, tile});
}
