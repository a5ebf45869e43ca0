#pragma once
// The card a player's sheet slides in on (the player's own and a PVP
// opponent's): a scrolled content clipped to the card's text area, the
// gradients that fade it at the top and, when it scrolls, at the bottom, the
// dimmed screen behind, the ability list's divider and title, and the slide in
// from above and back out.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "native/GameHud.h"
#include "native/Scene.h"
#include "native/Task.h"

class PlayerStat;

namespace InfoSheet {

constexpr double kCardW = 750, kCardH = 850;
constexpr double kTextArea = kCardH - 175;  // 675, clipped, centred 53 below the card's centre
constexpr double kWindow = kTextArea - 80;  // 595: above it the content scrolls
constexpr double kNameY = -190;             // the content's top, from the card's centre
constexpr double kNameWidth = 537.5;
constexpr double kBlock = 510;            // the ability texts' width
constexpr double kTextLineSpacing = -18;  // the passive texts sit closer than the titles

/// swiper > pane > content under the card, clipped to the text area on
/// `clippedLayer`.
struct Scroll {
    eng::SwipeObject swiper;
    eng::GameObject pane, content;
};
Scroll buildScroll(eng::GameObject card, const std::string& clippedLayer);

/// Lets the whole screen (a zone on `layer` under `root`) drag the content of
/// `contentHeight`; true when it is taller than the window and scrolls.
bool fitScroll(eng::SwipeObject swiper, eng::GameObject root, const std::string& layer,
               double contentHeight);

/// The gradient under the header and, when `scrolls`, the one closing the
/// text area, which it returns (none otherwise).
eng::Sprite addGradients(eng::GameObject card, const std::string& layer, double priority,
                         bool scrolls);

/// The dimmed screen behind the card.
void addBackdrop(eng::GameObject root, const std::string& layer, double priority);

/// The sheet's root fades in as the card slides down into place.
void slideIn(eng::GameObject root, eng::GameObject card);
/// The card slides back up as the root fades out; waits, then unregisters
/// the popup and destroys the root.
[[nodiscard]] eng::Task<> slideOut(eng::GameObject root, eng::GameObject card);

eng::TextRaster addText(eng::GameObject on, const std::string& font, std::string_view text,
                        double scale, eng::TextFormat format, const std::string& layer,
                        double priority);
double drawnHeight(const eng::TextRaster& t);

/// The row of the three base stats (strength, constitution, dexterity),
/// centred at `y`, each with its tooltip.
std::array<std::shared_ptr<PlayerStat>, 3> addStats(eng::GameObject content,
                                                    const std::string& layer, double priority,
                                                    double str, double con, double dex, double y);

/// The divider at `y` and the ability list's title below it; gives the y
/// under the title.
double addAbilitiesTitle(eng::GameObject content, const std::string& font, const std::string& layer,
                         double priority, double y);

/// The passive abilities from `y` down, each a title (its stack as "+"
/// marks, at most 99) over its text, or "NONE"; gives the y under them.
double addPassives(eng::GameObject content, const std::string& font, const std::string& white,
                   const std::string& layer, double priority,
                   const std::vector<game::ActivePassiveRecord>& passives, double y);

}  // namespace InfoSheet
