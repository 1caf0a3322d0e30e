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

#include "app/app_core.hpp"
#include "asset_pack.hpp"
#include "bridge.hpp"
#include "bridge_methods.hpp"
#include "identity.hpp"
#include "main_window.hpp"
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

QString cacheFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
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
        QString::fromStdString((applicationDataFolder() / "webengine").string()));
    profile->setCachePath(cacheFolder());
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    return profile;
}

// Sends an event to the page from any thread. Events and replies (see Bridge::request) all
// pass through the GUI thread's queue, so the page gets them in the order they were posted:
// state changes in the order of their numbers, and a change made during a request before
// that request's reply.
void postEvent(Bridge& bridge, Json event) {
    QMetaObject::invokeMethod(
        &bridge, [&bridge, event = std::move(event)] { bridge.emitEvent(event); },
        Qt::QueuedConnection);
}

// State changes, with their numbers, and the agent's export requests reach the page as
// events. The state calls its observer in the order of the numbers, under its lock.
void connectCoreToPage(AppCore& core, Bridge& bridge) {
    AppState& state = core.state();
    state.setObserver([&bridge, &state](const Json& changes) {
        Json pageChanges = changes;
        pageChanges["seq"] = state.sequence();
        postEvent(bridge, {{"type", "state"}, {"changes", std::move(pageChanges)}});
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
    QApplication app(argc, argv);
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
