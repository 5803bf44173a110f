/*
 * Loads the ready-made decks and boards listed in two fixed name tables. Each name becomes
 * "<folder>/<name>.json", which is read whole and parsed by Deck or JeopardyBoard. A name whose
 * file can't be opened, read or parsed gets one critical line in the deck log and is left out, so
 * the loaded lists can be shorter than the tables.
 */
#include "library/BuiltInContent.h"

#include "support/Log.h"

#include <QFile>

namespace tallyhoop {

namespace {

// Gives nothing if the file cannot be opened or a read error is reported. An empty file gives
// empty bytes, which are still handed to the parser.
std::optional<QByteArray> readResource(const QString& folder, const QString& name)
{
    QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return data;
}

} // namespace

const QStringList& builtInDeckNames()
{
    // A function-local static is built once, on first use, and the same list is returned after
    // that.
    static const QStringList names{
        QStringLiteral("elem_math_basics"),    QStringLiteral("elem_reading"),
        QStringLiteral("elem_science"),        QStringLiteral("elem_social_studies"),
        QStringLiteral("ms_math_prealgebra"),  QStringLiteral("ms_life_science"),
        QStringLiteral("ms_earth_science"),    QStringLiteral("ms_us_history"),
        QStringLiteral("ms_grammar_writing"),  QStringLiteral("ms_world_geography"),
        QStringLiteral("hs_algebra"),          QStringLiteral("hs_geometry"),
        QStringLiteral("hs_biology"),          QStringLiteral("hs_chemistry"),
        QStringLiteral("hs_physics"),          QStringLiteral("hs_us_government"),
        QStringLiteral("hs_world_history"),    QStringLiteral("hs_literature"),
        QStringLiteral("trivia_general"),      QStringLiteral("math_challenge"),
        QStringLiteral("science_explorer"),    QStringLiteral("us_history_civics"),
        QStringLiteral("language_arts_vocab"), QStringLiteral("fun_pop_culture"),
        QStringLiteral("fun_sports"),
    };
    return names;
}

const QStringList& builtInBoardNames()
{
    static const QStringList names{
        QStringLiteral("elementary_fun"),         QStringLiteral("middle_school_challenge"),
        QStringLiteral("us_history_jeopardy"),    QStringLiteral("science_bowl"),
        QStringLiteral("language_arts_jeopardy"), QStringLiteral("math_olympics"),
        QStringLiteral("general_knowledge"),      QStringLiteral("science_math"),
    };
    return names;
}

std::optional<Deck> loadBuiltInDeck(const QString& name, const QString& folder)
{
    // Any std::exception from reading or parsing is swallowed here, so a missing file and a parse
    // failure end at the same log line.
    try {
        if (const auto data = readResource(folder, name)) {
            return Deck::fromJsonText(*data);
        }
    } catch (const std::exception&) {
        // The same line for a missing, unreadable or newer file, below.
    }
    qCCritical(Log::deck, "built-in deck %s.json could not be loaded", qUtf8Printable(name));
    return std::nullopt;
}

std::optional<JeopardyBoard> loadBuiltInBoard(const QString& name, const QString& folder)
{
    try {
        if (const auto data = readResource(folder, name)) {
            return JeopardyBoard::fromJsonText(*data);
        }
    } catch (const std::exception&) {
    }
    qCCritical(Log::deck, "built-in board %s.json could not be loaded", qUtf8Printable(name));
    return std::nullopt;
}

// Failed names are skipped, so a deck's index in the result need not match its index in
// builtInDeckNames.
QList<Deck> loadBuiltInDecks(const QString& folder)
{
    QList<Deck> decks;
    for (const QString& name : builtInDeckNames()) {
        if (auto deck = loadBuiltInDeck(name, folder)) {
            decks.append(std::move(*deck));
        }
    }
    return decks;
}

QList<JeopardyBoard> loadBuiltInBoards(const QString& folder)
{
    QList<JeopardyBoard> boards;
    for (const QString& name : builtInBoardNames()) {
        if (auto board = loadBuiltInBoard(name, folder)) {
            boards.append(std::move(*board));
        }
    }
    return boards;
}

} // namespace tallyhoop
