// Worksheet and shared-string XML is read by substring search: any text must give rows (or none), with every cell
// inside the format's column limit.
#include "import/XLSXSheet.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tallyhoop;
    const QString xml = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList shared = XLSXSheet::parseSharedStrings(xml);
    for (const XLSXSheet::Row& row : XLSXSheet::parseWorksheet(xml, shared)) {
        if (row.width() > XLSXSheet::kColumnLimit) {
            std::abort();
        }
    }
    (void)XLSXSheet::columnIndex(xml);
    return 0;
}
