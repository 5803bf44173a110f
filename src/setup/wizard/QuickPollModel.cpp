/*
 * Turns the page's typed question and four option texts into a one-question poll deck and hands it
 * to the engine. The texts are kept here and reach the engine only through confirmPoll, which sets
 * the active deck and the deck step's flag; editPoll clears both. Each setter emits changed only
 * when its value really changes.
 */
#include "setup/wizard/QuickPollModel.h"

#include "model/TextRules.h"

namespace tallyhoop {

namespace {

// Line breaks count as blank too: a question of only line breaks would reach the phones empty.
bool isBlankEntry(const QString& text)
{
    return isBlankText(text);
}

} // namespace

Deck QuickPollModel::pollDeck(const QString& question, const QStringList& options, const QDateTime& now)
{
    // Options are taken in order until the first blank one, so ["Yes", "No", "", "Maybe"] keeps
    // only Yes and No and is then padded to ["Yes", "No", "", ""].
    QStringList choices;
    for (const QString& option : options) {
        if (isBlankEntry(option)) {
            break;
        }
        choices.append(trimmedText(option));
    }
    while (choices.size() < kOptionCount) {
        choices.append(QString());
    }

    Question poll;
    poll.id = QUuid::createUuid();
    poll.text = trimmedText(question);
    poll.choices = choices;
    // The poll scores nothing: zero points, with "A" as the nominal correct choice.
    poll.correct = QStringLiteral("A");
    poll.points = 0;
    poll.imagePath = std::nullopt;

    Deck deck = Deck::make(QStringLiteral("Quick Poll"), now);
    deck.subject = QString();
    deck.questions = {poll};
    return deck;
}

QString QuickPollModel::placeholderFor(int position)
{
    static constexpr char16_t kLetters[] = u"ABCD";
    // Positions 0 and 1 are required, 2 and 3 optional; 2 gives "Option C (optional)", and
    // anything outside 0 to 3 gives an empty string.
    if (position < 0 || position >= kOptionCount) {
        return {};
    }
    return QStringLiteral("Option %1%2")
        .arg(QChar(kLetters[position]))
        .arg(position < 2 ? QStringLiteral(" (required)") : QStringLiteral(" (optional)"));
}

int QuickPollModel::filledOptionCount(const QStringList& options)
{
    return static_cast<int>(
        std::count_if(options.cbegin(), options.cend(), [](const QString& option) { return !isBlankEntry(option); }));
}

void QuickPollModel::setPollQuestion(const QString& question)
{
    if (m_pollQuestion != question) {
        m_pollQuestion = question;
        Q_EMIT changed();
    }
}

void QuickPollModel::setOption(int position, const QString& text)
{
    // m_pollOptions holds four entries from construction, so any in-range position can be indexed.
    if (position < 0 || position >= kOptionCount || m_pollOptions.at(position) == text) {
        return;
    }
    m_pollOptions[position] = text;
    Q_EMIT changed();
}

bool QuickPollModel::canConfirm() const
{
    // Needs the question and options A and B; C and D may stay blank.
    return !isBlankEntry(m_pollQuestion) && !isBlankEntry(m_pollOptions.at(0)) && !isBlankEntry(m_pollOptions.at(1));
}

QString QuickPollModel::optionCountText() const
{
    return QStringLiteral("%1 options").arg(filledOptionCount(m_pollOptions));
}

void QuickPollModel::confirmPoll()
{
    if (!services() || !canConfirm()) {
        return;
    }
    GameManager& game = services()->game();
    game.setActiveDeck(pollDeck(m_pollQuestion, m_pollOptions, services()->scheduler().wallNow()));
    game.setStepDeckConfirmed(true);
    m_pollConfirmed = true;
    Q_EMIT changed();
}

void QuickPollModel::editPoll()
{
    if (!services()) {
        return;
    }
    m_pollConfirmed = false;
    Q_EMIT changed();
    GameManager& game = services()->game();
    game.setActiveDeck(std::nullopt);
    game.setStepDeckConfirmed(false);
}

} // namespace tallyhoop
