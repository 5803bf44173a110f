#pragma once

#include "control/ControlServices.h"

#include <QString>
#include <QStringList>

namespace tallyhoop {

// The "Edit Score" sheet: pick an admitted student, type a signed adjustment, apply. The picker's rows are
// "— select —" and then "<name>  (<score> pts)"; the first admitted student is chosen when the sheet is presented.
// An adjustment that does not parse, or would carry the score past the 64-bit range, shows the sheet's one message,
// which stays until the sheet closes. Every way the sheet closes clears the engine's flag that shows it.
class ScoreSheetModel : public ControlViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QStringList pickerRows READ pickerRows NOTIFY pickerRowsChanged)
    // The picker's row: 0 is "— select —"; -1 when the chosen student is no longer admitted.
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(QString adjustmentText READ adjustmentText WRITE setAdjustmentText NOTIFY adjustmentTextChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool canApply READ canApply NOTIFY canApplyChanged)

public:
    static constexpr char kNoStudent[] = "— select —";

    using ControlViewModel::ControlViewModel;

    QStringList pickerRows() const { return m_rows; }
    int selectedIndex() const;
    void setSelectedIndex(int index);
    QString selectedStudentId() const { return m_selectedStudentId; }
    QString adjustmentText() const { return m_adjustmentText; }
    void setAdjustmentText(const QString& text);
    QString errorMessage() const { return m_errorMessage; }
    bool canApply() const { return !m_selectedStudentId.isEmpty() && !m_adjustmentText.isEmpty(); }

    // The sheet comes up: empty texts, the first admitted student chosen.
    Q_INVOKABLE void present();
    // Applies and closes; on a refused adjustment shows the message and stays open. True when it closed.
    Q_INVOKABLE bool apply();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void pickerRowsChanged();
    void selectionChanged();
    void adjustmentTextChanged();
    void errorMessageChanged();
    void canApplyChanged();

protected:
    void attach() override;

private:
    void refreshRows();
    void setSelectedStudentId(const QString& id);
    void setErrorMessage(const QString& message);
    void close();

    QStringList m_rows;
    QStringList m_ids;
    QString m_selectedStudentId;
    QString m_adjustmentText;
    QString m_errorMessage;
};

} // namespace tallyhoop
