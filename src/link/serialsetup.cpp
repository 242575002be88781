#include "link/serialsetup.h"

#include "link/comsetup.h"
#include "memory/hooks.h"
#include "memory/tables.h"
#include "platform/programfolder.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace kyv {

std::optional<int> baud_index(i32 baud) {
    for (int i = 0; i < 5; ++i)
        if (kBaudRates[i] == baud) return i;
    return std::nullopt;
}

std::optional<int> detect_model_code(const QString& reply, i32 baud) {
    const auto has = [&](const char* a, const char* b) {
        return reply.contains(QLatin1String(a)) && reply.contains(QLatin1String(b));
    };
    std::optional<int> code;
    if (baud == 38400 || baud == 57600) {
        if (has("BC", "296")) code = kBC296D;
        if (has("BC", "796")) code = kBC796D;
        return code;
    }
    if (has("BC", "250")) code = kBC250D;
    if (has("BC", "785")) code = kBC785D;
    if (has("BC", "296")) code = kBC296D;
    if (has("BC", "796")) code = kBC796D;
    if (has("UBC", "3300")) code = kUBC3300;
    return code;
}

bool write_com250ini(int port, i32 baud, int usbc) {
    return write_lines(
        program_file(QString::fromLatin1(kCom250Ini)),
        {QStringLiteral("[com]"), QStringLiteral("port=%1").arg(port),
         QStringLiteral("baud=%1").arg(baud), QStringLiteral("usbc=%1").arg(usbc == 1 ? 1 : 0)});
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
