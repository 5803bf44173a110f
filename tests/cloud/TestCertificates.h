#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace tallyhoop::test {

// A throwaway certificate authority and a server certificate for 127.0.0.1 signed by it, made with openssl once per
// test process in a temporary folder.
struct TestCertificates
{
    QString authorityFile; // PEM
    QSslCertificate authority;
    QSslCertificate serverCertificate;
    QSslKey serverKey;
    QString error; // why openssl could not make them; the rest is empty then
};

const TestCertificates& testCertificates();

} // namespace tallyhoop::test
