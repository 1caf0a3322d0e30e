#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "util/result.hpp"
#include "util/time.hpp"

namespace kestrova {

/// The service name under which the platform's credential storage keeps this program's
/// secrets; the host's CredentialStore files every entry under it.
inline constexpr const char* kCredentialService = "com.kestrova.desktop";

/// The operating system's protected storage for secrets (the language model's API key).
/// Every failure means the storage is unavailable (no service, locked, refused); its text
/// describes the cause and never contains a secret.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    /// The secret stored under `key`, or nothing when there is no such entry.
    virtual Result<std::optional<std::string>> readSecret(const std::string& key) = 0;

    /// Stores `value` under `key`, replacing an earlier secret.
    virtual Result<void> writeSecret(const std::string& key, const std::string& value) = 0;

    /// Removes the entry `key`; a missing entry is no failure.
    virtual Result<void> deleteSecret(const std::string& key) = 0;
};

/// What the core needs from the platform. The Qt host implements it, tests fake it; the
/// core never asks the platform for anything else (no environment, no global paths).
class HostServices {
public:
    virtual ~HostServices() = default;

    /// The application data folder ("com.kestrova.desktop" in the platform's data
    /// location). It may not exist yet; whoever writes there creates it.
    virtual std::filesystem::path appDataFolder() const = 0;

    /// The folder of the installed program's resource files.
    virtual std::filesystem::path resourceFolder() const = 0;

    /// The credential storage for secrets.
    virtual CredentialStore& credentials() = 0;

    /// The clock that stamps times.
    virtual const Clock& clock() const = 0;
};

/// A native save dialog: its title ("导出 Word"), its filter ("Word (*.docx)") and the ending
/// every chosen path gets (".docx").
struct SaveDialogRequest {
    std::string title;
    std::string filter;
    std::string suffix;
};

/// What a PDF print holds: the resume's pages, or its cover letter's. The title written into
/// the file says which.
enum class PrintedDocument { Resume, CoverLetter };

/// What an export needs from the desktop: where to save (a native dialog), the clipboard, and
/// the printing of the preview to PDF. The host implements it; the core's export registry
/// calls it on the window's thread, which dialogs and the clipboard need.
class ExportServices {
public:
    virtual ~ExportServices() = default;

    /// Asks where to save a file, proposing "{stem}{suffix}". The chosen path, its ending added
    /// when the user left it out, or nothing when the user cancelled.
    virtual std::optional<std::filesystem::path> askSavePath(const SaveDialogRequest& request,
                                                             const std::string& stem) = 0;

    /// Puts `text` on the clipboard; returns its length in UTF-16 code units.
    virtual std::size_t copyText(const std::string& text) = 0;

    /// Keeps what the page prints next and the text of each of its pages, so the written PDF
    /// gets its title and can be checked against them; returns the export's id.
    virtual int expectPdfPrint(PrintedDocument document, std::vector<std::string> previewPages) = 0;
};

}  // namespace kestrova
