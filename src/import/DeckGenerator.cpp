/*
 * Drafts quiz questions by asking a language-model server on this computer, through an
 * OpenAI-style HTTP interface. A probe GETs the endpoint's model list to settle an Availability
 * and remember the first listed model. generate waits on a probe, then startDrafting POSTs a chat
 * completion whose reply carries the drafted deck as JSON, which is converted into Questions. Only
 * one probe runs at a time, and later callers join its waiters. Each drafting is owned by
 * m_draftings and tracked by id in m_open, which lets abandon and the destructor cut it off;
 * results reach the caller through answer.
 */
#include "import/DeckGenerator.h"

#include "model/TextRules.h"
#include "support/Log.h"
#include "support/OutsideText.h"
#include "support/ReplyLimits.h"
#include "support/Settings.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace tallyhoop {

namespace {

constexpr int kHttpOk = 200;
constexpr int kHttpServiceUnavailable = 503;

// The duration is truncated toward zero: 1500 ms reads "1 second" and 900 ms reads "0 seconds".
QString seconds(std::chrono::milliseconds duration)
{
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    return whole == 1 ? QStringLiteral("1 second") : QString::number(whole) + QStringLiteral(" seconds");
}

QNetworkRequest requestTo(const QUrl& url)
{
    QNetworkRequest request(url);
    // A redirect could lead off this computer; none is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

int httpStatus(const QNetworkReply& reply)
{
    // This is 0 when no HTTP answer came at all, as with a refused connection; both reply handlers
    // treat 0 as a network failure.
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The "message" of an OpenAI-style error answer ({"error": {"message": …}} or {"error": "…"}), made fit to show; the
// whole text goes to the log.
QString errorMessageOf(const QByteArray& body)
{
    // A body that isn't JSON yields an empty message instead of an exception, so describing a
    // failure never fails itself.
    try {
        const JsonValue value = JsonValue::parse(body);
        const JsonObjectReader reader(value);
        const JsonValue* error = reader.find(QStringLiteral("error"));
        QString message;
        if (error && error->isString()) {
            message = error->stringValue();
        } else if (error && error->isObject()) {
            message = JsonObjectReader(*error).string(QStringLiteral("message")).value_or(QString());
        }
        if (!message.isEmpty()) {
            qCInfo(Log::deck, "the local language model's error — %s", qUtf8Printable(message));
        }
        return shownOutsideText(message);
    } catch (const DecodingError&) {
        return {};
    }
}

// The first model's id of an OpenAI-style model list ({"data": [{"id": …}, …]}); empty when it lists none. Throws
// DecodingError when the answer is not such a list.
QString firstListedModel(const QByteArray& body)
{
    // Throws when "data" is missing or isn't an array, or when the first entry has no string id.
    // Later entries are never read.
    const JsonValue value = JsonValue::parse(body);
    const JsonObjectReader reader(value);
    const JsonArray& models = json::readArray(reader.required(QStringLiteral("data")), QStringLiteral("data"));
    if (models.empty()) {
        return {};
    }
    return JsonObjectReader(models.front(), QStringLiteral("data[0]")).requiredString(QStringLiteral("id"));
}

// The drafted deck inside a chat completion: choices[0].message.content, itself JSON. Throws DecodingError.
GeneratedDeck draftedDeckOf(const QByteArray& body)
{
    const JsonValue value = JsonValue::parse(body);
    const JsonObjectReader reader(value);
    const JsonArray& choices = json::readArray(reader.required(QStringLiteral("choices")), QStringLiteral("choices"));
    if (choices.empty()) {
        // An empty choices array is reported as a missing "choices[0]", the same kind of error as
        // a missing key.
        throw DecodingError(DecodingError::Kind::keyNotFound, QStringLiteral("choices[0]"), {});
    }
    const JsonObjectReader choice(choices.front(), QStringLiteral("choices[0]"));
    const auto message = choice.object(QStringLiteral("message"));
    if (!message) {
        throw DecodingError(DecodingError::Kind::keyNotFound, choice.pathOf(QStringLiteral("message")), {});
    }
    // content is a JSON string holding JSON, so it is turned back into UTF-8 bytes before
    // GeneratedDeck decodes it.
    return GeneratedDeck::fromContent(message->requiredString(QStringLiteral("content")).toUtf8());
}

QString describe(const DeckGenerator::Availability& availability)
{
    using Kind = DeckGenerator::Availability::Kind;
    // These names mirror the Kind enumerators and are used only in the availability log line.
    switch (availability.kind()) {
    case Kind::available:
        return QStringLiteral("available");
    case Kind::notEnabled:
        return QStringLiteral("notEnabled");
    case Kind::modelNotReady:
        return QStringLiteral("modelNotReady");
    case Kind::unsupportedOS:
        return QStringLiteral("unsupportedOS");
    case Kind::unsupportedHardware:
        return QStringLiteral("unsupportedHardware");
    case Kind::unknown:
        // Breaking out of the switch means a value outside the enumerators also logs as "unknown".
        break;
    }
    return QStringLiteral("unknown");
}

} // namespace

// Availability

DeckGenerator::Availability DeckGenerator::Availability::unknownBecause(const QString& reason)
{
    // Wraps the reason for display. For example, "not checked yet" gives "The local language model
    // isn't available right now (not checked yet)."
    return unknown(QStringLiteral("The local language model isn't available right now (") + reason +
                   QStringLiteral(")."));
}

QString DeckGenerator::Availability::message() const
{
    // Only unknown carries its own text; every other kind maps to fixed wording.
    switch (m_kind) {
    case Kind::unknown:
        return m_text;
    case Kind::available:
        return QStringLiteral("Ready.");
    case Kind::unsupportedOS:
        return QStringLiteral("Drafting questions needs a local language model.");
    case Kind::unsupportedHardware:
        return QStringLiteral("This computer can't run the local language model.");
    case Kind::notEnabled:
        return QStringLiteral("Drafting questions needs a local language model running on this computer.");
    case Kind::modelNotReady:
        return QStringLiteral("The local language model is still loading. Try again shortly.");
    }
    return m_text;
}

// GenerationError

DeckGenerator::GenerationError::GenerationError(Kind kind, QString message, Availability availability)
    : UserFacingError(std::move(message)), m_kind(kind), m_availability(std::move(availability))
{}

DeckGenerator::GenerationError DeckGenerator::GenerationError::unavailable(Availability availability)
{
    // The message is read before availability is moved into the error, because after the move it
    // would be gone.
    QString message = availability.message();
    return GenerationError(Kind::unavailable, std::move(message), std::move(availability));
}

DeckGenerator::GenerationError DeckGenerator::GenerationError::failed(QString text)
{
    return GenerationError(Kind::failed, std::move(text));
}

DeckGenerator::GenerationError DeckGenerator::GenerationError::emptyTopic()
{
    return GenerationError(Kind::emptyTopic, QStringLiteral("Enter a topic first."));
}

DeckGenerator::GenerationError DeckGenerator::GenerationError::producedNothing()
{
    return GenerationError(Kind::producedNothing,
                           QStringLiteral("No usable questions came back. Try a more specific topic."));
}

// DeckGenerator

struct DeckGenerator::Probe
{
    // A QPointer clears itself when the reply is deleted, which is why the timer checks it before
    // aborting.
    QPointer<QNetworkReply> reply;
    TaskHandle timeout;
    bool timedOut = false;
    // Every caller that asked while this probe ran; all of them receive the same result.
    std::vector<std::function<void(const Availability&)>> waiters;
};

struct DeckGenerator::Drafting
{
    DraftingId id = 0;
    QPointer<QNetworkReply> reply;
    // Moved out in finishDrafting, so the completion runs at most once, after the drafting has
    // left m_draftings.
    Completion done;
    // This is the clamped count, kept only for the finishing log line.
    qint64 count = 0;
    TaskHandle connectTimeout;
    TaskHandle answerTimeout;
    // The model has taken the request: its connect limit no longer applies.
    bool taken = false;
    // The failure text of a timeout that ended the request.
    QString timedOut;
};

DeckGenerator::DeckGenerator(Parts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)),
      m_availability(Availability::unknownBecause(QStringLiteral("not checked yet")))
{
    // No proxy is used, so a loopback request can't be carried elsewhere.
    m_network.setProxy(QNetworkProxy::NoProxy);
}

DeckGenerator::~DeckGenerator()
{
    // Replies that end now must not call back into a generator that is going away.
    if (m_probe) {
        // Each timer is cancelled and each reply disconnected before it is aborted. Abort can emit
        // finished, and that handler must not run on a generator being destroyed.
        m_probe->timeout.cancel();
        if (m_probe->reply) {
            m_probe->reply->disconnect(this);
            m_probe->reply->abort();
        }
    }
    for (const auto& drafting : m_draftings) {
        drafting->connectTimeout.cancel();
        drafting->answerTimeout.cancel();
        if (drafting->reply) {
            drafting->reply->disconnect(this);
            drafting->reply->abort();
        }
    }
}

const QString& DeckGenerator::instructions()
{
    // Built once on first use and shared by every request.
    static const QString text =
        QStringList{
            QStringLiteral("You write multiple-choice quiz questions for a school teacher."),
            QString(),
            QStringLiteral("Rules:"),
            QStringLiteral("- Exactly four answer choices per question. Exactly one is correct."),
            QStringLiteral(
                "- The wrong answers must be plausible to a student who has not studied, but clearly wrong to "
                "one who has."),
            QStringLiteral("- Do not make the correct answer noticeably longer than the others."),
            QStringLiteral("- Vary which position holds the correct answer."),
            QStringLiteral("- No trick questions, no double negatives, no \"all of the above\"."),
            QStringLiteral("- Keep questions under 120 characters and choices under 60."),
            QStringLiteral("- Only state facts you are confident are correct. If you are unsure of a fact, write a "
                           "different question instead."),
        }
            .join(QLatin1Char('\n'));
    return text;
}

QString DeckGenerator::prompt(const QString& topic, qint64 count, const std::optional<QString>& gradeLevel,
                              const std::optional<QString>& subject)
{
    // For example, topic "fractions", count 10 and grade "4th graders" give "Write 10
    // multiple-choice questions about: fractions." followed by "The students are 4th graders.
    // Match the reading level." Empty or absent options add no line.
    QStringList lines{QStringLiteral("Write ") + QString::number(count) +
                      QStringLiteral(" multiple-choice questions about: ") + topic + QLatin1Char('.')};
    if (gradeLevel && !gradeLevel->isEmpty()) {
        lines.append(QStringLiteral("The students are ") + *gradeLevel + QStringLiteral(". Match the reading level."));
    }
    if (subject && !subject->isEmpty()) {
        lines.append(QStringLiteral("Subject area: ") + *subject + QLatin1Char('.'));
    }
    return lines.join(QLatin1Char('\n'));
}

QStringList DeckGenerator::notes()
{
    return {QStringLiteral("These are drafts written by a language model on this computer. Check every fact before "
                           "using them with a class."),
            QStringLiteral("Nothing was sent anywhere — generation happened on this computer.")};
}

bool DeckGenerator::isOnThisComputer(const QUrl& endpoint)
{
    const QString host = endpoint.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    QHostAddress address;
    if (!address.setAddress(host)) {
        return false;
    }
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        return address.isInSubnet(QHostAddress(QStringLiteral("127.0.0.0")), 8);
    }
    return address == QHostAddress(QHostAddress::LocalHostIPv6);
}

