// The stand-in's data tables: image and frame sizes, animation descriptors,
// text metrics, render layers, easing curves and the screen.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "native/Scene.h"
#include "native/Sys.h"
#include "native/standin/scene/Engine.h"

namespace standin {

namespace {
struct Tables {
    std::map<std::string, ImageSize, std::less<>> sizes;
    // Images given two different sizes by `setImageSize`.
    std::vector<std::string> conflicts;
    // By file, then name: looked up every frame for each playing animation,
    // so without building a key.
    std::map<std::string, std::map<std::string, AnimDesc, std::less<>>, std::less<>> anims;
};

Tables makeTables() {
    Tables t;
    // Sizes the layouts depend on; anything else is 64 x 64.
    t.sizes["gfx/black"] = {16, 16};
    t.sizes["gfx/white"] = {16, 16};
    t.sizes["gfx/menu/tooltip"] = {320, 120};
    t.sizes["gfx/menu/frame"] = {96, 96};
    t.sizes["gfx/menu/nine_slice_badge"] = {50, 40};
    t.sizes["btn_generic"] = {220, 80};
    t.sizes["btn_generic_down"] = {220, 80};
    t.sizes["btn_menu"] = {400, 90};
    t.sizes["popup_frame"] = {600, 400};
    // Vector animations the kit plays.
    AnimDesc trans;
    trans.duration = 0.5;
    // A cover is drawn as a background is, 768 x 1136: it hides the whole screen.
    trans.w = 768;
    trans.h = 1136;
    for (const char* n : {"fade_to_black", "fade_from_black", "transition_in", "transition_out"}) {
        AnimDesc d = trans;
        d.images = {"gfx/transitions/" + std::string(n)};
        t.anims["xml_bin/anim_transitions.bin"][n] = d;
    }
    return t;
}

Tables& tables() {
    static Tables t = makeTables();
    return t;
}
}  // namespace

ImageSize imageSize(std::string_view pathOrFrame) {
    auto& s = tables().sizes;
    auto it = s.find(pathOrFrame);
    return it == s.end() ? ImageSize{64, 64} : it->second;
}

ImageSize frameSize(std::string_view sheet, std::string_view frame) {
    if (!sheet.empty()) {
        auto& s = tables().sizes;
        std::string key;
        key.reserve(sheet.size() + 1 + frame.size());
        key.append(sheet).append(":").append(frame);
        auto it = s.find(key);
        if (it != s.end()) return it->second;
    }
    return imageSize(frame);
}

void setImageSize(std::string_view pathOrFrame, double w, double h) {
    auto [it, fresh] = tables().sizes.try_emplace(std::string(pathOrFrame), ImageSize{w, h});
    if (!fresh && (it->second.w != w || it->second.h != h)) {
        // Two tables disagree: which one wins would depend on link order.
        tables().conflicts.push_back(it->first);
        it->second = {w, h};
    }
}

ImageSize overrideImageSize(std::string_view pathOrFrame, double w, double h) {
    const ImageSize before = imageSize(pathOrFrame);
    tables().sizes.insert_or_assign(std::string(pathOrFrame), ImageSize{w, h});
    return before;
}

const std::vector<std::string>& imageSizeConflicts() {
    return tables().conflicts;
}

const AnimDesc* animDesc(std::string_view file, std::string_view name) {
    auto& a = tables().anims;
    auto f = a.find(file);
    if (f == a.end()) return nullptr;
    auto it = f->second.find(name);
    return it == f->second.end() ? nullptr : &it->second;
}

void setAnimDesc(std::string_view file, std::string_view name, AnimDesc d) {
    auto& byName = tables().anims[std::string(file)];
    auto it = byName.find(name);
    if (it != byName.end() && (it->second.w != d.w || it->second.h != d.h))
        tables().conflicts.push_back(std::string(file) + ":" + std::string(name));
    byName.insert_or_assign(std::string(name), std::move(d));
}

void setImageAnim(std::string_view file, std::string_view name, double seconds, bool loop, double w,
                  double h) {
    AnimDesc d;
    d.duration = seconds;
    d.loop = loop;
    d.w = w;
    d.h = h;
    d.images = {"gfx/" + std::string(file) + "/" + std::string(name)};
    setAnimDesc(file, name, std::move(d));
}

double textAdvance(std::string_view font) {
    return font.find("battle") != std::string_view::npos ? 18 : 14;
}
double textLineHeight(std::string_view font) {
    return font.find("battle") != std::string_view::npos ? 36 : 30;
}
double lineAdvance(std::string_view font, double spacing) {
    return std::max(0.0, textLineHeight(font) + spacing);
}
double textHeight(std::size_t lines, std::string_view font, double spacing) {
    if (lines == 0) return 0;
    return textLineHeight(font) + double(lines - 1) * lineAdvance(font, spacing);
}

std::size_t colourTagAt(std::string_view text, std::size_t i, bool* opens) {
    if (text.compare(i, 4, "</c>") == 0) {
        if (opens) *opens = false;
        return 4;
    }
    // "<c=#" eight hex digits ">".
    if (text.compare(i, 4, "<c=#") != 0 || i + 13 > text.size() || text[i + 12] != '>') return 0;
    for (std::size_t k = i + 4; k < i + 12; ++k) {
        if (!std::isxdigit(static_cast<unsigned char>(text[k]))) return 0;
    }
    if (opens) *opens = true;
    return 13;
}

std::string stripMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (const std::size_t tag = colourTagAt(text, i)) {
            i += tag;
            continue;
        }
        out += text[i++];
    }
    return out;
}

