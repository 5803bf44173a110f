#pragma once

#include "model/Deck.h"
#include "model/GameRules.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tallyhoop::e2e {

// How the headless host is started: where it listens, what it plays and with which rules. Read from the command
// line; see README.md beside this file.
struct HostOptions
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 0;
    GameType gameType = GameType::regularQuiz;
    // Exactly one content source: a file (deck or board, JSON, exchange file or CSV) or a built-in by name.
    QString contentFile;
    QString builtInName;
    TeamMode teamMode = TeamMode::individual;
    QStringList teamNames;
    TimingRules timing;
    ScoringRules scoring;
    // Cloud mode: the server listens on 127.0.0.1 and students come through the cloud relay, reached with this
    // session token. The launch arguments that point the build at a test relay ("-cloud.origin", "-cloud.testCA")
    // are kept as given for the cloud code to read.
    bool cloud = false;
    QString cloudToken;
    QStringList cloudArguments;

    struct ParseResult;
    // Nothing plus an error text when the arguments do not make a game.
    static ParseResult parse(const QStringList& arguments);

    bool playsBoard() const { return gameType == GameType::jeopardy; }
};

struct HostOptions::ParseResult
{
    std::optional<HostOptions> options;
    QString error;
};

} // namespace tallyhoop::e2e
