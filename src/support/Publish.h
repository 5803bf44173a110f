#pragma once

#include <QObject>

#include <concepts>
#include <utility>

namespace tallyhoop {

// Stores a published field of a manager and announces it: the field's own change signal, then the owner's aggregate
// changed(). Types with equality announce only a real change; the others announce every store.
template <typename Owner, typename T> void publishField(Owner& owner, T& field, T value, void (Owner::*signal)())
{
    if constexpr (std::equality_comparable<T>) {
        if (field == value) {
            return;
        }
    }
    field = std::move(value);
    (owner.*signal)();
    Q_EMIT owner.changed();
}

} // namespace tallyhoop
