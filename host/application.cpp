#include "application.hpp"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLoggingCategory>
#include <QPixmap>
#include <QStandardPaths>
#include <QThreadPool>
#include <QWebChannel>
#include <QWebEngineProfile>

#include <cstdio>
#include <memory>

#include "asset_pack.hpp"
#include "bridge.hpp"
#include "bridge_methods.hpp"
#include "identity.hpp"
#include "main_window.hpp"
#include "quit_on_signal.hpp"
#include "scheme_handler.hpp"
#include "web_page.hpp"

namespace kestrova::host {

namespace {

int failToRun(const QString& reason) {
    std::fprintf(stderr, "kestrova: running the application failed: %s\n", qPrintable(reason));
    return 1;
}

QString dataFolder(QStandardPaths::StandardLocation location) {
    return QDir(QStandardPaths::writableLocation(location))
        .filePath(QString::fromLatin1(AppIdentity::identifier));
}

QIcon applicationIcon(const AssetPack& pack) {
    QPixmap pixmap;
    if (const auto png = pack.read(QStringLiteral("/brand.png"))) {
        pixmap.loadFromData(*png, "PNG");
    }
    return QIcon(pixmap);
}

// A disk-based profile, so local storage (the colour scheme) lasts across runs.
QWebEngineProfile* createProfile(QObject* parent) {
    auto* profile = new QWebEngineProfile(QStringLiteral("kestrova"), parent);
    profile->setPersistentStoragePath(
        QDir(dataFolder(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("webengine")));
    profile->setCachePath(dataFolder(QStandardPaths::GenericCacheLocation));
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    return profile;
}

}  // namespace

int runApplication(int argc, char** argv) {
    // The web engine reports its GL set-up at every start; that is noise to a user.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    registerAppScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(AppIdentity::name));
    QApplication::setApplicationVersion(QString::fromLatin1(AppIdentity::version));
    QApplication::setDesktopFileName(QString::fromLatin1(AppIdentity::identifier));

    const AssetPack& pack = AssetPack::embedded();
    if (!pack.isValid()) {
        return failToRun(pack.error());
    }
    QApplication::setWindowIcon(applicationIcon(pack));
    quitOnTerminationSignals(&app);

    // Owned in this order so that the page goes before its profile, as the
    // web engine requires.
    std::unique_ptr<QWebEngineProfile> profile(createProfile(nullptr));
    profile->installUrlSchemeHandler(kAppScheme, new SchemeHandler(pack, profile.get()));

    auto page = std::make_unique<WebPage>(profile.get());
    QWebChannel channel;
    Bridge bridge(makeBridgeMethods());
    channel.registerObject(QStringLiteral("bridge"), &bridge);
    page->setWebChannel(&channel);

    auto window = std::make_unique<MainWindow>(page.get());
    int startFailure = 0;
    QObject::connect(page.get(), &QWebEnginePage::loadFinished, &app, [&startFailure](bool ok) {
        if (!ok && startFailure == 0) {
            startFailure = failToRun(QStringLiteral("the interface could not be loaded"));
            QCoreApplication::exit(startFailure);
        }
    }, Qt::SingleShotConnection);
    page->load(QUrl(QStringLiteral("%1://%2/index.html").arg(kAppScheme, kAppHost)));
    window->show();

    const int code = app.exec();
    QThreadPool::globalInstance()->waitForDone();
    window.reset();
    page.reset();
    return code;
}

}  // namespace kestrova::host
