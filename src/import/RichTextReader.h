#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tallyhoop {

// The plain text of an RTF document: groups, control words and symbols, \par and \line as line feeds, \tab, \'hh in
// code page 1252, \uN with \ucN skipping; "\*" destinations and the font, colour, style, info and picture groups are
// skipped. Nothing the document says is interpreted beyond that. Stateless.
namespace RichTextReader {

// Nothing when the bytes are not a well-formed RTF document (no "{\rtf" opening, unbalanced groups).
std::optional<QString> plainText(const QByteArray& rtf);

} // namespace RichTextReader

} // namespace tallyhoop
