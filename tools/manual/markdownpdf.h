// Turns a Markdown document into a PDF file: Qt's Markdown reader lays the
// text out and Qt's PDF writer prints it on A4 pages with page numbers. The
// build makes the user manual this way, and the tests check the same code.
//
// The first heading of the first level is the document's title; every later
// one starts a chapter on a new page, and the headings of the second level
// within a chapter are its sections. A list that names every chapter in
// order (the items "Getting started" or "1. Getting started" for the
// chapter "1. Getting started") is the contents: in the PDF it becomes a
// table of the chapters with the page each starts on. The chapters and
// their sections are the PDF's bookmarks.
#pragma once

#include <QString>

namespace kyv {

struct MarkdownPdfResult {
    bool ok = false;
    QString error;  // what went wrong, naming the file, when not ok
};

// Reads the Markdown file `markdown_path` (UTF-8) and writes it as the PDF
// file `pdf_path` with `title` in the document's properties. Images are
// taken relative to the Markdown file's folder and scaled down to fit the
// width of the text and a little under half its height. A missing image, an unreadable source or
// a file that cannot be written is an error; the PDF file is replaced only
// by a complete new one. The PDF file's folder is made when it is missing.
MarkdownPdfResult write_markdown_pdf(const QString& markdown_path, const QString& pdf_path,
                                     const QString& title);

}  // namespace kyv
