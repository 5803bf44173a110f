// An .xlsx is a ZIP archive from anywhere: the central directory and every entry must be refused with a ZipError
// or read within the entry limit, never crash or read outside the archive.
#include "import/ZipArchiveReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tallyhoop;
    try {
        const ZipArchiveReader zip = ZipArchiveReader::readCentralDirectory(
            QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
        for (auto it = zip.entries().cbegin(); it != zip.entries().cend(); ++it) {
            try {
                if (zip.entryData(it.key()).size() > ZipArchiveReader::kMaxEntrySize) {
                    std::abort();
                }
            } catch (const ZipArchiveReader::ZipError&) {
            }
        }
    } catch (const ZipArchiveReader::ZipError&) {
    }
    return 0;
}