// Characters as drawn: a UTF-8 sequence is one character.
static std::size_t charCount(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Byte offset of the first `chars` characters of `s`.
static std::size_t byteOffset(std::string_view s, std::size_t chars) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && seen++ == chars) break;
    }
    return i;
}

std::size_t textLength(std::string_view plain) {
    return charCount(plain);
}

std::vector<std::string> textLines(std::string_view text, std::string_view font, double scale,
                                   double wrap) {
    std::vector<std::string> lines;
    const std::string plain = stripMarkup(text);
    const double adv = textAdvance(font) * scale;
    const std::size_t perLine =
        wrap > 0 && adv > 0 ? std::max<std::size_t>(1, std::size_t(wrap / adv)) : std::string::npos;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = plain.find('\n', start);
        std::string line =
            plain.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Wrap at the last space that fits, else in the middle of the word.
        while (perLine != std::string::npos && charCount(line) > perLine) {
            const std::size_t fit = byteOffset(line, perLine);
            const std::size_t space = line.rfind(' ', fit);
            if (space != std::string::npos && space > 0) {
                lines.push_back(line.substr(0, space));
                line = line.substr(space + 1);
            } else {
                lines.push_back(line.substr(0, fit));
                line = line.substr(fit);
            }
        }
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace standin

namespace eng {

const std::vector<std::string>& layerOrder() {
    // Back to front, as docs/layers.md derives it from what opens over what.
    // In short: the screens ("Background" to "Inventory"), a screen's scrolled
    // content and the HUD's bars, the player panel and the choosers; then the
    // popups in the order they open over one another: the item popup
    // ("MidPopUps" < "MidPopUps_FG" < "Foreground"), the sheets and the
    // expanded news panel ("PlayerDetailsClipping" < "PlayerDetails"), the
    // death popup, the popups' own layers ("PopupsBackground" <
    // "PopupsClipping" < "Popups"), the full-screen reveals ("ItemDetails"),
    // and last the loading bar, the network popups and the tutorial.
    // A clipped layer lies right behind the layer whose zone feeds its
    // swiper, so a list's rows get the touches its scroll area passes on.
    static const std::vector<std::string> order = {
        "Background",
        "background",
        "Combat",
        "MinigameBackground",
        "Minigame",
        "MinigameBorder",
        "shield",
        "icon",
        "CMpageObj",
        "InventoryBackground",
        "GameHud",
        "Shelf",
        "Inventory",
        "SubPopupsClipping",
        "SubPopups",
        "TopHud",
        "TopHudStats",
        "PlayerInfo",
        "Shelf_FG",
        "ItemSelect_FG",
        "HUD",
        "MidPopUps",
        "MidPopUps_FG",
        "Foreground",
        "PlayerDetailsClipping",
        "PlayerDetails",
        "DeathPopup",
        "PopupsBackground",
        "PopupsClipping",
        "Popups",
        "ItemDetails",
        "Loading",
        "Network",
        "Tutorial",
    };
    return order;
}

double layerDepth(std::string_view layer) {
    static const auto depths = [] {
        std::map<std::string, double, std::less<>> m;
        const auto& o = layerOrder();
        for (std::size_t i = 0; i < o.size(); ++i) m.emplace(o[i], double(i));
        return m;
    }();
    auto it = depths.find(layer);
    if (it != depths.end()) return it->second;
    // Unknown layers sit just behind "GameHud".
    return depths.find("GameHud")->second - 0.5;
}

}  // namespace eng

namespace sys {

double screenWidth() {
    return standin::Engine::get().screenWidth;
}
double screenHeight() {
    return standin::Engine::get().screenHeight;
}

double ease(Curve c, double t) {
    t = std::clamp(t, 0.0, 1.0);
    constexpr double s = 1.70158;
    switch (c) {
        case Curve::Quadratic_EASEIN:
            return t * t;
        case Curve::Quadratic_EASEOUT:
            return t * (2 - t);
        case Curve::Quadratic_EASEINOUT:
            return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Curve::Linear_EASENONE:
            return t;
        case Curve::Back_EASEIN:
            return t * t * ((s + 1) * t - s);
        case Curve::Back_EASEOUT: {
            const double u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
    }
    return t;
}

}  // namespace sys
