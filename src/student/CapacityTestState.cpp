/*
 * Named constructors for the capacity-test states. Each one starts from the default idle state and
 * fills only the fields its kind uses. The rest stay zero, empty or absent, and equality compares
 * them that way.
 */
#include "student/CapacityTestState.h"

namespace tallyhoop {

CapacityTestState CapacityTestState::running(qint64 step, qint64 connected)
{
    CapacityTestState state;
    state.m_kind = Kind::running;
    state.m_step = step;
    state.m_connected = connected;
    state.m_total = step;
    return state;
}

CapacityTestState CapacityTestState::done(const CapacityResult& result)
{
    CapacityTestState state;
    state.m_kind = Kind::done;
    state.m_result = result;
    return state;
}

CapacityTestState CapacityTestState::failed(const QString& message)
{
    CapacityTestState state;
    state.m_kind = Kind::failed;
    state.m_message = message;
    return state;
}

} // namespace tallyhoop
