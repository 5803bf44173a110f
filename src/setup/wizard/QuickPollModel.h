#pragma once

#include "model/Deck.h"
#include "setup/SetupServices.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The quick poll page: one typed question with options A to D. "Confirm Poll" makes a one-question deck that lives
// only in the engine; "Edit" withdraws it. The typed texts belong to the page and start empty with it. Main thread
// only.
class QuickPollModel : public SetupViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString pollQuestion READ pollQuestion WRITE setPollQuestion NOTIFY changed)
    Q_PROPERTY(QStringList pollOptions READ pollOptions NOTIFY changed)
    Q_PROPERTY(bool pollConfirmed READ pollConfirmed NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(QString optionCountText READ optionCountText NOTIFY changed)

public:
    static constexpr int kOptionCount = 4;

    using SetupViewModel::SetupViewModel;

    // The poll's deck: new ids, "Quick Poll", the trimmed options up to the first blank one padded with empty
    // strings to four, "A" correct, no points.
    static Deck pollDeck(const QString& question, const QStringList& options, const QDateTime& now);
    // "Option A (required)" … "Option D (optional)".
    static QString placeholderFor(int position);
    Q_INVOKABLE QString placeholder(int position) const { return placeholderFor(position); }
    // The filled options among all four (a blank C does not hide D from the count).
    static int filledOptionCount(const QStringList& options);

    const QString& pollQuestion() const { return m_pollQuestion; }
    void setPollQuestion(const QString& question);
    const QStringList& pollOptions() const { return m_pollOptions; }
    Q_INVOKABLE void setOption(int position, const QString& text);
    bool pollConfirmed() const { return m_pollConfirmed; }
    bool canConfirm() const;
    // "<n> options", plural for any count.
    QString optionCountText() const;

    Q_INVOKABLE void confirmPoll();
    Q_INVOKABLE void editPoll();

Q_SIGNALS:
    void changed();

protected:
    void attach() override {}

private:
    QString m_pollQuestion;
    QStringList m_pollOptions = QStringList(kOptionCount);
    bool m_pollConfirmed = false;
};

} // namespace tallyhoop