std::variant<QUrl, QString> DeckGenerator::endpoint() const
{
    // The setting is trimmed and parsed strictly. An empty, invalid, hostless or non-http(s) value
    // yields a reason text instead of a URL.
    const QString text = trimmedText(m_parts.settings.read(setting::aiEndpoint));
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        return QStringLiteral("the endpoint setting isn't an http address");
    }
    if (!isOnThisComputer(url)) {
        return QStringLiteral("its endpoint must be on this computer, and ") + url.host() + QStringLiteral(" is not");
    }
    return url;
}

QUrl DeckGenerator::endpointUrl(const QUrl& endpoint, const QString& path) const
{
    QUrl url = endpoint;
    QString base = url.path();
    if (!base.endsWith(QLatin1Char('/'))) {
        base += QLatin1Char('/');
    }
    url.setPath(base + path);
    return url;
}

void DeckGenerator::refreshAvailability()
{
    // With an empty callback, the probe only updates m_availability and may emit
    // availabilityChanged.
    probe({});
}

void DeckGenerator::probe(std::function<void(const Availability&)> then)
{
    // A probe already running is joined rather than restarted, so concurrent callers share one
    // request.
    if (m_probe) {
        if (then) {
            m_probe->waiters.push_back(std::move(then));
        }
        return;
    }
    m_probe = std::make_unique<Probe>();
    if (then) {
        m_probe->waiters.push_back(std::move(then));
    }
    const auto where = endpoint();
    if (const QString* refusal = std::get_if<QString>(&where)) {
        // A refused endpoint is answered through a posted task, not inside this call. The QPointer
        // skips that task if the generator has gone.
        m_parts.scheduler.post([self = QPointer<DeckGenerator>(this), refusal = *refusal] {
            if (self) {
                self->finishProbe(Availability::unknownBecause(refusal), {});
            }
        });
        return;
    }
    QNetworkReply* reply = m_network.get(requestTo(endpointUrl(std::get<QUrl>(where), QStringLiteral("models"))));
    m_probe->reply = reply;
    // The probe's and the drafting's own timers end them with their own texts; only the size is held here.
    limitReply(*reply, m_parts.scheduler, {.deadline = std::nullopt, .maxBytes = kMaxReplyBytes});
    // this is captured raw here; finishProbe and the destructor cancel this timer.
    m_probe->timeout = m_parts.scheduler.after(m_parts.timeouts.probe, [this] {
        if (m_probe && m_probe->reply) {
            // The time-out is marked before aborting, so the finished handler can tell it apart
            // from other network errors.
            m_probe->timedOut = true;
            m_probe->reply->abort();
        }
    });
    // Checks run in priority order: time-out, size cut-off, 503, 200, any other HTTP status,
    // refused connection, then any other network error.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const int status = httpStatus(*reply);
        QString firstModel;
        Availability found;
        if (m_probe->timedOut) {
            found = Availability::unknownBecause(QStringLiteral("no answer within ") + seconds(m_parts.timeouts.probe));
        } else if (replyCutOff(*reply) == ReplyCutOff::tooLarge) {
            found = Availability::unknownBecause(QStringLiteral("its model list is too large"));
        } else if (status == kHttpServiceUnavailable) {
            // 503 means the server is up but its model isn't loaded. A 200 with an empty model
            // list is read the same way.
            found = Availability::Kind::modelNotReady;
        } else if (status == kHttpOk) {
            try {
                firstModel = firstListedModel(reply->readAll());
                found = firstModel.isEmpty() ? Availability::Kind::modelNotReady : Availability::Kind::available;
            } catch (const DecodingError&) {
                found = Availability::unknownBecause(QStringLiteral("its model list couldn't be read"));
            }
        } else if (status != 0) {
            // Any other status, such as 404, becomes unknown with the reason "HTTP 404".
            found = Availability::unknownBecause(QStringLiteral("HTTP ") + QString::number(status));
        } else if (reply->error() == QNetworkReply::ConnectionRefusedError) {
            // Status 0 with a refused connection means nothing is listening at that address.
            found = Availability::Kind::notEnabled;
        } else {
            found = Availability::unknownBecause(reply->errorString());
        }
        finishProbe(std::move(found), std::move(firstModel));
    });
}

