#pragma once

#include <QString>

namespace tallyhoop {

// Typed text is trimmed at both ends only. A single entry (a poll's question or option, a wheel entry typed in a
// field) keeps its line breaks out of the trimming, since such a field cannot hold one on purpose and a stray one
// shows; the pieces of a pasted list are trimmed of line breaks too. A text is blank when its trimming leaves nothing.
QString trimSpaces(const QString& text);
QString trimSpacesAndLines(const QString& text);

} // namespace tallyhoop
