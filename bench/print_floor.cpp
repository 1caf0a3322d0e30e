// The web engine's floor for PDF export: a saved print document loaded into a page without a
// view and printed with printToPdf on A4 without margins, as the program's print window does,
// but with nothing else around it (no interface, no bridge, no save dialog, no settling wait).
// bench/export/export.mjs runs it on the print document it captured from the program.
//
//   bench_print_floor [--runs N] [--warmup N] DOCUMENT.html OUTPUT_FOLDER
//
// Prints one line per recorded run: "run I: load L ms, load+print T ms, OUTPUT.pdf".

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <cstdio>
#include <optional>

namespace {

struct Options {
    int runs = 5;
    int warmup = 1;
    QString document;
    QString outputFolder;
};

std::optional<int> wholeNumber(const QString& text, int least) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= least ? std::optional<int>(value) : std::nullopt;
}

std::optional<Options> readOptions(const QStringList& arguments) {
    Options options;
    QStringList positional;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if ((argument == QLatin1String("--runs") || argument == QLatin1String("--warmup")) &&
            i + 1 < arguments.size()) {
            const bool isRuns = argument == QLatin1String("--runs");
            const auto value = wholeNumber(arguments[++i], isRuns ? 1 : 0);
            if (!value) {
                return std::nullopt;
            }
            (isRuns ? options.runs : options.warmup) = *value;
        } else {
            positional.append(argument);
        }
    }
    if (positional.size() != 2 || !QFileInfo(positional[0]).isFile() ||
        !QDir(positional[1]).exists()) {
        return std::nullopt;
    }
    options.document = QFileInfo(positional[0]).absoluteFilePath();
    options.outputFolder = QDir(positional[1]).absolutePath();
    return options;
}

// Runs the rounds one after another on the event loop: warm-up rounds first (the first page
// of a process also starts a renderer), then the recorded ones; quits when all are done.
class PrintRounds : public QObject {
public:
    explicit PrintRounds(Options options) : m_options(std::move(options)) {}

    void start() {
        QTimer::singleShot(0, this, [this] { startRound(); });
    }
    int failures() const { return m_failures; }

private:
    void startRound() {
        if (m_round >= m_options.warmup + m_options.runs) {
            QCoreApplication::quit();
            return;
        }
        m_page = new QWebEnginePage(this);
        m_page->settings()->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
        connect(m_page, &QWebEnginePage::loadFinished, this, &PrintRounds::onLoaded);
        connect(m_page, &QWebEnginePage::pdfPrintingFinished, this, &PrintRounds::onPrinted);
        m_clock.start();
        m_page->load(QUrl::fromLocalFile(m_options.document));
    }

    void onLoaded(bool ok) {
        m_loadMs = m_clock.nsecsElapsed() / 1e6;
        if (!ok) {
            std::fprintf(stderr, "bench_print_floor: %s did not load\n",
                         qPrintable(m_options.document));
            finishRound(false);
            return;
        }
        const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0));
        m_page->printToPdf(outputPath(), a4);
    }

    void onPrinted(const QString& path, bool ok) {
        const double totalMs = m_clock.nsecsElapsed() / 1e6;
        if (!ok) {
            std::fprintf(stderr, "bench_print_floor: printing to %s failed\n", qPrintable(path));
        } else if (m_round >= m_options.warmup) {
            std::printf("run %d: load %.1f ms, load+print %.1f ms, %s\n",
                        m_round - m_options.warmup + 1, m_loadMs, totalMs, qPrintable(path));
            std::fflush(stdout);
        }
        finishRound(ok);
    }

    // The PDF is complete once pdfPrintingFinished has fired; only then may the page go.
    void finishRound(bool ok) {
        m_failures += ok ? 0 : 1;
        m_page->deleteLater();
        m_page = nullptr;
        ++m_round;
        QTimer::singleShot(0, this, [this] { startRound(); });
    }

    QString outputPath() const {
        const bool warmup = m_round < m_options.warmup;
        const int number = warmup ? m_round + 1 : m_round - m_options.warmup + 1;
        return QDir(m_options.outputFolder)
            .filePath(QStringLiteral("%1-%2.pdf")
                          .arg(warmup ? QStringLiteral("warmup") : QStringLiteral("run"))
                          .arg(number));
    }

    Options m_options;
    QWebEnginePage* m_page = nullptr;
    QElapsedTimer m_clock;
    double m_loadMs = 0;
    int m_round = 0;
    int m_failures = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto options = readOptions(QCoreApplication::arguments());
    if (!options) {
        std::fprintf(stderr,
                     "usage: bench_print_floor [--runs N] [--warmup N] DOCUMENT.html "
                     "OUTPUT_FOLDER\n");
        return 2;
    }
    PrintRounds rounds(*options);
    rounds.start();
    app.exec();
    return rounds.failures() == 0 ? 0 : 1;
}
