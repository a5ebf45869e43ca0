// The stand-in's side of the boot screens: files, the title's restart flag,
// the terms, the main menu's badges, the content download and the adverts.

#include "native/GameBoot.h"

#include <algorithm>
#include <cstdio>

#include "native/standin/game/GameState.h"
#include "native/standin/game/Parse.h"
#include "native/standin/scene/Engine.h"

namespace standin {

namespace {
// The animations the boot screens play, so their lengths and images are
// known; a background name outside this list is one the file lacks.
const bool kBootAnims = [] {
    // A background is a 768 x 1136 texture: it covers the upright screen.
    auto anim = [](const char* file, const char* name, double seconds, bool loop = false,
                   double w = 768,
                   double h = 1136) { setImageAnim(file, name, seconds, loop, w, h); };
    // Backdrops take the default 768 x 1136; the logo and the tap line pass their own width and
    // height, which means spelling out the loop flag before them.
    anim("xml_bin/anim_logo.bin", "background", 2, true);
    anim("xml_bin/anim_logo.bin", "logo", 2, true, 640, 260);
    anim("xml_bin/anim_logo.bin", "tap", 2, true, 360, 60);
    // Registers bg_01 to bg_20. The %02d keeps the leading zero, and the longest name needs six of
    // the eight bytes, its terminator included.
    for (int i = 1; i <= 20; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "bg_%02d", i);
        anim("xml_bin/anim_background.bin", name, 4, true);
    }
    for (const char* n : {"bg_stone", "bg_armory", "bg_forge", "embers", "fog", "rain", "dust"}) {
        anim("xml_bin/anim_background.bin", n, 4, true);
    }
    // With the loop flag left at its default of false, the story plays once through its 30
    // seconds, at full backdrop size.
    anim("xml_bin/anim_story.bin", "Comp 1", 30);
    anim("xml_bin/anim_loading.bin", "loading", 1, true, 128, 128);
    // The sizes the boot screens' layouts and pictures read.
    for (const char* f : {"button_news", "button_social", "button_inbox", "button_options"}) {
        setImageSize(f, 420, 60);
    }
    setImageSize("btn_friends_green", 280, 70);
    setImageSize("btn_friends_green_over", 280, 70);
    // Yes and No stand 100 px either side of a popup's centre: side by side.
    for (const char* f :
         {"btn_confirmation_blue", "btn_confirmation_blue_over", "btn_confirmation_green",
          "btn_confirmation_green_over", "btn_confirmation_red", "btn_confirmation_red_over"}) {
        setImageSize(f, 200, 70);
    }
    setImageSize("spinner", 128, 128);
    setImageSize("loading_fill", 420, 24);
    setImageSize("options_bar_empty", 360, 24);
    setImageSize("options_bar_fill", 360, 24);
    setImageSize("stat_bar_slashing", 380, 40);
    setImageSize("gfx/tutorial_arrow", 96, 96);
    // The value carries nothing: initialising the constant is what runs the registrations. That
    // happens during static initialisation, so setImageAnim and setImageSize must already work
    // then, whatever order the source files start up in.
    return true;
}();
}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. It only describes the keys: a new key needs its branch in setBootState as well.
const std::vector<std::pair<std::string, std::string>>& bootStateKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"missing-file PATH", "a data file this build lacks (e.g. xml_bin/anim_story.bin)"},
        {"was-reset on|off", "the game has just restarted itself (the title moves on at once)"},
        {"news-updated on|off", "unread news"},
        {"new-friends N", "new friends"},
        {"new-mail N", "new mail"},
        {"dlc-error on|off", "the content download failed"},
        {"background-transfer on|off", "the phone downloads in the background"},
        {"menu-scale N", "the menu graphics' scale"},
    };
    return keys;
}

// Three outcomes: true once the value is stored, a failure with its reason when the value is bad,
// and nullopt when the key is not one of these.
KeyResult setBootState(GameState& s, std::string_view key, const ValueReader& read) {
    if (key == "missing-file") {
        if (read.value.empty()) return read.fail("missing-file takes a path");
        // Paths pile up over repeated calls instead of replacing one another. A path given twice
        // changes nothing, since checkForFile only asks whether it is listed.
        s.missingFiles.emplace_back(read.value);
        return true;
    }
    if (key == "was-reset") return read.flag(s.wasReset);
    if (key == "news-updated") return read.flag(s.newsUpdated);
    if (key == "new-friends") return read.count(s.newFriends);
    if (key == "new-mail") return read.count(s.newMail);
    if (key == "dlc-error") return read.flag(s.dlcError);
    if (key == "background-transfer") return read.flag(s.backgroundTransfer);
    if (key == "menu-scale") {
        double n = 0;
        // Parsed into a local first, so a refused value leaves the old scale in place. Zero is
        // refused along with the negatives.
        if (!parseNumber(read.value, n) || n <= 0)
            return read.fail("not a scale: " + std::string(read.value));
        s.menuScale = n;
        return true;
    }
    return std::nullopt;
}

}  // namespace standin

namespace game {

using standin::gameState;

// A file counts as present unless missing-file named it. The comparison is exact, so the path must
// be spelled just as the front end asks for it.
bool checkForFile(std::string_view path) {
    const auto& missing = gameState().missingFiles;
    return std::find(missing.begin(), missing.end(), path) == missing.end();
}

bool hasAnimation(std::string_view file, std::string_view name) {
    return standin::animDesc(file, name) != nullptr;
}

// Only the first drawable decides. Layers are numbered from 1 in drawing-list order, so one found
// at index 2 gives 3; 0 stands for no graphics or a layer not in the list.
int getGfxLayer(eng::GameObject object) {
    const auto graphics = object.drawables();
    if (graphics.empty()) return 0;
    const auto& order = eng::layerOrder();
    const auto it = std::find(order.begin(), order.end(), graphics.front().layer());
    return it == order.end() ? 0 : int(it - order.begin()) + 1;
}

// The inverse of getGfxLayer. The lower bound is tested before the cast to an unsigned index, so 0
// and negative numbers give an empty name.
std::string gfxLayerName(int layer) {
    const auto& order = eng::layerOrder();
    return layer >= 1 && std::size_t(layer) <= order.size() ? order[std::size_t(layer) - 1] : "";
}

std::string getDialogFont() {
    return "font_dialog";
}
std::string getSilverTextFont() {
    return "font_text_silver";
}

void requestInit() {
    gameState().record("requestInit");
}
bool wasReset() {
    return gameState().wasReset;
}
void agreeToTerms() {
    gameState().record("agreeToTerms");
}
void openTermsOfService() {
    gameState().record("openTermsOfService");
}

bool newsUpdated() {
    return gameState().newsUpdated;
}
int getNumNewFriends() {
    return gameState().newFriends;
}
int getNumNewMail() {
    return gameState().newMail;
}
void showNews(std::string_view occasion) {
    gameState().record("showNews", occasion);
}

void retryConnection() {
    gameState().record("retryConnection");
}

bool dlcError() {
    return gameState().dlcError;
}
bool supportsBackgroundTransfer() {
    return gameState().backgroundTransfer;
}

// The new volume holds at once; the fade time goes into the record and nowhere else.
void setMusicVolume(double volume, double seconds) {
    gameState().record("setMusicVolume", volume, seconds);
    gameState().musicVolume = volume;
}

// Only builds the message; posting it is left to the caller.
eng::Message MsgAdDidDismiss(int network, std::string_view param) {
    return eng::Message(MsgType::AdDidDismiss).set("type", network).set("param", param);
}

}  // namespace game
