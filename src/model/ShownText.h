#pragma once

#include <QString>

namespace tallyhoop {

// How much of a text from a file, a deck or a student a view lays out. Laying out a text costs time in its length,
// and a question of ten million letters without a space holds the main thread for many minutes, while no screen shows
// more than a few thousand characters of one. Views show texts through shownText; what is stored stays whole.
inline constexpr qsizetype kShownTextLength = 4000;

// `text` when it is at most kShownTextLength UTF-16 units long; else its start, cut at the last character boundary
// at or before that length, followed by "…". Costs the same for any length of `text`.
QString shownText(const QString& text);

// Whether a text field can hold `text` for editing: a field lays out what it holds, so a longer text is shown cut
// and read-only, and is never written back from the field.
bool isEditableLength(const QString& text);

} // namespace tallyhoop
