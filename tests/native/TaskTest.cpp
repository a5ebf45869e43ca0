// The task and message model: eager start, nested waits, Send and Queue,
// delivery order, kill on destroy, self-destroy, callbacks replaced while
// they run.

#include "TestSupport.h"

using eng::GameObject;
using eng::Message;
using eng::MessageReceiver;
using eng::MsgType;
using eng::Task;

namespace {

MessageReceiver rx() {
    return game::receiver();
}

// The name goes into the field event_, the same one waitEvent filters on and the loggers below
// read; the two must agree or no wait matches.
Message event(const char* name) {
    return Message(MsgType::GameObjectEvent).set("event_", name);
}

// Both arguments are taken by value because they live on in the coroutine's frame; a reference to
// the caller's temporary string would dangle once the task is suspended.
Task<> waitEvent(MessageReceiver r, std::string name) {
    co_await eng::waitFor(r, MsgType::GameObjectEvent, eng::whereText("event_", name));
}

class TaskTest : public StandinTest {};

TEST_F(TaskTest, StartsEagerlyUpToItsFirstWait) {
    std::vector<std::string> log;
    // The captures stay in the lambda object and the coroutine reaches them through it, so a named
    // lambda like this one must outlive the tasks made from it.
    auto body = [&]() -> Task<> {
        log.push_back("A");
        co_await waitEvent(rx(), "go");
        log.push_back("B");
    };
    eng::RunIndyCoroutine(body());
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));
    rx().Send(event("go"));
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
    // The task ran to its end inside Send, and the engine has already let go of it when Send
    // returns.
    EXPECT_EQ(engine().taskCount(), 0u);
}

TEST_F(TaskTest, NestedWaitsReturnValuesToTheirCaller) {
    auto inner = [](int x) -> Task<int> {
        co_await waitEvent(rx(), "inner");
        co_return x * 2;
    };
    int got = 0;
    auto outer = [&]() -> Task<> {
        int a = co_await inner(3);
        int b = co_await inner(a);
        got = b;
    };
    eng::RunIndyCoroutine(outer());
    rx().Send(event("inner"));
    // The first message ends the first inner wait with 3 * 2 = 6, and outer at once starts the
    // second, which does not see the message being delivered. The next one gives 6 * 2 = 12.
    EXPECT_EQ(got, 0);
    rx().Send(event("inner"));
    EXPECT_EQ(got, 12);
}

TEST_F(TaskTest, SendReachesOnlyTasksWaitingNowInTheOrderTheyWaited) {
    std::vector<std::string> log;
    auto waiter = [&](std::string name) -> Task<> {
        co_await waitEvent(rx(), "ping");
        log.push_back(name);
        // Starts waiting during the delivery: must not see this one.
        co_await waitEvent(rx(), "ping");
        log.push_back(name + "2");
    };
    eng::RunIndyCoroutine(waiter("first"));
    eng::RunIndyCoroutine(waiter("second"));
    rx().Send(event("ping"));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    rx().Send(event("ping"));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "first2", "second2"}));
}

TEST_F(TaskTest, AMessageNobodyWaitsForIsDroppedNotBuffered) {
    bool resumed = false;
    rx().Send(event("early"));
    auto body = [&]() -> Task<> {
        co_await waitEvent(rx(), "early");
        resumed = true;
    };
    eng::RunIndyCoroutine(body());
    // Gives a message that had been kept back several frames in which to arrive.
    frames(3);
    EXPECT_FALSE(resumed);
}

TEST_F(TaskTest, QueueDeliversAfterThePosterHasWaited) {
    std::vector<std::string> log;
    auto poster = [&]() -> Task<> {
        // Send would lose the reply here, since nobody waits for it yet. Queue holds it until the
        // drain, by which time the poster is waiting.
        rx().Queue(event("reply"));
        log.push_back("posted");
        co_await waitEvent(rx(), "reply");  // starts waiting after the post
        log.push_back("got reply");
    };
    eng::RunIndyCoroutine(poster());
    EXPECT_EQ(log, (std::vector<std::string>{"posted"}));
    engine().drain();
    EXPECT_EQ(log, (std::vector<std::string>{"posted", "got reply"}));
}

