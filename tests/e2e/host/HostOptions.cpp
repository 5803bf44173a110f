/*
 * Turns the headless host's command line into a HostOptions, or into an error text with no
 * options. parse registers every flag on one QCommandLineParser and rejects parse errors and stray
 * positional words. It then checks and copies the values in a fixed order and returns at the first
 * bad one. Address, port, game type and team mode take their defaults from the option definitions.
 * The timing and scoring numbers are overwritten only when their flag is given, so otherwise they
 * keep the structs' own defaults. In cloud mode the listen address is forced to loopback, and the
 * test-relay flags are passed on as raw arguments.
 */
#include "HostOptions.h"

#include <QCommandLineParser>

namespace tallyhoop::e2e {

namespace {

// Reads a signed whole number with QString::toInt, so "-5" gives -5, while text toInt rejects
// ("3.5", "ten", a value past int's range) gives nullopt. All four numeric flags are read through
// it.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

HostOptions::ParseResult HostOptions::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Long-option mode lets a single-dash word such as "-port" or "-cloud.origin" be read as the
    // long option of that name. This matters because cloudArguments later re-emits those flags
    // with one dash.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // An option with a default still reports isSet as false when absent, but value() returns the
    // default. That is why host, port, type and team mode are read unconditionally below.
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Address to listen on."),
                                        QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port, 0 for any free one."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption typeOption(QStringLiteral("type"), QStringLiteral("Game type title."),
                                        QStringLiteral("title"), toRaw(GameType::regularQuiz));
    const QCommandLineOption deckOption(QStringLiteral("deck"), QStringLiteral("Deck file."), QStringLiteral("file"));
    const QCommandLineOption boardOption(QStringLiteral("board"), QStringLiteral("Board file."),
                                         QStringLiteral("file"));
    const QCommandLineOption builtInOption(QStringLiteral("builtin"), QStringLiteral("Built-in deck or board name."),
                                           QStringLiteral("name"));
    const QCommandLineOption teamModeOption(QStringLiteral("team-mode"), QStringLiteral("Team mode title."),
                                            QStringLiteral("mode"), toRaw(TeamMode::individual));
    const QCommandLineOption teamOption(QStringLiteral("team"), QStringLiteral("A team name (repeat)."),
                                        QStringLiteral("name"));
    const QCommandLineOption secondsOption(
        QStringLiteral("seconds"), QStringLiteral("Seconds per question, or \"off\"."), QStringLiteral("seconds"));
    // Options without a value name are plain switches; only isSet is ever read for them.
    const QCommandLineOption autoAdvanceOption(QStringLiteral("auto-advance"), QStringLiteral("Move on by itself."));
    const QCommandLineOption reviewPauseOption(QStringLiteral("review-pause"),
                                               QStringLiteral("Seconds between reveal and moving on."),
                                               QStringLiteral("seconds"));
    const QCommandLineOption randomizeOption(QStringLiteral("randomize"), QStringLiteral("Shuffle the questions."));
    const QCommandLineOption noSpeedBonusOption(QStringLiteral("no-speed-bonus"),
                                                QStringLiteral("Every correct answer earns full points."));
    const QCommandLineOption defaultPointsOption(
        QStringLiteral("default-points"), QStringLiteral("Points where an item has none."), QStringLiteral("points"));
    const QCommandLineOption penaltyOption(QStringLiteral("penalty"), QStringLiteral("Wrong-buzz penalty."),
                                           QStringLiteral("points"));
    const QCommandLineOption noLockoutOption(QStringLiteral("no-lockout"),
                                             QStringLiteral("A buzzer judged wrong may buzz again."));
    const QCommandLineOption cloudOption(QStringLiteral("cloud"),
                                         QStringLiteral("Host through the cloud relay with this session token."),
                                         QStringLiteral("token"));
    const QCommandLineOption cloudOriginOption(QStringLiteral("cloud.origin"),
                                               QStringLiteral("Test override of the cloud service's origin."),
                                               QStringLiteral("origin"));
    const QCommandLineOption cloudAuthorityOption(
        QStringLiteral("cloud.testCA"), QStringLiteral("Test authority to trust for it."), QStringLiteral("file"));
    parser.addOptions({cloudOption, cloudOriginOption, cloudAuthorityOption});
    parser.addOptions({hostOption, portOption, typeOption, deckOption, boardOption, builtInOption, teamModeOption,
                       teamOption, secondsOption, autoAdvanceOption, reviewPauseOption, randomizeOption,
                       noSpeedBonusOption, defaultPointsOption, penaltyOption, noLockoutOption});
    // Fails on an unknown option or an option missing its value, and errorText carries the
    // parser's own message.
    if (!parser.parse(arguments)) {
        return {std::nullopt, parser.errorText()};
    }
    if (!parser.positionalArguments().isEmpty()) {
        return {std::nullopt, QStringLiteral("unexpected argument: ") + parser.positionalArguments().first()};
    }

