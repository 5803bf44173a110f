// The account service's answers are outside input: each reader takes only the keys it names, each only with the
// type it expects, and anything else is no answer, never a crash.
#include "cloud/AccountApi.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tallyhoop;
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)account_api::errorMessage(body);
    if (const std::optional<account_api::VerifyReply> verify = account_api::readVerifyReply(body)) {
        if (verify->token.isEmpty()) {
            std::abort(); // an empty token proves no one
        }
        if (verify->account && verify->account->id && verify->account->id->isEmpty()) {
            std::abort();
        }
    }
    if (const std::optional<account_api::AccountInfo> account = account_api::readMeReply(body)) {
        if (account->id && account->id->isEmpty()) {
            std::abort();
        }
    }
    return 0;
}
