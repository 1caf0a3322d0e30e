#pragma once

#include <QString>
#include <optional>

namespace kestrova::host {

/// What the program was asked to do on its command line.
struct CommandLine {
    /// The file to open, as an absolute path; none when only the program was started.
    std::optional<QString> file;
    /// Set when the program should end at once with this status (after --help, --version or
    /// a refused argument, whose text has been printed).
    std::optional<int> exitCode;
};

/// Reads `argv` before any Qt application exists, so --help and --version work without a
/// display. The program takes only --help, --version and one optional file (a path, or a
/// file: address as desktops pass it), made absolute against the current folder.
CommandLine parseCommandLine(int argc, char** argv);

}  // namespace kestrova::host
