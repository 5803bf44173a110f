#pragma once

#include <QString>

namespace tallyhoop {

// Enough for any real error sentence, and short enough that a wordy one can't take over the screen it is shown on.
inline constexpr qsizetype kMaxShownOutsideCharacters = 240;

// A text another program wrote (a server's error, a language model's), made fit to show the teacher: line breaks and
// tabs become spaces; other control characters, and the bidirectional embeddings, overrides, isolates and marks
// that could reorder the text around it, are removed; the ends are trimmed; and a text longer than `maxCharacters`
// (counted in user-perceived characters) is cut to fit, ending in "…". Callers log the whole text themselves.
QString shownOutsideText(const QString& text, qsizetype maxCharacters = kMaxShownOutsideCharacters);

} // namespace tallyhoop
