#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "memory/fill_tables.h"
#include "memory/hooks.h"
#include "memory/memfile.h"
#include "platform/programfolder.h"
#include "platform/settingsstore.h"
#include "platform/ui.h"

namespace kyv::fuzz {

namespace {

// Answers every message with OK, cancels every dialog, shows nothing.
class SilentUi : public UiService {
  public:
    Answer message(const Message&) override { return Answer::Ok; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    FileDialogResult file_dialog(const FileDialogRequest&) override { return {}; }
    std::optional<QString> pick_folder(const QString&, const QString&) override {
        return std::nullopt;
    }
    int show_modal(QDialog&) override { return 0; }
    bool print_dialog(QPrinter&) override { return false; }
    void beep() override {}
    void set_busy(bool) override {}
};

// Files are written and put in place many times a second: a folder in
// memory keeps that fast where there is one.
QString temp_template() {
    const QString shm = QStringLiteral("/dev/shm");
    const QFileInfo info(shm);
    const QString base = info.isDir() && info.isWritable() ? shm : QDir::tempPath();
    return base + QStringLiteral("/kyv250-fuzz-XXXXXX");
}

struct Setup {
    QTemporaryDir dir{temp_template()};
    SilentUi ui;
    std::unique_ptr<State> filled;
    QString program, files;

    Setup() {
        if (!dir.isValid()) require(false, "no temporary folder");
        program = dir.filePath(QStringLiteral("program"));
        files = dir.filePath(QStringLiteral("files"));
        QDir().mkpath(program);
        QDir().mkpath(files);
        QDir().mkpath(dir.filePath(QStringLiteral("config")));
        set_program_folder(program);
        set_settings_root(dir.filePath(QStringLiteral("config")));
        set_ui(&ui);
        reset_hooks();
        reset_state();
        test::fill_full_table();
        State& s = state();
        s.cfg.option9 = 1;
        s.cfg.savenames = 1;
        s.cfg.loadlast = 1;
        s.current_bank = 3;
        s.fnaam = QStringLiteral("/home/user/before.mem");
        s.channel_prefix = QStringLiteral("P");
        s.tag_count = 2;
        s.tag_list[1] = QStringLiteral("first tag");
        s.tag_list[2] = QStringLiteral("second tag");
        s.bank_tag_count[4] = 1;
        s.bank_tag_list[4][1] = QStringLiteral("bank tag");
        for (int i = 0; i <= 10; ++i) {
            s.default_field_enabled[i] = static_cast<i16>(i % 2);
            s.default_field_value[i] = static_cast<i16>(i + 3);
        }
        for (int r = 0; r <= 200; ++r) {
            for (int c = 0; c <= 5; ++c)
                s.search_presets[r][c] = QStringLiteral("p%1.%2").arg(r).arg(c);
        }
        filled = std::make_unique<State>(s);
    }
};

Setup* setup = nullptr;

void write_bytes(const QString& path, const uint8_t* data, size_t size) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        require(false, "cannot write the input");
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

// The first member in which two states differ, for the report.
const char* first_difference(const State& a, const State& b) {
#define KYV_COMPARE(member) \
    if (!(a.member == b.member)) return #member;
    KYV_COMPARE(cfg)
    KYV_COMPARE(memdata)
    KYV_COMPARE(memcomment)
    KYV_COMPARE(bank_tags)
    KYV_COMPARE(scanner_bank_tags)
    KYV_COMPARE(trunk_type)
    KYV_COMPARE(trunk_id_table)
    KYV_COMPARE(list_tags)
    KYV_COMPARE(trunk_bank_settings)
    KYV_COMPARE(fleetmap_table)
    KYV_COMPARE(sd_table)
    KYV_COMPARE(scan_bank_active)
    KYV_COMPARE(search_bank_active)
    KYV_COMPARE(fips_table)
    KYV_COMPARE(priority_channel)
    KYV_COMPARE(search_presets)
    KYV_COMPARE(default_field_enabled)
    KYV_COMPARE(default_field_value)
    KYV_COMPARE(datachanged)
    KYV_COMPARE(single_bank_read)
    KYV_COMPARE(channel_prefix)
    KYV_COMPARE(fnaam)
    KYV_COMPARE(cmdialog2_dir)
    KYV_COMPARE(tag_list)
    KYV_COMPARE(tag_count)
    KYV_COMPARE(tag_index)
    KYV_COMPARE(tag_index_count)
    KYV_COMPARE(bank_tag_list)
    KYV_COMPARE(bank_tag_count)
#undef KYV_COMPARE
    return "another member";
}

}  // namespace

void start_state() {
    state() = *setup->filled;
}

QString put_program_file(const QString& name, const uint8_t* data, size_t size) {
    QDir folder(setup->program);
    for (const QString& f : folder.entryList(QDir::Files | QDir::Hidden)) folder.remove(f);
    const QString path = folder.filePath(name);
    write_bytes(path, data, size);
    return path;
}

QString put_file(const QString& name, const uint8_t* data, size_t size) {
    const QString path = scratch_path(name);
    write_bytes(path, data, size);
    return path;
}

QString scratch_path(const QString& name) {
    return QDir(setup->files).filePath(name);
}

QByteArray file_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::unique_ptr<State> snapshot() {
    return std::make_unique<State>(state());
}

void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "\n*** fuzz check failed: %s\n", what);
    std::abort();
}

