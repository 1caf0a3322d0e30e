#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace kestrova::host {

class AssetPack;

/// The scheme and host the interface is served from: kestrova://app/index.html.
inline constexpr char kAppScheme[] = "kestrova";
inline constexpr char kAppHost[] = "app";

/// Declares the application scheme to the web engine. Must run before the
/// QApplication is created.
void registerAppScheme();

/// Serves the embedded interface files, and the web channel's client script
/// from Qt's own resources so that it always matches the linked Qt.
class SchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    SchemeHandler(const AssetPack& pack, QObject* parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    const AssetPack& m_pack;
};

}  // namespace kestrova::host
