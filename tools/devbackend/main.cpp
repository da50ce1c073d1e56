// norvane-devbackend: the local backend as a program, for demo runs and for
// tests that want it in a child process. Listens on 127.0.0.1 only.
//
//   norvane-devbackend [--port N]... [--seed-demo] [--token-lifetime SECONDS]
//
// Each --port starts one server; all of them share accounts and tokens (the
// build's address list has two entries for the fail-over). Without --port one
// server takes a free port. The first lines on standard output are, in order:
//   listening http://127.0.0.1:<port>/        (one per server)
//   demo account demo@norvane.test password <password>   (with --seed-demo)
//   ready
#include "dev_backend.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A fresh password for each run; nothing fixed lives in the sources.
QString randomPassword() {
    static constexpr char kAlphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString password;
    for (int i = 0; i < 16; ++i)
        password += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof(kAlphabet) - 1))]);
    return password;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("norvane-devbackend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local backend for Norvane VPN tests and demo runs (loopback only)."));
    parser.addHelpOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (repeatable; 0 = a free port)."), QStringLiteral("N"));
    const QCommandLineOption seedOption(QStringLiteral("seed-demo"),
                                        QStringLiteral("Create the demo account %1 with a password printed at start.")
                                            .arg(QLatin1String(devbackend::kDemoEmail)));
    const QCommandLineOption lifetimeOption(QStringLiteral("token-lifetime"),
                                            QStringLiteral("Lifetime of access tokens in seconds (default 900)."),
                                            QStringLiteral("SECONDS"));
    parser.addOption(portOption);
    parser.addOption(seedOption);
    parser.addOption(lifetimeOption);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);

    QList<quint16> ports;
    for (const QString& text : parser.values(portOption)) {
        bool ok = false;
        const uint port = text.toUInt(&ok);
        if (!ok || port > 65535) {
            err << "norvane-devbackend: invalid port " << text << Qt::endl;
            return 2;
        }
        ports.append(static_cast<quint16>(port));
    }
    if (ports.isEmpty())
        ports.append(0);

    std::vector<std::unique_ptr<devbackend::DevBackend>> servers;
    for (quint16 port : ports) {
        auto server = servers.empty() ? std::make_unique<devbackend::DevBackend>()
                                      : std::make_unique<devbackend::DevBackend>(*servers.front());
        if (!server->listen(port)) {
            err << "norvane-devbackend: cannot listen on 127.0.0.1:" << port << Qt::endl;
            return 1;
        }
        QObject::connect(server.get(), &devbackend::DevBackend::requestReceived, &app,
                         [&err, p = server->port()](const QByteArray& method, const QString& path) {
                             err << p << ' ' << method << ' ' << path << Qt::endl;
                         });
        servers.push_back(std::move(server));
    }

    devbackend::DevBackend& first = *servers.front();
    if (parser.isSet(lifetimeOption)) {
        bool ok = false;
        const int seconds = parser.value(lifetimeOption).toInt(&ok);
        if (!ok || seconds <= 0) {
            err << "norvane-devbackend: invalid token lifetime" << Qt::endl;
            return 2;
        }
        first.setAccessTokenLifetime(std::chrono::seconds(seconds));
    }

    for (const auto& server : servers)
        out << "listening " << server->baseUrlString() << Qt::endl;

    if (parser.isSet(seedOption)) {
        // A password of its own for each run, and a reset date that stays.
        devbackend::Account demo = devbackend::premiumDemoAccount();
        demo.password = randomPassword();
        demo.nextReset = QStringLiteral("2030-01-01T00:00:00Z");
        first.addAccount(demo);
        out << "demo account " << demo.email << " password " << demo.password << Qt::endl;
    }
    out << "ready" << Qt::endl;

    return app.exec();
}
