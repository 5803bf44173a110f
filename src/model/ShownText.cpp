#include "model/ShownText.h"

#include <QTextBoundaryFinder>

namespace tallyhoop {

namespace {

// Enough to see whether the cut falls inside a character made of several code points (an emoji with its modifiers,
// a letter with its marks).
constexpr qsizetype kBoundaryLookahead = 64;
constexpr QChar kEllipsis = QChar(0x2026);

} // namespace

QString shownText(const QString& text)
{
    if (text.size() <= kShownTextLength) {
        return text;
    }
    const QString head = text.left(kShownTextLength + kBoundaryLookahead);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    finder.setPosition(kShownTextLength);
    qsizetype end = finder.isAtBoundary() ? kShownTextLength : finder.toPreviousBoundary();
    if (end <= 0) {
        // One character longer than the whole cut: keep whole code points at least.
        end = head.at(kShownTextLength - 1).isHighSurrogate() ? kShownTextLength - 1 : kShownTextLength;
    }
    return head.left(end) + kEllipsis;
}

bool isEditableLength(const QString& text)
{
    return text.size() <= kShownTextLength;
}

} // namespace tallyhoop
