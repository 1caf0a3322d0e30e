#pragma once

#include <QObject>

namespace kestrova::host {

/// Turns SIGTERM, SIGINT and SIGHUP into a normal quit of the event loop, so
/// the web engine writes local storage to disk as it does when the window is
/// closed.
void quitOnTerminationSignals(QObject* parent);

}  // namespace kestrova::host
