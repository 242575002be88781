/*
 * Finds a rate's place in the baud list, writes the com250.ini settings file in the program
 * folder, and runs the setup command. The command refuses while the virtual control panel is open;
 * otherwise it commits pending grid edits and then shows the setup dialog modally.
 */
#include "link/serialsetup.h"

#include "link/comsetup.h"
#include "memory/hooks.h"
#include "memory/settings.h"
#include "memory/tables.h"
#include "platform/programfolder.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace kyv {

std::optional<int> baud_index(i32 baud) {
    // With only five rates, a linear search is used: 19200 gives 2, and an unlisted rate gives no
    // value.
    for (int i = 0; i < 5; ++i)
        if (kBaudRates[i] == baud) return i;
    return std::nullopt;
}

bool write_com250ini(int port, i32 baud, int usbc, QString* not_kept) {
    const QString path = program_file(QString::fromLatin1(kCom250Ini));
    QString error;
    const bool ok = write_lines(
        path,
        {QStringLiteral("[com]"), QStringLiteral("port=%1").arg(port),
         QStringLiteral("baud=%1").arg(baud), QStringLiteral("usbc=%1").arg(usbc == 1 ? 1 : 0)},
        &error);
    // The reason is filled in whether or not the write succeeded.
    if (not_kept) *not_kept = file_not_kept(ok, path, error);
    return ok;
}

bool run_serial_setup(QWidget* parent) {
    if (state().panel_open == 1) {
        msgbox(QStringLiteral("Not possible while Virtual Control is running"));
        return false;
    }
    // Edits typed into the grid since the last commit would be lost when the
    // grid is laid out again afterwards.
    if (hooks().commit_bank) hooks().commit_bank();
    ComSetup dialog(parent);
    ui().show_modal(dialog);
    return true;
}

}  // namespace kyv
