#include "library/LintText.h"

#include "model/TextRules.h"

namespace tallyhoop::lint {

QString normalisedText(const QString& text)
{
    // Lower-casing can leave a decomposed sequence ("E" + combining acute), so the canonical form is taken last.
    return canonicalText(trimmedText(text).toLower());
}

QString caseInsensitiveKey(const QString& text)
{
    return canonicalText(text.toCaseFolded());
}

} // namespace tallyhoop::lint