    HostOptions options;
    options.host = parser.value(hostOption);
    bool portOk = false;
    // toUInt rejects negatives and non-numbers, and the range check keeps the value within
    // quint16. So "70000" fails, while "0" is passed through unchanged.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        return {std::nullopt, QStringLiteral("bad --port")};
    }
    options.port = static_cast<quint16>(port);
    // The cloud token switches the host to loopback even when --host was given, overriding the
    // value read just above.
    if (parser.isSet(cloudOption)) {
        options.cloud = true;
        options.cloudToken = parser.value(cloudOption);
        options.host = QStringLiteral("127.0.0.1");
        for (const QCommandLineOption& option : {cloudOriginOption, cloudAuthorityOption}) {
            if (parser.isSet(option)) {
                // names().first() is the option's only name. For example "--cloud.origin X"
                // becomes the two list entries "-cloud.origin" and "X", and an unset flag adds
                // nothing.
                options.cloudArguments << QLatin1Char('-') + option.names().first() << parser.value(option);
            }
        }
    }

    // The game type must be resolved before the content checks below, because playsBoard reads
    // options.gameType.
    const auto type = gameTypeFromRaw(parser.value(typeOption));
    if (!type) {
        return {std::nullopt, QStringLiteral("unknown --type: ") + parser.value(typeOption)};
    }
    options.gameType = *type;

    // Counts the content flags that were given. For example, "--deck a --builtin b" counts 2 and
    // none counts 0, and both are refused.
    const int sources =
        int(parser.isSet(deckOption)) + int(parser.isSet(boardOption)) + int(parser.isSet(builtInOption));
    if (sources != 1) {
        return {std::nullopt, QStringLiteral("give exactly one of --deck, --board, --builtin")};
    }
    // A deck with Jeopardy or a board with any other type is refused. A --builtin name is not
    // checked here; HostSession::begin searches boards or decks by game type.
    if (parser.isSet(deckOption) && options.playsBoard()) {
        return {std::nullopt, QStringLiteral("Jeopardy plays a --board")};
    }
    if (parser.isSet(boardOption) && !options.playsBoard()) {
        return {std::nullopt, QStringLiteral("this game type plays a --deck")};
    }
    // With --builtin as the source, neither file flag is set, so contentFile takes value() of an
    // unset option with no default, an empty string. builtInName is likewise empty when a file was
    // given.
    options.contentFile = parser.isSet(deckOption) ? parser.value(deckOption) : parser.value(boardOption);
    options.builtInName = parser.value(builtInOption);

    const auto mode = teamModeFromRaw(parser.value(teamModeOption));
    if (!mode) {
        return {std::nullopt, QStringLiteral("unknown --team-mode: ") + parser.value(teamModeOption)};
    }
    options.teamMode = *mode;
    // values() returns every --team occurrence in command-line order, and an empty list when none
    // is given. The order later fixes each team's colour index.
    options.teamNames = parser.values(teamOption);

    // "off" clears the per-question time and a whole number sets it. Without the flag, TimingRules
    // keeps its default.
    if (parser.isSet(secondsOption)) {
        const QString seconds = parser.value(secondsOption);
        if (seconds == QStringLiteral("off")) {
            options.timing.secondsPerQuestion = std::nullopt;
        } else if (const auto value = wholeNumber(seconds)) {
            options.timing.secondsPerQuestion = *value;
        } else {
            return {std::nullopt, QStringLiteral("bad --seconds")};
        }
    }
    // These switches are assigned whether or not they were given, so an absent flag always means
    // false here.
    options.timing.autoAdvance = parser.isSet(autoAdvanceOption);
    options.timing.randomizeOrder = parser.isSet(randomizeOption);
    if (parser.isSet(reviewPauseOption)) {
        const auto pause = wholeNumber(parser.value(reviewPauseOption));
        if (!pause) {
            return {std::nullopt, QStringLiteral("bad --review-pause")};
        }
        options.timing.reviewPauseDuration = *pause;
    }
    // The negated switches invert, so speed bonus and lockout stay on unless "--no-..." is passed.
    options.scoring.speedBonusEnabled = !parser.isSet(noSpeedBonusOption);
    options.scoring.lockOutWrongBuzzers = !parser.isSet(noLockoutOption);
    if (parser.isSet(defaultPointsOption)) {
        const auto points = wholeNumber(parser.value(defaultPointsOption));
        if (!points) {
            return {std::nullopt, QStringLiteral("bad --default-points")};
        }
        options.scoring.defaultPoints = *points;
    }
    if (parser.isSet(penaltyOption)) {
        const auto penalty = wholeNumber(parser.value(penaltyOption));
        if (!penalty) {
            return {std::nullopt, QStringLiteral("bad --penalty")};
        }
        options.scoring.wrongAnswerPenalty = *penalty;
    }
    // On success the error text is empty.
    return {options, QString()};
}

} // namespace tallyhoop::e2e
