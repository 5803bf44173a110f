#pragma once

#include "TeamDraftModel.h"
#include "setup/SetupServices.h"

#include <QString>
#include <QVariantList>

namespace tallyhoop {

// The teams page: how students are grouped, and a draft of two to six named, coloured teams that reaches the game
// only on "Confirm". A mode click is written to the game at once and withdraws the confirmation; edits of the draft
// write nothing and leave the confirmation as it is. The draft and the confirmation are loaded from the game when the
// page is made, so an unconfirmed draft is lost when the teacher leaves the page.
//
// The engine keys team scores by name, so in the team modes "Confirm" is refused while a name is blank or two names
// are the same after trimming spaces and tabs; the names themselves are stored as typed.
class TeamsStepModel : public SetupViewModel
{
    Q_OBJECT
    QML_ELEMENT

    // One row per team mode in case order: {title, description}.
    Q_PROPERTY(QVariantList modeRows READ modeRows CONSTANT)
    // The position of the game's team mode among the rows.
    Q_PROPERTY(int selectedMode READ selectedMode NOTIFY selectedModeChanged)
    Q_PROPERTY(bool showsEditor READ showsEditor NOTIFY selectedModeChanged)
    Q_PROPERTY(tallyhoop::TeamDraftModel* draft READ draft CONSTANT)
    // The palette's entries in order: {name, color}.
    Q_PROPERTY(QVariantList palette READ palette CONSTANT)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY canAddChanged)
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY canRemoveChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(bool confirmed READ confirmed NOTIFY confirmedChanged)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY canConfirmChanged)
    // The red note beside a refused "Confirm"; empty when there is nothing to say.
    Q_PROPERTY(QString namesNote READ namesNote NOTIFY namesNoteChanged)

public:
    static constexpr int kMinTeams = 2;
    static constexpr int kMaxTeams = 6;
    static const QString kNamesNote;

    explicit TeamsStepModel(QObject* parent = nullptr);

    // Red, Blue, Green and Purple, each with a new id: the draft when the game holds no teams.
    static QList<Team> defaultDraft();
    // True when a name is blank after trimming spaces and tabs, or two names are equal after that trim.
    static bool namesClash(const QList<Team>& teams);

    QVariantList modeRows() const;
    int selectedMode() const { return m_selectedMode; }
    bool showsEditor() const;
    TeamDraftModel* draft() const { return m_draft; }
    QVariantList palette() const;
    bool canAdd() const { return m_canAdd; }
    bool canRemove() const { return m_canRemove; }
    QString summary() const { return m_summary; }
    bool confirmed() const { return m_confirmed; }
    bool canConfirm() const { return m_canConfirm; }
    QString namesNote() const { return m_namesNote; }

    // A click on the row at `position` (its mode in case order); also on the row already selected.
    Q_INVOKABLE void chooseMode(int position);
    Q_INVOKABLE void addTeam();
    Q_INVOKABLE void removeTeam(int row);
    Q_INVOKABLE void renameTeam(int row, const QString& name);
    Q_INVOKABLE void recolorTeam(int row, int paletteIndex);
    // Stores the draft (none in individual mode) and confirms; nothing while refused or already confirmed.
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void change();

Q_SIGNALS:
    void changed();
    void selectedModeChanged();
    void canAddChanged();
    void canRemoveChanged();
    void summaryChanged();
    void confirmedChanged();
    void canConfirmChanged();
    void namesNoteChanged();

protected:
    void attach() override;

private:
    void setConfirmed(bool confirmed);
    void refresh();

    TeamDraftModel* m_draft;
    int m_selectedMode = 0;
    bool m_canAdd = false;
    bool m_canRemove = false;
    QString m_summary;
    bool m_confirmed = false;
    bool m_canConfirm = true;
    QString m_namesNote;
};

} // namespace tallyhoop
