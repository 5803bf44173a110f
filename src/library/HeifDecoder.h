#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace tallyhoop::HeifDecoder {

// What a HEIF/HEIC container holds before anything is decoded.
struct Probe
{
    int imageCount = 0;
    QSize size; // the primary image's size as stored
    bool hasAlpha = false;
};

// True when the bytes are a HEIF container that libheif can read (iPhone photos and the like).
bool isHeif(const QByteArray& data);

// Reads the container; nothing when it is not a readable HEIF file or holds no image.
std::optional<Probe> probe(const QByteArray& data);

// Decodes the primary image upright (the container's rotation and mirroring applied) as RGB888 or RGBA8888; nothing
// when it cannot be decoded or has more than `maxPixels` pixels.
std::optional<QImage> decode(const QByteArray& data, qint64 maxPixels);

} // namespace tallyhoop::HeifDecoder
