#pragma once

#include "pdf_exports.hpp"
#include "platform/host_services.hpp"

namespace kestrova::host {

/// The desktop's side of the core's exports: native save dialogs (in the folder last chosen),
/// the system clipboard, and the print to PDF through `PdfExports`. GUI thread only.
class QtExportServices : public ExportServices {
public:
    explicit QtExportServices(PdfExports& pdfExports) : m_pdfExports(pdfExports) {}

    std::optional<std::filesystem::path> askSavePath(const SaveDialogRequest& request,
                                                     const std::string& stem) override;
    std::size_t copyText(const std::string& text) override;
    int expectPdfPrint(PrintedDocument document, std::vector<std::string> previewPages) override;

private:
    PdfExports& m_pdfExports;
};

}  // namespace kestrova::host
