#include "TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace tallyhoop::test {

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool runOpenssl(const QString& folder, const QStringList& arguments, QString* error)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        *error = QStringLiteral("openssl ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                 QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    return true;
}

TestCertificates make()
{
    TestCertificates certificates;
    static QTemporaryDir folder;
    const QString dir = folder.path();
    const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QFile extensions(dir + QStringLiteral("/server.ext"));
    if (!extensions.open(QIODevice::WriteOnly) ||
        extensions.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                         "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1\n") < 0) {
        certificates.error = QStringLiteral("cannot write ") + extensions.fileName();
        return certificates;
    }
    extensions.close();
    const bool made =
        runOpenssl(dir,
                   QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                       QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                   QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=Tallyhoop throwaway test CA"),
                                   QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                   QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                   &certificates.error) &&
        runOpenssl(dir,
                   QStringList{QStringLiteral("req")} + ecKey +
                       QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                   QStringLiteral("server.csr"), QStringLiteral("-subj"),
                                   QStringLiteral("/CN=127.0.0.1")},
                   &certificates.error) &&
        runOpenssl(dir,
                   QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                               QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                               QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                               QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
                               QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")},
                   &certificates.error);
    if (!made) {
        return certificates;
    }
    certificates.authorityFile = dir + QStringLiteral("/ca.pem");
    certificates.authority = QSslCertificate(contents(certificates.authorityFile), QSsl::Pem);
    certificates.serverCertificate = QSslCertificate(contents(dir + QStringLiteral("/server.pem")), QSsl::Pem);
    certificates.serverKey = QSslKey(contents(dir + QStringLiteral("/server.key")), QSsl::Ec, QSsl::Pem);
    return certificates;
}

} // namespace

const TestCertificates& testCertificates()
{
    static const TestCertificates certificates = make();
    return certificates;
}

} // namespace tallyhoop::test
