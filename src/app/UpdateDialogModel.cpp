/*
 * Turns the outcome of a check the teacher asked for into the dialog's kind, title and message,
 * and closes the dialog again. show is connected to the updater's userCheckFinished; it stores the
 * outcome, picks the kind and emits changed. title and message are worked out from the kind and
 * the stored outcome on every read. openDownloadPage and dismiss both end in Kind::none.
 */
#include "app/UpdateDialogModel.h"

namespace tallyhoop {

UpdateDialogModel::UpdateDialogModel(Updater& updater, QString currentVersion, QObject* parent)
    : QObject(parent), m_updater(&updater), m_currentVersion(std::move(currentVersion))
{
    connect(&updater, &Updater::userCheckFinished, this, &UpdateDialogModel::show);
}

QString UpdateDialogModel::title() const
{
    switch (m_kind) {
    case Kind::none:
        return {};
    case Kind::newer:
        return QStringLiteral("A New Version of Tallyhoop Is Available");
    case Kind::upToDate:
        return QStringLiteral("Tallyhoop Is Up to Date");
    case Kind::failed:
        return QStringLiteral("Could Not Check for Updates");
    }
    return {};
}

QString UpdateDialogModel::message() const
{
    switch (m_kind) {
    case Kind::none:
        return {};
    case Kind::newer:
        return QStringLiteral("Tallyhoop %1 is available — you have %2. Download it from its page and install it "
                              "when no class is running.")
            .arg(m_outcome.update.displayVersion, m_currentVersion);
    case Kind::upToDate:
        return QStringLiteral("You have the newest version, %1.").arg(m_currentVersion);
    case Kind::failed:
        // An empty reason from the updater still gives the teacher a sentence.
        return m_outcome.reason.isEmpty() ? QStringLiteral("The check did not finish.") : m_outcome.reason;
    }
    return {};
}

void UpdateDialogModel::show(const UpdateCheckOutcome& outcome)
{
    m_outcome = outcome;
    switch (outcome.result) {
    case UpdateCheckOutcome::Result::newer:
        m_kind = Kind::newer;
        break;
    case UpdateCheckOutcome::Result::upToDate:
        m_kind = Kind::upToDate;
        break;
    case UpdateCheckOutcome::Result::failed:
        m_kind = Kind::failed;
        break;
    }
    Q_EMIT changed();
}

void UpdateDialogModel::openDownloadPage()
{
    // The page is opened only for a newer version and only while the updater still exists; the
    // dialog closes either way.
    if (m_kind == Kind::newer && m_updater) {
        m_updater->openDownloadPage(m_outcome.update.downloadPage);
    }
    dismiss();
}

void UpdateDialogModel::dismiss()
{
    if (m_kind == Kind::none) {
        return;
    }
    m_kind = Kind::none;
    Q_EMIT changed();
}

} // namespace tallyhoop
