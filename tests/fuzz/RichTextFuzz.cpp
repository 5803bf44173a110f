// Rich-text files come from anywhere: the reader must give text or refuse, never crash or loop.
#include "import/RichTextReader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)tallyhoop::RichTextReader::plainText(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
