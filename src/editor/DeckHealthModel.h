#pragma once

#include "library/DeckHealthReport.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tallyhoop {

// The texts and rows of a lint report as its badge and its panel show them, with the word for the linted item
// ("deck" or "board") spliced in. The caller owns the report and hands every new one over; the fix-it links are
// offered only where the caller says it can run them. Main thread only.
class DeckHealthModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString noun READ noun WRITE setNoun NOTIFY nounChanged)
    Q_PROPERTY(bool offersShuffleAnswers MEMBER m_offersShuffleAnswers NOTIFY reportChanged)
    Q_PROPERTY(bool offersSquareUpBoard MEMBER m_offersSquareUpBoard NOTIFY reportChanged)
    Q_PROPERTY(bool offersLevelRowPoints MEMBER m_offersLevelRowPoints NOTIFY reportChanged)
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY reportChanged)
    Q_PROPERTY(int issueCount READ issueCount NOTIFY reportChanged)
    Q_PROPERTY(bool hasBlockers READ hasBlockers NOTIFY reportChanged)
    Q_PROPERTY(QString badgeLabel READ badgeLabel NOTIFY reportChanged)
    Q_PROPERTY(QString badgeSymbol READ badgeSymbol NOTIFY reportChanged)
    Q_PROPERTY(QColor badgeColor READ badgeColor NOTIFY reportChanged)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY reportChanged)
    Q_PROPERTY(QString title READ title NOTIFY reportChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY reportChanged)
    Q_PROPERTY(QString healthyTitle READ healthyTitle NOTIFY reportChanged)
    Q_PROPERTY(QString healthyText READ healthyText NOTIFY reportChanged)

public:
    enum Role
    {
        IsHeaderRole = Qt::UserRole + 1,
        SymbolRole,
        ColorRole,
        LabelRole,
        CountRole,
        MessageRole,
        HintRole,
        FixItRole,
        NavigatesRole
    };

    explicit DeckHealthModel(QObject* parent = nullptr);

    void setReport(std::optional<DeckHealthReport> report);
    const std::optional<DeckHealthReport>& report() const { return m_report; }

    const QString& noun() const { return m_noun; }
    void setNoun(const QString& noun);
    bool hasReport() const { return m_report.has_value(); }
    int issueCount() const { return m_report ? static_cast<int>(m_report->issues.size()) : 0; }
    bool hasBlockers() const;
    QString badgeLabel() const { return badgeLabelFor(current(), m_noun); }
    QString badgeSymbol() const;
    QColor badgeColor() const;
    QString tooltip() const { return tooltipFor(current(), m_noun); }
    QString title() const { return capitalisedNoun(m_noun) + QStringLiteral(" Health"); }
    QString summary() const { return summaryFor(current()); }
    QString healthyTitle() const { return QStringLiteral("This %1 looks good.").arg(m_noun); }
    QString healthyText() const;

    // "Deck", "Jeopardy Board": every word's first letter upper-cased, the rest lower-cased.
    static QString capitalisedNoun(const QString& noun);
    static QString badgeLabelFor(const DeckHealthReport& report, const QString& noun);
    static QString tooltipFor(const DeckHealthReport& report, const QString& noun);
    // "2 must fix · 1 to check · 3 suggested", or "Ready to play" without findings.
    static QString summaryFor(const DeckHealthReport& report);
    static QString severityLabel(IssueSeverity severity);
    static QString severitySymbol(IssueSeverity severity);
    static QColor severityColor(IssueSeverity severity);
    // The link a finding offers with the fix-its given; empty for none.
    static QString fixItTitle(const DeckIssue& issue, bool shuffle, bool squareUp, bool levelRow);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A click on a row: its finding's question, when it names one. A click on its fix-it link: that link's action.
    Q_INVOKABLE void activateRow(int row);
    Q_INVOKABLE void activateFixIt(int row);
    // The finding row that Up or Down (`key`, with no modifier) takes the keys to from row `row`, past the groups'
    // headers; `row` itself at either end. -1 for any other key.
    Q_INVOKABLE int findingAfterKey(int row, int key, int modifiers) const;

Q_SIGNALS:
    void nounChanged();
    void reportChanged();
    void selectQuestion(const QString& questionId);
    void shuffleAnswers();
    void squareUpBoard();
    void levelRowPoints(const QString& questionId);

private:
    struct Row
    {
        IssueSeverity severity = IssueSeverity::blocking;
        std::optional<DeckIssue> issue; // none: the group's header
        int count = 0;
    };
    DeckHealthReport current() const { return m_report.value_or(DeckHealthReport{}); }
    void rebuildRows();

    std::optional<DeckHealthReport> m_report;
    QString m_noun = QStringLiteral("deck");
    bool m_offersShuffleAnswers = false;
    bool m_offersSquareUpBoard = false;
    bool m_offersLevelRowPoints = false;
    QList<Row> m_rows;
};

// A severity's symbol, colour and label for QML, where a list shows one finding's severity beside its item (the
// question badge). Severities are `IssueSeverity` values; anything else is no finding.
class IssueSeverityStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static bool isSeverity(int severity);
    Q_INVOKABLE static QString symbol(int severity);
    Q_INVOKABLE static QColor color(int severity);
    Q_INVOKABLE static QString label(int severity);
};

} // namespace tallyhoop
