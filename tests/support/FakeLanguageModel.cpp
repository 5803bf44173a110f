/*
 * Scripts a chat-model service on a plain-HTTP FakeHttpsServer and builds the JSON its answers
 * carry. Model-list and drafting answers are scripts on the full paths /v1/models and
 * /v1/chat/completions. completion and questions only build bodies, which tests wrap in a
 * ScriptedResponse.
 */
#include "FakeLanguageModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tallyhoop::test {

FakeLanguageModel::FakeLanguageModel() = default;

QString FakeLanguageModel::endpoint() const
{
    // The base URL; clients add the paths below it that the scripts are keyed on.
    return m_server.url(QStringLiteral("/v1")).toString();
}

void FakeLanguageModel::listModels(const QStringList& ids)
{
    QJsonArray data;
    for (const QString& id : ids) {
        data.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("object"), QStringLiteral("model")}});
    }
    const QJsonObject list{{QStringLiteral("object"), QStringLiteral("list")}, {QStringLiteral("data"), data}};
    // A single answer, so it repeats for every request. QJsonObject sorts keys, so ids {"a"} give
    // {"data":[{"id":"a","object":"model"}],"object":"list"}.
    answerModels({{200, QJsonDocument(list).toJson(QJsonDocument::Compact)}});
}

void FakeLanguageModel::answerModels(QList<ScriptedResponse> responses)
{
    m_server.script("/v1/models", std::move(responses));
}

void FakeLanguageModel::answerDrafting(QList<ScriptedResponse> responses)
{
    m_server.script("/v1/chat/completions", std::move(responses));
}

QByteArray FakeLanguageModel::completion(const QByteArray& content)
{
    // The content is read as UTF-8; the id, index and finish_reason are fixed.
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                              {QStringLiteral("content"), QString::fromUtf8(content)}};
    const QJsonObject choice{{QStringLiteral("index"), 0},
                             {QStringLiteral("message"), message},
                             {QStringLiteral("finish_reason"), QStringLiteral("stop")}};
    const QJsonObject answer{{QStringLiteral("id"), QStringLiteral("chatcmpl-1")},
                             {QStringLiteral("object"), QStringLiteral("chat.completion")},
                             {QStringLiteral("choices"), QJsonArray{choice}}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

QByteArray FakeLanguageModel::questions(const QList<QByteArray>& questionObjects)
{
    // The texts are joined without checking; an empty list gives {"questions":[]}.
    return "{\"questions\":[" + questionObjects.join(',') + "]}";
}

} // namespace tallyhoop::test
