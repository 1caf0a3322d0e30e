#pragma once

#include <string>

#include "app/app_core.hpp"
#include "util/json.hpp"

namespace kestrova::host {

// Each export asks where to save through a native dialog (a window of its own, so these run on
// the GUI thread) and returns {"path"} of the written file, or null when the user cancelled;
// a failure is thrown as UserError with the message to show.

/// The open archive under its stored name (the person's name while it has none), or — with
/// `source` "resume" — the current resume under the person's name, as a JSON Resume file.
Json exportJsonResume(AppCore& core, const std::string& source);

/// The current resume as a Word (.docx) file, in one column.
Json exportWord(AppCore& core);

/// Puts the current resume on the clipboard as Markdown, in reading order: {"characters"}.
Json copyResumeMarkdown(AppCore& core);
/// The same as plain text, without markup: {"characters"}.
Json copyResumePlainText(AppCore& core);

}  // namespace kestrova::host
