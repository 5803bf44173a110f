/*
 * Turns a stored exception into teacher-facing text by rethrowing it and catching the most
 * specific type first.
 */
#include "support/UserFacingError.h"

namespace tallyhoop {

QString describeError(const std::exception_ptr& error)
{
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const UserFacingError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("An unknown error occurred.");
    }
}

} // namespace tallyhoop
