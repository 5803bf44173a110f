/*
 * Presents the capacity load test as sheet properties: it reads the test service's state and last
 * result, maps a grade to its name, colour, symbol and verdict, and starts or stops runs. Every
 * change from the service reaches the view through the single changed signal, after which the view
 * re-reads whichever derived properties it shows. Results inside the sheet follow the service's
 * state, while the button outside it uses the result handed over at construction. Static helpers
 * parse the expected count and build the texts without needing an instance.
 */
#include "control/lobby/CapacitySheet.h"

#include "engine/GameManager.h"
#include "student/NetworkManager.h"
#include "ui/Theme.h"

#include <QRegularExpression>

#include <algorithm>

namespace tallyhoop {

CapacitySheet::GradeLook CapacitySheet::lookOf(CapacityGrade grade)
{
    // Excellent and good share green and a tick, and fair and limited share orange and "!".
    // Minimal, like any value the switch does not list, reaches the red look below.
    switch (grade) {
    case CapacityGrade::excellent:
        return {capacityGradeText(grade), NamedColor::green(), QStringLiteral("✓"),
                QStringLiteral("Ready — handles large events comfortably")};
    case CapacityGrade::good:
        return {capacityGradeText(grade), NamedColor::green(), QStringLiteral("✓"),
                QStringLiteral("Ready for your event")};
    case CapacityGrade::fair:
        return {capacityGradeText(grade), NamedColor::orange(), QStringLiteral("!"),
                QStringLiteral("Ready — monitor during the event")};
    case CapacityGrade::limited:
        return {capacityGradeText(grade), NamedColor::orange(), QStringLiteral("!"),
                QStringLiteral("Marginal — consider relay mode")};
    case CapacityGrade::minimal:
        break;
    }
    return {capacityGradeText(CapacityGrade::minimal), NamedColor::red(), QStringLiteral("✕"),
            QStringLiteral("Not recommended — use relay mode")};
}

std::optional<qint64> CapacitySheet::parseCount(const QString& text)
{
    // The pattern allows one optional sign and then ASCII digits only, so spaces, separators and
    // empty text are refused before any conversion.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch()) {
        return std::nullopt;
    }
    // toLongLong refuses what does not fit 64 bits; it takes a leading "-" but not "+".
    const QStringView digits = text.startsWith(QLatin1Char('+')) ? QStringView(text).mid(1) : QStringView(text);
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    // Text of the right shape can still be refused: "99999999999999999999" matches the pattern,
    // but toLongLong leaves ok false.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

qint64 CapacitySheet::expectedCount(const QString& text)
{
    const std::optional<qint64> count = parseCount(text);
    // Any integer is clamped into kMinCount..kMaxCount, so "0" and "-5" both run at kMinCount;
    // text that does not parse runs at kFallbackCount.
    return count ? std::clamp(*count, kMinCount, kMaxCount) : kFallbackCount;
}

QString CapacitySheet::adviceFor(const CapacityResult& result)
{
    // There is no advice when the result has no requested count or asked for kAdviceAbove or
    // fewer.
    if (!result.requested || *result.requested <= kAdviceAbove) {
        return {};
    }
    const QString requested = QString::number(*result.requested);
    return QStringLiteral("You asked about ") + requested + QStringLiteral(". This test verifies up to ") +
           QString::number(CapacityTestService::kMaxStep) +
           QStringLiteral(" — beyond that it measures this computer pretending to be ") + requested +
           QStringLiteral(" phones, not your class. Your Wi-Fi is the real limit at that size; for a whole-school "
                          "event use Tallyhoop Cloud.");
}

QString CapacitySheet::buttonLabelFor(const std::optional<CapacityResult>& result)
{
    if (!result) {
        return QStringLiteral("Test Capacity");
    }
    // For example, a result recommending 180 reads "~180 students".
    return QStringLiteral("~") + QString::number(result->recommended) + QStringLiteral(" students");
}

QString CapacitySheet::buttonTooltipFor(const std::optional<CapacityResult>& result)
{
    if (!result) {
        return QStringLiteral("Run a load test to see how many students this computer can handle.");
    }
    return QStringLiteral("Last result: ") + capacityGradeText(result->grade) + QStringLiteral(" — click to re-run.");
}

CapacitySheet::CapacitySheet(CapacityTestService& service, GameManager& game, NetworkManager& network,
                             MainScheduler& scheduler, std::optional<CapacityResult> shownResult, MenuItems menuItems,
                             QObject* parent)
    : QObject(parent), m_service(service), m_game(game), m_network(network), m_scheduler(scheduler),
      m_shownResult(std::move(shownResult)), m_menuItems(menuItems)
{
    // These three service signals all map onto changed, the one notification the view receives.
    connect(&m_service, &CapacityTestService::stateChanged, this, &CapacitySheet::changed);
    connect(&m_service, &CapacityTestService::lastResultChanged, this, &CapacitySheet::changed);
    connect(&m_service, &CapacityTestService::runInProgressChanged, this, &CapacitySheet::changed);
    // The run's own simulated students, and only those, leave the lobby when it ends.
    m_service.setOnTestComplete(
        [network = &m_network](const QStringList& studentIds) { network->removeTestStudents(studentIds); });
}

void CapacitySheet::setExpectedText(const QString& text)
{
    if (text != m_expectedText) {
        m_expectedText = text;
        Q_EMIT changed();
    }
}

bool CapacitySheet::canRun() const
{
    // Only the text's shape matters here, not the clamped value, and a run already under way
    // blocks another.
    return parseCount(m_expectedText).has_value() && !m_service.isRunInProgress();
}

bool CapacitySheet::isRunning() const
{
    return m_service.state().kind() == CapacityTestState::Kind::running;
}

QString CapacitySheet::runLabel() const
{
    if (isRunning()) {
        return QStringLiteral("Cancel");
    }
    return m_service.lastResult() ? QStringLiteral("Re-run Test") : QStringLiteral("Run Test");
}

QString CapacitySheet::progressTitle() const
{
    return QStringLiteral("Testing ") + QString::number(m_service.state().step()) + QStringLiteral(" connections…");
}

double CapacitySheet::progressValue() const
{
    return double(m_service.state().connected());
}

double CapacitySheet::progressTotal() const
{
    // A total of 0 becomes 1, so dividing progressValue by it stays finite.
    return double(std::max<qint64>(m_service.state().total(), 1));
}

QString CapacitySheet::progressCounts() const
{
    return QString::number(m_service.state().connected()) + QStringLiteral(" / ") +
           QString::number(m_service.state().total()) + QStringLiteral(" connected");
}

std::optional<CapacityResult> CapacitySheet::shownOutcome() const
{
    // A finished run shows its fresh result and an idle service shows its stored one. While a run
    // is going or has failed there is nothing to show, which blanks every result text below.
    const CapacityTestState& state = m_service.state();
    if (state.kind() == CapacityTestState::Kind::done) {
        return state.result();
    }
    if (state.kind() == CapacityTestState::Kind::idle) {
        return m_service.lastResult();
    }
    return std::nullopt;
}

QString CapacitySheet::outcome() const
{
    // Failure is checked first because shownOutcome gives nothing for a failed state; the view
    // receives "failure", "result" or an empty string.
    if (m_service.state().kind() == CapacityTestState::Kind::failed) {
        return QStringLiteral("failure");
    }
    return shownOutcome() ? QStringLiteral("result") : QString();
}

QString CapacitySheet::failureMessage() const
{
    if (m_service.state().kind() != CapacityTestState::Kind::failed) {
        return {};
    }
    return failureTextFor(m_service.state().message(), m_menuItems);
}

QString CapacitySheet::failureTextFor(const QString& message, const MenuItems& menuItems)
{
    // The pointer to Report a Problem is added only for the service's server-not-ready message and
    // only when that menu item exists; other messages pass through unchanged.
    if (message == QLatin1String(CapacityTestService::kServerNotReadyMessage) && menuItems.canReportProblem) {
        return message + QStringLiteral(" Use Help → Report a Problem to send the details.");
    }
    return message;
}

QStringList CapacitySheet::howItWorksFor(const MenuItems& menuItems)
{
    QStringList bullets{
        QStringLiteral("Connects simulated students all at once and holds them, the way a real class joins"),
        QStringLiteral("Measures how many stay connected, and how fast"),
        QStringLiteral("Fake students are automatically cleared when done"),
        QStringLiteral(
            "This measures your computer. Your Wi-Fi access point is usually the real limit in a big room.")};
    // The Settings bullet needs the settings menu item, since it names that item's shortcut.
    if (menuItems.canOpenSettings) {
        bullets.append(QStringLiteral("For a whole-school event, switch to Tallyhoop Cloud in Settings (Ctrl+,)"));
    }
    return bullets;
}

QString CapacitySheet::gradeName() const
{
    const auto result = shownOutcome();
    return result ? lookOf(result->grade).name : QString();
}

QColor CapacitySheet::gradeColor() const
{
    const auto result = shownOutcome();
    return result ? lookOf(result->grade).color : QColor();
}

QString CapacitySheet::gradeSymbol() const
{
    const auto result = shownOutcome();
    return result ? lookOf(result->grade).symbol : QString();
}

QString CapacitySheet::verdict() const
{
    const auto result = shownOutcome();
    return result ? lookOf(result->grade).verdict : QString();
}

QString CapacitySheet::testedText() const
{
    // Only the stored result says when it was measured.
    const auto result = shownOutcome();
    // Stored results are only read in the idle state, so a fresh "done" result gets no tested
    // text.
    if (!result || m_service.state().kind() != CapacityTestState::Kind::idle) {
        return {};
    }
    // The relative date is measured against the scheduler's wall clock at the moment the view
    // reads it.
    return QStringLiteral("· tested ") + result->relativeDateText(m_scheduler.wallNow());
}

QString CapacitySheet::recommendedText() const
{
    const auto result = shownOutcome();
    return result ? QStringLiteral("~") + QString::number(result->recommended) : QString();
}

QString CapacitySheet::testedAtText() const
{
    const auto result = shownOutcome();
    return result ? QString::number(result->testedAt) : QString();
}

QString CapacitySheet::averageText() const
{
    const auto result = shownOutcome();
    return result ? QString::number(result->avgLatencyMs) + QStringLiteral("ms") : QString();
}

QString CapacitySheet::p95Text() const
{
    const auto result = shownOutcome();
    return result ? QString::number(result->p95LatencyMs) + QStringLiteral("ms") : QString();
}

QString CapacitySheet::advice() const
{
    const auto result = shownOutcome();
    return result ? adviceFor(*result) : QString();
}

QColor CapacitySheet::buttonColor() const
{
    // Unlike the sheet's grade properties, the button's look comes from the result given at
    // construction and does not follow new runs.
    return m_shownResult ? lookOf(m_shownResult->grade).color : QColor();
}

QString CapacitySheet::buttonSymbol() const
{
    return m_shownResult ? lookOf(m_shownResult->grade).symbol : QString();
}

void CapacitySheet::open()
{
    setExpectedText(QStringLiteral("100"));
    if (!m_service.isRunInProgress()) {
        m_service.requestStop();
    }
    // setExpectedText emits only when the text differs, so this emit makes the view re-read the
    // sheet on every opening.
    Q_EMIT changed();
}

void CapacitySheet::run()
{
    // Both the state kind and the service's in-progress flag are checked, so a second run never
    // starts while either reports one.
    if (isRunning() || m_service.isRunInProgress()) {
        return;
    }
    // Missing network values fall back to the loopback address and port 8080, and the count sent
    // is the clamped expected count rather than the raw text.
    m_service.run(m_game.currentPIN(), m_network.bindAddress().value_or(QStringLiteral("127.0.0.1")),
                  m_network.serverPort().value_or(8080), expectedCount(m_expectedText));
}

void CapacitySheet::cancel()
{
    m_service.requestStop();
}

} // namespace tallyhoop
