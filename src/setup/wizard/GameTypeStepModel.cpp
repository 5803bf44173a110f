/*
 * Backs the game-type step with a QStandardItemModel holding one card per game type, plus the
 * status line and the page's confirmation flag. Selecting a card writes the type to the game at
 * once, withdraws the step's confirmation, and may empty the content step or preset timing. The
 * cards' selected flags follow the game through refreshCards, called from attach and on each
 * selectedGameTypeChanged. After attach, the local confirmation mirrors the game's step flag
 * through stepGameTypeConfirmedChanged.
 */
#include "setup/wizard/GameTypeStepModel.h"

#include <QStandardItemModel>

namespace tallyhoop {

namespace {

// Roles start above Qt::UserRole so they do not collide with Qt's own roles; the constructor gives
// them their QML names.
enum CardRole
{
    TitleRole = Qt::UserRole + 1,
    SymbolRole,
    DescriptionRole,
    SelectedRole
};

} // namespace

GameTypeStepModel::GameTypeStepModel(QObject* parent) : SetupViewModel(parent)
{
    // Rows are appended in allGameTypes order, so a row index is the position that selectCard and
    // refreshCards look up. Every card starts unselected until attach runs refreshCards.
    auto* cards = new QStandardItemModel(this);
    cards->setItemRoleNames(
        {{TitleRole, "title"}, {SymbolRole, "symbol"}, {DescriptionRole, "description"}, {SelectedRole, "selected"}});
    for (GameType type : allGameTypes()) {
        auto* item = new QStandardItem;
        item->setData(toRaw(type), TitleRole);
        item->setData(symbolFor(type), SymbolRole);
        item->setData(descriptionFor(type), DescriptionRole);
        item->setData(false, SelectedRole);
        cards->appendRow(item);
    }
    // refreshCards casts m_cards back to QStandardItemModel, so it must stay this object.
    m_cards = cards;
}

QString GameTypeStepModel::symbolFor(GameType type)
{
    // The return after the switch covers values outside the listed cases.
    switch (type) {
    case GameType::regularQuiz:
        return QStringLiteral("questionmark.circle");
    case GameType::jeopardy:
        return QStringLiteral("rectangle.grid.3x2");
    case GameType::teamQuiz:
        return QStringLiteral("person.3");
    case GameType::flashcardRace:
        return QStringLiteral("bolt");
    case GameType::spinTheWheel:
        return QStringLiteral("arrow.2.circlepath");
    case GameType::survey:
        return QStringLiteral("chart.bar.xaxis");
    }
    return {};
}

QString GameTypeStepModel::descriptionFor(GameType type)
{
    switch (type) {
    case GameType::regularQuiz:
        return QStringLiteral("Classic A/B/C/D quiz. All students answer simultaneously. Speed bonus scoring.");
    case GameType::jeopardy:
        return QStringLiteral("Category grid with point values. Teams buzz in to answer.");
    case GameType::teamQuiz:
        return QStringLiteral("Question-by-question with buzzer. Wrong answers can pass to other teams.");
    case GameType::flashcardRace:
        return QStringLiteral("Speed rounds. First correct tap wins the point. No buzzer.");
    case GameType::spinTheWheel:
        return QStringLiteral("Animated prize wheel for cold calling or Friday rewards. No questions.");
    case GameType::survey:
        return QStringLiteral("Collect live class opinions. Students pick A/B/C/D and a live bar chart appears on "
                              "screen. No scoring.");
    }
    return {};
}

bool GameTypeStepModel::hasSelection() const
{
    return services() && services()->game().selectedGameType().has_value();
}

QString GameTypeStepModel::statusText() const
{
    // hasSelection also fails without services, so this message shows before attach too.
    if (!hasSelection()) {
        return QStringLiteral("No game type selected");
    }
    return QStringLiteral("Selected: ") + toRaw(*services()->game().selectedGameType());
}

QString GameTypeStepModel::statusSymbol() const
{
    return hasSelection() ? symbolFor(*services()->game().selectedGameType()) : QString();
}

void GameTypeStepModel::selectCard(int row)
{
    if (!services() || row < 0 || row >= static_cast<int>(allGameTypes().size())) {
        return;
    }
    GameManager& game = services()->game();
    const GameType type = allGameTypes().at(row);
    // Taken before the write so the Survey check can compare the old type with the new one.
    const std::optional<GameType> before = game.selectedGameType();
    game.setSelectedGameType(type);
    game.setStepGameTypeConfirmed(false);
    setConfirmed(false);
    // A poll plays only the question typed for it, and a quiz never plays that one-question poll: a switch into or
    // out of Survey / Poll empties the content step, so neither can start with the other's content.
    if (before != type && (type == GameType::survey || before == GameType::survey)) {
        game.setActiveDeck(std::nullopt);
        game.setStepDeckConfirmed(false);
    }
    // Runs on every click on Flashcard Race, even a repeated one, so earlier edits of these three
    // fields are overwritten.
    if (type == GameType::flashcardRace) {
        // Three separate writes, as a teacher changing them one by one would make; random order stays as it was.
        TimingRules rules = game.timingRules();
        rules.secondsPerQuestion = kFlashcardSeconds;
        game.setTimingRules(rules);
        rules.autoAdvance = true;
        game.setTimingRules(rules);
        rules.reviewPauseDuration = kFlashcardReviewPause;
        game.setTimingRules(rules);
    }
}

void GameTypeStepModel::confirm()
{
    if (!hasSelection()) {
        return;
    }
    // The game's flag change then calls back into setConfirmed(true), which does nothing because
    // the local flag already matches.
    setConfirmed(true);
    services()->game().setStepGameTypeConfirmed(true);
}

void GameTypeStepModel::change()
{
    if (!services()) {
        return;
    }
    // Local flag first, then the engine's, matching confirm.
    setConfirmed(false);
    services()->game().setStepGameTypeConfirmed(false);
}

void GameTypeStepModel::attach()
{
    GameManager& game = services()->game();
    track(connect(&game, &GameManager::selectedGameTypeChanged, this, [this] {
        refreshCards();
        Q_EMIT changed();
    }));
    // The page's flag mirrors the engine's, so a reset for a new game (which clears both the type and the flag
    // while the page stays built) never leaves "Confirmed" beside "No game type selected".
    track(connect(&game, &GameManager::stepGameTypeConfirmedChanged, this,
                  [this] { setConfirmed(services()->game().stepGameTypeConfirmed()); }));
    // Set directly without a signal, since changed is emitted once at the end.
    m_confirmed = game.stepGameTypeConfirmed();
    refreshCards();
    Q_EMIT changed();
}

void GameTypeStepModel::setConfirmed(bool confirmed)
{
    // Emits only on a real change, so the engine's echo of a flag the page just set emits nothing.
    if (m_confirmed != confirmed) {
        m_confirmed = confirmed;
        Q_EMIT changed();
    }
}

void GameTypeStepModel::refreshCards()
{
    // An empty selection compares unequal to every type, so all cards show unselected.
    const auto selected = services() ? services()->game().selectedGameType() : std::nullopt;
    auto* cards = static_cast<QStandardItemModel*>(m_cards);
    for (int row = 0; row < cards->rowCount(); ++row) {
        cards->item(row)->setData(selected == allGameTypes().at(row), SelectedRole);
    }
}

} // namespace tallyhoop
