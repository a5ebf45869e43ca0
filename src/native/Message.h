#pragma once
// Messages, receivers and waits: how tasks suspend and how the engine and the
// native layer resume them.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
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

/// The named fields of a message. Copies share them until one of them is
/// changed (`set`), so handing a message on, storing it in a queue or giving
/// it to each waiter costs no copy of its texts. The count is not atomic:
/// messages live on the one thread the engine runs tasks on.
class MessageFields {
  public:
    using Entry = std::pair<std::string, Value>;

    MessageFields() noexcept = default;
    MessageFields(const MessageFields& o) noexcept : rep_(o.rep_) {
        if (rep_) ++rep_->refs;
    }
    MessageFields(MessageFields&& o) noexcept : rep_(std::exchange(o.rep_, nullptr)) {}
    MessageFields& operator=(const MessageFields& o) noexcept {
        if (rep_ != o.rep_) {
            if (o.rep_) ++o.rep_->refs;
            if (rep_) release();
            rep_ = o.rep_;
        }
        return *this;
    }
    MessageFields& operator=(MessageFields&& o) noexcept {
        std::swap(rep_, o.rep_);
        return *this;
    }
    ~MessageFields() {
        if (rep_) release();
    }

    const Entry* begin() const noexcept { return rep_ ? rep_->entries.data() : nullptr; }
    const Entry* end() const noexcept {
        return rep_ ? rep_->entries.data() + rep_->entries.size() : nullptr;
    }
    std::size_t size() const noexcept { return rep_ ? rep_->entries.size() : 0; }
    bool empty() const noexcept { return size() == 0; }
    const Value* find(std::string_view key) const {
        if (rep_) {
            for (const auto& [k, v] : rep_->entries) {
                if (k == key) return &v;
            }
        }
        return nullptr;
    }
    /// Sets or adds a field; fields shared with other copies are copied first.
    void set(std::string_view key, Value v);

  private:
    struct Rep {
        std::size_t refs = 1;
        std::vector<Entry> entries;
    };
    void release() noexcept;
    Rep* rep_ = nullptr;
};

/// A message: a type and named fields ("command_", "param_", "marker_", ...).
struct Message {
    MsgType type = MsgType::Count;
    MessageFields fields;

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

    const Value* find(std::string_view key) const { return fields.find(key); }
    bool has(std::string_view key) const { return find(key) != nullptr; }
    /// Typed reads; a missing field or one of another type gives the default.
    std::string text(std::string_view key, std::string_view def = {}) const;
    /// The same without a copy: valid while the message and its field live.
    std::string_view textView(std::string_view key, std::string_view def = {}) const;
    double number(std::string_view key, double def = 0) const {
        if (const Value* v = find(key)) {
            if (auto* d = std::get_if<double>(v)) return *d;
            if (auto* b = std::get_if<bool>(v)) return *b ? 1 : 0;
        }
        return def;
    }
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
    void Send(const Message& m) const;
    /// Delivers once the posting task has waited again (after the current step).
    void Queue(Message m) const;

  private:
    std::uint64_t id_ = 0;
};

/// A clause's test of a message: any callable taking `const Message&` and
/// giving bool (a lambda, a function, a `std::function`). Callables up to
/// `kInlineSize` bytes are kept in place, so a wait with one needs no heap;
/// larger ones go to the heap. Empty: the clause takes any message.
class Predicate {
  public:
    static constexpr std::size_t kInlineSize = 64;

