/*
 * Derives what the setup wizard shows from the engine's state: which steps appear for a game type,
 * which are required, their titles, whether each is complete, and the readiness line under "New
 * Game". Spin the Wheel is the only type that trims the step list. contentRefreshID builds a
 * string key from the chosen content and its library copies, so a caller can compare keys and skip
 * a lint when nothing relevant changed.
 */
#include "setup/wizard/SetupRules.h"

#include <QLocale>

namespace tallyhoop {

namespace {

bool isWheel(std::optional<GameType> type)
{
    // A nullopt type is never the wheel, so having no choice yet behaves like a question game.
    return type == GameType::spinTheWheel;
}

QString stampOf(const QUuid& id, const QDateTime& updatedAt)
{
    // Milliseconds become seconds written in the shortest form that reads back exactly, so 1500 ms
    // becomes "1.5"; any change of save time therefore changes the stamp.
    const double seconds = static_cast<double>(updatedAt.toMSecsSinceEpoch()) / 1000.0;
    return id.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char(':') +
           QString::number(seconds, 'g', QLocale::FloatingPointShortest);
}

template <typename Item> QString stampOf(const std::optional<Item>& item)
{
    // An absent item stamps as "-", which keeps the key's part count fixed.
    return item ? stampOf(item->id, item->updatedAt) : QStringLiteral("-");
}

// Finds the library's item with the chosen item's id; no choice, or a chosen item absent from the
// library, gives nullopt.
template <typename Item> std::optional<Item> libraryCopy(const QList<Item>& items, const std::optional<Item>& chosen)
{
    if (!chosen) {
        return std::nullopt;
    }
    for (const Item& item : items) {
        if (item.id == chosen->id) {
            return item;
        }
    }
    return std::nullopt;
}

} // namespace

QString toRaw(SetupStep step)
{
    switch (step) {
    case SetupStep::gameType:
        return QStringLiteral("Game Type");
    case SetupStep::deck:
        return QStringLiteral("Question Deck");
    case SetupStep::teams:
        return QStringLiteral("Teams");
    case SetupStep::scoring:
        return QStringLiteral("Scoring");
    case SetupStep::timing:
        return QStringLiteral("Timing");
    case SetupStep::display:
        return QStringLiteral("Display");
    }
    return {};
}

std::optional<SetupStep> setupStepFromRaw(const QString& raw)
{
    for (SetupStep step : allSetupSteps()) {
        if (toRaw(step) == raw) {
            return step;
        }
    }
    return std::nullopt;
}

int stepPosition(SetupStep step)
{
    // Positions count from 1 in enum order: gameType is 1, scoring 4, display 6.
    return static_cast<int>(step) + 1;
}

const QList<SetupStep>& allSetupSteps()
{
    static const QList<SetupStep> steps{SetupStep::gameType, SetupStep::deck,   SetupStep::teams,
                                        SetupStep::scoring,  SetupStep::timing, SetupStep::display};
    return steps;
}

namespace SetupRules {

QList<SetupStep> visibleSteps(std::optional<GameType> type)
{
    if (isWheel(type)) {
        // The wheel keeps only its entries step and Display; Teams, Scoring and Timing vanish.
        return {SetupStep::gameType, SetupStep::deck, SetupStep::display};
    }
    return allSetupSteps();
}

bool isStepRequired(std::optional<GameType> type, SetupStep step)
{
    if (isWheel(type)) {
        // For the wheel only Game Type is required, so its entries step lands among the optional
        // ones.
        return step == SetupStep::gameType;
    }
    return step == SetupStep::gameType || step == SetupStep::deck || step == SetupStep::teams;
}

QList<SetupStep> requiredSteps(std::optional<GameType> type)
{
    QList<SetupStep> steps;
    for (SetupStep step : visibleSteps(type)) {
        if (isStepRequired(type, step)) {
            steps.append(step);
        }
    }
    return steps;
}

QList<SetupStep> optionalSteps(std::optional<GameType> type)
{
    QList<SetupStep> steps;
    for (SetupStep step : visibleSteps(type)) {
        if (!isStepRequired(type, step)) {
            steps.append(step);
        }
    }
    return steps;
}

QString stepTitle(std::optional<GameType> type, SetupStep step)
{
    if (step == SetupStep::deck && isWheel(type)) {
        return QStringLiteral("Wheel Entries");
    }
    return toRaw(step);
}

bool isStepComplete(const GameManager& game, SetupStep step)
{
    switch (step) {
    case SetupStep::gameType:
        return game.stepGameTypeConfirmed();
    case SetupStep::deck:
        // For the wheel, the content step is done once it has any entry; no confirmation is asked.
        return isWheel(game.selectedGameType()) ? !game.spinEntries().isEmpty() : game.deckStepComplete();
    case SetupStep::teams:
        return game.stepTeamsConfirmed();
    case SetupStep::scoring:
    case SetupStep::timing:
    case SetupStep::display:
        return false;
    }
    return false;
}

QString readinessText(const GameManager& game, const std::optional<DeckHealthReport>& report)
{
    if (report) {
        const qsizetype blockers = report->blockers().size();
        // Blockers outrank everything else, even a complete setup: one gives "1 thing to fix
        // before starting", three give "3 things to fix before starting".
        if (blockers >= 1) {
            return QStringLiteral("%1 thing%2 to fix before starting")
                .arg(blockers)
                .arg(blockers == 1 ? QString() : QStringLiteral("s"));
        }
    }
    const bool wheel = isWheel(game.selectedGameType());
    if (game.setupIsComplete()) {
        if (!wheel) {
            return QStringLiteral("Ready to start");
        }
        const qsizetype entries = game.spinEntries().size();
        if (entries == 0) {
            return QStringLiteral("Ready to start — add entries here, or live once the wheel is up");
        }
        return QStringLiteral("Ready to start — %1 entries").arg(entries);
    }
    QStringList missing;
    if (!game.stepGameTypeConfirmed()) {
        missing.append(QStringLiteral("game type"));
    }
    // The wheel asks only for its game type, so deck and teams are never listed as missing for it.
    if (!wheel) {
        if (!game.deckStepComplete()) {
            missing.append(QStringLiteral("deck"));
        }
        if (!game.stepTeamsConfirmed()) {
            missing.append(QStringLiteral("teams"));
        }
    }
    return QStringLiteral("Still needed: ") + missing.join(QStringLiteral(", "));
}

QString contentRefreshID(const GameManager& game, const DeckManager& library)
{
    const auto type = game.selectedGameType();
    // Five parts joined by '|': the type, the chosen deck, the chosen board, and the library's
    // copy of each, with "-" for any unchosen piece. Including the library copies means a save in
    // the library changes the key even while the chosen copy stays the same.
    const QStringList parts{
        type ? toRaw(*type) : QStringLiteral("-"),
        stampOf(game.activeDeck()),
        stampOf(game.activeJeopardyBoard()),
        stampOf(libraryCopy(library.decks(), game.activeDeck())),
        stampOf(libraryCopy(library.jeopardyBoards(), game.activeJeopardyBoard())),
    };
    return parts.join(QLatin1Char('|'));
}

} // namespace SetupRules

} // namespace tallyhoop
