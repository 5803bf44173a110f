#pragma once

#include "FakeHttpsServer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tallyhoop::test {

// A language model's OpenAI-compatible chat endpoint on loopback, as a model server on this computer offers it:
// "/v1/models" lists the models and "/v1/chat/completions" answers from a script.
class FakeLanguageModel
{
public:
    FakeLanguageModel();

    // "http://127.0.0.1:<port>/v1", the value of the endpoint setting.
    QString endpoint() const;
    // The model list's answer: these models, or a scripted answer of another kind.
    void listModels(const QStringList& ids);
    void answerModels(QList<ScriptedResponse> responses);
    // The drafting answers, in order.
    void answerDrafting(QList<ScriptedResponse> responses);
    // A complete chat answer whose message content is `content`.
    static QByteArray completion(const QByteArray& content);
    // The content of a drafting answer: {"questions": [...]} from JSON texts of the questions.
    static QByteArray questions(const QList<QByteArray>& questionObjects);

    FakeHttpsServer& server() { return m_server; }
    std::vector<RecordedRequest> draftingRequests() const { return m_server.requests("/v1/chat/completions"); }
    std::vector<RecordedRequest> modelRequests() const { return m_server.requests("/v1/models"); }

private:
    FakeHttpsServer m_server{FakeHttpsServer::Transport::plain};
};

} // namespace tallyhoop::test