    Predicate() noexcept {}                // leaves the buffer alone, even when value-initialized
    Predicate(std::nullptr_t) noexcept {}  // NOLINT: as std::function takes it
    template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, Predicate> && std::is_copy_constructible_v<D> &&
             std::is_invocable_r_v<bool, D&, const Message&>)
        Predicate(F&& f) {  // NOLINT: callables convert, as to std::function
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> ||
                      std::is_same_v<D, std::function<bool(const Message&)>>) {
            if (!f) return;
        }
        if constexpr (fitsInPlace<D>()) {
            ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
            ops_ = &kInPlaceOps<D>;
        } else {
            *reinterpret_cast<D**>(buf_) = new D(std::forward<F>(f));
            ops_ = &kOnHeapOps<D>;
        }
    }
    Predicate(const Predicate& o) {
        if (o.ops_) o.ops_->copy(o.buf_, buf_);
        ops_ = o.ops_;
    }
    Predicate(Predicate&& o) noexcept { take(o); }
    Predicate& operator=(const Predicate& o) {
        if (this != &o) {
            Predicate copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    Predicate& operator=(Predicate&& o) noexcept {
        if (this != &o) {
            reset();
            take(o);
        }
        return *this;
    }
    ~Predicate() { reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }
    bool operator()(const Message& m) const { return ops_->call(buf_, m); }

  private:
    struct Ops {
        bool trivial;  // moved by copying its bytes, nothing to destroy
        bool (*call)(const unsigned char*, const Message&);
        void (*copy)(const unsigned char*, unsigned char*);
        void (*move)(unsigned char*, unsigned char*) noexcept;  // and destroys the source
        void (*destroy)(unsigned char*) noexcept;
    };
    template <class D>
    static constexpr bool fitsInPlace() {
        return sizeof(D) <= kInlineSize && alignof(D) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<D>;
    }
    // A callable's own call operator may be non-const (a mutable lambda), as
    // std::function allows; the predicate's constness is its holder's.
    template <class D>
    static D& inPlace(const unsigned char* b) {
        return *std::launder(reinterpret_cast<D*>(const_cast<unsigned char*>(b)));
    }
    template <class D>
    static D& onHeap(const unsigned char* b) {
        return **reinterpret_cast<D* const*>(b);
    }
    template <class D>
    static constexpr Ops kInPlaceOps = {
        std::is_trivially_copyable_v<D>&& std::is_trivially_destructible_v<D>,
        [](const unsigned char* b, const Message& m) -> bool { return inPlace<D>(b)(m); },
        [](const unsigned char* from, unsigned char* to) { ::new (to) D(inPlace<D>(from)); },
        [](unsigned char* from, unsigned char* to) noexcept {
            D& src = inPlace<D>(from);
            ::new (to) D(std::move(src));
            src.~D();
        },
        [](unsigned char* b) noexcept { inPlace<D>(b).~D(); },
    };
    template <class D>
    static constexpr Ops kOnHeapOps = {
        false,
        [](const unsigned char* b, const Message& m) -> bool { return onHeap<D>(b)(m); },
        [](const unsigned char* from, unsigned char* to) {
            *reinterpret_cast<D**>(to) = new D(onHeap<D>(from));
        },
        [](unsigned char* from, unsigned char* to) noexcept {
            *reinterpret_cast<D**>(to) = *reinterpret_cast<D**>(from);
        },
        [](unsigned char* b) noexcept { delete *reinterpret_cast<D**>(b); },
    };
    void reset() noexcept {
        if (ops_ && !ops_->trivial) ops_->destroy(buf_);
        ops_ = nullptr;
    }
    // Moves `o`'s callable here (this one empty) and leaves `o` empty.
    void take(Predicate& o) noexcept {
        if (!o.ops_) return;
        if (o.ops_->trivial) {
            std::memcpy(buf_, o.buf_, kInlineSize);
        } else {
            o.ops_->move(o.buf_, buf_);
        }
        ops_ = std::exchange(o.ops_, nullptr);
    }

    alignas(std::max_align_t) unsigned char buf_[kInlineSize];
    const Ops* ops_ = nullptr;
};

// Predicates for the usual clauses. Prefer these inside a co_await: GCC 12
// mishandles a lambda with non-trivial captures written as a temporary in a
// co_await expression (it frees the capture twice), so such a lambda must be
// named in a local first, or built by a function like these. `whereText`
// keeps a key and value of up to 62 characters together in place.
Predicate whereText(std::string_view key, std::string_view value);
Predicate whereNumber(std::string key, double value);
Predicate whereObject(std::string key, ObjectRef object);

struct WaitClause {
    MessageReceiver receiver;
    MsgType type = MsgType::Count;
    Predicate predicate;  // empty: any message of the type
};

/// The clauses of a wait: the first two are held in place, so a wait of one
/// or two clauses needs no heap; more go to a list of their own. Reads like
/// a vector.
class WaitClauses {
  public:
    static constexpr std::size_t kInPlace = 2;

    WaitClauses() = default;
    WaitClauses(MessageReceiver r, MsgType t, Predicate&& p)
        : inPlace_{{r, t, std::move(p)}, {}}, size_(1) {}
    WaitClauses(std::initializer_list<WaitClause> c) {
        for (const WaitClause& w : c) push_back(w);
    }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    WaitClause& operator[](std::size_t i) {
        return i < kInPlace ? inPlace_[i] : rest_[i - kInPlace];
    }
    const WaitClause& operator[](std::size_t i) const {
        return i < kInPlace ? inPlace_[i] : rest_[i - kInPlace];
    }
    void push_back(WaitClause&& c) {
        if (size_ < kInPlace) {
            inPlace_[size_] = std::move(c);
        } else {
            rest_.push_back(std::move(c));
        }
        ++size_;
    }
    void push_back(const WaitClause& c) { push_back(WaitClause(c)); }
    template <class... A>
    WaitClause& emplace_back(A&&... a) {
        push_back(WaitClause{std::forward<A>(a)...});
        return (*this)[size() - 1];
    }
    void clear() {
        for (WaitClause& c : inPlace_) c = {};
        size_ = 0;
        rest_.clear();
    }

    template <class Owner, class T>
    class Iter {
      public:
        using value_type = WaitClause;
        using difference_type = std::ptrdiff_t;
        Iter() = default;
        Iter(Owner* o, std::size_t i) : o_(o), i_(i) {}
        T& operator*() const { return (*o_)[i_]; }
        T* operator->() const { return &(*o_)[i_]; }
        Iter& operator++() {
            ++i_;
            return *this;
        }
        Iter operator++(int) {
            Iter t = *this;
            ++i_;
            return t;
        }
        bool operator==(const Iter& o) const { return i_ == o.i_; }

      private:
        Owner* o_ = nullptr;
        std::size_t i_ = 0;
    };
    using iterator = Iter<WaitClauses, WaitClause>;
    using const_iterator = Iter<const WaitClauses, const WaitClause>;
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size()}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

  private:
    WaitClause inPlace_[kInPlace];
    std::size_t size_ = 0;
    std::vector<WaitClause> rest_;
};

