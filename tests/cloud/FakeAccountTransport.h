#pragma once

#include "cloud/AccountApi.h"

#include <vector>

namespace tallyhoop::test {

// Takes the account requests and keeps them open until the test answers each one, in any order.
class FakeAccountTransport : public AccountTransport
{
public:
    struct Sent
    {
        AccountRequest request;
        Done done;
        bool answered = false;
    };

    void send(const AccountRequest& request, Done done) override { m_sent.push_back({request, std::move(done)}); }

    const std::vector<Sent>& sent() const { return m_sent; }
    const AccountRequest& last() const { return m_sent.back().request; }
    int count() const { return int(m_sent.size()); }
    int open() const
    {
        int n = 0;
        for (const Sent& s : m_sent) {
            n += s.answered ? 0 : 1;
        }
        return n;
    }

    // Answers the oldest open request (or the one at `index`).
    void answer(AccountResponse response, int index = -1)
    {
        if (index < 0) {
            for (index = 0; index < count() && m_sent[index].answered; ++index) {
            }
        }
        Sent& s = m_sent.at(index);
        s.answered = true;
        Done done = std::move(s.done);
        done(std::move(response));
    }
    void answer(int status, const QByteArray& body = {}, int index = -1) { answer({false, status, body}, index); }
    void fail(int index = -1) { answer({true, 0, {}}, index); }

private:
    std::vector<Sent> m_sent;
};

} // namespace tallyhoop::test
