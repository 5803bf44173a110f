/*
 * Looks up query values by a linear scan of the ordered pairs, so the earliest duplicate wins.
 */
#include "server/WebRequest.h"

namespace tallyhoop {

std::optional<QString> WebRequest::queryValue(const QString& key) const
{
    for (const auto& [name, value] : queryParams) {
        if (name == key) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace tallyhoop
