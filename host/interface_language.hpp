#pragma once

class QApplication;

namespace kestrova::host {

/// Makes Qt's own texts (the colour, open and save dialogs, the editing actions) speak the
/// system's language when Qt carries a translation for it, and Simplified Chinese, the
/// language of the interface, otherwise. Without installed translations it changes nothing.
void installQtTranslations(QApplication& app);

}  // namespace kestrova::host
