#include "native/standin/Engine.h"

#include <algorithm>
#include <cmath>

#include "native/standin/GameState.h"

namespace standin {

namespace {
Engine* gEngine = nullptr;
std::vector<std::function<void()>>& resetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
// Messages delivered in one drain before the rest wait for the next frame;
// only a task that posts to itself for ever reaches it.
constexpr std::size_t kMaxDeliveriesPerDrain = 1'000'000;
}  // namespace

Engine& Engine::get() {
    if (!gEngine) gEngine = new Engine();
    return *gEngine;
}

void Engine::reset() {
    if (gEngine) {
        Engine* old = gEngine;
        // Tasks first: their destructors may still reach the world.
        while (!old->fibers_.empty()) {
            auto it = old->fibers_.begin();
            auto owned = std::move(it->second);
            old->fibers_.erase(it);
            // Unlinked first: a later task's destructor may destroy the
            // object this one was bound to, which must not find it again.
            if (Node* n = old->node(owned->owner)) std::erase(n->fibers, owned.get());
            owned->owner = 0;
            owned->task.reset();
        }
        for (auto& hook : resetHooks()) hook();
        gEngine = nullptr;
        delete old;
    }
    gEngine = new Engine();
    resetGameState();
}

Engine::Engine() = default;
Engine::~Engine() {
    for (auto& [ptr, f] : fibers_) f->task.reset();
    fibers_.clear();
    // Waits of tasks the engine does not own (a test's, a caller's) outlive
    // it: cut them loose, so ending them later leaves the next engine alone.
    for (auto& [key, list] : index_) {
        for (auto& [seq, w] : list) w->seq = 0;
    }
}

// ---------------------------------------------------------------- messages

void Engine::post(std::uint64_t receiver, Message m, std::uint64_t guard) {
    queue_.push_back({receiver, std::move(m), guard});
}

void Engine::postNextFrame(std::uint64_t receiver, Message m) {
    nextFrame_.push_back({receiver, std::move(m), 0});
}

void Engine::drain() {
    if (draining_) return;  // the outer drain delivers it
    draining_ = true;
    std::size_t n = 0;
    while (!queue_.empty() && n < kMaxDeliveriesPerDrain) {
        Posted p = std::move(queue_.front());
        queue_.pop_front();
        ++n;
        if (p.guard && !node(p.guard)) continue;  // its object went first
        deliver(p.receiver, p.message);
    }
    draining_ = false;
}

void Engine::deliver(std::uint64_t receiver, const Message& m) {
    const Key key{receiver, int(m.type)};
    // Only the tasks waiting now see it: one that starts waiting while we
    // deliver gets a later sequence number than `last`. The list may change
    // under every resume, so each step looks it up again.
    const std::uint64_t last = nextWaitSeq_;
    std::uint64_t cursor = 0;
    while (true) {
        auto it = index_.find(key);
        if (it == index_.end()) return;
        auto w = it->second.upper_bound(cursor);
        if (w == it->second.end() || w->first > last) return;
        cursor = w->first;
        eng::detail::WaitState* ws = w->second;
        for (std::size_t i = 0; i < ws->request.clauses.size(); ++i) {
            const eng::WaitClause& c = ws->request.clauses[i];
            if (c.receiver.id() != receiver || c.type != m.type) continue;
            const bool match = !c.predicate || c.predicate(m);
            // The predicate may have ended the waiter's task, wait and all.
            auto again = index_.find(key);
            if (again == index_.end() || !again->second.count(cursor)) break;
            if (!match) continue;
            resumeWaiter(ws, m, i);
            break;
        }
    }
}

void Engine::addWaiter(eng::detail::WaitState* w) {
    w->seq = ++nextWaitSeq_;
    ++waiterCount_;
    for (const auto& c : w->request.clauses) {
        index_[Key{c.receiver.id(), int(c.type)}].emplace(w->seq, w);
    }
}

void Engine::removeWaiter(eng::detail::WaitState* w) {
    if (!w->seq) return;
    --waiterCount_;
    for (const auto& c : w->request.clauses) {
        auto it = index_.find(Key{c.receiver.id(), int(c.type)});
        if (it == index_.end()) continue;
        it->second.erase(w->seq);
        if (it->second.empty()) index_.erase(it);
    }
    w->seq = 0;
}

void Engine::resumeWaiter(eng::detail::WaitState* w, const Message& m, std::size_t clause) {
    w->result = m;
    w->matched = clause;
    removeWaiter(w);
    eng::detail::Fiber* f = w->promise ? w->promise->root()->fiber : nullptr;
    std::coroutine_handle<> h = w->handle;
    if (f) ++f->running;
    h.resume();
    if (f) {
        --f->running;
        if (f->running == 0 && (f->killed || f->task.done())) destroyFiberNow(f);
    }
}

// ---------------------------------------------------------------- tasks

void Engine::adopt(eng::Task<> task, std::uint64_t owner) {
    if (task.done()) return;            // ran to its end during its eager start
    if (owner && !node(owner)) return;  // the object is gone: the task ends now
    auto f = std::make_unique<eng::detail::Fiber>();
    f->owner = owner;
    f->task = std::move(task);
    f->task.promise()->fiber = f.get();
    if (owner) node(owner)->fibers.push_back(f.get());
    fibers_.emplace(f.get(), std::move(f));
}

void Engine::killFiber(eng::detail::Fiber* f) {
    if (!fibers_.count(f) || f->killed) return;
    f->killed = true;
    if (Node* n = node(f->owner)) std::erase(n->fibers, f);
    // A task that is running (it destroyed its own object, or a task it sent
    // to did) goes on to its next wait; it is freed when that resume returns.
    if (f->running == 0) destroyFiberNow(f);
}

void Engine::destroyFiberNow(eng::detail::Fiber* f) {
    auto it = fibers_.find(f);
    if (it == fibers_.end()) return;
    auto owned = std::move(it->second);
    fibers_.erase(it);
    if (Node* n = node(owned->owner)) std::erase(n->fibers, f);
    owned->task.reset();  // destructors of its locals may reach the engine again
}

// ---------------------------------------------------------------- frames

void Engine::frame() {
    ++frame_;
    now_ += frameTime;
    // Answers held back for this frame go first, then what the steps post.
    for (auto& p : nextFrame_) queue_.push_back(std::move(p));
    nextFrame_.clear();
    stepActions();
    stepAnims();
    stepSwipes();
    stepScrolls();
    stepImages();
    drain();
    // `time` is the frame's length, as the engine's per-frame message has it:
    // the ticker's speed and the idle timers add it up.
    deliver(gameState().engineReceiverId, Message(MsgType::Update).set("time", frameTime));
    drain();
    std::vector<PendingTouch> touches;
    touches.swap(pendingTouches_);
    for (const auto& t : touches) {
        applyTouch(t.event, t.x, t.y);
        drain();
    }
}

void Engine::advance(double seconds) {
    const double end = now_ + seconds - 1e-9;
    while (now_ < end) frame();
}

bool Engine::idle() const {
    if (!queue_.empty() || !nextFrame_.empty() || !pendingTouches_.empty() ||
        !loadingImages.empty()) {
        return false;
    }
    for (auto id : runningActions) {
        if (auto* a = action(id); a && a->started && !a->finished) return false;
    }
    for (auto id : playingAnims) {
        auto* d = drawable(id);
        if (d && d->animPlaying && !d->animLoop) return false;
    }
    for (const auto& [id, s] : swipes) {
        if (s->gliding) return false;
    }
    for (const auto& [id, s] : scrolls) {
        if (s->gliding) return false;
    }
    return true;
}

double Engine::settle(double maxSeconds, const std::function<bool()>& alsoBusy) {
    const double start = now_;
    drain();
    while (!idle() || (alsoBusy && alsoBusy())) {
        if (now_ - start >= maxSeconds) return -1;
        frame();
    }
    return now_ - start;
}

// ---------------------------------------------------------------- touches

void Engine::injectTouch(eng::TouchEvent e, double x, double y) {
    pendingTouches_.push_back({e, x, y});
}

}  // namespace standin

// ------------------------------------------------------- eng:: glue

namespace eng {

void MessageReceiver::Send(Message m) const {
    if (!id_) return;
    standin::Engine::get().deliver(id_, m);
}

void MessageReceiver::Queue(Message m) const {
    if (!id_) return;
    standin::Engine::get().post(id_, std::move(m));
}

namespace detail {
void WaitState::registerWait() {
    standin::Engine::get().addWaiter(this);
}
void WaitState::unregisterWait() {
    if (seq) standin::Engine::get().removeWaiter(this);
}
}  // namespace detail

void RunIndyCoroutine(Task<> task) {
    standin::Engine::get().adopt(std::move(task), 0);
}

void onWorldReset(std::function<void()> hook) {
    standin::resetHooks().push_back(std::move(hook));
}

void debugLog(std::string_view line) {
    standin::Engine::get().debugLines.emplace_back(line);
}

}  // namespace eng
