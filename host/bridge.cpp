#include "bridge.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include "util/result.hpp"

namespace kestrova::host {

namespace {

QString toQString(const Json& value) {
    return QString::fromStdString(serializeJson(value, 0));
}

Json failure(const std::string& text) {
    return Json{{"ok", false}, {"error", text}};
}

}  // namespace

Bridge::Bridge(BridgeMethodTable methods, QObject* parent)
    : QObject(parent), m_methods(std::move(methods)) {}

void Bridge::emitEvent(const Json& event) {
    emit this->event(toQString(event));
}

Json Bridge::handle(const std::string& method, const std::string& argsJson) const {
    const auto found = m_methods.find(method);
    if (found == m_methods.end()) {
        return failure("未知的请求：" + method);
    }
    Json args = Json::object();
    if (!argsJson.empty()) {
        auto parsed = parseJson(argsJson);
        if (!parsed.ok() || !parsed.value().is_object()) {
            return failure("请求参数无效：" + method);
        }
        args = std::move(parsed).value();
    }
    try {
        return Json{{"ok", true}, {"value", found->second.run(args)}};
    } catch (const UserError& error) {
        return failure(error.what());
    } catch (const std::exception& error) {
        // Not a text of ours: the page usually replaces it with its own fallback; where it
        // shows, it says what happened in the program's words, with the library's detail.
        return failure(std::string("操作未能完成，程序内部出错（") + error.what() +
                       "）。请重试；若反复出现，请重新启动 Kestrova。");
    }
}

void Bridge::request(int id, const QString& method, const QString& argsJson) {
    const std::string name = method.toStdString();
    const std::string args = argsJson.toStdString();
    const auto found = m_methods.find(name);
    if (found == m_methods.end() || !found->second.longRunning) {
        // Queued like the state events the request caused, so those reach the page first.
        QMetaObject::invokeMethod(
            this, [this, id, reply = toQString(handle(name, args))] { emit replied(id, reply); },
            Qt::QueuedConnection);
        return;
    }
    // The application waits for the pool before the bridge is destroyed, so
    // `this` outlives the worker; the reply hops back through the application
    // object and checks that the bridge is still there.
    QPointer<Bridge> self(this);
    QThreadPool::globalInstance()->start([self, this, id, name, args] {
        const QString reply = toQString(handle(name, args));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, id, reply] {
                if (self) {
                    emit self->replied(id, reply);
                }
            },
            Qt::QueuedConnection);
    });
}

}  // namespace kestrova::host
