/*
 * Checks bytes for strict UTF-8 one sequence at a time: the lead byte sets how many continuation
 * bytes follow and the allowed range of the first of them, and every later continuation byte must
 * lie in 0x80–0xBF.
 */
#include "server/Utf8.h"

#include <cstdint>

namespace tallyhoop {

bool isValidUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        const std::uint8_t lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        // The defaults accept any continuation byte; only the special leads below narrow the first
        // one's range.
        int continuation = 0;
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuation = 1;
        } else if (lead == 0xE0) {
            continuation = 2;
            low = 0xA0; // below is overlong
        } else if (lead == 0xED) {
            continuation = 2;
            high = 0x9F; // above are the UTF-16 surrogates
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            continuation = 2;
        } else if (lead == 0xF0) {
            continuation = 3;
            low = 0x90; // below is overlong
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            continuation = 3;
        } else if (lead == 0xF4) {
            continuation = 3;
            high = 0x8F; // above is past U+10FFFF
        } else {
            // Leads 0x80–0xC1 and 0xF5–0xFF land here: a stray continuation byte, an overlong
            // two-byte lead, or a start past U+10FFFF.
            return false;
        }
        // A sequence needs continuation + 1 bytes; E2 82 at the very end leaves 2 where 3 are
        // needed, so it is refused as truncated.
        if (end - p <= continuation) {
            return false;
        }
        if (p[1] < low || p[1] > high) {
            return false;
        }
        for (int i = 2; i <= continuation; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF) {
                return false;
            }
        }
        p += continuation + 1;
    }
    return true;
}

} // namespace tallyhoop
