/*
 * Shows a popup with three notification checkboxes, the first being a master switch for the other
 * two. The native settings are the source of truth: a change is written there, then `refresh`
 * reads them all back into the boxes. The frame and boxes stay in a shared state between calls, so
 * `New` can tell whether the popup is already open.
 */
#include "tavern/NotificationPopup.h"

#include <array>

#include "native/GameOptions.h"
#include "tavern/Checkbox.h"
#include "tavern/OptionsPopupFrame.h"
#include "ui/Button.h"
#include "ui/Utils.h"

namespace NotificationPopup {
namespace {
struct State {
    std::shared_ptr<OptionsPopupFrame> frame;
    std::array<std::shared_ptr<Checkbox>, 3> boxes;  // all, rats, event
};
State& state() {
    return eng::worldState<State>();
}
// Index 0 is the master switch; `boxes` and `kLabels` use the same order.
constexpr std::array<int, 3> kTypes = {game::NOTIFICATION_ALL, game::NOTIFICATION_RATS,
                                       game::NOTIFICATION_EVENT};

/// Every box shows the native state; the two kinds follow the master switch.
void refresh() {
    State& s = state();
    for (std::size_t i = 0; i < kTypes.size(); ++i) {
        if (s.boxes[i]) s.boxes[i]->set(game::notificationEnabled(kTypes[i]));
    }
    // Read after the loop above has updated the box. With the master off, the other two are
    // disabled but still show their own settings.
    const bool all = s.boxes[0] && s.boxes[0]->ticked();
    for (std::size_t i = 1; i < kTypes.size(); ++i) {
        if (!s.boxes[i]) continue;
        if (all) {
            s.boxes[i]->enable();
        } else {
            s.boxes[i]->disable();
        }
    }
}
}  // namespace

void New() {
    State& s = state();
    if (s.frame && s.frame->root.alive()) return;
    s.frame = OptionsPopupFrame::New("NotificationPopup", [] { game::updateNotifications(); });
    const auto& f = *s.frame;
    const double base = OptionsPopupFrame::kBase - 5;
    eng::TextRaster title = f.panel.addTextRaster(game::getTextFont(), LOC("TITLE_ALERTS"), 1);
    title.setPos(0, -120);
    title.SetLayerByName(OptionsPopupFrame::kLayer);
    title.SetPriority(base);
    // With a title 40 high the rows lie at -75, 0 and 75.
    const double first = -120 + title.height() + 5;
    static constexpr std::array<const char*, 3> kLabels = {"TITLE_DISABLE_ALERTS",
                                                           "TITLE_RATS_ALERT", "TITLE_EVENT_ALERT"};
    for (std::size_t i = 0; i < kTypes.size(); ++i) {
        auto box = Checkbox::New(kLabels[i], OptionsPopupFrame::kLayer, base, f.panel, -125,
                                 first + 75.0 * double(i), i == 0);
        box->button->setTag(std::string(kLabels[i]));
        const int type = kTypes[i];
        box->onChange = [type](bool on) {
            game::enableNotification(type, on);
            refresh();
        };
        s.boxes[i] = box;
    }
    refresh();
}

eng::Task<> close() {
    // A copy, so the frame outlives the wait even if the state is given another one.
    const std::shared_ptr<OptionsPopupFrame> frame = state().frame;
    if (frame) co_await frame->close();
}

bool hidden() {
    const State& s = state();
    return !s.frame || s.frame->hidden;
}

}  // namespace NotificationPopup
