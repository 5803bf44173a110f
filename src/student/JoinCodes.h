#pragma once

// What a student needs to find and enter a game: the game PIN (randomNumericCode, made by the engine when a game
// starts), the room token of a locally hosted game, student ids and session tokens, and the QR code of the join
// address for the projector.

#include "engine/NumericCode.h"
#include "support/RandomSource.h"

#include <QColor>
#include <QFuture>
#include <QImage>
#include <QString>

#include <optional>

namespace tallyhoop {

// Lower-case letters without i, l and o, then the digits 2 to 9: nothing a student could misread.
inline constexpr char kRoomTokenAlphabet[] = "abcdefghjkmnpqrstuvwxyz23456789";

// `length` characters drawn uniformly and independently from kRoomTokenAlphabet; 0 gives the empty text. A negative
// length is a programming error and stops the program.
QString randomToken(int length, RandomSource& source = RandomSource::system());

// A random (version 4) UUID as 36 upper-case characters, from 16 bytes of the system's random source: the form of
// student ids and session tokens.
QString randomUuidText(RandomSource& source = RandomSource::system());

// Light modules around the code, so a scanner finds its edges on any background.
inline constexpr int kQRQuietZoneModules = 4;
// Largest edge rendered, in pixels; anything larger yields no image.
inline constexpr int kQRMaxEdge = 8192;

// A QR code of `text` (8-bit mode, error correction M) with the dark modules in `dark` and the light modules and
// quiet zone in `light`, scaled uniformly to an edge of `size` pixels (rounded). Nothing when the text has a
// character outside Latin-1 (its bytes are what the code carries), when the text cannot be encoded, or when the
// size is not between 1 and kQRMaxEdge. Pure; callable from any thread.
std::optional<QImage> renderQRImage(const QString& text, const QColor& dark, const QColor& light, double size);

// renderQRImage on the shared background pool, so the caller's thread never waits for it.
QFuture<std::optional<QImage>> makeQRImage(const QString& text, const QColor& dark, const QColor& light, double size);

} // namespace tallyhoop
