#pragma once

#include "student/NetworkManager.h"

#include <gtest/gtest.h>

#include <optional>

namespace tallyhoop::test {

// A student joins with the lobby's PIN, decided on the main thread without HTTP, and the teacher admits it.
inline QString admitStudent(NetworkManager& network, const QString& name, const std::optional<QString>& team)
{
    const auto outcome = network.decideJoin(name, network.currentPIN(), team, false, QStringLiteral("127.0.0.9"));
    EXPECT_EQ(outcome.kind, NetworkManager::JoinOutcome::Kind::ok);
    network.approveStudent(outcome.studentId);
    return outcome.studentId;
}

} // namespace tallyhoop::test
