/*
 * Edits the twelve bank tags kept in the shared state: ten memory banks, a dummy and a search tag,
 * of which only the first eleven rows are shown. The window loads the tags into boxes and reshapes
 * them with Left, Center, Clear All and Default. It stores them through commit_bank_tags on Ok and
 * before every send. Update scanner now stores first, then runs a port script that sends one TA B
 * command per memory bank with a pause after each, and counts each sent tag in a tally shown as
 * the summary.
 */
#include "tools/banktags.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "link/portscript.h"
#include "memory/cellcodes.h"
#include "memory/tables.h"
#include "platform/fonts.h"
#include "platform/placement.h"
#include "trunk/idrules.h"
#include "trunk/tagrows.h"

namespace kyv {

// Accepts a typed character code unless it is 26 to 31, above 126, a comma or a double quote;
// codes below 26 pass.
bool bank_tag_key(int code) {
    if (code >= 26 && code <= 31) return false;
    if (code > 126) return false;
    return code != ',' && code != '"';
}

// Slots 0 to 9 get "Bank: 1" to "Bank: 10", slot 10 "Dummy" and slot 11 "Search".
std::array<QString, 12> default_bank_tags() {
    std::array<QString, 12> out;
    for (int i = 0; i <= 9; ++i) out[i] = QStringLiteral("Bank: %1").arg(i + 1);
    out[10] = QStringLiteral("Dummy");
    out[11] = QStringLiteral("Search");
    return out;
}

void commit_bank_tags(const std::array<QString, 12>& boxes) {
    State& s = state();
    for (int i = 0; i <= 11; ++i) {
        // An empty box is stored as a single space, and a longer one is cut to 16 characters. Only
        // slots whose stored text differs are written, and only they raise datachanged.
        const QString tag = boxes[i].isEmpty() ? QStringLiteral(" ") : boxes[i].left(16);
        if (s.bank_tags[i] != tag) {
            s.bank_tags[i] = tag;
            s.datachanged = 1;
        }
    }
}

QString bank_tag_command(int bank, const QString& tag) {
    // Bank 0 is the letter A and bank 9 is J, so bank 2 with the tag North gives "TA B C North".
    return QStringLiteral("TA B ") + QChar(u'A' + bank) + u' ' + tag;
}

// ---------------------------------------------------------------- window

BankNamen::BankNamen(QWidget* parent) : KeypadDialog(parent) {
    const State& s = state();
    setObjectName(QStringLiteral("banknamen"));
    setWindowTitle(QStringLiteral("Setup Bank Tags"));
    set_dialog_frame(this);
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    auto* grid = new QGridLayout;
    const bool fixed_font = s.font_found == 1 && s.cfg.ffont == 1;
    for (int i = 0; i <= 11; ++i) {
        const TagRow row = add_tag_row(this, grid, i);
        Label1[i] = row.caption;
        Text1[i] = row.box;
        Label2[i] = row.length;
        Label2[i]->setText(QStringLiteral("0"));
        // 16 characters typed or pasted, the characters a bank tag holds.
        Text1[i]->set_typing_limit(static_cast<int>(kTagLength));
        Text1[i]->char_filter = bank_tag_key;
        // Key code 13 (Enter) is replaced by 0 before the box acts on it.
        Text1[i]->on_key_press = [](int& key) {
            if (key == 13) key = 0;
        };
        // The fixed-width font needs both a found font and the ffont setting at 1, and it goes
        // only to the eleven visible boxes.
        if (fixed_font && i <= 10)
            Text1[i]->setFont(design_font(QStringLiteral("Courier New"), 9.75));
    }
    // The search tag's row is never shown, but the whole-window actions keep
    // reading and writing it.
    Label1[11]->hide();
    Text1[11]->hide();
    Text1[11]->setEnabled(false);
    Label2[11]->hide();
    main->addLayout(grid);
    main->addWidget(new QLabel(QStringLiteral("Maximum 16 characters are allowed."), this));

    auto button = [this](const char* name, const char* caption) {
        return command_button(this, QLatin1String(caption), QLatin1String(name));
    };
    cmd_update = button("cmd_update", "Update scanner now");
    cmd_clear = button("cmd_clear", "Clear All");
    cmd_default = button("cmd_default", "Default");
    cmd_left = button("cmd_left", "Left");
    cmd_center = button("cmd_center", "Center");
    cmd_cancel = button("cmd_cancel", "Cancel");
    cmd_ok = button("cmd_ok", "Ok");
    auto* row1 = new QHBoxLayout;
    for (QPushButton* b : {cmd_left, cmd_center, cmd_clear, cmd_default}) row1->addWidget(b);
    auto* row2 = new QHBoxLayout;
    for (QPushButton* b : {cmd_update, cmd_ok, cmd_cancel}) row2->addWidget(b);
    main->addLayout(row1);
    main->addLayout(row2);
    connect(cmd_update, &QPushButton::clicked, this, [this] { send_bank_tags(); });
    connect(cmd_clear, &QPushButton::clicked, this, [this] { clear_clicked(); });
    connect(cmd_default, &QPushButton::clicked, this, [this] { default_clicked(); });
    connect(cmd_left, &QPushButton::clicked, this, [this] { left_clicked(); });
    connect(cmd_center, &QPushButton::clicked, this, [this] { center_clicked(); });
    connect(cmd_cancel, &QPushButton::clicked, this, [this] { unload(QDialog::Rejected); });
    set_cancel_button(this, cmd_cancel);
    connect(cmd_ok, &QPushButton::clicked, this, [this] { ok_clicked(); });

    // No second send, and no other change of the boxes, while the tags go
    // out; a close waits for the end of the send.
    set_script_controls({cmd_update, cmd_clear, cmd_default, cmd_left, cmd_center, cmd_ok});

    // ---- load
    for (int i = 0; i <= 8; ++i) Label1[i]->setText(QStringLiteral("Bank %1").arg(i + 1));
    Label1[9]->setText(QStringLiteral("Bank 10:"));
    Label1[10]->setText(QStringLiteral("Dummy:"));
    Label1[11]->setText(QStringLiteral("Search / Edge:"));
    for (int i = 0; i <= 11; ++i) Text1[i]->setText(s.bank_tags[i]);
    watch_unstored({Text1.begin(), Text1.end()});
    // The session opens with cfg.delay1 read as milliseconds, so 500 gives 0.5 s.
    session().open(StartBurst::Keys01, s.cfg.delay1 / 1000.0);
}

BankNamen::~BankNamen() = default;

void BankNamen::left_clicked() {
    for (int i = 0; i <= 10; ++i) Text1[i]->setText(left_tag(Text1[i]->text()));
}

void BankNamen::center_clicked() {
    for (int i = 0; i <= 10; ++i) Text1[i]->setText(centre_tag(Text1[i]->text()));
}

void BankNamen::clear_clicked() {
    // Clears all twelve boxes, the hidden search box too, while Left and Center change only the
    // eleven visible ones.
    for (TextBox* box : Text1) box->clear();
}

void BankNamen::default_clicked() {
    const std::array<QString, 12> tags = default_bank_tags();
    for (int i = 0; i <= 11; ++i) Text1[i]->setText(tags[i]);
}

void BankNamen::commit() {
    std::array<QString, 12> boxes;
    for (int i = 0; i <= 11; ++i) {
        // An empty box is set to a space in the box itself as well, so after storing, the box
        // shows what the state holds.
        if (Text1[i]->text().isEmpty()) Text1[i]->setText(QStringLiteral(" "));
        boxes[i] = Text1[i]->text();
    }
    commit_bank_tags(boxes);
    // Stored: a Cancel now drops only what is typed after this.
    watch_unstored({Text1.begin(), Text1.end()});
}

void BankNamen::ok_clicked() {
    commit();
    unload(QDialog::Accepted);
}

void BankNamen::send_bank_tags() {
    // Stores first, so the script sends what the state holds, with empty boxes already turned into
    // a space.
    commit();
    run_script([this] {
        KeypadSession& session = this->session();
        session.name_values(QStringLiteral("Bank tags"));
        UnitTally tally(Deed::Sent);
        // The tally counts units 1 to 10, one per memory bank; the dummy and search tags are never
        // sent.
        const int tags =
            tally.add_numbers(QStringLiteral("bank tag"), QStringLiteral("bank tags"), 1, 10);
        session.summary(tally);
        // Without a scanner on line, the script ends after showing the summary and sends nothing.
        if (!session.scanner_on_line(no_scanner_text())) return;
        const State& s = state();
        PortScript& script = session.script();
        for (int bank = 0; bank <= 9; ++bank) {
            session.summary(tally);
            {
                // A tag that went out gets its answer before STOP ends the
                // send.
                PortScript::Whole unit(script);
                // A failed send ends the whole script; the tags already sent stay counted.
                if (!script.send(bank_tag_command(bank, s.bank_tags[bank]))) return;
                tally.done(tags);
            }
            session.summary(tally);
            // After each tag the script pauses for cfg.delay1 milliseconds, and a false answer
            // ends the script early.
            if (!script.pause_after_sent(s.cfg.delay1 / 1000.0)) return;
        }
    });
}

}  // namespace kyv
