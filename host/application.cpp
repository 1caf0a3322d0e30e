#include "application.hpp"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPixmap>
#include <QStandardPaths>
#include <QThreadPool>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <chrono>
#include <cstdio>
#include <memory>

#include "app/app_core.hpp"
#include "app/resume_flows.hpp"
#include "asset_pack.hpp"
#include "bridge.hpp"
#include "bridge_methods.hpp"
#include "command_line.hpp"
#include "close_guard.hpp"
#include "identity.hpp"
#include "main_window.hpp"
#include "open_requests.hpp"
#include "pdf_exports.hpp"
#include "print_to_pdf.hpp"
#include "quit_on_signal.hpp"
#include "scheme_handler.hpp"
#include "services/qt_host_services.hpp"
#include "single_instance.hpp"
#include "web_page.hpp"

namespace kestrova::host {

namespace {

// How long a start waits for a program on the same data folder that is starting up or
// closing (closing ends a model request and an import first).
constexpr std::chrono::seconds kWaitForOtherProgram{15};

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

// Sends an event to the page from any thread, in order with the other events: one made on
// the GUI thread (during a request from the page) reaches the page before the request's
// reply; one made by a worker is posted to the GUI thread.
void postEvent(Bridge& bridge, Json event) {
    QMetaObject::invokeMethod(
        &bridge, [&bridge, event = std::move(event)] { bridge.emitEvent(event); },
        Qt::AutoConnection);
}

// The members whose change may change the window's title.
bool changesTitle(const Json& changes) {
    return changes.contains("fileX") || changes.contains("fileXPath") || changes.contains("dirty");
}

// State changes and the agent's export requests reach the page as events; the window's
// title follows the archive and its unsaved changes.
void connectCoreToPage(AppCore& core, Bridge& bridge, MainWindow& window) {
    core.state().setObserver([&core, &bridge, &window](const Json& changes) {
        postEvent(bridge, {{"type", "state"}, {"changes", changes}});
        if (changesTitle(changes)) {
            QMetaObject::invokeMethod(
                &window,
                [&core, &window] {
                    window.setWindowTitle(QString::fromStdString(core.state().windowTitle()));
                },
                Qt::AutoConnection);
        }
    });
    core.agent().setExportRequestSink([&bridge](int id, const std::string& name) {
        postEvent(bridge, {{"type", "exportRequest"}, {"request", {{"id", id}, {"name", name}}}});
    });
}

// Unsaved archive edits are asked about when the user closes the window, not when a
// termination signal quits the program.
void guardClosing(MainWindow& window, AppCore& core, Bridge& bridge) {
    window.setCloseGuard([&window, &core, &bridge] {
        return quittingOnSignal() || confirmClose(&window, core, [&bridge] {
                   bridge.emitEvent({{"type", "nameArchive"}, {"request", Json::object()}});
               });
    });
}

// Loading the stored model settings waits on the credential store, seeding the sample
// archive and bringing back the last resume on the disk: none may hold up the window.
// Failures are silent. Leftovers of writes cut short by a crash go first, before anything
// writes again.
void runStartUpSteps(AppCore& core) {
    core.removeLeftoversOfCrashes();
    QThreadPool::globalInstance()->start([&core] { core.loadStoredLlmConfig(); });
    QThreadPool::globalInstance()->start([&core] { core.library().ensureSampleArchive(); });
    QThreadPool::globalInstance()->start([&core] {
        restoreLastResume(core);
        core.resumeKeeper().start();
    });
}

// What this start asks the program that runs on the data folder (this one or another).
HandOver requestOf(const CommandLine& line) {
    HandOver request;
    if (line.file) {
        request.files << *line.file;
    }
    // The desktop's permission to raise a window, passed by the launcher (Wayland, X11).
    request.activationToken = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    if (request.activationToken.isEmpty()) {
        request.activationToken = qEnvironmentVariable("DESKTOP_STARTUP_ID");
    }
    return request;
}

int reportOtherProgramNotAnswering() {
    QMessageBox::warning(
        nullptr, QString::fromLatin1(AppIdentity::name),
        QStringLiteral("Kestrova 已在运行，但没有响应（可能正在关闭）。请稍后再试。"));
    return 1;
}

}  // namespace

int runApplication(int argc, char** argv) {
    const CommandLine line = parseCommandLine(argc, argv);
    if (line.exitCode) {
        return *line.exitCode;
    }

    // The web engine reports its GL set-up at every start; that is noise to a user.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    registerAppScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(AppIdentity::name));
    QApplication::setApplicationVersion(QString::fromLatin1(AppIdentity::version));
    QApplication::setDesktopFileName(QString::fromLatin1(AppIdentity::identifier));

    // Held until everything below is gone: the data folder belongs to this run until then.
    SingleInstance instance(applicationDataFolder());
    switch (instance.claim(requestOf(line), kWaitForOtherProgram)) {
        case SingleInstance::Claim::HandedOver:
            return 0;
        case SingleInstance::Claim::NoAnswer:
            return reportOtherProgramNotAnswering();
        case SingleInstance::Claim::First:
            break;
    }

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
    Bridge* pageBridge = nullptr;
    OpenRequests openRequests(core,
                              [&pageBridge](const Json& event) { postEvent(*pageBridge, event); });
    PdfExports pdfExports(core);
    BridgeMethodTable methods = makeBridgeMethods(core);
    methods["desktop.takeOpenRequests"] = {
        [&openRequests](const Json&) { return openRequests.takeWaiting(); }};
    addPdfExportMethods(methods, pdfExports);
    Bridge bridge(std::move(methods));
    pageBridge = &bridge;
    pdfExports.setEventSink([&bridge](Json event) { postEvent(bridge, std::move(event)); });
    setPdfPrintedHandler(
        [&pdfExports](const QString& path, bool success) { pdfExports.finish(path, success); });
    channel.registerObject(QStringLiteral("bridge"), &bridge);
    page->setWebChannel(&channel);
    auto window = std::make_unique<MainWindow>(page.get());
    connectCoreToPage(core, bridge, *window);
    guardClosing(*window, core, bridge);
    runStartUpSteps(core);

    if (line.file) {
        openRequests.add(*line.file);
    }
    instance.listen([&window, &openRequests](const HandOver& request) {
        window->bringToFront(request.activationToken);
        for (const QString& file : request.files) {
            openRequests.add(file);
        }
    });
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
    instance.stopListening();
    core.shutDown();
    core.state().setObserver({});
    setPdfPrintedHandler({});
    QThreadPool::globalInstance()->waitForDone();
    window.reset();
    page.reset();
    return code;
}

}  // namespace kestrova::host