TEST_F(TaskTest, MessagesPostedDuringADeliveryFollowInPostOrder) {
    std::vector<std::string> log;
    auto relay = [&]() -> Task<> {
        co_await waitEvent(rx(), "a");
        log.push_back("relay got a");
        rx().Queue(event("c"));
        rx().Send(event("b"));  // at once, to whoever waits for it now
        log.push_back("relay sent b");
    };
    auto listener = [&](std::string name) -> Task<> {
        // The request has no predicate, so the listener takes any object event on this receiver,
        // including a, if it is waiting when that is delivered.
        eng::WaitRequest req;
        req.add(rx(), MsgType::GameObjectEvent);
        while (true) {
            // A new awaiter for each turn, built from the same request; between two turns the
            // listener is not waiting.
            eng::WaitAwaiter w(req);
            Message m = co_await w;
            log.push_back(name + " got " + m.text("event_"));
        }
    };
    // The relay must start first. It is then ahead of the listener in the delivery of a, and its
    // Send of b reaches the listener before a does.
    eng::RunIndyCoroutine(relay());
    eng::RunIndyCoroutine(listener("l"));
    rx().Queue(event("a"));
    rx().Queue(event("d"));
    EXPECT_TRUE(log.empty());
    engine().drain();
    // The listener took b in the middle of a's delivery and waited anew, so
    // a is not for it; c, queued while a was delivered, comes after d.
    EXPECT_EQ(log, (std::vector<std::string>{"relay got a", "l got b", "relay sent b", "l got d",
                                             "l got c"}));
}

