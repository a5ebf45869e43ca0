/*
 * Waits until the images behind a set of graphics have finished loading, either inside the
 * caller's task or in a separate one that then runs a callback. It lists the images still loading
 * and ticks them off by id as the engine reports each one done.
 */
#include "ui/ResourceHelper.h"

#include <algorithm>

#include "native/Game.h"

using eng::Task;

Task<bool> g_WaitForResources(std::vector<eng::Drawable> graphics) {
    // The animations' images go after the graphics given.
    std::vector<eng::ResourceImage> images;
    for (const auto& g : graphics) {
        if (g.kind() != eng::DrawableKind::Anim) images.push_back(g.GetImage());
    }
    for (const auto& g : graphics) {
        if (g.alive() && g.kind() == eng::DrawableKind::Anim) {
            for (const auto& img : eng::AEAnim(g.id()).GetImages()) images.push_back(img);
        }
    }
    struct Tracked {
        std::uint64_t id;
        bool loaded;
    };
    std::vector<Tracked> tracked;
    for (const auto& img : images) {
        // Images already loaded are left out, so with nothing pending the wait below is skipped
        // and the task finishes without suspending.
        if (!img || !img.isLoading()) continue;
        const auto id = img.UniqueID();
        // Graphics may share an image; two sprites using one image give a single entry.
        if (std::any_of(tracked.begin(), tracked.end(),
                        [id](const Tracked& t) { return t.id == id; }))
            continue;
        tracked.push_back({id, false});
    }
    while (
        std::any_of(tracked.begin(), tracked.end(), [](const Tracked& t) { return !t.loaded; })) {
        eng::Message m =
            co_await eng::waitFor(game::engineReceiver(), eng::MsgType::DoneImageLoading);
        const auto done = m.id("resourceImage");
        for (auto& t : tracked) {
            // Reports about images not in the list match nothing, and the loop waits on.
            if (t.id == done) t.loaded = true;
        }
    }
    co_return true;
}

namespace {
Task<> waitThenCall(std::vector<eng::Drawable> graphics, eng::Callback<> callback) {
    co_await g_WaitForResources(std::move(graphics));
    if (callback) co_await callback();
}
}  // namespace

void g_onResourcesReady(std::vector<eng::Drawable> graphics, eng::Callback<> callback) {
    eng::RunIndyCoroutine(waitThenCall(std::move(graphics), std::move(callback)));
}