void require_same(const State& expected, const State& actual, const char* what) {
    if (expected == actual) return;
    std::fprintf(stderr, "\n*** fuzz check failed: %s (first difference: %s)\n", what,
                 first_difference(expected, actual));
    std::abort();
}

void require_memfile_round_trip(const State& accepted, bool with_tag_lists) {
    const QString path = scratch_path(QStringLiteral("round trip.mem"));
    QString why;
    require(write_memfile(path, &why), "a table taken over from a file cannot be written");
    require(read_memfile(path), "a written memory file is refused");

    // What the memory file carries of `accepted`, as it comes back.
    auto e = std::make_unique<State>(accepted);
    auto item = [](QString& v) { v = memfile_item_text(v); };
    bool tags_kept = true;
    for (int b = 0; b <= 11; ++b) {
        for (int slot = 0; slot <= 100; ++slot) {
            auto& ch = e->memdata[b][slot];
            if (b <= 9 && slot >= 1) {
                ch[0] = QString::number(100 * b + slot);
                for (int f = 1; f <= 12; ++f) item(ch[f]);
                if (memfile_item_text(accepted.memdata[b][slot][2]) != accepted.memdata[b][slot][2])
                    tags_kept = false;
                item(e->memcomment[b][slot]);
            } else {
                for (auto& f : ch) f.clear();
                ch[1] = QStringLiteral("0");
                e->memcomment[b][slot].clear();
            }
        }
    }
    for (auto& tag : e->bank_tags) {
        tag.replace(u'\r', u' ');
        tag.replace(u'\n', u' ');
    }
    for (int b = 0; b <= 9; ++b) {
        QString& t = e->trunk_type[b];
        t.replace(u'\r', u' ');
        t.replace(u'\n', u' ');
        t = t.left(1);
        for (int slot = 0; slot <= 99; ++slot) {
            for (auto& v : e->trunk_id_table[b][slot]) item(v);
        }
        for (int i = 0; i <= 9; ++i) {
            item(e->list_tags[b][i]);
            item(e->trunk_bank_settings[b][i]);
        }
        for (auto& config : e->fleetmap_table[b]) {
            for (auto& v : config) item(v);
        }
    }
    for (auto& row : e->sd_table) {
        for (int f = 0; f <= 4; ++f) item(row[f]);
    }
    for (auto& v : e->fips_table) item(v);
    e->fnaam = path;
    e->single_bank_read = 0;
    e->datachanged = 0;
    // The pick-lists are rebuilt from the tags read; their look-up index is
    // a cache of their own.
    const State& s = state();
    if (!with_tag_lists || !tags_kept) {
        e->tag_list = s.tag_list;
        e->tag_count = s.tag_count;
        e->bank_tag_list = s.bank_tag_list;
        e->bank_tag_count = s.bank_tag_count;
    }
    e->tag_index = s.tag_index;
    e->tag_index_count = s.tag_index_count;
    require_same(*e, s, "a table does not survive a write and read back of the memory file");
}

void check_table_file(const QString& name, const uint8_t* data, size_t size,
                      bool (*read)(const QString& path), bool with_tag_lists) {
    start_state();
    const QString path = put_file(name, data, size);
    const auto before = snapshot();
    if (!read(path)) {
        require_same(*before, state(), "a refused file changed the state");
        return;
    }
    require_memfile_round_trip(*snapshot(), with_tag_lists);
}

void check_data_file(const QString& name, const uint8_t* data, size_t size, void (*load)(),
                     void (*save)(), void (*own)(const State& from, State& to)) {
    start_state();
    const auto before = snapshot();
    put_program_file(name, data, size);
    load();
    const auto read = snapshot();
    own(*read, *before);
    require_same(*before, *read, "reading the file changed what it does not hold");
    save();
    own(*setup->filled, state());
    load();
    require_same(*read, state(), "what was read does not survive a write and read back");
}

}  // namespace kyv::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static kyv::fuzz::Setup instance;
    kyv::fuzz::setup = &instance;
    return 0;
}
