/*
 * All copies share one Once object. Its atomic exchange lets only the first answer reach the
 * delivery function, and when the last copy dies unanswered it delivers serviceGone.
 */
#include "server/Responder.h"

namespace tallyhoop {

Responder::Responder(Deliver deliver) : m_once(std::make_shared<Once>(std::move(deliver)))
{}

void Responder::operator()(WebResponse response) const
{
    m_once->answer(std::move(response));
}

bool Responder::answered() const
{
    return m_once->answered();
}

void Responder::Once::answer(WebResponse response)
{
    if (m_answered.exchange(true, std::memory_order_acq_rel)) {
        return;
    }
    m_deliver(std::move(response));
}

Responder::Once::~Once()
{
    if (!answered()) {
        answer(WebResponse::serviceGone());
    }
}

} // namespace tallyhoop