/// What a task waits on: the first message matching any clause resumes it.
struct WaitRequest {
    WaitClauses clauses;
    WaitRequest() = default;
    WaitRequest(MessageReceiver r, MsgType t, Predicate&& p) : clauses(r, t, std::move(p)) {}
    WaitRequest(std::initializer_list<WaitClause> c) : clauses(c) {}
    WaitRequest& add(MessageReceiver r, MsgType t, Predicate p = {}) {
        clauses.push_back({r, t, std::move(p)});
        return *this;
    }
};

namespace detail {
struct WaitState;
struct WaiterList;

/// One clause's place in the engine's list of the tasks waiting for its
/// (receiver, type), in the order they started waiting. A link with no
/// `wait` is a delivery's marker: it keeps the delivery's place while the
/// tasks it resumes start and end waits of their own.
struct WaitLink {
    WaitLink* prev = nullptr;
    WaitLink* next = nullptr;
    WaiterList* list = nullptr;
    WaitState* wait = nullptr;
    std::uint32_t clause = 0;
};

/// One suspended wait. Lives in the waiting coroutine's frame; destroying the
/// frame unregisters it.
struct WaitState {
    WaitRequest request;
    std::coroutine_handle<> handle;
    PromiseBase* promise = nullptr;
    std::uint64_t seq = 0;  // non-zero while registered
    Message result;
    std::size_t matched = 0;                       // index of the clause that matched
    WaitLink inPlaceLinks[WaitClauses::kInPlace];  // the first clauses'
    std::vector<WaitLink> links;                   // the others', for a wait of more

    WaitState() = default;
    explicit WaitState(WaitRequest&& r) : request(std::move(r)) {}
    WaitState(MessageReceiver r, MsgType t, Predicate&& p) : request(r, t, std::move(p)) {}
    WaitState(const WaitState&) = delete;
    WaitState& operator=(const WaitState&) = delete;

    WaitLink& linkOf(std::size_t clause) {
        return clause < WaitClauses::kInPlace ? inPlaceLinks[clause]
                                              : links[clause - WaitClauses::kInPlace];
    }
    void registerWait();
    void unregisterWait();
};
}  // namespace detail

/// The awaitable of a wait: `Message m = co_await waitFor(req);`. It always
/// suspends, even when a matching message was sent just before.
class WaitAwaiter {
  public:
    explicit WaitAwaiter(WaitRequest r) : state_(std::move(r)) {}
    /// A one-clause wait, built in place.
    WaitAwaiter(MessageReceiver r, MsgType t, Predicate&& p) : state_(r, t, std::move(p)) {}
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
    return WaitAwaiter(r, t, std::move(p));
}

}  // namespace eng
