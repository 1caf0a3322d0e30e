/*
 * Turns termination signals into a quit of the Qt event loop. The handler writes one byte to one
 * end of a socket pair, and a socket notifier on the other end reads it on the GUI thread, records
 * that a signal caused the quit and calls quit().
 */
#include "quit_on_signal.hpp"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace kestrova::host {

namespace {

int g_signalPipe[2] = {-1, -1};
bool g_quittingOnSignal = false;  // read and written on the GUI thread only

void onSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here: wake the event loop through the pipe.
    [[maybe_unused]] const auto written = ::write(g_signalPipe[0], &byte, 1);
}

}  // namespace

void quitOnTerminationSignals(QObject* parent) {
    // If the pair cannot be made, no handler is installed and the signals keep their default
    // action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(g_signalPipe[1], &byte, 1);
        g_quittingOnSignal = true;
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts instead of making them fail.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

bool quittingOnSignal() {
    return g_quittingOnSignal;
}

}  // namespace kestrova::host
