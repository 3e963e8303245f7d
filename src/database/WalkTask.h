// Recursion without the machine stack, for the walks over the family graph.
//
// A walk is written as it reads, recursively, but as a coroutine returning
// WalkTask: each call's frame lives on the heap and a recursive call is
// `co_await Walk(...)`. RunWalk drives the calls from one loop (a
// trampoline), so the depth of a walk is limited by memory, not by the
// stack: a file with ten thousand generations, or one whose bad links make
// a person his own ancestor, cannot overflow it.
//
// Guarantees:
//   * A WalkTask does nothing until it is awaited or run; its frame is freed
//     when the task object goes away.
//   * An exception thrown inside a call passes to its awaiting caller and,
//     at the top, out of RunWalk.
//   * User-interface thread only (one trampoline per thread).
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

class WalkTask
{
public:
    struct promise_type
    {
        int value = 0;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        WalkTask get_return_object() { return WalkTask(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter
        {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> done) noexcept
            {
                // Back to the loop, which resumes the caller next.
                Next() = done.promise().continuation;
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_value(int result) { value = result; }
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    WalkTask(WalkTask&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    WalkTask& operator=(WalkTask&&) = delete;
    WalkTask(const WalkTask&) = delete;
    ~WalkTask()
    {
        if (m_handle)
            m_handle.destroy();
    }

    // co_await: the caller waits while the loop runs this call.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> caller) noexcept
    {
        m_handle.promise().continuation = caller;
        Next() = m_handle;
    }
    int await_resume()
    {
        if (m_handle.promise().error)
            std::rethrow_exception(m_handle.promise().error);
        return m_handle.promise().value;
    }

    // Runs a walk to its end and gives its result.
    friend int RunWalk(WalkTask task)
    {
        std::coroutine_handle<>& next = Next();
        const std::coroutine_handle<> outer = next; // a walk started inside another one's step
        next = task.m_handle;
        while (next) {
            const std::coroutine_handle<> current = std::exchange(next, {});
            current.resume();
        }
        next = outer;
        return task.await_resume();
    }

private:
    explicit WalkTask(Handle handle) : m_handle(handle) {}
    static std::coroutine_handle<>& Next()
    {
        static thread_local std::coroutine_handle<> next;
        return next;
    }

    Handle m_handle;
};
