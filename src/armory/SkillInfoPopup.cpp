// Placeholder body (see the header).

#include "armory/SkillInfoPopup.h"

#include "native/Game.h"
#include "native/Sys.h"
#include "ui/Button.h"
#include "ui/PopupHelper.h"

eng::Callback<> SkillInfoPopup::onClose;

namespace {
const bool kHooked = (eng::onWorldReset([] { SkillInfoPopup::onClose = nullptr; }), true);
}

std::shared_ptr<SkillInfoPopup> SkillInfoPopup::New(game::SkillRecord skill, std::string layer,
                                                    double priority, eng::GameObject,
                                                    Options options) {
    eng::GameObject old = eng::GetGameWorld().getObjectByTag("SkillInfoPopup");
    if (old.alive()) {
        g_UnregisterPopup(old);
        eng::GetGameWorld().destroyGameObject(old);
    }
    onClose = nullptr;
    auto p = std::make_shared<SkillInfoPopup>();
    p->layer = std::move(layer);
    p->priority = priority;
    eng::GameObject root = eng::GetGameWorld().createGameObject();
    root.setTag("SkillInfoPopup");
    root.setPos(sys::screenWidth() / 2, sys::screenHeight() / 2);
    p->gameobject = root;
    g_KeepWithObject(root, p);

    eng::TextRaster name = root.addTextRaster(game::getTextFont(), skill.name);
    name.SetLayerByName(p->layer);
    name.SetPriority(priority - 2);
    name.setPos(0, -60);
    auto outside =
        Button::zone(p->layer, priority, root, 0, 0, sys::screenWidth(), sys::screenHeight());
    outside->onTouchUp = [](bool) -> eng::Task<> {
        eng::RunIndyCoroutine(hide());
        co_return;
    };
    auto equip = Button::New("xml_resources/sprite_main_menu@2x.xml", "btn_confirmation_green",
                             "btn_confirmation_green_over", p->layer, priority - 3, root, 0, 60);
    equip->setText(LOC("EQUIP"), game::getTextFont(), 1);
    equip->setTag("SKILL_INFO_EQUIP");
    // No attack slot is filled here: the loadout screen's popup does that.
    (void)options;
    SkillInfoPopup* raw = p.get();
    equip->onTouchUp = [raw](bool) -> eng::Task<> {
        // Copied: the callback may open another popup, which replaces this one.
        eng::Callback<> cb = raw->onEquip;
        co_await eng::call(cb);
        eng::RunIndyCoroutine(hide());
    };
    eng::Callback<> back = []() -> eng::Task<> { co_await hide(); };
    g_RegisterPopup(root, back);
    return p;
}

eng::Task<> SkillInfoPopup::hide() {
    eng::GameObject root = eng::GetGameWorld().getObjectByTag("SkillInfoPopup");
    if (!root.alive()) co_return;
    g_UnregisterPopup(root);
    eng::GetGameWorld().destroyGameObject(root);
    eng::Callback<> cb = std::exchange(onClose, nullptr);
    co_await eng::call(cb);
}
