/*
 * Checks, probes and decodes HEIF data held in memory through libheif. openContext screens the
 * bytes with isHeif, initialises libheif once per process and parses the container without copying
 * it, so each caller keeps its QByteArray alive for as long as the context lives. primaryHandle
 * then picks the main image. The deleter types put the context, the handle and the decoded image
 * under unique_ptr, so every early return frees whatever was obtained so far.
 */
#include "library/HeifDecoder.h"

#include <libheif/heif.h>

#include <memory>
#include <mutex>

namespace tallyhoop::HeifDecoder {

namespace {

// One reference for the whole process; libheif counts init calls and the plugins stay loaded until exit.
void ensureInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
}

struct ContextDeleter
{
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter
{
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter
{
    void operator()(heif_image* image) const { heif_image_release(image); }
};
using ContextPtr = std::unique_ptr<heif_context, ContextDeleter>;
using HandlePtr = std::unique_ptr<heif_image_handle, HandleDeleter>;
using ImagePtr = std::unique_ptr<heif_image, ImageDeleter>;

// The context reads `data` in place, so the bytes must outlive it.
ContextPtr openContext(const QByteArray& data)
{
    if (!isHeif(data)) {
        return {};
    }
    ensureInitialised();
    ContextPtr context(heif_context_alloc());
    if (!context) {
        return {};
    }
    const heif_error error =
        heif_context_read_from_memory_without_copy(context.get(), data.constData(), size_t(data.size()), nullptr);
    // At least one top-level image is required, so the later primary-handle lookup has something
    // to find.
    if (error.code != heif_error_Ok || heif_context_get_number_of_top_level_images(context.get()) < 1) {
        return {};
    }
    return context;
}

HandlePtr primaryHandle(heif_context* context)
{
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok) {
        return {};
    }
    return HandlePtr(handle);
}

} // namespace

bool isHeif(const QByteArray& data)
{
    // Data shorter than 12 bytes is rejected before libheif is asked. At most the first 1 << 20
    // bytes (1 MiB) go to heif_check_filetype, which also keeps the length within int.
    if (data.size() < 12) {
        return false;
    }
    return heif_check_filetype(reinterpret_cast<const uint8_t*>(data.constData()),
                               int(qMin<qsizetype>(data.size(), 1 << 20))) == heif_filetype_yes_supported;
}

std::optional<Probe> probe(const QByteArray& data)
{
    const ContextPtr context = openContext(data);
    if (!context) {
        return std::nullopt;
    }
    const HandlePtr handle = primaryHandle(context.get());
    if (!handle) {
        return std::nullopt;
    }
    Probe result;
    result.imageCount = heif_context_get_number_of_top_level_images(context.get());
    result.size = QSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));
    result.hasAlpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    return result;
}

std::optional<QImage> decode(const QByteArray& data, qint64 maxPixels)
{
    const ContextPtr context = openContext(data);
    if (!context) {
        return std::nullopt;
    }
    const HandlePtr handle = primaryHandle(context.get());
    if (!handle) {
        return std::nullopt;
    }
    const qint64 width = heif_image_handle_get_width(handle.get());
    const qint64 height = heif_image_handle_get_height(handle.get());
    // The sizes are widened to qint64 so that width * height cannot overflow. For example, 4032 ×
    // 3024 is 12,192,768 pixels and passes only when maxPixels is at least that. The limit is
    // checked before decoding, so an oversized image never allocates pixels.
    if (width < 1 || height < 1 || width * height > maxPixels) {
        return std::nullopt;
    }
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    heif_image* decoded = nullptr;
    const heif_error error =
        heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
    if (error.code != heif_error_Ok || decoded == nullptr) {
        return std::nullopt;
    }
    const ImagePtr image(decoded);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // The QImage is built from the decoded plane's own width, height and stride rather than from
    // the handle's sizes.
    const int decodedWidth = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int decodedHeight = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (plane == nullptr || decodedWidth < 1 || decodedHeight < 1) {
        return std::nullopt;
    }
    const QImage view(plane, decodedWidth, decodedHeight, stride,
                      alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QImage copy = view.copy(); // the plane dies with the heif image
    // A null copy means the pixel buffer could not be allocated, which is reported as no image.
    if (copy.isNull()) {
        return std::nullopt;
    }
    return copy;
}

} // namespace tallyhoop::HeifDecoder
