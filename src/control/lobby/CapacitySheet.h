#pragma once

#include "student/CapacityTestService.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tallyhoop {

class GameManager;
class NetworkManager;

// The capacity test as the lobby shows it: the lobby's button and its sheet over the lobby's one test service. Runs
// are started only while no run is under way, a cancelled one included: after Cancel the sheet shows its idle
// layout at once, but Run, Re-run, Retry and Return in the count field wait until the old run has ended, so a new
// run never overlaps one that is still winding down. The clean-up removes only the run's own simulated students.
class CapacitySheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the lobby")

    Q_PROPERTY(QString expectedText READ expectedText WRITE setExpectedText NOTIFY changed)
    Q_PROPERTY(bool canRun READ canRun NOTIFY changed)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY changed)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY changed)
    Q_PROPERTY(QString runLabel READ runLabel NOTIFY changed)
    Q_PROPERTY(QString progressTitle READ progressTitle NOTIFY changed)
    Q_PROPERTY(double progressValue READ progressValue NOTIFY changed)
    Q_PROPERTY(double progressTotal READ progressTotal NOTIFY changed)
    Q_PROPERTY(QString progressCounts READ progressCounts NOTIFY changed)
    // "result", "failure" or "" for the outcome box.
    Q_PROPERTY(QString outcome READ outcome NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    // The bullets under "How the test works".
    Q_PROPERTY(QStringList howItWorks READ howItWorks CONSTANT)
    Q_PROPERTY(QString gradeName READ gradeName NOTIFY changed)
    Q_PROPERTY(QColor gradeColor READ gradeColor NOTIFY changed)
    Q_PROPERTY(QString gradeSymbol READ gradeSymbol NOTIFY changed)
    Q_PROPERTY(QString verdict READ verdict NOTIFY changed)
    Q_PROPERTY(QString testedText READ testedText NOTIFY changed)
    Q_PROPERTY(QString recommendedText READ recommendedText NOTIFY changed)
    Q_PROPERTY(QString testedAtText READ testedAtText NOTIFY changed)
    Q_PROPERTY(QString averageText READ averageText NOTIFY changed)
    Q_PROPERTY(QString p95Text READ p95Text NOTIFY changed)
    Q_PROPERTY(QString advice READ advice NOTIFY changed)
    Q_PROPERTY(QString buttonLabel READ buttonLabel CONSTANT)
    Q_PROPERTY(QString buttonTooltip READ buttonTooltip CONSTANT)
    Q_PROPERTY(bool buttonHasResult READ buttonHasResult CONSTANT)
    Q_PROPERTY(QColor buttonColor READ buttonColor CONSTANT)
    Q_PROPERTY(QString buttonSymbol READ buttonSymbol CONSTANT)

public:
    static constexpr qint64 kFallbackCount = 100;
    static constexpr qint64 kMinCount = 10;
    static constexpr qint64 kMaxCount = 2000;
    // Beyond this size the test only shows how this computer copes, not the room.
    static constexpr qint64 kAdviceAbove = 150;

    // The menu items the sheet's texts may point the teacher to; a hint names only an item that can open.
    struct MenuItems
    {
        bool canReportProblem = false;
        bool canOpenSettings = false;
    };

    struct GradeLook
    {
        QString name;
        QColor color;
        QString symbol;
        QString verdict;
    };
    static GradeLook lookOf(CapacityGrade grade);
    // The count field read as [+-]?[0-9]+ within 64 bits, without trimming; nothing when it does not read.
    static std::optional<qint64> parseCount(const QString& text);
    // The expected class size: the parsed count clamped to 10…2000, or 100 when the text does not read.
    static qint64 expectedCount(const QString& text);
    // The advice for a result that asked about more than 150 students; empty otherwise.
    static QString adviceFor(const CapacityResult& result);
    // The lobby button's label and tooltip for the result it shows.
    static QString buttonLabelFor(const std::optional<CapacityResult>& result);
    static QString buttonTooltipFor(const std::optional<CapacityResult>& result);
    // A failed run's text, with where to send the details when the problem report can open.
    static QString failureTextFor(const QString& message, const MenuItems& menuItems);
    // The bullets under "How the test works"; the cloud hint names Settings only when Settings can open.
    static QStringList howItWorksFor(const MenuItems& menuItems);

    // `shownResult` is what the lobby's button shows: the result stored when the lobby was made.
    CapacitySheet(CapacityTestService& service, GameManager& game, NetworkManager& network, MainScheduler& scheduler,
                  std::optional<CapacityResult> shownResult, MenuItems menuItems, QObject* parent = nullptr);

    QString expectedText() const { return m_expectedText; }
    void setExpectedText(const QString& text);
    bool canRun() const;
    bool canRetry() const { return !m_service.isRunInProgress(); }
    bool isRunning() const;
    QString runLabel() const;
    QString progressTitle() const;
    double progressValue() const;
    double progressTotal() const;
    QString progressCounts() const;
    QString outcome() const;
    QString failureMessage() const;
    QStringList howItWorks() const { return howItWorksFor(m_menuItems); }
    QString gradeName() const;
    QColor gradeColor() const;
    QString gradeSymbol() const;
    QString verdict() const;
    QString testedText() const;
    QString recommendedText() const;
    QString testedAtText() const;
    QString averageText() const;
    QString p95Text() const;
    QString advice() const;
    QString buttonLabel() const { return buttonLabelFor(m_shownResult); }
    QString buttonTooltip() const { return buttonTooltipFor(m_shownResult); }
    bool buttonHasResult() const { return m_shownResult.has_value(); }
    QColor buttonColor() const;
    QString buttonSymbol() const;

    // The sheet coming on screen: the count field starts at "100" and a finished state gives way to idle.
    Q_INVOKABLE void open();
    // Run Test, Re-run Test and Return in the count field; Return and Retry use 100 when the text does not read.
    Q_INVOKABLE void run();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();

private:
    // The result the outcome box shows: the run's, or the stored one while idle.
    std::optional<CapacityResult> shownOutcome() const;

    CapacityTestService& m_service;
    GameManager& m_game;
    NetworkManager& m_network;
    MainScheduler& m_scheduler; // the calendar the stored result's age is counted on
    std::optional<CapacityResult> m_shownResult;
    MenuItems m_menuItems;
    QString m_expectedText = QStringLiteral("100");
};

} // namespace tallyhoop
