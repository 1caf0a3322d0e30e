#pragma once

#include <QString>

namespace kestrova::host {

/// What a native save dialog asks for: its title ("导出 Word"), its filter
/// ("Word (*.docx)") and the suffix every chosen path ends in (".docx").
struct SaveRequest {
    QString title;
    QString filter;
    QString suffix;
};

/// Asks where to save a file, proposing "{stem}{suffix}" in dialogFolder(); "简历" stands in
/// for a blank stem. Returns the chosen path with the suffix added when the user left it
/// out, or an empty text when cancelled.
QString askSavePath(const SaveRequest& request, const QString& stem);

/// Where a file dialog opens: the folder of the file last chosen in one during this run, else
/// the documents folder, else the home folder — never the folder the program was started in.
QString dialogFolder();
/// Remembers the folder of `chosenFile` for the next dialog; an empty text changes nothing.
void rememberDialogFolder(const QString& chosenFile);

}  // namespace kestrova::host
