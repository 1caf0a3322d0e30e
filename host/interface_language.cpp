#include "interface_language.hpp"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kestrova::host {

namespace {

// Owned by the application; nothing when Qt has no such catalogue for the locale.
QTranslator* loadCatalogue(QApplication& app, const QLocale& locale, const QString& catalogue) {
    auto* translator = new QTranslator(&app);
    if (translator->load(locale, catalogue, QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return translator;
    }
    delete translator;
    return nullptr;
}

}  // namespace

void installQtTranslations(QApplication& app) {
    QLocale locale = QLocale::system();
    QTranslator* base = loadCatalogue(app, locale, QStringLiteral("qtbase"));
    if (base == nullptr) {
        locale = QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
        base = loadCatalogue(app, locale, QStringLiteral("qtbase"));
        if (base == nullptr) {
            return;
        }
        // The web engine takes its own language (date fields, validation bubbles) from here.
        QLocale::setDefault(locale);
    }
    QApplication::installTranslator(base);
    if (QTranslator* engine = loadCatalogue(app, locale, QStringLiteral("qtwebengine"))) {
        QApplication::installTranslator(engine);
    }
}

}  // namespace kestrova::host
