/*
 * A relay status that reports whatever state a test stores, disconnected until it is set.
 */
#pragma once

#include "engine/RelayStatus.h"

namespace tallyhoop::test {

class FakeRelayStatus : public RelayStatus
{
public:
    RelayConnectionState connectionState() const override { return state; }

    RelayConnectionState state = RelayConnectionState::disconnected;
};

} // namespace tallyhoop::test
