// The start-up floor of the web engine: one QWebEngineView with a tiny static
// page, nothing else. Its page marks "kestrova-first-render" in its first
// animation frame, as the real interface does after its first render, so
// bench/startup measures both programs the same way.

#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QUrl>
#include <QWebEngineView>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* const kPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>floor</title></head>
<body><p>floor</p>
<script>requestAnimationFrame(() => performance.mark("kestrova-first-render"));</script>
</body></html>)";

int g_signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[0], &byte, 1);
}

// Quits the event loop on SIGTERM/SIGINT so the engine shuts down as the real
// program does, instead of dying with its helper processes left behind.
void quitOnTermination(QObject* parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(g_signalPipe[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT}) {
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quitOnTermination(&app);

    QWebEngineView view;
    view.resize(1280, 860);
    // A data: URL rather than setHtml: a setHtml document reports its address
    // as about:blank, which bench/startup cannot tell from the empty start page.
    view.load(QUrl(QStringLiteral("data:text/html;charset=utf-8,") +
                   QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(kPage)))));
    view.show();
    return app.exec();
}
