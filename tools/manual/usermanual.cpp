/*
 * Writes the Markdown file as a PDF and reduces the writer's result to a single error text.
 */
#include "manual/usermanual.h"

#include "manual/markdownpdf.h"

namespace kyv {

QString build_user_manual(const QString& markdown_path, const QString& pdf_path) {
    const MarkdownPdfResult result =
        write_markdown_pdf(markdown_path, pdf_path, QStringLiteral("KYV250 User Manual"));
    // Success gives an empty string, so callers test isEmpty() rather than a separate flag.
    return result.ok ? QString() : result.error;
}

}  // namespace kyv
