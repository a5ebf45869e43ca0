/*
 * Builds, fades in and fades out a full-screen black cover with a title and a holder for the
 * caller's own content. The caller fills Parts::text between build and rise, and later calls fall,
 * which marks the root with a closing tag. awaitFall watches that tag, so a new curtain can wait
 * for the old one to finish.
 */
#include "combat/DeathCurtain.h"

#include <algorithm>

#include "native/Sys.h"
#include "ui/ActionHelper.h"
#include "ui/Button.h"

namespace DeathCurtain {

using eng::Task;

Parts build(std::string_view tag, const std::string& layer, double priority,
            eng::GameObject parent) {
    const double w = sys::screenWidth(), h = sys::screenHeight();
    eng::World world = eng::GetGameWorld();
    Parts p;
    p.root = world.createGameObject();
    p.root.setTag(tag);
    if (parent.alive()) p.root.setParent(parent);
    p.root.setPos(w / 2, h / 2);
    p.fade = world.createGameObject();
    p.fade.setTag("fadeObj");
    p.fade.setParent(p.root);
    eng::Sprite black = p.fade.addSprite("gfx/black");
    black.SetLayerByName(layer);
    black.SetPriority(priority - 2);
    black.setScale(std::max(w, h));
    Button::zone(layer, priority - 2, p.fade, 0, 0, w, h);
    p.text = world.createGameObject();
    p.text.setTag("textObj");
    p.text.setParent(p.root);
    // Each object gets its own zero alpha because rise fades them in separately, at different
    // times.
    for (eng::GameObject o : {p.root, p.fade, p.text}) o.setAlpha(0);
    return p;
}

Task<> pause(double seconds, std::string_view clockTag) {
    eng::GameObject clock = eng::GetGameWorld().createGameObject();
    clock.setTag(clockTag);
    co_await ActionHelper::wait(clock, seconds);
    eng::GetGameWorld().destroyGameObject(clock);
}

// The fades overlap: the root starts at 0 s, the cover at 1.5 s, the title at 3 s and the texts at
// 4.5 s, and the call returns after about 5.3 s. The root is checked after each pause because it
// may be destroyed while this task sleeps.
Task<bool> rise(Parts parts, std::string layer, double priority, std::string clockTag) {
    const eng::GameObject root = parts.root;
    root.moveAlpha(1, 3.5, sys::Quadratic_EASEOUT).start();
    co_await pause(1.5, clockTag);
    if (!root.alive()) co_return false;
    parts.fade.moveAlpha(1, 4, sys::Quadratic_EASEOUT).start();
    co_await pause(1.5, clockTag);
    if (!root.alive()) co_return false;
    eng::AEAnim title = parts.fade.addAEAnim("xml_bin/anim_dead_text.bin");
    title.SetLayerByName(layer);
    title.SetPriority(priority - 3);
    title.setPos(0, -300);
    title.play("text");
    co_await pause(1.5, clockTag);
    if (!root.alive()) co_return false;
    parts.text.moveAlpha(1, 0.8, sys::Quadratic_EASEOUT).start();
    co_await pause(0.8, clockTag);
    co_return root.alive();
}

// A root that is dead or carries another tag ends the loop at once, so a first opening does not
// wait.
Task<> awaitFall(eng::GameObject root, std::string closingTag, std::string clockTag) {
    while (root.alive() && root.tag() == closingTag) co_await pause(0.05, clockTag);
}

void fall(const Parts& parts, std::string_view closingTag) {
    const eng::GameObject root = parts.root;
    // With the cover gone, the root itself is faded, so there is still an action whose end
    // destroys it.
    const eng::GameObject fade = parts.fade.alive() ? parts.fade : root;
    if (parts.text.alive()) parts.text.moveAlpha(0, 0.7, sys::Quadratic_EASEIN).start();
    eng::Action a = fade.moveAlpha(0, 0.7, sys::Quadratic_EASEIN);
    a.start();
    ActionHelper::onObjActionComplete(root, a, [root]() -> Task<> {
        eng::GetGameWorld().destroyGameObject(root);
        co_return;
    });
    root.setTag(closingTag);
}

}  // namespace DeathCurtain
