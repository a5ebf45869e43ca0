#pragma once
// Messages, receivers and waits: how tasks suspend and how the engine and the
// native layer resume them.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "native/Task.h"

namespace eng {

/// Every message type the front end waits for or posts. The native layer
/// hands these out through its type getters (`game::M_MsgMenu_GetMsgTypeId`).
enum class MsgType : int {
    Menu,
    Update,
    RequestSuccess,
    RequestError,
    ActionCompleted,
    AnimationStarted,
    AnimationFinished,
    AnimationFinishedLooping,
    AnimationReachedMarker,
    DoneImageLoading,
    GameObjectTouchEvent,
    GameObjectEvent,
    ContextChanged,
    KeyboardEntryResult,
    InvalidInput,
    PopupClose,
    TutorialDisableButtons,
    TutorialHidePopup,
    DlcUpdateStatus,
    UpdateStatus,  // the data update's progress (`status`, `current`, `total`)
    LoadProgress,
    AdDidDismiss,
    AdResult,
    BoughtItem,
    DownloadedDB,
    ItemSelected,
    SkillSelected,
    SlotSelected,
    AttackSlotSelected,
    EquipmentUpdate,
    CategorySelected,
    ReviveResponse,
    FuseItemCreated,
    ItemLevelUp,
    FriendAccepted,
    StartDismantle,
    DismantleVerified,
    OpenReinforcePopup,
    LoadComplete,
    NetworkPopupClosed,
    DlcUpdateError,
    TournamentResults,
    Count,
    DataUpdateProgress = UpdateStatus,  // the former name of `UpdateStatus`
};

/// The name of a message type as the native layer and the scenario scripts
/// write it ("MsgMenu"); `msgTypeByName` reads it back.
std::string_view msgTypeName(MsgType t);
bool msgTypeByName(std::string_view name, MsgType& out);

/// A reference to a scene object carried in a message; `GameObject` converts.
struct ObjectRef {
    std::uint64_t id = 0;
    bool operator==(const ObjectRef&) const = default;
};

using Value = std::variant<std::monostate, bool, double, std::string, ObjectRef>;

/// A message: a type and named fields ("command_", "param_", "marker_", ...).
struct Message {
    MsgType type = MsgType::Count;
    std::vector<std::pair<std::string, Value>> fields;

    Message() = default;
    explicit Message(MsgType t) : type(t) {}

    Message& set(std::string_view key, Value v);
    Message& set(std::string_view key, const char* v) { return set(key, Value{std::string(v)}); }
    Message& set(std::string_view key, std::string_view v) {
        return set(key, Value{std::string(v)});
    }
    Message& set(std::string_view key, const std::string& v) { return set(key, Value{v}); }
    Message& set(std::string_view key, int v) { return set(key, Value{double(v)}); }
    Message& set(std::string_view key, double v) { return set(key, Value{v}); }
    Message& set(std::string_view key, bool v) { return set(key, Value{v}); }

    const Value* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }
    /// Typed reads; a missing field or one of another type gives the default.
    std::string text(std::string_view key, std::string_view def = {}) const;
    double number(std::string_view key, double def = 0) const;
    /// A whole number; `def` also for a fraction, a non-finite value or one
    /// outside int's range, so an outside value never makes a bad cast.
    int integer(std::string_view key, int def = 0) const;
    /// An id (images, objects): `def` unless a whole number from 0 to 2^53.
    std::uint64_t id(std::string_view key, std::uint64_t def = 0) const;
    bool flag(std::string_view key, bool def = false) const;
    ObjectRef object(std::string_view key) const;
};

/// A message sink: the game-wide receiver, the engine receiver, every scene
/// object and every action and animation has one.
class MessageReceiver {
  public:
    MessageReceiver() = default;
    explicit MessageReceiver(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    bool operator==(const MessageReceiver&) const = default;

    /// Delivers at once to the tasks waiting at this moment, in the order they
    /// started waiting. A message nobody waits for is dropped.
    void Send(Message m) const;
    /// Delivers once the posting task has waited again (after the current step).
    void Queue(Message m) const;

  private:
    std::uint64_t id_ = 0;
};

using Predicate = std::function<bool(const Message&)>;

// Predicates for the usual clauses. Prefer these inside a co_await: GCC 12
// mishandles a lambda with non-trivial captures written as a temporary in a
// co_await expression (it frees the capture twice), so such a lambda must be
// named in a local first, or built by a function like these.
Predicate whereText(std::string key, std::string value);
Predicate whereNumber(std::string key, double value);
Predicate whereObject(std::string key, ObjectRef object);

struct WaitClause {
    MessageReceiver receiver;
    MsgType type = MsgType::Count;
    Predicate predicate;  // empty: any message of the type
};

/// What a task waits on: the first message matching any clause resumes it.
struct WaitRequest {
    std::vector<WaitClause> clauses;
    WaitRequest() = default;
    WaitRequest(std::initializer_list<WaitClause> c) : clauses(c) {}
    WaitRequest& add(MessageReceiver r, MsgType t, Predicate p = {}) {
        clauses.push_back({r, t, std::move(p)});
        return *this;
    }
};

namespace detail {
/// One suspended wait. Lives in the waiting coroutine's frame; destroying the
/// frame unregisters it.
struct WaitState {
    WaitRequest request;
    std::coroutine_handle<> handle;
    PromiseBase* promise = nullptr;
    std::uint64_t seq = 0;
    Message result;
    std::size_t matched = 0;  // index of the clause that matched

    void registerWait();
    void unregisterWait();
};
}  // namespace detail

/// The awaitable of a wait: `Message m = co_await waitFor(req);`. It always
/// suspends, even when a matching message was sent just before.
class WaitAwaiter {
  public:
    explicit WaitAwaiter(WaitRequest r) { state_.request = std::move(r); }
    WaitAwaiter(const WaitAwaiter&) = delete;
    WaitAwaiter& operator=(const WaitAwaiter&) = delete;
    ~WaitAwaiter() { state_.unregisterWait(); }

    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        state_.handle = h;
        state_.promise = &h.promise();
        state_.registerWait();
    }
    Message await_resume() { return std::move(state_.result); }

  private:
    detail::WaitState state_;
};

inline WaitAwaiter waitFor(WaitRequest r) {
    return WaitAwaiter(std::move(r));
}
inline WaitAwaiter waitFor(MessageReceiver r, MsgType t, Predicate p = {}) {
    WaitRequest req;
    req.add(r, t, std::move(p));
    return WaitAwaiter(std::move(req));
}

}  // namespace eng
