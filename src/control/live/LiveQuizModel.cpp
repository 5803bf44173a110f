/*
 * Drives the live quiz screen from the engine and the student service. attach connects their
 * signals to four rebuild paths: refresh for header, strips and keys; questionChanged for the
 * answers list and the panel; scoresChanged for the footer; and studentsChanged, which marks names
 * stale and reruns the rest. Each path builds a fresh value struct, compares it with the stored
 * one, and emits its change signal only when they differ. Keys are claimed after the first refresh
 * and re-enabled on every refresh from the stored header and strips. Each gated action re-checks
 * those same flags before calling the engine.
 */
#include "control/live/LiveQuizModel.h"

#include "app/KeyActionRegistry.h"
#include "model/ShownText.h"
#include "student/LateJoinManager.h"

#include <algorithm>

namespace tallyhoop {

namespace {

// The key names this screen takes over in the registry; the destructor gives back the same five.
const QString kSpaceKey = QStringLiteral("Space");
const QString kRightKey = QStringLiteral("Right");
const QString kPauseKey = QStringLiteral("P");
const QString kWrongKey = QStringLiteral("W");
const QString kScoreKey = QStringLiteral("Ctrl+E");

} // namespace

using namespace LiveQuizRules;

// The answers model is parented to this object, so it lives exactly as long as the screen.
LiveQuizModel::LiveQuizModel(QObject* parent) : ControlViewModel(parent), m_answers(new AnswerListModel(this))
{}

LiveQuizModel::~LiveQuizModel()
{
    // m_keys stays null until claimKeys finds a registry, and as a QPointer it also reads null
    // once the registry is gone.
    if (m_keys) {
        for (const QString& key : {kSpaceKey, kRightKey, kPauseKey, kWrongKey, kScoreKey}) {
            // Ctrl+E is handed back too, whether or not it is held at this moment.
            m_keys->giveBack(key, this);
        }
    }
}

void LiveQuizModel::attach()
{
    GameManager& game = services()->game();
    NetworkManager& network = services()->network();
    // Created only once, so a later attach reuses the same window and its connections.
    if (!m_lateJoin) {
        // The window lives as long as the screen: the router drops the screen, and with it the window, when the game
        // leaves the live states.
        m_lateJoin = new LateJoinManager(services()->scheduler(), this);
        // The strip's lock state and countdown text come from the window, so both of its changes
        // redraw header and strips.
        connect(m_lateJoin, &LateJoinManager::isTemporarilyUnlockedChanged, this, &LiveQuizModel::refresh);
        connect(m_lateJoin, &LateJoinManager::secondsRemainingChanged, this, &LiveQuizModel::refresh);
    }
    // The header and strips follow every change; the costlier parts only the changes they read, so a burst of
    // answers does not rank the class or rebuild the choices once per published field.
    track(connect(&game, &GameManager::changed, this, &LiveQuizModel::refresh));
    // Only these changes can alter the answers list or the panel, so only they re-sync the rows
    // and rebuild the choices.
    for (auto signal :
         {&GameManager::answersThisQuestionChanged, &GameManager::stateChanged, &GameManager::selectedGameTypeChanged,
          &GameManager::activeDeckChanged, &GameManager::currentQuestionIndexChanged}) {
        track(connect(&game, signal, this, &LiveQuizModel::questionChanged));
    }
    track(connect(&game, &GameManager::scoresChanged, this, &LiveQuizModel::scoresChanged));
    track(connect(&game, &GameManager::showScoreOverrideChanged, this, &LiveQuizModel::showScoreOverrideChanged));
    track(connect(&network, &NetworkManager::approvedStudentsChanged, this, &LiveQuizModel::studentsChanged));
    track(connect(&network, &NetworkManager::isMutedChanged, this, &LiveQuizModel::refresh));
    track(connect(&network, &NetworkManager::pendingStudentsChanged, this, &LiveQuizModel::refresh));
    // Forces the first sync to look up every student's name.
    m_studentsChanged = true;
    // Order matters: the rows and panel come first, then the footer, then the header and strips.
    // claimKeys runs last, so the enabled flags it reads are current.
    questionChanged();
    scoresChanged();
    refresh();
    Q_EMIT showScoreOverrideChanged();
    claimKeys();
}

void LiveQuizModel::studentsChanged()
{
    // The flag is consumed by the next questionChanged, which refresh below triggers.
    m_studentsChanged = true;
    scoresChanged();
    refresh();
}

void LiveQuizModel::questionChanged()
{
    // Signals can arrive while no services are attached; each rebuild path returns early then.
    if (!services()) {
        return;
    }
    const GameManager& game = services()->game();
    // The rows first: the header's counts and the list then agree whenever either is drawn.
    m_answers->sync(game.answersThisQuestion(), services()->network().approvedStudentRecords(),
                    showsResults(game.selectedGameType(), game.state()), m_studentsChanged);
    // Cleared only after the sync has used it, so the names are looked up once per roster change.
    m_studentsChanged = false;
    PanelView nextPanel = panelView();
    // Uses the negated equality, emitting only on a real difference, so unchanged data does not
    // redraw the panel.
    if (!(nextPanel == m_panel)) {
        m_panel = std::move(nextPanel);
        Q_EMIT panelChanged();
    }
}

void LiveQuizModel::scoresChanged()
{
    if (!services()) {
        return;
    }
    Footer nextFooter = footer();
    if (!(nextFooter == m_footer)) {
        m_footer = std::move(nextFooter);
        Q_EMIT footerChanged();
    }
}

void LiveQuizModel::refresh()
{
    if (!services()) {
        return;
    }
    // A roster change made through another path is caught here, before the header counts that
    // roster.
    if (m_studentsChanged) {
        questionChanged();
    }
    Header nextHeader = header();
    if (!(nextHeader == m_header)) {
        m_header = std::move(nextHeader);
        Q_EMIT headerChanged();
    }
    Strips nextStrips = strips();
    if (!(nextStrips == m_strips)) {
        m_strips = std::move(nextStrips);
        Q_EMIT stripsChanged();
    }
    // Key enabling reads m_header and m_strips, so it must follow their update.
    updateKeys();
}

LiveQuizModel::Header LiveQuizModel::header() const
{
    const GameManager& game = services()->game();
    const NetworkManager& network = services()->network();
    const std::optional<GameType> type = game.selectedGameType();
    const std::optional<qint64> limit = game.timingRules().secondsPerQuestion;
    const QList<StudentAnswer>& answers = game.answersThisQuestion();

    Header header;
    // Without an active deck the counter shows a total of 0.
    const qint64 questions = game.activeDeck() ? game.activeDeck()->questions.size() : 0;
    // Example: index 3 of a 10-question deck reads "Question 3 of 10"; the index is shown exactly
    // as the engine reports it.
    header.counterText = QStringLiteral("Question %1 of %2")
                             .arg(QString::number(game.currentQuestionIndex()), QString::number(questions));
    header.typeTitle = type ? toRaw(*type) : QString();
    // A question without a time limit passes 0 as the limit.
    header.timer = timerReadout(game.timerSecondsRemaining(), limit.value_or(0), game.timerPaused(), game.state());
    header.respondedText = QString::number(answers.size()) + QStringLiteral(" responded");
    header.correctText = QString::number(correctCount(answers)) + QStringLiteral(" correct");
    header.rejoinActive = game.showJoinOverlay();
    header.muted = network.isMuted();
    header.controls = headerControls(type, game.state(), game.canAdvance(), limit.has_value());
    // Responses against admitted students. Example: 4 answers and 25 students reads "4 / 25".
    header.answersCountText = QStringLiteral("%1 / %2").arg(QString::number(answers.size()),
                                                            QString::number(network.approvedStudentRecords().size()));
    header.hasAnswers = !answers.isEmpty();
    // True when no type is selected, because an empty optional compares unequal to survey.
    header.showsFooter = type != GameType::survey;
    return header;
}

LiveQuizModel::Strips LiveQuizModel::strips() const
{
    const GameManager& game = services()->game();
    Strips strips;
    // The banner shows exactly while some student holds the buzzer, and its title is empty
    // otherwise.
    strips.showsBuzzBanner = game.activeBuzzerId().has_value();
    strips.buzzTitle = strips.showsBuzzBanner ? LiveQuizRules::buzzTitle(game.activeBuzzerName()) : QString();
    switch (LiveQuizRules::rosterStrip(game.rosterLocked(), m_lateJoin->isTemporarilyUnlocked())) {
    case RosterStrip::none:
        strips.strip = Strip::NoStrip;
        break;
    case RosterStrip::locked:
        strips.strip = Strip::Locked;
        break;
    case RosterStrip::lateJoin:
        strips.strip = Strip::LateJoin;
        break;
    }
    // Computed whatever strip is chosen; it only matters while the late-join strip shows.
    strips.lateJoinText = LiveQuizRules::lateJoinText(m_lateJoin->secondsRemaining());
    const QList<Student>& waiting = services()->network().pendingStudents();
    // One map per pending student, in the service's order, as the waitingRows property describes.
    for (const Student& student : waiting) {
        strips.waitingRows.append(
            QVariantMap{{QStringLiteral("id"), student.id}, {QStringLiteral("name"), student.name}});
    }
    strips.waitingText = LiveQuizRules::waitingText(waiting.size());
    return strips;
}

LiveQuizModel::PanelView LiveQuizModel::panelView() const
{
    const GameManager& game = services()->game();
    const std::optional<Question> question = game.currentQuestion();
    PanelView view;
    switch (panelVariant(game.selectedGameType(), question.has_value())) {
    // Returns with only the panel kind set; the text and row lists keep their defaults.
    case PanelVariant::noQuestion:
        view.panel = Panel::NoQuestion;
        return view;
    case PanelVariant::choices:
        view.panel = Panel::Choices;
        break;
    case PanelVariant::teamAnswer:
        view.panel = Panel::TeamAnswer;
        break;
    case PanelVariant::votes:
        view.panel = Panel::Votes;
        break;
    }
    view.questionText = shownText(question->text);
    // Choices beyond kShownChoices are never displayed in either the choice panel or the vote
    // panel.
    const qsizetype shown = std::min<qsizetype>(question->choices.size(), kShownChoices);
    if (view.panel == Panel::Choices) {
        const bool revealed = isRevealed(game.state());
        for (qsizetype i = 0; i < shown; ++i) {
            // Position i takes the i-th letter, and the correct answer is stored as that letter.
            const QString letter(kLetters[i]);
            const bool correct = question->correct == letter;
            // Before the reveal no row is marked or dimmed. After it, with "B" correct, B is
            // marked and every other row is dimmed.
            view.choiceRows.append(QVariantMap{{QStringLiteral("letter"), letter},
                                               {QStringLiteral("text"), shownText(question->choices.at(i))},
                                               {QStringLiteral("marked"), revealed && correct},
                                               {QStringLiteral("dimmed"), revealed && !correct}});
        }
    } else if (view.panel == Panel::TeamAnswer) {
        view.team = teamAnswer(*question);
    } else {
        const Tally votes = tally(game.answersThisQuestion());
        // Vote rows also stop at the number of choices the question offers, whichever is smaller.
        const qsizetype offered = std::min<qsizetype>(shown, offeredChoiceCount(*question));
        for (qsizetype i = 0; i < offered; ++i) {
            const QString letter(kLetters[i]);
            const qint64 count = votes.votes[i];
            const QString phrase = votesText(count);
            view.voteRows.append(
                QVariantMap{{QStringLiteral("letter"), letter},
                            {QStringLiteral("text"), shownText(question->choices.at(i))},
                            {QStringLiteral("votes"), phrase},
                            {QStringLiteral("fraction"), barFraction(count, votes.leading)},
                            {QStringLiteral("leading"), count > 0 && count == votes.leading},
                            {QStringLiteral("accessibleName"),
                             QStringLiteral("%1, %2, %3").arg(letter, shownText(question->choices.at(i)), phrase)}});
        }
    }
    return view;
}

LiveQuizModel::Footer LiveQuizModel::footer() const
{
    const QList<Student>& students = services()->network().approvedStudentRecords();
    Footer footer;
    // The empty-scoreboard state follows the approved roster, not the scores.
    footer.showsNoScores = students.isEmpty();
    const QList<RankedStudent> ranked = topScores(students, services()->game().scores());
    for (qsizetype i = 0; i < ranked.size(); ++i) {
        footer.topRows.append(
            QVariantMap{{QStringLiteral("id"), ranked.at(i).id},
                        {QStringLiteral("rank"), QStringLiteral("#") + QString::number(ranked.at(i).place)},
                        {QStringLiteral("name"), ranked.at(i).name},
                        {QStringLiteral("score"), QString::number(ranked.at(i).score)}});
    }
    return footer;
}

QString LiveQuizModel::rejoinHelp() const
{
    // Both texts flip on rejoinActive and are read from the stored header, which is why they share
    // headerChanged.
    return m_header.rejoinActive
               ? QStringLiteral("Hide the rejoin code from the display")
               : QStringLiteral("Show the rejoin code on the display, so a student who dropped can get back in");
}

QString LiveQuizModel::rejoinLabel() const
{
    return m_header.rejoinActive ? QStringLiteral("Hide rejoin code") : QStringLiteral("Show rejoin code");
}

QString LiveQuizModel::muteLabel() const
{
    return m_header.muted ? QStringLiteral("Unmute sound") : QStringLiteral("Mute sound");
}

QString LiveQuizModel::pauseLabel() const
{
    return m_header.timer.paused ? QStringLiteral("Resume timer") : QStringLiteral("Pause timer");
}

bool LiveQuizModel::showScoreOverride() const
{
    // Reads the engine directly rather than a stored copy, and is false while no services are
    // attached.
    return services() && services()->game().showScoreOverride();
}

bool LiveQuizModel::spaceEnabled() const
{
    // Team Quiz, the only type with a banner, has no reveal button, so the two never compete for the key.
    return m_strips.showsBuzzBanner || m_header.controls.revealEnabled;
}

void LiveQuizModel::claimKeys()
{
    m_keys = services()->keys();
    if (!m_keys) {
        return;
    }
    // Each key is registered with its current enabled state and the action it runs. The lambdas
    // capture this, and the destructor gives the keys back.
    m_keys->takeOver(kSpaceKey, this, spaceEnabled(), [this] { pressSpace(); });
    m_keys->takeOver(kRightKey, this, rightEnabled(), [this] { next(); });
    m_keys->takeOver(kPauseKey, this, pEnabled(), [this] { togglePause(); });
    m_keys->takeOver(kWrongKey, this, wEnabled(), [this] { markWrong(); });
    // Reset so that updateKeys takes Ctrl+E afresh whenever the scoreboard shows.
    m_holdsScoreKey = false;
    updateKeys();
}

void LiveQuizModel::updateKeys()
{
    if (!m_keys) {
        return;
    }
    m_keys->setEnabled(kSpaceKey, this, spaceEnabled());
    m_keys->setEnabled(kRightKey, this, rightEnabled());
    m_keys->setEnabled(kPauseKey, this, pEnabled());
    m_keys->setEnabled(kWrongKey, this, wEnabled());
    // Without the scoreboard (a poll) the key stays the menu's.
    if (m_header.showsFooter && !m_holdsScoreKey) {
        m_keys->takeOver(kScoreKey, this, true, [this] { openScoreSheet(); });
        m_holdsScoreKey = true;
    } else if (!m_header.showsFooter && m_holdsScoreKey) {
        m_keys->giveBack(kScoreKey, this);
        m_holdsScoreKey = false;
    }
}

void LiveQuizModel::toggleJoinOverlay()
{
    if (services()) {
        services()->game().setShowJoinOverlay(!services()->game().showJoinOverlay());
    }
}

void LiveQuizModel::toggleMute()
{
    if (services()) {
        services()->network().toggleMute();
    }
}

void LiveQuizModel::togglePause()
{
    // Re-checked here so that a key press or menu item cannot act while the button is disabled;
    // reveal and next below do the same.
    if (services() && pEnabled()) {
        services()->game().togglePause();
    }
}

void LiveQuizModel::reveal()
{
    if (services() && m_header.controls.revealEnabled) {
        services()->game().reveal();
    }
}

void LiveQuizModel::next()
{
    if (services() && m_header.controls.nextEnabled) {
        services()->game().openNextQuestion();
    }
}

void LiveQuizModel::markCorrect()
{
    // Unlike reveal and next, the buzz verdicts are not gated here; the W key is disabled through
    // wEnabled while no banner shows.
    if (services()) {
        services()->game().markBuzzCorrect();
    }
}

void LiveQuizModel::markWrong()
{
    if (services()) {
        services()->game().markBuzzWrong();
    }
}

void LiveQuizModel::unlockLateJoin()
{
    if (services()) {
        // m_lateJoin is created in attach, so this relies on attach having run before any action.
        m_lateJoin->unlock(&services()->network(), &services()->game());
    }
}

void LiveQuizModel::relockNow()
{
    if (services()) {
        m_lateJoin->relock(&services()->network(), &services()->game());
    }
}

void LiveQuizModel::admitWaiting(const QString& studentId)
{
    if (services()) {
        services()->network().approveStudent(studentId);
    }
}

void LiveQuizModel::rejectWaiting(const QString& studentId)
{
    if (!services()) {
        return;
    }
    NetworkManager& network = services()->network();
    const QList<Student>& waiting = network.pendingStudents();
    // An id that is no longer pending, for example one already admitted, matches nothing and no
    // one is kicked.
    const auto student = std::find_if(waiting.begin(), waiting.end(),
                                      [&](const Student& candidate) { return candidate.id == studentId; });
    if (student != waiting.end()) {
        network.kickStudent(*student, NetworkManager::kNotAdmittedReason);
    }
}

void LiveQuizModel::admitAllWaiting()
{
    if (services()) {
        services()->network().approveAllStudents();
    }
}

void LiveQuizModel::requestEndGame()
{
    // Emits only when the flag actually changes, so repeated requests send no extra signal;
    // closing does the same.
    if (!m_showEndGameConfirm) {
        m_showEndGameConfirm = true;
        Q_EMIT showEndGameConfirmChanged();
    }
}

void LiveQuizModel::closeEndGameConfirm()
{
    if (m_showEndGameConfirm) {
        m_showEndGameConfirm = false;
        Q_EMIT showEndGameConfirmChanged();
    }
}

void LiveQuizModel::confirmEndGame()
{
    // Only while the confirmation is up, so a second press of its button ends nothing again.
    if (!m_showEndGameConfirm || !services()) {
        return;
    }
    // The dialog is closed before the game ends, so it is already down when the engine's
    // end-of-game changes arrive.
    closeEndGameConfirm();
    services()->game().endGame();
}

void LiveQuizModel::openScoreSheet()
{
    if (services()) {
        services()->game().setShowScoreOverride(true);
    }
}

void LiveQuizModel::closeScoreSheet()
{
    if (services()) {
        services()->game().setShowScoreOverride(false);
    }
}

void LiveQuizModel::pressSpace()
{
    // Follows the stored strips, matching spaceEnabled, so the key's enabled state and its action
    // agree.
    if (m_strips.showsBuzzBanner) {
        markCorrect();
    } else {
        reveal();
    }
}

} // namespace tallyhoop
