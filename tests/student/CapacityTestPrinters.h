#pragma once

#include "student/CapacityTestState.h"

#include <ostream>

namespace tallyhoop {

// Readable capacity-test states in failure messages. Every test file that compares states includes this, so that
// all of them print the same way.
inline void PrintTo(const CapacityTestState& state, std::ostream* out)
{
    static const char* const kinds[] = {"running", "done", "failed", "idle"};
    *out << kinds[int(state.kind())] << "(" << state.step() << ", " << state.connected() << ", " << state.total();
    if (state.result()) {
        *out << ", testedAt " << state.result()->testedAt;
    }
    *out << ")";
    if (!state.message().isEmpty()) {
        *out << " \"" << state.message().toStdString() << "\"";
    }
}

} // namespace tallyhoop
