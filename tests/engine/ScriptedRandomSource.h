#pragma once

#include "support/RandomSource.h"

#include <QList>

namespace tallyhoop::test {

// Gives the listed raw values in order, then starts over.
class ScriptedRandomSource : public RandomSource
{
public:
    explicit ScriptedRandomSource(QList<quint64> values) : m_values(std::move(values)) {}
    quint64 next64() override { return m_values.at(m_next++ % m_values.size()); }

private:
    QList<quint64> m_values;
    qsizetype m_next = 0;
};

} // namespace tallyhoop::test