void DeckGenerator::finishProbe(Availability availability, QString firstModel)
{
    // The probe is taken out of m_probe first, so a waiter that starts a new probe gets a fresh
    // request instead of joining this finished one.
    std::unique_ptr<Probe> probe = std::move(m_probe);
    probe->timeout.cancel();
    // Replaced after every probe, and left empty when no model was listed or the probe failed.
    m_listedModel = std::move(firstModel);
    // The signal fires only when availability changes, but waiters are called either way.
    if (availability != m_availability) {
        qCInfo(Log::deck, "language model availability — %s", qUtf8Printable(describe(availability)));
        m_availability = availability;
        Q_EMIT availabilityChanged();
    }
    for (const auto& waiter : probe->waiters) {
        waiter(availability);
    }
}

DeckGenerator::DraftingId DeckGenerator::generate(const QString& topic, qint64 count,
                                                  const std::optional<QString>& gradeLevel,
                                                  const std::optional<QString>& subject, Completion done)
{
    const DraftingId id = ++m_lastId;
    // The id is entered in m_open before any work starts, so abandon can cancel it at any stage.
    m_open.insert(id);
    if (isBlankText(topic)) {
        m_parts.scheduler.post([self = QPointer<DeckGenerator>(this), id, done = std::move(done)] {
            // The blank-topic error is also answered later, through the scheduler. An erase that
            // returns 0 means the drafting was abandoned in the meantime, and nothing is reported.
            if (self && self->m_open.erase(id) > 0) {
                self->answer(done, GenerationError::emptyTopic());
            }
        });
        return id;
    }
    const qint64 clamped = std::clamp(count, kMinimumCount, kMaximumCount);
    // Each generation waits for a fresh probe result, or joins one in flight, instead of relying
    // on the stored m_availability.
    probe([this, id, topic, clamped, gradeLevel, subject, done = std::move(done)](const Availability& availability) {
        // An id missing from m_open was abandoned while the probe ran.
        if (!m_open.contains(id)) {
            return;
        }
        if (!availability.isAvailable()) {
            m_open.erase(id);
            answer(done, GenerationError::unavailable(availability));
            return;
        }
        startDrafting(id, topic, clamped, gradeLevel, subject, done);
    });
    return id;
}

