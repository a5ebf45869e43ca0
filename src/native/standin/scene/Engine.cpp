#include "native/standin/scene/Engine.h"

#include <algorithm>
#include <cmath>

#include "native/standin/game/GameState.h"

namespace standin {

namespace {
std::vector<std::function<void()>>& resetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
// Messages delivered in one drain before the rest wait for the next frame;
// only a task that posts to itself for ever reaches it.
constexpr std::size_t kMaxDeliveriesPerDrain = 1'000'000;
}  // namespace

Engine* Engine::instance_ = nullptr;

Engine& Engine::create() {
    instance_ = new Engine();
    return *instance_;
}

void Engine::reset() {
    if (instance_) {
        Engine* old = instance_;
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
        instance_ = nullptr;
        delete old;
    }
    restoreLoadedTables();
    instance_ = new Engine();
    resetGameState();
}

Engine::Engine() = default;
Engine::~Engine() {
    for (auto& [ptr, f] : fibers_) f->task.reset();
    fibers_.clear();
    // Waits of tasks the engine does not own (a test's, a caller's) outlive
    // it: cut them loose, so ending them later leaves the next engine alone.
    index_.each([](eng::detail::WaiterList& list) {
        while (eng::detail::WaitLink* l = list.first) {
            if (l->wait) l->wait->seq = 0;
            list.unlink(l);
        }
    });
}

// ---------------------------------------------------------------- waiter index

namespace {
std::size_t hashKey(std::uint64_t receiver, int type) {
    // Fibonacci hashing: a multiply and a shift, no division.
    std::uint64_t k =
        receiver * 0x9E3779B97F4A7C15ull ^ (std::uint64_t(type) << 32 | std::uint64_t(type));
    k ^= k >> 29;
    return std::size_t(k * 0xBF58476D1CE4E5B9ull >> 20);
}
}  // namespace

std::size_t WaiterIndex::slotOf(std::uint64_t receiver, int type) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hashKey(receiver, type) & mask;
    while (slots_[i].list && (slots_[i].receiver != receiver || slots_[i].type != type))
        i = (i + 1) & mask;
    return i;
}

WaiterIndex::List* WaiterIndex::find(std::uint64_t receiver, int type) const {
    // A task that waits again on what resumed it asks for the same list.
    if (hot_ && hot_->receiver == receiver && hot_->type == type) return hot_;
    if (slots_.empty()) return nullptr;
    List* l = slots_[slotOf(receiver, type)].list;
    if (l) hot_ = l;
    return l;
}

WaiterIndex::List* WaiterIndex::get(std::uint64_t receiver, int type) {
    if (List* l = find(receiver, type)) return l;
    if ((used_ + 1) * 2 > slots_.size()) grow(std::max<std::size_t>(64, slots_.size() * 2));
    Slot& s = slots_[slotOf(receiver, type)];
    List* l = nullptr;
    if (!spare_.empty()) {
        l = spare_.back();
        spare_.pop_back();
        *l = List{};
    } else {
        l = &lists_.emplace_back();
    }
    l->receiver = receiver;
    l->type = type;
    s = {receiver, type, l};
    ++used_;
    ++empty_;  // until its first link
    return l;
}

void WaiterIndex::grow(std::size_t capacity) {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(capacity, Slot{});
    for (const Slot& s : old) {
        if (s.list) slots_[slotOf(s.receiver, s.type)] = s;
    }
}

void WaiterIndex::sweep() {
    if (empty_ < 1024 || empty_ * 2 < used_) return;
    hot_ = nullptr;
    std::vector<Slot> old;
    old.swap(slots_);
    std::size_t live = used_ - empty_, capacity = 64;
    while (capacity < live * 4) capacity *= 2;
    slots_.assign(capacity, Slot{});
    used_ = empty_ = 0;
    for (const Slot& s : old) {
        if (!s.list) continue;
        if (!s.list->first) {
            spare_.push_back(s.list);
            continue;
        }
        slots_[slotOf(s.receiver, s.type)] = s;
        ++used_;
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
    using eng::detail::WaitLink;
    eng::detail::WaiterList* list = index_.find(receiver, int(m.type));
    if (!list || list->waits == 0) return;
    // Only the tasks waiting now see it: a marker at the end of the list
    // stops the walk before the waits that start while we deliver. A second
    // marker rides just after the link being tried, so the walk keeps its
    // place whatever the predicate or the resumed task starts or ends.
    WaitLink end, here;
    list->append(&end);
    ++delivering_;
    for (WaitLink* l = list->first; l != &end;) {
        eng::detail::WaitState* ws = l->wait;
        if (!ws) {  // another delivery's marker
            l = l->next;
            continue;
        }
        list->insertAfter(l, &here);
        const std::uint32_t clause = l->clause;
        const eng::WaitClause& c = ws->request.clauses[clause];
        const bool match = !c.predicate || c.predicate(m);
        // The predicate may have ended the waiter's task, wait and all: then
        // its link is no longer just before ours.
        if (match && here.prev == l) resumeWaiter(ws, m, clause);
        l = here.next;
        list->unlink(&here);
    }
    list->unlink(&end);
    --delivering_;
}

void Engine::addWaiter(eng::detail::WaitState* w) {
    w->seq = ++nextWaitSeq_;
    ++waiterCount_;
    const std::size_t n = w->request.clauses.size();
    if (n > eng::WaitClauses::kInPlace) w->links.resize(n - eng::WaitClauses::kInPlace);
    for (std::size_t i = 0; i < n; ++i) {
        const eng::WaitClause& c = w->request.clauses[i];
        eng::detail::WaiterList* list = index_.get(c.receiver.id(), int(c.type));
        eng::detail::WaitLink& link = w->linkOf(i);
        link.wait = w;
        link.clause = std::uint32_t(i);
        if (list->waits++ == 0) index_.refilled();
        list->append(&link);
    }
}

void Engine::removeWaiter(eng::detail::WaitState* w) {
    if (!w->seq) return;
    --waiterCount_;
    const std::size_t n = w->request.clauses.size();
    for (std::size_t i = 0; i < n; ++i) {
        eng::detail::WaitLink& link = w->linkOf(i);
        eng::detail::WaiterList* list = link.list;
        if (!list) continue;
        list->unlink(&link);
        if (--list->waits == 0) index_.emptied();
    }
    w->seq = 0;
}

void Engine::resumeWaiter(eng::detail::WaitState* w, const Message& m, std::size_t clause) {
    w->result = m;  // shares the fields: no copy of their texts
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
    if (delivering_ == 0) index_.sweep();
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

void MessageReceiver::Send(const Message& m) const {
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
