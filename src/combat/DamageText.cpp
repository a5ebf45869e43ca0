/*
 * Shows a damage or heal number that counts from damage plus block to the damage alone, or a given
 * message with no count. New makes the object at scale 0 and fixes the total; play pops it up,
 * starts count as a coroutine on the same object and polls isDone until it ends. The arithmetic
 * sits apart in Counter, so count, which draws each value, and countSteps, which only lists them,
 * follow the same sequence.
 */
#include "combat/DamageText.h"

#include <cmath>

#include "native/Game.h"
#include "native/GameArmory.h"
#include "ui/ActionHelper.h"
#include "ui/Color.h"
#include "ui/Utils.h"

namespace {

constexpr const char* kBattleAnims = "xml_bin/anim_battle.bin";

/// One count: the rounds of the number from its start to its target.
struct Counter {
    double start = 0, target = 0;
    bool down = false;
    // progress is a percentage from 0 to 100. last is the value most recently accepted on the way
    // down, with 0 standing for none yet.
    double progress = 0, current = 0, last = 0;
    bool reached = false, shownAgain = false;

    // A heal's target is raised to 0 before the direction is chosen, so down is judged against the
    // raised value.
    Counter(double s, double t, bool heal) : start(s), target(heal ? std::max(0.0, t) : t) {
        down = target < start;
        current = start;
    }
    /// Plays one round; false once the count has ended (the round after
    /// the one that reached the target shows the target once more).
    bool round() {
        if (reached) {
            if (shownAgain) return false;
            shownAgain = true;
            return true;
        }
        // The step depends on the distance left: 10 points above 300, 7 above 50, otherwise 5. A
        // rise from 0 to 400 shows 40, 80 and 120, then 148, because only 280 is left by then.
        if (current != target && progress < 100) {
            const double left = std::fabs(target - current);
            progress = std::min(100.0, progress + (left > 300 ? 10 : left > 50 ? 7 : 5));
        }
        if (down) {
            // Falling values are a share of start, not of the gap, so they head for 0 and are cut
            // off at the target. From 150 to 100 the rounds show 142, 135, 127, 120, 112 and 105;
            // the next candidate, 97, is past the target, so 100 is shown, then shown once more.
            const double candidate = std::floor(std::fabs(start - start * progress / 100));
            if (candidate < last || last == 0) {
                current = candidate == current ? current - 1 : candidate;
                last = current;
            }
        } else {
            const double candidate =
                std::ceil(std::fabs(start + (target - start) * progress / 100));
            // A candidate equal to the value on show is moved on by 1, so a small gap does not
            // leave the number standing still.
            current = candidate == current ? current + 1 : candidate;
        }
        // At full progress the count is over whatever the candidates said: a
        // target below 0 would otherwise never be reached counting down.
        if ((down ? current <= target : current >= target) || progress >= 100) {
            current = target;
            progress = 100;
            reached = true;
        }
        return true;
    }
};

}  // namespace

std::shared_ptr<DamageText> DamageText::New(std::string layer, double priority, std::string colour,
                                            double damage, double block, double x, double y,
                                            bool heal, double scale) {
    auto d = std::make_shared<DamageText>();
    d->layer = std::move(layer);
    d->priority = priority;
    d->damage = damage;
    d->block = block;
    d->heal = heal;
    d->scale = scale;
    // A damage of 1 with a block is left out of the sum: damage 1 and block 40 start the count at
    // 40, not 41.
    d->total = damage == 1 && block != 0 ? block : damage + block;
    d->colour = colour.empty() || (damage == 0 && block == 0) ? std::string(Color::DEFAULT)
                                                              : std::move(colour);
    d->gameobject = eng::GetGameWorld().createGameObject();
    d->gameobject.setTag("DamageText");
    d->gameobject.setPos(x, y);
    d->gameobject.setScale(0);
    d->text = d->gameobject.addTextRaster(game::getBattleFont(), "", (heal ? 0.8 : 1) * scale);
    d->text.SetLayerByName(d->layer);
    // Lower priorities draw in front, so the text stays above the block animation, which count
    // puts at the plain priority.
    d->text.SetPriority(priority - 2);
    return d;
}