TEST_F(TaskTest, PredicatesFilterAndEveryMatchingClauseResumes) {
    int a = 0, b = 0;
    auto onlyGo = [&](int& n) -> Task<> {
        co_await waitEvent(rx(), "go");
        ++n;
    };
    eng::RunIndyCoroutine(onlyGo(a));
    eng::RunIndyCoroutine(onlyGo(b));
    rx().Send(event("stop"));
    EXPECT_EQ(a + b, 0);
    rx().Send(event("go"));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(TaskTest, WaitRequestWithSeveralClausesResumesOnTheFirstAndReportsIt) {
    GameObject o = world().createGameObject();
    // Neither of the two results, so a body that was not resumed cannot look like a match.
    std::size_t which = 99;
    auto body = [&]() -> Task<> {
        eng::WaitRequest req;
        req.add(o.receiver(), MsgType::GameObjectTouchEvent).add(rx(), MsgType::Menu);
        eng::WaitAwaiter w(std::move(req));
        Message m = co_await w;
        which = m.type == MsgType::Menu ? 1 : 0;
    };
    eng::RunIndyCoroutine(body());
    rx().Send(Message(MsgType::Menu));
    EXPECT_EQ(which, 1u);
    // The clause on the object did not match, yet it is gone as well: the clauses of a request end
    // together.
    EXPECT_EQ(engine().waiterCount(), 0u);
}

// A task the engine does not own (held here, as a caller holds one it has
// not awaited yet) may outlive the world it waits in.
TEST_F(TaskTest, ATaskHeldAcrossAWorldResetLeavesTheNewWorldsWaitsAlone) {
    const MessageReceiver old = rx();
    // The lambda object dies with this statement, so the receiver is passed as a parameter, which
    // the frame keeps, and not captured.
    Task<> held = [](MessageReceiver r) -> Task<> {
        eng::WaitRequest req;
        req.add(r, MsgType::GameObjectEvent).add(r, MsgType::Menu);
        co_await eng::waitFor(std::move(req));
    }(old);
    // Two clauses, one wait: the count is of waiting tasks and not of the clauses they wait on.
    EXPECT_EQ(engine().waiterCount(), 1u);
    standin::Engine::reset();
    int resumes = 0;
    eng::RunIndyCoroutine([](MessageReceiver r, int* n) -> Task<> {
        while (true) {
            co_await eng::waitFor(r, MsgType::GameObjectEvent);
            ++*n;
        }
    }(old, &resumes));  // the same receiver id as in the old world
    EXPECT_EQ(engine().waiterCount(), 1u);
    // Destroys the frame, and with it a wait that belonged to the old world. Removing it by
    // receiver id alone would hit the new task, which waits on the same id.
    held.reset();
    EXPECT_EQ(engine().waiterCount(), 1u) << "the old wait is not the new world's";
    // Two messages, because the task has to be found again after it has looped and started another
    // wait.
    old.Send(event("x"));
    old.Send(event("y"));
    EXPECT_EQ(resumes, 2);
    EXPECT_EQ(engine().waiterCount(), 1u);
}

// One delivery while the tasks it resumes end waits, start them and send
// again: each message reaches the waits in place when it was sent, in the
// order they started, and a task gone meanwhile is skipped.
TEST_F(TaskTest, ADeliveryKeepsItsPlaceWhileTheTasksItResumesChangeTheWaits) {
    std::vector<std::string> log;
    GameObject c = world().createGameObject(), e = world().createGameObject();
    // Without captures, so that it converts to the plain function pointer which first takes as
    // start; the log is passed as a pointer for the same reason.
    auto logger = [](std::vector<std::string>* out, std::string name) -> Task<> {
        while (true) {
            Message m = co_await eng::waitFor(rx(), MsgType::GameObjectEvent);
            out->push_back(name + " " + m.text("event_"));
        }
    };
    auto first = [](std::vector<std::string>* out, GameObject doomed,
                    Task<> (*start)(std::vector<std::string>*, std::string)) -> Task<> {
        Message m = co_await eng::waitFor(rx(), MsgType::GameObjectEvent);
        out->push_back("A " + m.text("event_"));
        eng::GetGameWorld().destroyGameObject(doomed);  // C's wait goes
        eng::RunIndyCoroutine(start(out, "D"));         // D starts waiting
        rx().Send(event("inner"));                      // reaches B and D
        while (true) {
            Message again = co_await eng::waitFor(rx(), MsgType::GameObjectEvent);
            out->push_back("A " + again.text("event_"));
        }
    };
    // The starting order A, B, C, E, F is the order of delivery and so decides the expected logs.
    // The unary plus turns the lambda into a function pointer.
    eng::RunIndyCoroutine(first(&log, c, +logger));
    eng::RunIndyCoroutine(logger(&log, "B"));
    c.addCoroutine(logger(&log, "C"));
    // A predicate that ends its own task: it is never resumed, and the walk goes on.
    e.addCoroutine([](GameObject self, std::vector<std::string>* out) -> Task<> {
        // The handle is captured by value, so the predicate does not depend on the frame it
        // destroys. It answers true, and still the task must not be resumed.
        auto ends = [self](const Message&) {
            eng::GetGameWorld().destroyGameObject(self);
            return true;
        };
        co_await eng::waitFor(rx(), MsgType::GameObjectEvent, ends);
        out->push_back("E resumed");
    }(e, &log));
    eng::RunIndyCoroutine(logger(&log, "F"));

    rx().Send(event("outer"));
    // A is in the middle of its step when it sends inner, so it misses that one. B, F and D take
    // inner and wait anew, which is too late for outer, so outer reaches nobody after A.
    EXPECT_EQ(log, (std::vector<std::string>{"A outer", "B inner", "F inner", "D inner"}));
    EXPECT_FALSE(e.alive());
    log.clear();
    rx().Send(event("again"));
    // A started its wait last, after its nested Send had returned, so it has moved from the front
    // to the end.
    EXPECT_EQ(log, (std::vector<std::string>{"B again", "F again", "D again", "A again"}));
    // A, B, D and F remain. C went with its object, and E with the object its own predicate
    // destroyed.
    EXPECT_EQ(engine().waiterCount(), 4u);
    EXPECT_EQ(engine().taskCount(), 4u);
}

// Receivers come and go by the thousand (every action has one): the waiter
// lists of those nobody waits on any more are dropped in time, and waits on
// old and new receivers alike still work.
TEST_F(TaskTest, WaiterListsOfForgottenReceiversAreDroppedAndWaitsStillWork) {
    GameObject o = world().createGameObject();
    for (int i = 0; i < 5000; ++i) {
        eng::Action a = o.wait(0);
        // The wait has to be in place before the action starts, as a completion that nobody waits
        // for is dropped and the task would then hang.
        o.addCoroutine([](eng::Action act) -> Task<> {
            co_await eng::waitFor(act.receiver(), MsgType::ActionCompleted);
        }(a));
        a.start();
    }
    frames(3);
    EXPECT_EQ(engine().taskCount(), 0u);
    EXPECT_EQ(engine().waiterCount(), 0u);
    int resumes = 0;
    auto count = [](MessageReceiver r, int* n) -> Task<> {
        while (true) {
            co_await eng::waitFor(r, MsgType::GameObjectEvent);
            ++*n;
        }
    };
    eng::RunIndyCoroutine(count(rx(), &resumes));
    // Nothing is sent to this receiver. Its wait must stay in place, which is why two waiters are
    // expected at the end.
    eng::RunIndyCoroutine(count(MessageReceiver(engine().newReceiver()), &resumes));
    frames(1);
    rx().Send(event("x"));
    EXPECT_EQ(resumes, 1);
    // A frame passes between the sends: if the list of a receiver still waited on were dropped
    // there, the second message would be missed and the count would stay at 1.
    frames(1);
    rx().Send(event("y"));
    EXPECT_EQ(resumes, 2);
    EXPECT_EQ(engine().waiterCount(), 2u);
}

TEST_F(TaskTest, DestroyingTheObjectEndsItsTaskAndRunsDestructors) {
    GameObject o = world().createGameObject();
    bool after = false;
    // The parameter lives in the coroutine's frame, so the number of counted objects tells whether
    // that frame has been freed.
    auto body = [&](counted c) -> Task<> {
        (void)c;
        co_await waitEvent(rx(), "never-mind");
        after = true;
    };
    o.addCoroutine(body(counted{}));
    // The temporary passed in is gone by now; the one left is the frame's own.
    EXPECT_EQ(counted::active_count(), 1);
    world().destroyGameObject(o);
    EXPECT_EQ(counted::active_count(), 0);
    EXPECT_EQ(engine().taskCount(), 0u);
    EXPECT_EQ(engine().waiterCount(), 0u);
    rx().Send(event("never-mind"));
    EXPECT_FALSE(after);
    world().destroyGameObject(o);  // twice is safe
}

TEST_F(TaskTest, KillCoroutinesEndsNestedWaitsToo) {
    GameObject o = world().createGameObject();
    auto leaf = [](counted c) -> Task<> {
        (void)c;
        co_await waitEvent(rx(), "x");
    };
    auto mid = [&]() -> Task<> {
        // One counted object in the outer frame and a copy in the inner one, so a count of zero
        // after the kill means that both frames were freed, not just the waiting one.
        counted mine;
        co_await leaf(mine);
    };
    o.addCoroutine(mid());
    EXPECT_GT(counted::active_count(), 0);
    o.killCoroutines();
    EXPECT_EQ(counted::active_count(), 0);
    // Killing the tasks leaves the object itself in the world.
    EXPECT_TRUE(o.alive());
}

TEST_F(TaskTest, ATaskThatDestroysItsOwnObjectRunsOnToItsNextWaitThenEnds) {
    GameObject o = world().createGameObject();
    std::vector<std::string> log;
    auto body = [&]() -> Task<> {
        co_await waitEvent(rx(), "go");
        // The task is running at this point, so its frame cannot be freed under it. It is ended at
        // its next wait, which is why the following line still logs.
        eng::GetGameWorld().destroyGameObject(o);
        log.push_back("after destroy");
        co_await waitEvent(rx(), "go");
        log.push_back("never");
    };
    o.addCoroutine(body());
    rx().Send(event("go"));
    EXPECT_EQ(log, (std::vector<std::string>{"after destroy"}));
    // Already zero before the second go is sent: the task ended on reaching its wait and did not
    // stay suspended there.
    EXPECT_EQ(engine().taskCount(), 0u);
    rx().Send(event("go"));
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TaskTest, ATaskKilledByOneItResumedFinishesItsStepFirst) {
    GameObject a = world().createGameObject();
    std::vector<std::string> log;
    auto killer = [&]() -> Task<> {
        co_await waitEvent(rx(), "kill");
        eng::GetGameWorld().destroyGameObject(a);
        log.push_back("killed a");
    };
    auto sender = [&]() -> Task<> {
        co_await waitEvent(rx(), "start");
        // The killer runs inside this call and destroys the object that owns the sender, whose
        // frame must stay whole until the step is over. Hence the order of the log: killed a, then
        // a goes on.
        rx().Send(event("kill"));
        log.push_back("a goes on");
        co_await waitEvent(rx(), "start");
        log.push_back("never");
    };
    a.addCoroutine(sender());
    eng::RunIndyCoroutine(killer());
    rx().Send(event("start"));
    EXPECT_EQ(log, (std::vector<std::string>{"killed a", "a goes on"}));
    EXPECT_EQ(engine().taskCount(), 0u);
}

TEST_F(TaskTest, AddCoroutineOnADeadObjectEndsTheTaskAtOnce) {
    GameObject o = world().createGameObject();
    world().destroyGameObject(o);
    auto body = [](counted c) -> Task<> {
        (void)c;
        co_await waitEvent(rx(), "x");
    };
    // Tasks start eagerly, so this one is already suspended in its wait when the dead object
    // receives it, and that started frame has to be freed.
    o.addCoroutine(body(counted{}));
    EXPECT_EQ(counted::active_count(), 0);
}

TEST_F(TaskTest, ACallbackReplacedWhileItRunsKeepsItsCaptures) {
    struct Widget {
        eng::Callback<> onTouchUp;
    };
    // On the heap, so that the widget can be destroyed while the task started from its callback is
    // still suspended.
    auto w = std::make_unique<Widget>();
    std::vector<std::string> log;
    std::string name = "first";
    // The coroutine reads name from the closure and not from its own frame, so something other
    // than the widget has to keep the closure alive. The counted capture shows whether it is, and
    // when it goes.
    w->onTouchUp = [&log, name, c = counted{}]() -> Task<> {
        co_await waitEvent(rx(), "go");
        log.push_back(name);  // the capture must still be alive here
    };
    eng::RunIndyCoroutine(eng::call(w->onTouchUp));
    w->onTouchUp = nullptr;  // replaced, then the owner dies
    w.reset();
    // The widget and its callback are gone, so the one closure left is the one held for the
    // running task.
    EXPECT_EQ(counted::active_count(), 1);
    rx().Send(event("go"));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_EQ(counted::active_count(), 0);
}

TEST_F(TaskTest, RunIndyCoroutineCopiesALambdaIntoTheTask) {
    std::vector<int> log;
    {
        int value = 7;
        // The lambda is handed over uncalled. Calling it here and passing the task would leave the
        // frame pointing at a temporary closure that dies with the statement, before go arrives.
        eng::RunIndyCoroutine([&log, value]() -> Task<> {
            co_await waitEvent(rx(), "go");
            log.push_back(value);
        });
    }
    rx().Send(event("go"));
    EXPECT_EQ(log, (std::vector<int>{7}));
}

TEST_F(TaskTest, ResetFreesEverySuspendedFrame) {
    for (int i = 0; i < 10; ++i) {
        GameObject o = world().createGameObject();
        o.addCoroutine([](counted c) -> Task<> {
            (void)c;
            co_await waitEvent(rx(), "x");
        }(counted{}));
    }
    // The local handles went out of scope in the loop, which ends neither the objects nor their
    // tasks; the reset below is what frees the ten frames.
    EXPECT_EQ(counted::active_count(), 10);
    standin::Engine::reset();
    EXPECT_EQ(counted::active_count(), 0);
}

}  // namespace
