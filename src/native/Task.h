#pragma once
// The task type every waiting function of the front end returns.
//
// A Task is a C++20 coroutine that starts eagerly: calling the function runs
// its body at once, up to its first wait, and only then hands the Task back.
// A caller either co_awaits it (the caller then owns the frame and resumes when
// it returns) or hands it to the scene engine with `GameObject::addCoroutine`
// or `RunIndyCoroutine`, which own it from then on. Destroying a Task destroys
// its frame, the frames it awaits and every wait they are suspended on, so
// nothing after the wait runs and the destructors of its locals do.

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define ENG_FRAME_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENG_FRAME_POOL 0
#endif
#endif
#ifndef ENG_FRAME_POOL
#define ENG_FRAME_POOL 1
#endif

namespace eng {

namespace detail {
struct Fiber;

/// Coroutine frames are made and freed at every call of a waiting function
/// (a helper task awaited in a loop makes one per turn): freed frames are
/// kept by size, up to a bound, for the next one. The pool is off under
/// AddressSanitizer, so that it still sees every use of a freed frame. It
/// serves the one thread tasks run on; blocks it holds at exit stay unfreed.
class FramePool {
  public:
    static constexpr std::size_t kGrain = 64;     // sizes are rounded up to this
    static constexpr std::size_t kClasses = 32;   // frames up to 2 KiB are kept
    static constexpr std::size_t kMaxKept = 256;  // per size

    void* allocate(std::size_t n) {
        const std::size_t c = (n + kGrain - 1) / kGrain;
        if (c == 0 || c > kClasses) return ::operator new(n);
        Block*& head = free_[c - 1];
        if (Block* b = head) {
            head = b->next;
            --kept_[c - 1];
            return b;
        }
        return ::operator new(c* kGrain);
    }
    void deallocate(void* p, std::size_t n) noexcept {
        const std::size_t c = (n + kGrain - 1) / kGrain;
        if (c == 0 || c > kClasses || kept_[c - 1] >= kMaxKept) {
            ::operator delete(p);
            return;
        }
        Block* b = static_cast<Block*>(p);
        b->next = free_[c - 1];
        free_[c - 1] = b;
        ++kept_[c - 1];
    }

  private:
    struct Block {
        Block* next;
    };
    Block* free_[kClasses] = {};
    std::size_t kept_[kClasses] = {};
};
inline FramePool gFramePool;

/// State shared by every task promise, whatever its result type.
struct PromiseBase {
    std::coroutine_handle<> continuation;  // the task that awaits this one, if any
    PromiseBase* parent = nullptr;         // its promise
    Fiber* fiber = nullptr;                // set on a root the engine has adopted

    /// The outermost task of the chain this promise belongs to.
    PromiseBase* root() {
        PromiseBase* p = this;
        while (p->parent) p = p->parent;
        return p;
    }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            PromiseBase& self = h.promise();
            if (self.continuation) return self.continuation;
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

#if ENG_FRAME_POOL
    static void* operator new(std::size_t n) {
        return gFramePool.allocate(n);
    }
    static void operator delete(void* p, std::size_t n) noexcept {
        gFramePool.deallocate(p, n);
    }
#endif

    std::suspend_never initial_suspend() const noexcept {
        return {};
    }
    FinalAwaiter final_suspend() const noexcept {
        return {};
    }
    void unhandled_exception() const noexcept {
        std::terminate();
    }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T take() { return std::move(*value); }
};

template <>
struct Promise<void> : PromiseBase {
    void return_void() const noexcept {}
    void take() const noexcept {}
};
}  // namespace detail

template <class T = void>
class [[nodiscard]] Task {
  public:
    struct promise_type : detail::Promise<T> {
        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    detail::PromiseBase* promise() const { return handle_ ? &handle_.promise() : nullptr; }

    /// Gives up ownership of the frame; the engine's adopting calls use this.
    Handle release() { return std::exchange(handle_, {}); }

    void reset() {
        if (handle_) std::exchange(handle_, {}).destroy();
    }

    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P>
        void await_suspend(std::coroutine_handle<P> parent) noexcept {
            // The child already runs (eager start) and sits in its own wait;
            // it resumes us from its final suspend.
            child.promise().continuation = parent;
            child.promise().parent = &parent.promise();
        }
        T await_resume() {
            if constexpr (!std::is_void_v<T>) return child.promise().take();
        }
    };
    Awaiter operator co_await() && { return Awaiter{handle_}; }

  private:
    Handle handle_;
};

/// A stored callback that may wait. Widgets keep these in their `on...` fields.
template <class... Args>
using Callback = std::function<Task<>(Args...)>;

/// Runs a callable in a frame of its own that holds a copy of it, so the
/// owner may replace or destroy the original while it waits. A callable that
/// returns a Task is awaited; one that returns anything else is just called.
template <class F, class... Args>
Task<> invokeAsync(F f, Args... args) {
    using R = std::invoke_result_t<F&, Args&...>;
    if constexpr (std::is_same_v<R, Task<>>) {
        co_await std::invoke(f, args...);
    } else {
        std::invoke(f, args...);
    }
}

/// Calls a stored callback when it is set (see `invokeAsync`).
template <class... Args>
Task<> call(Callback<Args...> cb, std::type_identity_t<Args>... args) {
    if (cb) co_await cb(args...);
}

}  // namespace eng
