#pragma once

#include "import/GeneratedDeck.h"
#include "model/Deck.h"
#include "support/MainScheduler.h"
#include "support/UserFacingError.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <variant>
#include <vector>

class QNetworkReply;

namespace tallyhoop {

class Settings;

// Drafts multiple-choice questions about a topic with a language model that runs on this computer: an
// OpenAI-compatible chat endpoint ("ai.endpoint", Ollama's by default) on a loopback address. An endpoint anywhere
// else is refused before any request, so nothing the teacher types leaves the computer; no key is stored or sent.
//
// Whether the model can draft is a network question, so the answer is cached: availability() gives the last probe's
// result at once, and refreshAvailability() asks again in the background (GET <endpoint>/models). generate() asks
// again itself before it drafts. One generator for the process, made by the application. Main thread only; replies
// arrive on it.
class DeckGenerator : public QObject
{
    Q_OBJECT

public:
    class Availability
    {
    public:
        enum class Kind
        {
            unknown, // carries the whole text to show
            available,
            unsupportedOS,       // never produced here
            unsupportedHardware, // never produced here
            notEnabled,          // nothing listens at the endpoint
            modelNotReady        // the endpoint is loading its model, or lists none
        };

        Availability(Kind kind = Kind::notEnabled) : m_kind(kind) {}
        // An unavailability whose whole text is `text`.
        static Availability unknown(QString text) { return Availability(Kind::unknown, std::move(text)); }
        // "The local language model isn't available right now (<reason>)."
        static Availability unknownBecause(const QString& reason);

        Kind kind() const { return m_kind; }
        bool isAvailable() const { return m_kind == Kind::available; }
        // The text the teacher sees ("Ready." when available).
        QString message() const;

        friend bool operator==(const Availability&, const Availability&) = default;

    private:
        Availability(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) {}

        Kind m_kind;
        QString m_text;
    };

    class GenerationError : public UserFacingError
    {
    public:
        enum class Kind
        {
            unavailable,
            failed,
            emptyTopic,
            producedNothing
        };

        static GenerationError unavailable(Availability availability);
        // `text` is shown as it is.
        static GenerationError failed(QString text);
        static GenerationError emptyTopic();
        static GenerationError producedNothing();

        Kind kind() const { return m_kind; }
        const Availability& availability() const { return m_availability; }

    private:
        GenerationError(Kind kind, QString message, Availability availability = {});

        Kind m_kind;
        Availability m_availability;
    };

    // The usable questions (never none) and the two notes for the teacher.
    struct Drafted
    {
        QList<Question> questions;
        QStringList notes;
    };
    using Outcome = std::variant<Drafted, GenerationError>;
    using Completion = std::function<void(Outcome outcome)>;
    // Names one call of generate, for abandon.
    using DraftingId = quint64;

    struct Timeouts
    {
        // The availability probe: a model server that is up answers its list at once.
        std::chrono::milliseconds probe{2000};
        // Until the drafting request is on its way; a loopback port accepts at once or not at all.
        std::chrono::milliseconds connect{5000};
        // The whole drafting answer. A small model on a slow computer takes a minute or two for fifteen questions;
        // a teacher who leaves the sheet waiting still sees the wait end.
        std::chrono::milliseconds answer{180000};
    };

    struct Parts
    {
        MainScheduler& scheduler;
        Settings& settings;
        Timeouts timeouts = {};
    };

    static constexpr qint64 kMinimumCount = 1;
    static constexpr qint64 kMaximumCount = 15;
    // Bigger answers are cut off as failures: fifteen questions fit in a few kilobytes.
    static constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;

    explicit DeckGenerator(Parts parts, QObject* parent = nullptr);
    ~DeckGenerator() override;

    // The last probe's answer; before the first one ends, "not checked yet" as an unknown reason.
    Availability availability() const { return m_availability; }
    // Probes the endpoint in the background; availabilityChanged follows when the answer differs. A probe already
    // under way is not started again.
    void refreshAvailability();

    // Drafts `count` questions (clamped into 1…15) about `topic`. A blank topic fails at once, before the endpoint is
    // looked at; otherwise the endpoint is probed again and, when it is available, asked for one complete answer.
    // `done` runs once on the main thread, never before this returns, unless the call is abandoned first.
    DraftingId generate(const QString& topic, qint64 count, const std::optional<QString>& gradeLevel,
                        const std::optional<QString>& subject, Completion done);
    // Gives up a call of generate that has not ended: its request to the model is aborted and its `done` never runs.
    // Nothing happens for a call that has ended.
    void abandon(DraftingId id);
    // The draftings under way whose request the model has taken, so that only the whole answer's limit still applies
    // to them. The request counts as taken once its upload or the answer's head is seen on the main thread, which can
    // be a while after the model received it.
    int takenRequests() const;

    // The system message: the rules every drafted question follows.
    static const QString& instructions();
    // "Write <count> multiple-choice questions about: <topic>.", then the grade level's and the subject's lines when
    // they are given and not empty (blanks count as text).
    static QString prompt(const QString& topic, qint64 count, const std::optional<QString>& gradeLevel,
                          const std::optional<QString>& subject);
    // The two notes every successful drafting returns.
    static QStringList notes();
    // True for an address on this computer: "localhost", 127.0.0.0/8 or ::1.
    static bool isOnThisComputer(const QUrl& endpoint);

Q_SIGNALS:
    void availabilityChanged();

private:
    struct Probe;
    struct Drafting;

    // The endpoint setting as a URL, or the reason it can't be used.
    std::variant<QUrl, QString> endpoint() const;
    QUrl endpointUrl(const QUrl& endpoint, const QString& path) const;
    void probe(std::function<void(const Availability&)> then);
    void finishProbe(Availability availability, QString firstModel);
    void startDrafting(DraftingId id, const QString& topic, qint64 count, const std::optional<QString>& gradeLevel,
                       const std::optional<QString>& subject, Completion done);
    QByteArray requestBody(const QString& model, const QString& prompt) const;
    void finishDrafting(Drafting& drafting, Outcome outcome);
    void answer(Completion done, Outcome outcome);

    Parts m_parts;
    // Its own manager, never a proxy: a request to a loopback address must not be handed to one elsewhere.
    QNetworkAccessManager m_network;
    Availability m_availability;
    // The first model the endpoint listed, used when "ai.model" names none.
    QString m_listedModel;
    std::unique_ptr<Probe> m_probe;
    std::vector<std::unique_ptr<Drafting>> m_draftings;
    // The calls of generate whose `done` has yet to run; abandoning one takes it out.
    std::set<DraftingId> m_open;
    DraftingId m_lastId = 0;
};

} // namespace tallyhoop
