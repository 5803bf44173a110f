/*
 * Loads the test certificate authority, the server certificate and the server's EC key from the
 * PEM files in TALLYHOOP_TEST_TLS_DIR. Loading happens once per process, through a function-local
 * static. Failures are not thrown but left as text in the error field, which the relay fixture
 * checks when it is built.
 */
#include "TestCertificates.h"

#include <QFile>

namespace tallyhoop::test {

namespace {

// Each failure overwrites the shared error, so it names the last file that could not be read; the
// result is then empty.
QByteArray contents(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path;
        return {};
    }
    return file.readAll();
}

TestCertificates load()
{
    const QString folder = QStringLiteral(TALLYHOOP_TEST_TLS_DIR);
    TestCertificates certificates;
    certificates.authorityFile = folder + QStringLiteral("/ca.pem");
    certificates.authority = QSslCertificate(contents(certificates.authorityFile, &certificates.error), QSsl::Pem);
    certificates.serverCertificate =
        QSslCertificate(contents(folder + QStringLiteral("/server.pem"), &certificates.error), QSsl::Pem);
    certificates.serverKey =
        QSslKey(contents(folder + QStringLiteral("/server.key"), &certificates.error), QSsl::Ec, QSsl::Pem);
    // Parsing is judged only when every file was read, so an unreadable file keeps its own
    // message.
    if (certificates.error.isEmpty() && (certificates.authority.isNull() || certificates.serverCertificate.isNull() ||
                                         certificates.serverKey.isNull())) {
        certificates.error = QStringLiteral("the files under ") + folder + QStringLiteral(" are not PEM certificates");
    }
    return certificates;
}

} // namespace

const TestCertificates& testCertificates()
{
    static const TestCertificates certificates = load();
    return certificates;
}

} // namespace tallyhoop::test
