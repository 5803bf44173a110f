#pragma once

// Text comparisons shared by the lint and the similarity checks.

#include <QString>

namespace tallyhoop::lint {

// Trimmed, lower-cased (the same in every locale) and in canonical form: the key under which the lint treats two
// choices or question texts as the same.
QString normalisedText(const QString& text);

// Case-folded and in canonical form: two texts are equal ignoring case (canonically equivalent forms counted as
// equal) when their keys are equal.
QString caseInsensitiveKey(const QString& text);

} // namespace tallyhoop::lint
