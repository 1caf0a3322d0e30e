#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <string>

#include "util/json.hpp"

namespace kestrova::host {

/// One method the page may call: `run` takes the argument object and returns
/// the reply value, or throws UserError with the text the page shows.
struct BridgeMethod {
    std::function<Json(const Json& args)> run;
    /// Long methods (model calls, imports, printing) run on a worker thread so
    /// the window stays responsive; the reply is posted back to this thread.
    bool longRunning = false;
};

using BridgeMethodTable = std::map<std::string, BridgeMethod>;

/// The one object the page reaches the core through (registered on the web
/// channel as "bridge"). Requests carry an id that the reply repeats, since
/// replies of long methods may arrive in any order.
class Bridge : public QObject {
    Q_OBJECT
public:
    explicit Bridge(BridgeMethodTable methods, QObject* parent = nullptr);

    /// Sends an event to the page: {"type":"state","changes":{…}} and the like.
    void emitEvent(const Json& event);

    /// Runs one request synchronously and returns the reply envelope
    /// {"ok":true,"value":…} or {"ok":false,"error":"…"}; used by `request`.
    Json handle(const std::string& method, const std::string& argsJson) const;

public slots:
    void request(int id, const QString& method, const QString& argsJson);

signals:
    void replied(int id, const QString& resultJson);
    void event(const QString& json);

private:
    BridgeMethodTable m_methods;
};

}  // namespace kestrova::host
