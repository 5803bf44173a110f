#pragma once

#include <QtGlobal>

#include <random>

namespace tallyhoop {

// Source of randomness that game code takes as a parameter, so tests can pin what it draws.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    virtual quint64 next64() = 0;

    // Uniform in [0, bound); bound 0 gives 0.
    quint64 bounded(quint64 bound);
    // Uniform in [low, high], both ends included.
    qint64 inRange(qint64 low, qint64 high);
    // Uniform in [0, 1).
    double unit();

    // The operating system's random source (getrandom), safe for codes and tokens.
    static RandomSource& system();
};

// Deterministic source for tests and benchmarks.
class SeededRandomSource : public RandomSource
{
public:
    explicit SeededRandomSource(quint64 seed) : m_engine(seed) {}
    quint64 next64() override { return m_engine(); }

private:
    std::mt19937_64 m_engine;
};

} // namespace tallyhoop