void DeckGenerator::abandon(DraftingId id)
{
    // Unknown or already finished ids are ignored.
    if (m_open.erase(id) == 0) {
        return;
    }
    qCInfo(Log::deck, "drafting abandoned");
    const auto found =
        std::find_if(m_draftings.begin(), m_draftings.end(), [id](const auto& drafting) { return drafting->id == id; });
    if (found == m_draftings.end()) {
        return; // still waiting for the probe, which now passes it by
    }
    // Moved out before the erase, so the drafting lives until this function ends.
    std::unique_ptr<Drafting> drafting = std::move(*found);
    m_draftings.erase(found);
    drafting->connectTimeout.cancel();
    drafting->answerTimeout.cancel();
    // The reply is disconnected before the abort, so the finished handler never touches a freed
    // drafting. deleteLater is called here because that handler, which would otherwise delete the
    // reply, no longer runs.
    if (QNetworkReply* reply = drafting->reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

int DeckGenerator::takenRequests() const
{
    // Counts the draftings whose request the server has begun taking; those still waiting to
    // connect are not counted.
    return int(
        std::count_if(m_draftings.begin(), m_draftings.end(), [](const auto& drafting) { return drafting->taken; }));
}

QByteArray DeckGenerator::requestBody(const QString& model, const QString& prompt) const
{
    const QByteArray& schema = GeneratedDeck::schemaText();
    const auto message = [](const char* role, const QString& content) {
        JsonObject object;
        object.insert(QStringLiteral("role"), role);
        object.insert(QStringLiteral("content"), content);
        return JsonValue(std::move(object));
    };
    JsonObject body;
    body.insert(QStringLiteral("model"), model);
    body.insert(QStringLiteral("messages"),
                JsonArray{message("system", instructions()),
                          message("user", prompt + QStringLiteral("\n\n") + QString::fromUtf8(schema))});
    body.insert(QStringLiteral("stream"), false);
    // The schema goes in as written, not through the sorted object writer: the order of its properties is the order
    // the model writes them in.
    QByteArray text = JsonValue(std::move(body)).serialized(JsonFormat::compact);
    // Drops the closing brace of the compact body so response_format can follow. The three closing
    // braces then end json_schema, response_format and the body.
    text.chop(1);
    text += R"(,"response_format":{"type":"json_schema","json_schema":{"name":"GeneratedDeck","strict":true,)"
            R"("schema":)" +
            schema + "}}}";
    return text;
}

void DeckGenerator::startDrafting(DraftingId id, const QString& topic, qint64 count,
                                  const std::optional<QString>& gradeLevel, const std::optional<QString>& subject,
                                  Completion done)
{
    // The endpoint setting is read again rather than carried over from the probe.
    const auto where = endpoint();
    if (const QString* refusal = std::get_if<QString>(&where)) {
        m_open.erase(id);
        answer(done, GenerationError::unavailable(Availability::unknownBecause(*refusal)));
        return;
    }
    // An explicit model setting wins; otherwise the first model the last probe listed is sent,
    // which may be empty.
    QString model = trimmedText(m_parts.settings.read(setting::aiModel));
    if (model.isEmpty()) {
        model = m_listedModel;
    }
    QNetworkRequest request = requestTo(endpointUrl(std::get<QUrl>(where), QStringLiteral("chat/completions")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));

    // m_draftings owns the drafting. The raw pointer captured by the reply's callbacks lives until
    // finishDrafting or abandon erases it.
    auto owned = std::make_unique<Drafting>();
    Drafting* drafting = owned.get();
    drafting->id = id;
    drafting->done = std::move(done);
    drafting->count = count;
    m_draftings.push_back(std::move(owned));
    qCInfo(Log::deck, "drafting questions — count=%lld", count);

    QNetworkReply* reply = m_network.post(request, requestBody(model, prompt(topic, count, gradeLevel, subject)));
    drafting->reply = reply;
    limitReply(*reply, m_parts.scheduler, {.deadline = std::nullopt, .maxBytes = kMaxReplyBytes});
    // Records the reason before aborting, so the finished handler reports the time-out text
    // instead of the abort's network error.
    const auto timeOut = [drafting](QString text) {
        drafting->timedOut = std::move(text);
        if (drafting->reply) {
            drafting->reply->abort();
        }
    };
    // The connect limit: the request must start uploading, or headers must arrive, within
    // timeouts.connect.
    drafting->connectTimeout = m_parts.scheduler.after(m_parts.timeouts.connect, [timeOut, this] {
        timeOut(QStringLiteral("The local language model didn't take the request within ") +
                seconds(m_parts.timeouts.connect) + QLatin1Char('.'));
    });
    // The answer limit covers the whole exchange and is not cancelled by progress.
    drafting->answerTimeout = m_parts.scheduler.after(m_parts.timeouts.answer, [timeOut, this] {
        timeOut(QStringLiteral("The local language model didn't finish within ") + seconds(m_parts.timeouts.answer) +
                QStringLiteral(". Try fewer questions or a smaller model."));
    });
    // Once the request has gone out, only the whole answer's limit applies.
    const auto sent = [drafting] {
        drafting->taken = true;
        drafting->connectTimeout.cancel();
    };
    // Either signal marks the request as taken and cancels the connect limit.
    connect(reply, &QNetworkReply::uploadProgress, this, sent);
    connect(reply, &QNetworkReply::metaDataChanged, this, sent);

    connect(reply, &QNetworkReply::finished, this, [this, drafting, reply] {
        reply->deleteLater();
        const int status = httpStatus(*reply);
        // An aborted reply is closed and has nothing to read.
        const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
        // Checks run in order: time-out, size cut-off, no HTTP answer, non-200 status, undecodable
        // body, then no usable question.
        if (!drafting->timedOut.isEmpty()) {
            finishDrafting(*drafting, GenerationError::failed(drafting->timedOut));
            return;
        }
        if (replyCutOff(*reply) == ReplyCutOff::tooLarge) {
            finishDrafting(*drafting, GenerationError::failed(
                                          QStringLiteral("The local language model's answer was too large to use.")));
            return;
        }
        if (status == 0) {
            finishDrafting(*drafting, GenerationError::failed(QStringLiteral("The local language model couldn't be "
                                                                             "reached (") +
                                                              reply->errorString() + QStringLiteral(").")));
            return;
        }
        if (status != kHttpOk) {
            // The server's error message, when one can be read, is appended after a colon;
            // otherwise the status stands alone.
            const QString detail = errorMessageOf(body);
            finishDrafting(*drafting,
                           GenerationError::failed(QStringLiteral("The local language model answered with HTTP ") +
                                                   QString::number(status) +
                                                   (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail) +
                                                   QLatin1Char('.')));
            return;
        }
        GeneratedDeck drafted;
        try {
            drafted = draftedDeckOf(body);
        } catch (const DecodingError& error) {
            finishDrafting(*drafting,
                           GenerationError::failed(QStringLiteral("The local language model's answer couldn't be "
                                                                  "used. ") +
                                                   shownOutsideText(error.message())));
            return;
        }
        QList<Question> kept;
        for (const GeneratedQuestion& question : drafted.questions) {
            // Questions that asQuestion turns down are dropped quietly. Only an empty result fails
            // the drafting.
            if (auto converted = question.asQuestion()) {
                kept.append(std::move(*converted));
            }
        }
        qCInfo(Log::deck, "drafting finished — asked=%lld returned=%lld kept=%lld", drafting->count,
               qint64(drafted.questions.size()), qint64(kept.size()));
        if (kept.isEmpty()) {
            finishDrafting(*drafting, GenerationError::producedNothing());
            return;
        }
        finishDrafting(*drafting, Drafted{std::move(kept), notes()});
    });
}

void DeckGenerator::finishDrafting(Drafting& drafting, Outcome outcome)
{
    // Both timers are cancelled first, so neither fires into a drafting that is about to be freed.
    drafting.connectTimeout.cancel();
    drafting.answerTimeout.cancel();
    // done is moved out before the erase destroys the Drafting that holds it. It is called last,
    // once m_open and m_draftings no longer list this drafting.
    Completion done = std::move(drafting.done);
    m_open.erase(drafting.id);
    // The drafting is matched by address, because ids live in m_open and the entry here must be
    // the exact object passed in.
    std::erase_if(m_draftings, [&drafting](const auto& owned) { return owned.get() == &drafting; });
    answer(done, std::move(outcome));
}

void DeckGenerator::answer(Completion done, Outcome outcome)
{
    // Every error is logged here, whether or not a completion is attached to hear it.
    if (const auto* error = std::get_if<GenerationError>(&outcome)) {
        qCInfo(Log::deck, "drafting failed — %s", qUtf8Printable(error->message()));
    }
    if (done) {
        done(std::move(outcome));
    }
}

} // namespace tallyhoop
