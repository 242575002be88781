#include "app/help.h"

#include <QFileInfo>

#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/desktop.h"
#include "platform/programfolder.h"
#include "platform/ui.h"

namespace kyv {

namespace {

void help_message(const QString& text) {
    msgbox(text, Buttons::Ok, Icon::Exclamation, QStringLiteral("Help"));
}

// Opens `path` with the desktop's viewer, or says that none is set up for
// `what` ("the help file", "the user manual").
void open_document(const QString& path, const QString& what) {
    if (!open_with_desktop(path))
        help_message(QStringLiteral("No program is set up to show ") + what + line_end() + path);
}

void open_help_file() {
    const QString crlf = line_end();
    const QString help = help_file_path();
    if (QFileInfo::exists(help)) {
        open_document(help, QStringLiteral("the help file"));
        return;
    }
    // This platform has no viewer for the old help format; the manual takes
    // its place.
    const QString manual = user_manual_path();
    if (QFileInfo::exists(manual)) {
        open_document(manual, QStringLiteral("the user manual"));
        return;
    }
    help_message(QStringLiteral("Cannot find the help file or the user manual") + crlf + help +
                 crlf + manual);
}

}  // namespace

QString help_file_path() {
    // One the user put into the program folder, else one beside the program.
    const QString own = program_file(QStringLiteral("Kyv250.hlp"));
    if (QFileInfo::exists(own)) return own;
    const QString beside = find_file_any_case(install_folder(), QStringLiteral("Kyv250.hlp"));
    return QFileInfo::exists(beside) ? beside : own;
}

QString user_manual_path() {
    // Beside the program, as the build leaves it, or in the documentation
    // folder of an installation.
    const QString manual = find_file_any_case(install_folder(), QStringLiteral("Manual"));
    const QString built = find_file_any_case(manual, QStringLiteral("kyv250.pdf"));
    if (QFileInfo::exists(built)) return built;
    const QString installed = installed_doc_folder() + QStringLiteral("/kyv250.pdf");
    return QFileInfo::exists(installed) ? installed : built;
}

void show_help_contents() {
    open_help_file();
}

void show_help_search() {
    open_help_file();
}

void open_user_manual() {
    const QString manual = user_manual_path();
    if (!QFileInfo::exists(manual)) {
        help_message(QStringLiteral("Cannot find the user manual") + line_end() + manual);
        return;
    }
    open_document(manual, QStringLiteral("the user manual"));
}

QString browse_for_folder(QWidget*, const QString& title, int& flags) {
    if (flags == 0) flags = 1;
    return ui().pick_folder(title, {}).value_or(QString());
}

}  // namespace kyv
