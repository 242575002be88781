#include "app/help.h"

#include <QFileInfo>

#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/desktop.h"
#include "platform/programfolder.h"
#include "platform/ui.h"

namespace kyv {

namespace {

void open_help_file() {
    const QString crlf = line_end();
    const QString path = help_file_path();
    if (!QFileInfo::exists(path)) {
        msgbox(QStringLiteral("Cannot find the help file") + crlf + path, Buttons::Ok,
               Icon::Exclamation, QStringLiteral("Help"));
        return;
    }
    if (!open_with_desktop(path)) {
        msgbox(QStringLiteral("No program is set up to show the help file") + crlf + path,
               Buttons::Ok, Icon::Exclamation, QStringLiteral("Help"));
    }
}

}  // namespace

QString help_file_path() {
    return program_file(QStringLiteral("Kyv250.hlp"));
}

QString user_manual_path() {
    const QString manual = find_file_any_case(program_folder(), QStringLiteral("Manual"));
    return find_file_any_case(manual, QStringLiteral("kyv250.pdf"));
}

void show_help_contents() {
    open_help_file();
}

void show_help_search() {
    open_help_file();
}

void open_user_manual() {
    open_with_desktop(user_manual_path());
}

QString browse_for_folder(QWidget*, const QString& title, int& flags) {
    if (flags == 0) flags = 1;
    return ui().pick_folder(title, {}).value_or(QString());
}

}  // namespace kyv
