#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace tallyhoop::test {

// The tests' certificate authority and its server certificate for 127.0.0.1 (tests/data/tls), as the fake relay
// presents them and as a client that is told to trust the authority needs them.
struct TestCertificates
{
    QString authorityFile; // PEM
    QSslCertificate authority;
    QSslCertificate serverCertificate;
    QSslKey serverKey;
    QString error; // why they could not be read; the rest is empty then
};

const TestCertificates& testCertificates();

} // namespace tallyhoop::test
