#pragma once

#include "support/RandomSource.h"

#include <QString>

namespace tallyhoop {

// A uniform number from 0 to 10^digits − 1, zero-padded to `digits` characters (the game PIN uses 4). Digits are
// clamped to 1…18 so the range fits a 64-bit integer.
QString randomNumericCode(int digits, RandomSource& source = RandomSource::system());

} // namespace tallyhoop
