/*
 * Serves the interface over its own URL scheme. registerAppScheme declares the scheme to the
 * engine, and SchemeHandler answers each request from the asset pack, except the web channel
 * script, which comes from Qt's resources.
 */
#include "scheme_handler.hpp"

#include <QBuffer>
#include <QFile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "asset_pack.hpp"

namespace kestrova::host {

namespace {

const QString kChannelScriptPath = QStringLiteral("/qwebchannel.js");

std::optional<QByteArray> readChannelScript() {
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

}  // namespace

void registerAppScheme() {
    QWebEngineUrlScheme scheme(kAppScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure so the page is a secure context; CORS-enabled so module scripts
    // (fetched in CORS mode) load from their own origin.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

SchemeHandler::SchemeHandler(const AssetPack& pack, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), m_pack(pack) {}

void SchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    // Anything other than GET, or any host but the app host, is refused before the path is looked
    // at.
    if (job->requestMethod() != "GET" || url.host() != QLatin1String(kAppHost)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    QString path = url.path();
    if (path.isEmpty() || path == QLatin1String("/")) {
        path = QStringLiteral("/index.html");
    }
    // This one path is read from Qt's resources and never looked up in the pack.
    const auto data = path == kChannelScriptPath ? readChannelScript() : m_pack.read(path);
    if (!data) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Parented to the job, so the buffer is freed together with it.
    auto* buffer = new QBuffer(job);
    buffer->setData(*data);
    job->reply(contentTypeFor(path), buffer);
}

}  // namespace kestrova::host
