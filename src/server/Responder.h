#pragma once

#include "server/WebResponse.h"

#include <atomic>
#include <functional>
#include <memory>

namespace tallyhoop {

// The one answer to one HTTP request, handed to its route handler. Copies share it and may be called from any
// thread; the first call answers, later calls do nothing. When the last copy goes away unanswered — a hop to another
// thread whose work was dropped because that thread's loop ended — the request is answered 500 "Internal Server
// Error" ("service gone"), so no connection ever waits on an answer that cannot come.
class Responder
{
public:
    using Deliver = std::function<void(WebResponse)>;

    // `deliver` runs at most once, on the thread that answers (or drops the last copy).
    explicit Responder(Deliver deliver);

    void operator()(WebResponse response) const;
    bool answered() const;

private:
    class Once
    {
    public:
        explicit Once(Deliver deliver) : m_deliver(std::move(deliver)) {}
        ~Once();
        Once(const Once&) = delete;
        Once& operator=(const Once&) = delete;

        void answer(WebResponse response);
        bool answered() const { return m_answered.load(std::memory_order_acquire); }

    private:
        Deliver m_deliver;
        std::atomic<bool> m_answered{false};
    };

    std::shared_ptr<Once> m_once;
};

} // namespace tallyhoop
