#pragma once

#include <QObject>

namespace kestrova::host {

/// Turns SIGTERM, SIGINT and SIGHUP into a normal quit of the event loop, so
/// the web engine writes local storage to disk as it does when the window is
/// closed.
void quitOnTerminationSignals(QObject* parent);

/// A termination signal asked the program to quit. Qt closes the windows on the way out;
/// the desktop's session manager or a script sent the signal, so no one is there to answer
/// a question about unsaved work.
bool quittingOnSignal();

}  // namespace kestrova::host
