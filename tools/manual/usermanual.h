// The user manual as the build makes it: docs/manual.md of the sources as
// the PDF file Manual/kyv250.pdf beside the program, where Help finds it.
#pragma once

#include <QString>

namespace kyv {

// Makes the user manual: the Markdown text `markdown_path` as the PDF file
// `pdf_path`. Empty text on success, otherwise what went wrong.
QString build_user_manual(const QString& markdown_path, const QString& pdf_path);

}  // namespace kyv
