/*
 * Renders the engine's current scene for inspection, either as an indented text listing or as an
 * SVG picture. The listing walks the node tree from its roots: each node writes its own line, then
 * its drawables and touch areas, then its children one level deeper. The picture leaves the tree
 * aside, gathers the visible drawables, sorts them back to front and writes each as a group
 * holding either coloured text or a labelled box. Both read the engine's records and take derived
 * sizes from the drawable handles, and neither keeps anything between calls.
 */
#include "native/standin/scene/Dump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "native/Scene.h"
#include "native/Sys.h"
#include "native/standin/scene/Engine.h"
#include "native/standin/scene/Visible.h"

namespace standin {

namespace {

// Short, stable numbers: at most two decimals, no trailing zeros, no "-0".
std::string num(double v) {
    // Without this, -0.004 would print as "-0.00" and end up as "-0" after trimming.
    if (std::abs(v) < 0.005) v = 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    // Two decimals are always present, so the trimming stops at the point: "12.50" becomes "12.5",
    // while "100.00" becomes "100." and then "100", keeping its whole zeros.
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// A text as one printable word: quoted, with line breaks and quotes escaped,
// so outside text can never break the listing's one-line-per-entry shape.
std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            // Escaped too, so a backslash followed by an n in the text cannot be mistaken for a
            // line break.
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

// Escapes both kinds of quote, so the result fits in an attribute value as well as between tags.
std::string xml(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            // The cast keeps UTF-8 text whole: where char is signed, bytes from 0x80 up would be
            // negative and fail the test against 0x20. Line breaks are dropped here.
            default:
                // Control characters are not allowed in XML 1.0 text.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
    return out;
}

std::string kindName(eng::DrawableKind k) {
    switch (k) {
        case eng::DrawableKind::Sprite:
            return "sprite";
        case eng::DrawableKind::Frame:
            return "frame";
        case eng::DrawableKind::NineSlice:
            return "nineslice";
        case eng::DrawableKind::Text:
            return "text";
        case eng::DrawableKind::Anim:
            return "anim";
        case eng::DrawableKind::Mask:
            return "mask";
        case eng::DrawableKind::Shader:
            return "shader";
    }
    // Reached only by a value outside the enum. With no default case above, compilers that check
    // enum switches can point out a kind that was left out.
    return "drawable";
}

std::vector<const Node*> rootsInOrder(const Engine& e) {
    std::vector<const Node*> roots;
    for (const auto& [id, n] : e.nodes) {
        // A node whose parent id finds no node counts as a root, so it is still listed along with
        // its children.
        if (!e.node(n->parent)) roots.push_back(n.get());
    }
    // Ordered by `seq`, so the listing does not depend on how the engine's container happens to be
    // ordered.
    std::sort(roots.begin(), roots.end(),
              [](const Node* a, const Node* b) { return a->seq < b->seq; });
    return roots;
}

std::string describe(const Engine& e, const DrawableRec& d) {
    std::ostringstream o;
    // Sizes are not all stored in the record, so a handle on the same id works them out.
    const eng::Drawable h(d.id);
    o << kindName(d.kind) << ' ';
    switch (d.kind) {
        case eng::DrawableKind::Frame:
            o << quoted(d.sheet + ":" + d.name);
            break;
        case eng::DrawableKind::Text:
            o << quoted(d.text) << " font " << d.font;
            // The scale after shrinking to fit, so a text squeezed by its width limit shows here
            // even if its own scale is 1.
            if (eng::TextRaster(d.id).drawnScale() != 1)
                o << " scale " << num(eng::TextRaster(d.id).drawnScale());
            break;
        case eng::DrawableKind::Anim:
            // The playing flag decides first; "finished" and "paused" are told apart only once it
            // is off.
            o << quoted(d.name + ":" + d.anim) << " t " << num(d.animTime)
              << (d.animPlaying ? (d.animLoop ? " looping" : " playing")
                                : (d.animFinished ? " finished" : " paused"));
            break;
        case eng::DrawableKind::Shader: {
            // A shader id without a record prints as an empty name.
            auto it = e.shaders.find(d.shader);
            o << quoted(it == e.shaders.end() ? std::string() : it->second->name);
            break;
        }
        default:
            o << quoted(d.name);
    }
    // These are the drawable's own coordinates as stored, while the node's line above gives world
    // ones. The size that follows is taken before scaling.
    o << " layer " << d.layer << " p " << num(d.priority) << " at (" << num(d.x) << ", " << num(d.y)
      << ")";
    if (d.kind != eng::DrawableKind::Shader)
        o << " size " << num(h.width()) << "x" << num(h.height());
    if (d.kind == eng::DrawableKind::NineSlice && d.borders != eng::NineSliceBorders{}) {
        o << " borders " << num(d.borders.top) << ' ' << num(d.borders.bottom) << ' '
          << num(d.borders.left) << ' ' << num(d.borders.right);
    }
    if (d.kind == eng::DrawableKind::Text && d.lineSpacing != 0)
        o << " spacing " << num(d.lineSpacing);
    if (!d.visible) o << " hidden";
    // `at` throws on a missing key, so the count comes first: the image record may be gone while
    // the drawable still holds its id.
    if (d.image && e.images.count(d.image) && e.images.at(d.image).loading) o << " loading";
    return o.str();
}

// Writes a node before its children, two spaces further in per level. Ids that no longer find a
// record are skipped, so a stale entry in a node's lists does no harm.
void dumpNode(const Engine& e, const Node& n, int depth, std::ostringstream& o) {
    const std::string pad(std::size_t(depth) * 2, ' ');
    o << pad << (n.tag.empty() ? "-" : n.tag) << " [" << n.kind << " #" << n.id << "] at ("
      << num(e.worldX(n.id)) << ", " << num(e.worldY(n.id)) << ") alpha "
      << num(e.worldAlpha(n.id));
    if (e.worldScale(n.id) != 1) o << " scale " << num(e.worldScale(n.id));
    // The node's own flag only: a child of a hidden parent is not marked, although `sceneSvg`
    // leaves its drawables out.
    if (!n.visible) o << " hidden";
    o << '\n';
    for (auto did : n.drawables) {
        if (const DrawableRec* d = e.drawable(did)) o << pad << "  | " << describe(e, *d) << '\n';
    }
    for (auto tid : n.touches) {
        const TouchRec* t = e.touch(tid);
        if (!t) continue;
        // The centre comes from the handle, the size straight from the record.
        const eng::TouchArea a(tid);
        o << pad << "  | touch layer " << t->layer << " p " << num(t->priority) << " at ("
          << num(a.centreX()) << ", " << num(a.centreY()) << ") size " << num(t->w) << "x"
          << num(t->h) << (t->enabled ? "" : " disabled") << '\n';
    }
    for (auto cid : n.children) {
        if (const Node* c = e.node(cid)) dumpNode(e, *c, depth + 1, o);
    }
}

// Turns channels from 0..1 into 0..255, so 0.5 becomes 128 and 1.2 is held at 255. The alpha is
// left out; `sceneSvg` puts it into the group's opacity.
std::string rgb(const eng::Colour& c) {
    auto ch = [](double v) {
        return std::to_string(int(std::lround(std::clamp(v, 0.0, 1.0) * 255)));
    };
    return "rgb(" + ch(c.r) + "," + ch(c.g) + "," + ch(c.b) + ")";
}

// The colour of each character of a text as drawn (markup removed): the
// drawable's own, or that of the "<c=#RRGGBBAA>" span around it. Reads the
// tags as `stripMarkup` does, so the two stay aligned character for character.
std::vector<std::string> charColours(std::string_view text, const std::string& base) {
    // Holds one entry per byte, not per UTF-8 character, so byte offsets into the stripped text
    // index it directly.
    std::vector<std::string> out;
    // Open spans form a stack: a closing tag returns to the colour around it, and a stray one with
    // no span open changes nothing.
    std::vector<std::string> spans;
    std::size_t i = 0;
    while (i < text.size()) {
        bool opens = false;
        if (const std::size_t tag = colourTagAt(text, i, &opens)) {
            if (opens) {
                // Skips the four characters that open the tag and takes the six digits of red,
                // green and blue; the two alpha digits are not used.
                spans.push_back(std::string("#").append(text.substr(i + 4, 6)));
            } else if (!spans.empty()) {
                spans.pop_back();
            }
            i += tag;
            continue;
        }
        out.push_back(spans.empty() ? base : spans.back());
        ++i;
    }
    return out;
}

// Dotted lines where a nine-slice's borders end, so the picture shows which
// parts keep their size. Borders wider than the frame shrink in proportion.
std::string sliceGuides(const DrawableRec& d, double left, double top, double w, double h,
                        double scale) {
    const eng::NineSliceBorders& b = d.borders;
    if (b == eng::NineSliceBorders{} || w <= 0 || h <= 0) return {};
    // Gives the factor that makes two opposite borders fit. Borders of 40 and 40 in a width of 60
    // give 60 / 80 = 0.75, so both guides land at 30; borders that fit keep a factor of 1.
    auto fit = [](double a, double c, double room) {
        const double sum = a + c;
        return sum > room && sum > 0 ? room / sum : 1.0;
    };
    const double kx = fit(b.left * scale, b.right * scale, w);
    const double ky = fit(b.top * scale, b.bottom * scale, h);
    std::ostringstream o;
    auto line = [&](double x1, double y1, double x2, double y2) {
        o << "<line x1=\"" << num(x1) << "\" y1=\"" << num(y1) << "\" x2=\"" << num(x2)
          << "\" y2=\"" << num(y2) << "\" stroke=\"#9ab\" stroke-opacity=\"0.5\" "
          << "stroke-dasharray=\"2 3\"/>";
    };
    // A border of zero gets no guide, as it would lie on the frame's edge.
    if (b.left > 0) line(left + b.left * scale * kx, top, left + b.left * scale * kx, top + h);
    if (b.right > 0)
        line(left + w - b.right * scale * kx, top, left + w - b.right * scale * kx, top + h);
    if (b.top > 0) line(left, top + b.top * scale * ky, left + w, top + b.top * scale * ky);
    if (b.bottom > 0)
        line(left, top + h - b.bottom * scale * ky, left + w, top + h - b.bottom * scale * ky);
    return o.str();
}

}  // namespace

std::string dumpScene() {
    const Engine& e = Engine::get();
    std::ostringstream o;
    // The count covers all nodes, hidden ones included.
    o << "scene at " << num(e.now()) << " s, " << e.nodes.size() << " objects\n";
    for (const Node* r : rootsInOrder(e)) dumpNode(e, *r, 0, o);
    return o.str();
}

std::string sceneSvg() {
    const Engine& e = Engine::get();
    const double sw = sys::screenWidth(), sh = sys::screenHeight();
    // Back to front: layers in their order, then larger priorities first
    // (smaller is in front), then creation order.
    std::vector<const DrawableRec*> order;
    for (const auto& [id, d] : e.drawables) {
        // A drawable without a living owner has no place in the world and is left out; one that is
        // itself visible still needs its owner to be visible in the world.
        if (d->visible && e.node(d->owner) && e.worldVisible(d->owner)) order.push_back(d.get());
    }
    // `std::sort` does not keep equal elements in order, so the id settles ties and the same scene
    // gives the same picture. Layers unknown to `layerOrder` share the depth 9.5, just behind
    // "GameHud" at 10, and mix by priority there.
    std::sort(order.begin(), order.end(), [](const DrawableRec* a, const DrawableRec* b) {
        const double la = eng::layerDepth(a->layer), lb = eng::layerDepth(b->layer);
        if (la != lb) return la < lb;
        if (a->priority != b->priority) return a->priority > b->priority;
        return a->id < b->id;
    });

    std::ostringstream o;
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << num(sw) << "\" height=\""
      << num(sh) << "\" viewBox=\"0 0 " << num(sw) << ' ' << num(sh)
      << "\" font-family=\"sans-serif\">\n";
    o << "<rect width=\"100%\" height=\"100%\" fill=\"#202428\"/>\n";
    // One clip path per distinct clip rectangle, defined where first used.
    std::map<std::string, std::string> clipIds;
    for (const DrawableRec* d : order) {
        // Shaders have no size of their own, so there is no box to draw.
        if (d->kind == eng::DrawableKind::Shader) continue;
        const double ws = e.worldScale(d->owner);
        double scale = d->scale * ws;
        // Texts use the scale after shrinking to fit, so the letters match the width limit.
        if (d->kind == eng::DrawableKind::Text) scale = eng::TextRaster(d->id).drawnScale() * ws;
        const Box box = drawableBox(*d);
        const double w = box.width(), ht = box.height();
        const double left = box.left, top = box.top;
        // Node and colour alpha multiply, so 0.5 and 0.5 give 0.25; the result is held to the
        // range SVG opacity accepts.
        const double alpha = std::clamp(e.worldAlpha(d->owner) * d->colour.a, 0.0, 1.0);
        // What its layer's clip rectangle hides is not drawn, texts and
        // images alike: a scrolled list's rows end at the list's window.
        std::string clipRef;
        Box clip;
        // A mask is not clipped itself, so its outline stays in view.
        if (d->kind != eng::DrawableKind::Mask && clipFor(*d, clip)) {
            const Box c = clip.cut({-1, -1, sw + 1, sh + 1});
            // SVG does not allow negative sizes, so they are held at 0; a clip of no area hides
            // all of the drawable.
            const std::string rect = "x=\"" + num(c.left) + "\" y=\"" + num(c.top) + "\" width=\"" +
                                     num(std::max(0.0, c.width())) + "\" height=\"" +
                                     num(std::max(0.0, c.height())) + "\"";
            // The key is the rounded text, so rectangles equal to two decimals share one
            // definition. The new id is numbered from the size before insertion, starting at
            // "clip1", and is discarded when the rectangle is already known.
            auto [it, fresh] = clipIds.emplace(rect, "clip" + std::to_string(clipIds.size() + 1));
            if (fresh)
                o << "<clipPath id=\"" << it->second << "\"><rect " << rect << "/></clipPath>\n";
            clipRef = " clip-path=\"url(#" + it->second + ")\"";
        }
        o << "<g opacity=\"" << num(alpha) << "\" data-layer=\"" << xml(d->layer)
          << "\" data-priority=\"" << num(d->priority) << "\"" << clipRef << ">";
        if (d->kind == eng::DrawableKind::Text) {
            const auto lines = textLines(d->text, d->font, 1, d->wrapWidth / std::max(scale, 1e-9));
            // Line height sets the letter size and baseline, `step` the distance between lines. At
            // 30 pixels, scale 1 and spacing -4, the letters are 22.5 high and the baselines lie
            // 22.5 and 48.5 below the top.
            const double lh = textLineHeight(d->font) * scale;
            const double step = lineAdvance(d->font, d->lineSpacing) * scale;
            const char* anchor = d->format == eng::TextFormat::Left    ? "start"
                                 : d->format == eng::TextFormat::Right ? "end"
                                                                       : "middle";
            // Has to agree with `anchor`: SVG places the start, end or middle of the line at this
            // x.
            const double tx = d->format == eng::TextFormat::Left    ? left
                              : d->format == eng::TextFormat::Right ? left + w
                                                                    : left + w / 2;
            const std::string plain = stripMarkup(d->text);
            const auto colours = charColours(d->text, rgb(d->colour));
            std::size_t at = 0;  // where the line starts in `plain`
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const std::string& line = lines[i];
                // Wrapping drops the space or newline between lines, so each line is searched for
                // from the end of the last. "red fox" wrapped at four characters gives "red" at 0
                // and "fox" at 4, found by searching from 3.
                const std::size_t found = plain.find(line, at);
                if (found != std::string::npos) at = found;
                o << "<text x=\"" << num(tx) << "\" y=\"" << num(top + step * double(i) + lh * 0.75)
                  << "\" font-size=\"" << num(lh * 0.75) << "\" text-anchor=\"" << anchor
                  << "\" fill=\"" << rgb(d->colour) << "\">";
                // One tspan per run of one colour.
                for (std::size_t k = 0; k < line.size();) {
                    // One arm of the conditional is a temporary, so this is a copy, kept alive by
                    // the reference for the whole pass.
                    const std::string& c =
                        at + k < colours.size() ? colours[at + k] : rgb(d->colour);
                    // Starts one past `k`, so each pass moves on by at least a byte.
                    std::size_t end = k + 1;
                    while (end < line.size() && at + end < colours.size() &&
                           colours[at + end] == c) {
                        ++end;
                    }
                    o << "<tspan fill=\"" << c << "\">" << xml(line.substr(k, end - k))
                      << "</tspan>";
                    k = end;
                }
                o << "</text>";
                // Moves past this line, so a following line with the same words matches its own
                // place and not this one again.
                at += line.size();
            }
        } else {
            // Labels are put together as in the listing, so a box can be looked up there by name.
            std::string label = d->name;
            if (d->kind == eng::DrawableKind::Frame) label = d->sheet + ":" + d->name;
            if (d->kind == eng::DrawableKind::Anim) label = d->name + ":" + d->anim;
            const bool mask = d->kind == eng::DrawableKind::Mask;
            // Masks are drawn as an empty dashed outline, other kinds as a faint fill in their own
            // colour.
            o << "<rect x=\"" << num(left) << "\" y=\"" << num(top) << "\" width=\"" << num(w)
              << "\" height=\"" << num(ht) << "\" fill=\"" << (mask ? "none" : rgb(d->colour))
              << "\" fill-opacity=\"0.18\" stroke=\"" << (mask ? "#e0a040" : "#9ab") << "\""
              << (mask ? " stroke-dasharray=\"6 4\"" : "") << "/>";
            if (d->kind == eng::DrawableKind::NineSlice)
                o << sliceGuides(*d, left, top, w, ht, scale);
            // The image's name, small and clipped to its own box (a nested
            // svg clips what overflows), so the screen's texts stay readable.
            if (!label.empty() && w >= 12 && ht >= 9) {
                // The label's x and y count from the nested svg's corner, so it sits at the top
                // left of its box. Boxes under 12 wide or 9 high have no room for it.
                o << "<svg x=\"" << num(left) << "\" y=\"" << num(top) << "\" width=\"" << num(w)
                  << "\" height=\"" << num(ht) << "\"><text x=\"2\" y=\"8\" font-size=\"7\" "
                  << "fill=\"#9ab\" fill-opacity=\"0.8\">" << xml(label) << "</text></svg>";
            }
        }
        o << "</g>\n";
    }
    o << "</svg>\n";
    return o.str();
}

}  // namespace standin
