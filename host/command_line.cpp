/*
 * Reads argv with QCommandLineParser before any QApplication exists and turns the result into a
 * CommandLine. The result is either a file to open, possibly none, or an exit code. An exit code
 * comes after help or version has been printed to stdout, or after an error and the help text have
 * been printed to stderr.
 */
#include "command_line.hpp"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <cstdio>

#include "identity.hpp"

namespace kestrova::host {

namespace {

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int index = 0; index < argc; ++index) {
        // Uses fromLocal8Bit because argv arrives in the locale's encoding.
        arguments << QString::fromLocal8Bit(argv[index]);
    }
    return arguments;
}

QString absoluteFile(const QString& argument) {
    const QUrl url(argument);
    const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
    // Resolves against the current folder without checking that the file exists.
    return QFileInfo(path).absoluteFilePath();
}

CommandLine exitWith(int code) {
    return CommandLine{std::nullopt, code};
}

// Without a Qt application the parser cannot name the program itself.
QString helpTextOf(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    text.replace(QStringLiteral("<executable_name>"), QStringLiteral("kestrova"));
    return text;
}

CommandLine refuse(const QString& reason, const QCommandLineParser& parser) {
    // Refusals go to stderr, followed by the help text, and end the program with status 1.
    std::fprintf(stderr, "kestrova: %s\n\n%s", qPrintable(reason), qPrintable(helpTextOf(parser)));
    return exitWith(1);
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(AppIdentity::description));
    // Qt's own help option would also offer --help-all for Qt's options, which this program
    // does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("An archive (.resumex) to open: one in the archives folder opens "
                       "directly, any other is imported."),
        QStringLiteral("[file]"));

    // Uses parse rather than process, so an unknown option returns here and is reported by refuse
    // instead of Qt ending the program itself.
    if (!parser.parse(argumentsOf(argc, argv))) {
        return refuse(parser.errorText(), parser);
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(helpTextOf(parser)), stdout);
        return exitWith(0);
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", AppIdentity::name, AppIdentity::version);
        return exitWith(0);
    }
    const QStringList files = parser.positionalArguments();
    // Two or more positional arguments are refused; zero leaves file empty.
    if (files.size() > 1) {
        return refuse(QStringLiteral("only one file can be opened at a time"), parser);
    }
    // A default CommandLine has neither file nor exitCode set, which means start normally.
    CommandLine line;
    if (!files.isEmpty()) {
        line.file = absoluteFile(files.front());
    }
    return line;
}

}  // namespace kestrova::host
