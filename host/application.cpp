#include "application.hpp"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QPixmap>
#include <QThreadPool>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <cstdio>
#include <memory>

#include "app/app_core.hpp"
#include "asset_pack.hpp"
#include "bridge.hpp"
#include "bridge_methods.hpp"
#include "identity.hpp"
#include "interface_language.hpp"
#include "main_window.hpp"
#include "outline_fonts.hpp"
#include "quit_on_signal.hpp"
#include "scheme_handler.hpp"
#include "services/qt_host_services.hpp"
#include "web_page.hpp"

namespace kestrova::host {

namespace {

int failToRun(const QString& reason) {
    std::fprintf(stderr, "kestrova: running the application failed: %s\n", qPrintable(reason));
    return 1;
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
        QString::fromStdString((applicationDataFolder() / "webengine").string()));
    profile->setCachePath(applicationCacheFolder());
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    return profile;
}

// Sends an event to the page from any thread, in order with the other events: one made on
// the GUI thread (during a request from the page) reaches the page before the request's
// reply; one made by a worker is posted to the GUI thread.
void postEvent(Bridge& bridge, Json event) {
    QMetaObject::invokeMethod(
        &bridge, [&bridge, event = std::move(event)] { bridge.emitEvent(event); },
        Qt::AutoConnection);
}

// State changes and the agent's export requests reach the page as events.
void connectCoreToPage(AppCore& core, Bridge& bridge) {
    core.state().setObserver([&bridge](const Json& changes) {
        postEvent(bridge, {{"type", "state"}, {"changes", changes}});
    });
    core.agent().setExportRequestSink([&bridge](int id, const std::string& name) {
        postEvent(bridge, {{"type", "exportRequest"}, {"request", {{"id", id}, {"name", name}}}});
    });
}

// Loading the stored model settings waits on the credential store, and seeding the
// sample archive on the disk: neither may hold up the window. Failures are silent.
void runStartUpSteps(AppCore& core) {
    QThreadPool::globalInstance()->start([&core] { core.loadStoredLlmConfig(); });
    QThreadPool::globalInstance()->start([&core] { core.library().ensureSampleArchive(); });
}

}  // namespace

int runApplication(int argc, char** argv) {
    // The web engine reports its GL set-up at every start; that is noise to a user.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    registerAppScheme();
    preferOutlineGlyphs();
    QApplication app(argc, argv);
    installQtTranslations(app);
    QApplication::setApplicationName(QString::fromLatin1(AppIdentity::name));
    QApplication::setApplicationVersion(QString::fromLatin1(AppIdentity::version));
    QApplication::setDesktopFileName(QString::fromLatin1(AppIdentity::identifier));

    const AssetPack& pack = AssetPack::embedded();
    if (!pack.isValid()) {
        return failToRun(pack.error());
    }
    quitOnTerminationSignals(&app);

    // Owned in this order so that the page goes before its profile, as the
    // web engine requires.
    std::unique_ptr<QWebEngineProfile> profile(createProfile(nullptr));
    profile->installUrlSchemeHandler(kAppScheme, new SchemeHandler(pack, profile.get()));

    QtHostServices hostServices(&app);
    AppCore core(hostServices);

    auto page = std::make_unique<WebPage>(profile.get());
    QWebChannel channel;
    Bridge bridge(makeBridgeMethods(core));
    channel.registerObject(QStringLiteral("bridge"), &bridge);
    page->setWebChannel(&channel);
    connectCoreToPage(core, bridge);
    runStartUpSteps(core);

    auto window = std::make_unique<MainWindow>(page.get());
    QObject::connect(
        page.get(), &QWebEnginePage::loadFinished, &app,
        [&pack](bool ok) {
            if (!ok) {
                QCoreApplication::exit(
                    failToRun(QStringLiteral("the interface could not be loaded")));
                return;
            }
            // Decoding the 1024 px logo costs tens of milliseconds: not before the
            // interface is on screen.
            QApplication::setWindowIcon(applicationIcon(pack));
        },
        Qt::SingleShotConnection);
    page->load(QUrl(QStringLiteral("%1://%2/index.html").arg(kAppScheme, kAppHost)));
    window->show();

    const int code = app.exec();
    core.shutDown();
    core.state().setObserver({});
    QThreadPool::globalInstance()->waitForDone();
    window.reset();
    page.reset();
    return code;
}

}  // namespace kestrova::host
