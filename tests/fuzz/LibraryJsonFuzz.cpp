// Library and exchange files come from anywhere: the strict JSON reader and the deck and board readers must refuse
// bad input with an error, never crash, and what they accept must survive being written and read again.
#include "model/Deck.h"
#include "model/JeopardyBoard.h"
#include "model/StrictJson.h"

#include <cstdint>
#include <cstdlib>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tallyhoop;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    JsonValue value;
    try {
        value = JsonValue::parse(bytes);
    } catch (const DecodingError&) {
        return 0;
    }
    const QByteArray written = value.serialized(JsonFormat::compact);
    try {
        if (JsonValue::parse(written).serialized(JsonFormat::compact) != written) {
            std::abort();
        }
    } catch (const DecodingError&) {
        std::abort(); // what the writer made, the reader must take
    }
    const QDateTime now(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    try {
        (void)Deck::fromJson(value, now);
    } catch (const std::exception&) {
    }
    try {
        (void)JeopardyBoard::fromJson(value, now);
    } catch (const std::exception&) {
    }
    return 0;
}
