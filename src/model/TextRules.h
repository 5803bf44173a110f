#pragma once

// How Tallyhoop compares and measures user text. Text equality is canonical equivalence (an "é" typed as one code
// point equals "e" + combining acute), lengths and cuts count user-perceived characters (grapheme clusters: a flag
// emoji is one), and trimming removes white-space and line breaks (QChar::isSpace: Unicode separators, tab, line
// feed … carriage return, U+0085) at both ends.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tallyhoop {

// Normalization Form C of `text`: the form under which canonically equivalent texts are identical.
QString canonicalText(const QString& text);

// True when `a` and `b` are canonically equivalent.
bool textEquals(const QString& a, const QString& b);

// A hash consistent with textEquals.
size_t textHash(const QString& text, size_t seed = 0);

// Number of user-perceived characters.
qsizetype graphemeCount(const QString& text);

// The first `count` user-perceived characters (all of them when there are fewer; none for count ≤ 0).
QString leftGraphemes(const QString& text, qsizetype count);

// `text` without white-space and line breaks at either end.
QString trimmedText(const QString& text);

// True when nothing but white-space and line breaks remains after trimming.
bool isBlankText(const QString& text);

// True for white-space that is not a line break: tab and the Unicode space separators.
bool isWhitespace(QChar c);

// True for a line-break character: line feed, vertical tab, form feed, carriage return, U+0085, U+2028, U+2029.
bool isNewline(QChar c);

// `text` without white-space at either end; line breaks stay.
QString trimmedWhitespace(QStringView text);

// The text split at every line-break character on its own, so CR LF leaves an empty line between the two.
QStringList splitAtEveryNewline(const QString& text);

} // namespace tallyhoop