std::string DamageText::format(double value, bool heal, const std::string& colour) {
    std::string shown = "0";
    // A value that is not finite shows as 0. For a hit the sign of the input does not matter,
    // since the absolute value is negated.
    if (value != 0 && std::isfinite(value)) {
        shown =
            heal ? "+" + Utils::TextValue(value).str() : Utils::TextValue(-std::fabs(value)).str();
    }
    return Color::span(colour, shown);
}

std::vector<double> DamageText::countSteps(double start, double target, bool heal) {
    std::vector<double> shown;
    // Without this return, equal values would still give two rounds, as Counter shows its target
    // twice.
    if (start == target) return shown;
    Counter c(start, target, heal);
    while (c.round()) shown.push_back(c.current);
    return shown;
}

eng::Task<> DamageText::count(double start, double target, std::string shieldImage,
                              double absorbed) {
    Counter c(start, target, heal);
    if (!heal && absorbed <= 0 && start != c.target) {
        eng::AEAnim a = gameobject.addAEAnim(kBattleAnims);
        a.SetLayerByName(layer);
        a.SetPriority(priority);
        // A falling count means that block took part of the hit; a rising one means the damage
        // exceeds the total, as with a negative block.
        if (c.down) {
            if (!shieldImage.empty()) a.remap("shield", shieldImage);
            a.play(shieldImage.empty() ? "block" : "block_player");
        } else {
            a.play("block_extra_damage");
        }
    }
    double scale = 0.7;
    gameobject.setScale(scale);
    if (start != c.target) {
        while (c.round()) {
            text.changeText(format(c.current, heal, colour));
            if (c.current > 0) {
                // The number shrinks and drifts by +0.05 while falling, and grows and drifts the
                // other way while rising. The scale starts at 0.7 and stays within 0.5 and 1.
                scale = c.down ? std::max(0.5, scale - 0.008) : std::min(1.0, scale + 0.008);
                gameobject.setScale(scale);
                gameobject.setPos(gameobject.x(), gameobject.y() + (c.down ? 0.05 : -0.05));
            }
            co_await ActionHelper::wait(gameobject, 0.02);
        }
    }
    isDone = true;
}

std::string DamageText::wornShieldImage() {
    const game::Item shield = game::getItemInSlot(game::ItemSlot_SHIELD);
    return shield.isNull() ? std::string() : shield.getFullSpriteName(true);
}

eng::Task<> DamageText::play(std::optional<std::string> message, std::string shieldImage,
                             double absorbed) {
    // The caller may drop its pointer while the show runs.
    auto self = shared_from_this();
    const eng::GameObject o = gameobject;
    text.changeText(message ? *message : format(total, heal, colour));
    if (!heal) co_await ActionHelper::wait(o, 0.5);
    eng::Action pop = o.moveScale(0.7, 0.15, sys::Back_EASEOUT);
    pop.start();
    co_await ActionHelper::waitForAction(pop);
    co_await ActionHelper::wait(o, 0.35);
    if (!message) {
        // The count runs on the object, not in this task, so the loop below also watches for the
        // object's end; isDone alone would never come if it went early.
        o.addCoroutine(count(total, damage, std::move(shieldImage), absorbed));
        while (!isDone && o.alive()) co_await ActionHelper::wait(o, 0.1);
    }
    co_await ActionHelper::wait(o, 0.3);
    eng::Action fade = o.moveAlpha(0, 0.5, sys::Quadratic_EASEIN);
    fade.start();
    if (!heal) {
        // The clean-up captures only the object handle, so it does not need the DamageText to
        // outlive this return.
        ActionHelper::onObjActionComplete(o, fade, [o]() -> eng::Task<> {
            eng::GetGameWorld().destroyGameObject(o);
            co_return;
        });
        co_return;
    }
    co_await ActionHelper::waitForAction(fade);
    eng::GetGameWorld().destroyGameObject(o);
}
