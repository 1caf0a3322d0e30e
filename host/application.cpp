#include "application.hpp"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPixmap>
#include <QThreadPool>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <chrono>
#include <cstdio>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/app_core.hpp"
#include "app/resume_flows.hpp"
#include "asset_pack.hpp"
#include "bridge.hpp"
#include "bridge_methods.hpp"
#include "close_guard.hpp"
#include "command_line.hpp"
#include "identity.hpp"
#include "interface_language.hpp"
#include "main_window.hpp"
#include "open_requests.hpp"
#include "outline_fonts.hpp"
#include "pdf_exports.hpp"
#include "print_to_pdf.hpp"
#include "quit_on_signal.hpp"
#include "scheme_handler.hpp"
#include "services/qt_export_services.hpp"
#include "services/qt_host_services.hpp"
#include "single_instance.hpp"
#include "web_page.hpp"

namespace kestrova::host {

namespace {

// How long a start waits for a program on the same data folder that is starting up or
// closing (closing ends a model request and an import first).
constexpr std::chrono::seconds kWaitForOtherProgram{15};

// How long after the page has loaded its first requests are answered and drawn.
constexpr std::chrono::seconds kStartUpSettles{1};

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

// One malloc arena for all threads, in this process and the web engine's helpers (which read
// it from the environment they inherit). glibc gives each busy thread an arena of its own, and
// each holds its freed pages apart: with the engine's dozens of threads that is 3–4 MB more
// for the same work, while the per-thread caches keep small allocations from contending.
void useOneMallocArena() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    QByteArray tunables = qgetenv("GLIBC_TUNABLES");
    if (!tunables.contains("glibc.malloc.arena_max")) {
        tunables += QByteArray(tunables.isEmpty() ? "" : ":") + "glibc.malloc.arena_max=1";
        qputenv("GLIBC_TUNABLES", tunables);
    }
#endif
}

// Starting frees far more than it keeps (the page's files, the first frames' buffers), and
// glibc holds freed heap pages until asked for them: 10–30 MB here. Asked once the
// interface has settled, it hands them back to the system.
void releaseStartUpMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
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

// Sends an event to the page from any thread. Events and replies (see Bridge::request) all
// pass through the GUI thread's queue, so the page gets them in the order they were posted:
// state changes in the order of their numbers, and a change made during a request before
// that request's reply.
void postEvent(Bridge& bridge, Json event) {
    QMetaObject::invokeMethod(
        &bridge, [&bridge, event = std::move(event)] { bridge.emitEvent(event); },
        Qt::QueuedConnection);
}

// The members whose change may change the window's title.
bool changesTitle(const Json& changes) {
    return changes.contains("fileX") || changes.contains("fileXPath") || changes.contains("dirty");
}

// State changes, with their numbers, and the agent's export requests reach the page as
// events (the state calls its observer in the order of the numbers, under its lock); the
// window's title follows the archive and its unsaved changes.
void connectCoreToPage(AppCore& core, Bridge& bridge, MainWindow& window) {
    AppState& state = core.state();
    state.setObserver([&bridge, &state, &window](const Json& changes) {
        Json pageChanges = changes;
        pageChanges["seq"] = state.sequence();
        postEvent(bridge, {{"type", "state"}, {"changes", std::move(pageChanges)}});
        if (changesTitle(changes)) {
            QMetaObject::invokeMethod(
                &window,
                [&state, &window] {
                    window.setWindowTitle(QString::fromStdString(state.windowTitle()));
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
    useOneMallocArena();

    // The web engine reports its GL set-up at every start; that is noise to a user.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    registerAppScheme();
    preferOutlineGlyphs();
    QApplication app(argc, argv);
    installQtTranslations(app);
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
    QtExportServices exportServices(pdfExports);
    Bridge bridge(makeBridgeMethods(core, HostParts{pdfExports, openRequests, exportServices}));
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
            // Not before the interface is on screen. 256 px is the largest size window
            // managers draw; the X server is sent every pixel at 8 bytes each.
            QApplication::setWindowIcon(applicationIcon(pack));
            QTimer::singleShot(kStartUpSettles, qApp, releaseStartUpMemory);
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
