#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include "memory/fill_tables.h"
#include "memory/hooks.h"
#include "memory/memfile.h"
#include "memory/searchrangefields.h"
#include "platform/programfolder.h"
#include "platform/readfile.h"
#include "platform/settingsstore.h"
#include "platform/textfile.h"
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

// Every member of `State`, for putting a whole state back and for naming the
// first difference. A member missing here is still compared (the checks use
// the state's own comparison) but is not put back between inputs; its
// difference is reported as "a member outside the list of fuzz_support.cpp".
// clang-format off
#define KYV_STATE_MEMBERS(X) \
    X(cfg) X(memdata) X(memcomment) X(bank_tags) X(scanner_bank_tags) X(trunk_type) \
    X(trunk_id_table) X(list_tags) X(trunk_bank_settings) X(fleetmap_table) X(sd_table) \
    X(scan_bank_active) X(search_bank_active) X(fips_table) X(priority_channel) \
    X(search_presets) X(presets_named) X(band_table1) X(band_table2) X(band_table3) \
    X(band_table4) X(band_table5) X(ctcss_table) X(dcs_table) X(default_field_enabled) \
    X(default_field_value) X(model) X(current_bank) X(datachanged) \
    X(single_bank_read) X(tags_read) X(backup_hold) X(panel_open) X(abort_flag) X(wait_busy) \
    X(no_audio) X(line_buffer) X(comm_input) X(crlf) X(manager_mode) X(channel_prefix) \
    X(channel_wrap) X(main_caption) X(help_file) X(scanner_ident) X(fnaam) X(cmdialog2_dir) \
    X(tag_list) X(tag_count) X(tag_index) X(tag_index_count) X(bank_tag_list) \
    X(bank_tag_count) X(grid_rows) X(grid_cols) X(grid_colcount) X(grid_shown) \
    X(grid_shown_bank) X(grid_caption) \
    X(column_caption) X(column_width) X(toggle_values) X(loading) X(undo_available) \
    X(undo_bank) X(undo_comment) X(font_found) X(sort_from) X(sort_to)
// clang-format on

// What the readers of a whole table and the memory file's writer may change.
// clang-format off
#define KYV_TABLE_FILE_MEMBERS(X) \
    X(cfg) X(memdata) X(memcomment) X(bank_tags) X(trunk_type) X(trunk_id_table) \
    X(list_tags) X(trunk_bank_settings) X(fleetmap_table) X(sd_table) X(scan_bank_active) \
    X(search_bank_active) X(fips_table) X(priority_channel) X(datachanged) X(saved_table) \
    X(single_bank_read) X(channel_prefix) X(fnaam) X(tag_list) X(tag_count) X(tag_index) \
    X(tag_index_count) X(bank_tag_list) X(bank_tag_count)
// clang-format on

// What reading the settings files may change.
// clang-format off
#define KYV_SETTINGS_MEMBERS(X) \
    X(cfg) X(crlf) X(current_bank) X(channel_wrap) X(model) X(main_caption) \
    X(help_file) X(cmdialog2_dir)
// clang-format on

void assign_all(State& to, const State& from) {
#define KYV_ASSIGN(member) assign(to.member, from.member);
    KYV_STATE_MEMBERS(KYV_ASSIGN)
#undef KYV_ASSIGN
}

// The byte ranges of a state that no listed member covers (padding, and a
// member the list lacks).
std::vector<std::pair<std::size_t, std::size_t>> unlisted_ranges() {
    const auto state = std::make_unique<State>();
    const State& s = *state;
    const auto at = [&s](const auto& member) {
        return static_cast<std::size_t>(reinterpret_cast<const char*>(&member) -
                                        reinterpret_cast<const char*>(&s));
    };
    std::vector<std::pair<std::size_t, std::size_t>> listed;
#define KYV_RANGE(member) listed.emplace_back(at(s.member), at(s.member) + sizeof(s.member));
    KYV_STATE_MEMBERS(KYV_RANGE)
#undef KYV_RANGE
    std::sort(listed.begin(), listed.end());
    std::vector<std::pair<std::size_t, std::size_t>> gaps;
    std::size_t end = 0;
    for (const auto& [from, to] : listed) {
        if (from > end) gaps.emplace_back(end, from);
        end = std::max(end, to);
    }
    if (end < sizeof(State)) gaps.emplace_back(end, sizeof(State));
    return gaps;
}

// The texts of the reference state, stored once, end to end: the state's
// texts are views of this store (`QString::fromRawData`), which a copy,
// an assignment and a destruction pass on without touching a count in
// memory of their own. Every input copies and drops thousands of them (the
// working copy of a read, putting the tables back); as texts of their own
// each would cost a visit to its own block of memory.
class TextStore {
  public:
    // Every non-empty text of `value` (a text, or an array of them at any
    // depth; other members are left as they are) becomes a view of the store.
    template <typename T>
    void keep(T& value) {
        qsizetype count = 0;
        visit(value, [&count](QString& t) { count += t.size() + 1; });
        auto block = std::make_unique<char16_t[]>(count);
        char16_t* at = block.get();
        visit(value, [&at](QString& t) {
            const qsizetype n = t.size();
            std::memcpy(at, t.utf16(), n * sizeof(char16_t));
            at[n] = 0;  // ended, so that asking for the 16-bit text copies nothing
            t = QString::fromRawData(reinterpret_cast<const QChar*>(at), n);
            at += n + 1;
        });
        blocks_.push_back(std::move(block));
    }

  private:
    template <typename F>
    static void visit(QString& t, F&& f) {
        if (!t.isEmpty()) f(t);
    }
    template <typename T, std::size_t N, typename F>
    static void visit(std::array<T, N>& a, F&& f) {
        for (auto& v : a) visit(v, f);
    }
    template <typename T, typename F>
    static void visit(T&, F&&) {}

    std::vector<std::unique_ptr<char16_t[]>> blocks_;
};

// For each member of `KYV_STATE_MEMBERS`, in its order, whether the readers
// of a table file may change it.
std::vector<bool> table_file_flags() {
    std::set<std::string_view> table;
#define KYV_NAME(member) table.insert(#member);
    KYV_TABLE_FILE_MEMBERS(KYV_NAME)
#undef KYV_NAME
    std::vector<bool> flags;
#define KYV_FLAG(member) flags.push_back(table.count(#member) != 0);
    KYV_STATE_MEMBERS(KYV_FLAG)
#undef KYV_FLAG
    return flags;
}

// The folders' paths and the encoded paths of the files written there, made
// once for each name: building a path anew costs more than the writing of a
// small input.
struct PathCache {
    QString folder;
    std::map<QString, std::pair<QString, QByteArray>> files;

    const std::pair<QString, QByteArray>& of(const QString& name) {
        auto it = files.find(name);
        if (it == files.end()) {
            const QString path = QDir(folder).filePath(name);
            it = files.emplace(name, std::make_pair(path, QFile::encodeName(path))).first;
        }
        return it->second;
    }
};
PathCache program_paths, scratch_paths;

// The input handed over without a file (`give_file`): its path and bytes,
// and whether a reader has asked for them since.
QString given_path;
QByteArray given_bytes;
bool given_taken = false;

struct Setup {
    QTemporaryDir dir{temp_template()};
    SilentUi ui;
    // Made zeroed (`new State()`), as the process-wide state is, so that
    // their padding bytes agree: only assignments of members follow.
    std::unique_ptr<State> reference{new State()};
    std::unique_ptr<State> expected{new State()};
    // Whether `expected` differs from the reference in settings members only.
    bool expected_settings_only = true;
    std::vector<std::pair<std::size_t, std::size_t>> gaps = unlisted_ranges();
    std::vector<bool> table_file = table_file_flags();
    // The channel numbers 1..1000 that a memory file writes in field 0, made
    // once: the round trip of every accepted table expects them.
    std::array<QString, 1001> channel_numbers;
    QString program, files;
    QByteArray program_encoded;
    TextStore texts;

    Setup() {
        if (!dir.isValid()) require(false, "no temporary folder");
        for (int c = 1; c <= 1000; ++c) channel_numbers[c] = QString::number(c);
        program = dir.filePath(QStringLiteral("program"));
        files = dir.filePath(QStringLiteral("files"));
        QDir().mkpath(program);
        QDir().mkpath(files);
        program_encoded = QFile::encodeName(program);
        program_paths.folder = program;
        scratch_paths.folder = files;
        QDir().mkpath(dir.filePath(QStringLiteral("config")));
        QDir().mkpath(dir.filePath(QStringLiteral("install")));
        set_program_folder(program);
        set_settings_root(dir.filePath(QStringLiteral("config")));
        // The saves' records, and the copies of in-place saves.
        set_keep_folder(dir.filePath(QStringLiteral("cache")));
        // The folder of the program, which the settings compare folders
        // with: named, as the process has no application object to ask (it
        // would warn on every reading of the settings).
        set_install_folder(dir.filePath(QStringLiteral("install")));
        set_ui(&ui);
        set_file_source([](const QString& path) -> std::optional<QByteArray> {
            if (path != given_path) return std::nullopt;
            given_taken = true;
            return given_bytes;
        });
        reset_hooks();
        reset_state();
        test::fill_full_table();
        State& s = state();
        s.cfg.easy_tags = 1;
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
#define KYV_KEEP(member) texts.keep(s.member);
        KYV_STATE_MEMBERS(KYV_KEEP)
#undef KYV_KEEP
        *reference = s;
        *expected = s;
        // A member that the list above lacks shows here if the reference
        // gives it a value of its own.
        auto listed = std::unique_ptr<State>(new State());
        assign_all(*listed, *reference);
        if (!(*listed == *reference))
            require(false, "the member list of fuzz_support.cpp is incomplete");
    }
};

Setup* setup = nullptr;

// Written with the system's calls: a QFile costs more to set up than the
// writing of a small input.
void write_bytes(const QByteArray& path, const uint8_t* data, size_t size) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) require(false, "cannot write the input");
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) require(false, "cannot write the input");
        data += n;
        size -= static_cast<size_t>(n);
    }
    ::close(fd);
}

// Removes every file of `folder` but `keep` (a name).
void remove_files_but(const QByteArray& folder, const QByteArray& keep) {
    const bool listed = for_each_entry(folder, [&](int folder_fd, const char* name) {
        if (keep != name) ::unlinkat(folder_fd, name, 0);
    });
    if (!listed) require(false, "cannot list the program folder");
}

// The first member in which two states differ, for the report.
const char* first_difference(const State& a, const State& b) {
#define KYV_COMPARE(member) \
    if (!same(a.member, b.member)) return #member;
    KYV_STATE_MEMBERS(KYV_COMPARE)
#undef KYV_COMPARE
    return "a member outside the list of fuzz_support.cpp";
}

// Whether the bytes of two states that no listed member covers agree.
bool same_unlisted_bytes(const State& a, const State& b) {
    const char* pa = reinterpret_cast<const char*>(&a);
    const char* pb = reinterpret_cast<const char*>(&b);
    for (const auto& [from, to] : setup->gaps) {
        if (!equal_bytes(pa + from, pb + from, to - from)) return false;
    }
    return true;
}

// Whether two states are equal: their bytes first, then the members whose
// bytes differ, then the bytes no member of the list covers (where they
// differ, the state's own comparison decides).
bool same_state(const State& a, const State& b) {
    if (same_bytes(a, b)) return true;
#define KYV_SAME(member) \
    if (!same(a.member, b.member)) return false;
    KYV_STATE_MEMBERS(KYV_SAME)
#undef KYV_SAME
    return same_unlisted_bytes(a, b) || a == b;
}

// The first member that a table file does not carry in which two states
// differ ("a member outside the list ..." for the bytes no member covers);
// null when they agree there.
const char* difference_outside_table_file(const State& a, const State& b) {
    std::size_t i = 0;
#define KYV_OUTSIDE(member) \
    if (!setup->table_file[i++] && !same(a.member, b.member)) return #member;
    KYV_STATE_MEMBERS(KYV_OUTSIDE)
#undef KYV_OUTSIDE
    return same_unlisted_bytes(a, b) ? nullptr : "a member outside the list of fuzz_support.cpp";
}

// Reports a failed check of the state with the first member that differs.
[[noreturn]] void fail_at_member(const char* what, const char* member) {
    std::fprintf(stderr, "\n*** fuzz check failed: %s (first difference: %s)\n", what, member);
    std::abort();
}

// Whether an input is one of those `RoundTrip::kSampled` takes through the
// round trip: by its bytes alone.
bool picked_for_round_trip(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    return std::hash<std::string_view>{}(bytes) % 4 == 0;
}

}  // namespace

// Small objects (a text, a channel's fields) are compared here, unwatched;
// large ones (whole tables, the state) with memcmp, whose checks then cost
// little beside the comparison itself.
__attribute__((no_sanitize("address"))) bool equal_bytes(const void* a, const void* b,
                                                         std::size_t size) {
    if (size >= 1024) return std::memcmp(a, b, size) == 0;
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t wa, wb;
        __builtin_memcpy(&wa, pa + i, 8);
        __builtin_memcpy(&wb, pb + i, 8);
        if (wa != wb) return false;
    }
    for (; i < size; ++i)
        if (pa[i] != pb[i]) return false;
    return true;
}

const State& reference() {
    return *setup->reference;
}

void start_state() {
    assign_all(state(), reference());
}

void restore_table_file_state() {
#define KYV_RESTORE(member) restore(&State::member);
    KYV_TABLE_FILE_MEMBERS(KYV_RESTORE)
#undef KYV_RESTORE
}

void restore_settings_state() {
#define KYV_RESTORE(member) restore(&State::member);
    KYV_SETTINGS_MEMBERS(KYV_RESTORE)
#undef KYV_RESTORE
}

void take_settings_state(State& to) {
    const State& s = state();
#define KYV_TAKE(member) assign(to.member, s.member);
    KYV_SETTINGS_MEMBERS(KYV_TAKE)
#undef KYV_TAKE
}

State& expected() {
    assign_all(*setup->expected, reference());
    setup->expected_settings_only = false;
    return *setup->expected;
}

State& expected_settings() {
    State& e = *setup->expected;
    if (!setup->expected_settings_only) assign_all(e, reference());
    setup->expected_settings_only = true;
    take_settings_state(e);
    return e;
}

QString put_program_file(const QString& name, const uint8_t* data, size_t size) {
    const auto& [path, encoded] = program_paths.of(name);
    remove_files_but(setup->program_encoded, QFile::encodeName(name));
    write_bytes(encoded, data, size);
    return path;
}

QString give_file(const QString& name, const uint8_t* data, size_t size) {
    const auto& [path, encoded] = scratch_paths.of(name);
    given_path = path;
    given_bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                          static_cast<qsizetype>(size));
    given_taken = false;
    return path;
}

QString give_file(const QString& name, QByteArray bytes) {
    const auto& [path, encoded] = scratch_paths.of(name);
    given_path = path;
    given_bytes = std::move(bytes);
    given_taken = false;
    return path;
}

void require_given_file_read() {
    require(given_taken, "the reader did not read the file handed over");
}

QString put_file(const QString& name, const uint8_t* data, size_t size) {
    const auto& [path, encoded] = scratch_paths.of(name);
    write_bytes(encoded, data, size);
    return path;
}

QString scratch_path(const QString& name) {
    return scratch_paths.of(name).first;
}

QByteArray file_bytes(const QString& path) {
    QByteArray bytes;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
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
    if (same_state(expected, actual)) return;
    fail_at_member(what, first_difference(expected, actual));
}

void require_unchanged(const char* what) {
    require_same(reference(), state(), what);
}

void require_memfile_round_trip(bool with_tag_lists) {
    const QString path = scratch_path(QStringLiteral("round trip.mem"));
    const State& s = state();

    // What the memory file carries of the table just taken over, as it comes
    // back; everything else as it was before the file was read.
    State& e = expected();
#define KYV_TAKE(member) assign(e.member, s.member);
    KYV_TABLE_FILE_MEMBERS(KYV_TAKE)
#undef KYV_TAKE
    auto item = [](QString& v) {
        if (!v.isEmpty()) assign(v, memfile_item_text(v));
    };
    bool tags_kept = true;
    for (int b = 0; b <= 11; ++b) {
        for (int slot = 0; slot <= 100; ++slot) {
            auto& ch = e.memdata[b][slot];
            if (b <= 9 && slot >= 1) {
                assign(ch[0], setup->channel_numbers[100 * b + slot]);
                for (int f = fld::kFreq; f < kFieldCount; ++f) item(ch[f]);
                if (ch[fld::kTag] != s.memdata[b][slot][fld::kTag]) tags_kept = false;
                item(e.memcomment[b][slot]);
            } else {
                for (auto& f : ch) f.clear();
                ch[fld::kFreq] = QStringLiteral("0");
                e.memcomment[b][slot].clear();
            }
        }
    }
    for (auto& tag : e.bank_tags) {
        tag.replace(u'\r', u' ');
        tag.replace(u'\n', u' ');
    }
    for (int b = 0; b <= 9; ++b) {
        QString& t = e.trunk_type[b];
        t.replace(u'\r', u' ');
        t.replace(u'\n', u' ');
        if (t.size() > 1) t.truncate(1);
        for (int slot = 0; slot <= 99; ++slot) {
            for (auto& v : e.trunk_id_table[b][slot]) item(v);
        }
        for (int i = 0; i <= 9; ++i) {
            item(e.list_tags[b][i]);
            item(e.trunk_bank_settings[b][i]);
        }
        for (auto& config : e.fleetmap_table[b]) {
            for (auto& v : config) item(v);
        }
    }
    for (auto& row : e.sd_table) {
        for (int f = rng::kLower; f < kSearchRangeFieldCount; ++f) item(row[f]);
    }
    for (auto& v : e.fips_table) item(v);
    e.fnaam = path;
    e.single_bank_read = 0;
    e.datachanged = 0;

    // The bytes the memory file's writer writes (`write_memfile` puts the
    // same lines into the file), read back as that file; a write marks the
    // table as saved.
    give_file(QStringLiteral("round trip.mem"), memfile_bytes());
    state().datachanged = 0;
    require(read_memfile(path), "a written memory file is refused");
    require_given_file_read();

    // The pick-lists are rebuilt from the tags read; their look-up index is
    // a cache of their own.
    if (!with_tag_lists || !tags_kept) {
        e.tag_list = s.tag_list;
        e.tag_count = s.tag_count;
        e.bank_tag_list = s.bank_tag_list;
        e.bank_tag_count = s.bank_tag_count;
    }
    e.tag_index = s.tag_index;
    e.tag_index_count = s.tag_index_count;
    // The file read is the table as saved: its digest is the table's.
    e.saved_table = s.saved_table;
    require_same(e, s, "a table does not survive a write and read back of the memory file");
#define KYV_PUT_BACK(member) assign(e.member, reference().member);
    KYV_TABLE_FILE_MEMBERS(KYV_PUT_BACK)
#undef KYV_PUT_BACK
}

void check_table_file(const QString& name, const uint8_t* data, size_t size,
                      bool (*read)(const QString& path), bool with_tag_lists,
                      RoundTrip round_trip) {
    const QString path = give_file(name, data, size);
    const bool accepted = read(path);
    require_given_file_read();
    if (!accepted) {
        require_unchanged("a refused file changed the state");
        return;
    }
    if (round_trip == RoundTrip::kEvery || picked_for_round_trip(data, size)) {
        // It compares everything else with the reference too.
        require_memfile_round_trip(with_tag_lists);
    } else if (const char* member = difference_outside_table_file(reference(), state())) {
        fail_at_member("an accepted file changed what a table file does not carry", member);
    }
    // What the file changed is put back now rather than when the next input
    // starts: an input then leaves as much memory allocated as it found, and
    // the fuzzer has no cause to run it a second time to look for a leak.
    restore_table_file_state();
}

void check_data_file(const QString& name, const uint8_t* data, size_t size, void (*load)(),
                     QString (*save)(), void (*own)(const State& from, State& to)) {
    own(reference(), state());
    put_program_file(name, data, size);
    load();
    // What was read, and the reference everywhere else.
    State& read = expected();
    own(state(), read);
    require_same(read, state(), "reading the file changed what it does not hold");
    require(save().isEmpty(), "the file could not be written");
    own(reference(), state());
    load();
    require_same(read, state(), "what was read does not survive a write and read back");
}

}  // namespace kyv::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static kyv::fuzz::Setup instance;
    kyv::fuzz::setup = &instance;
    return 0;
}
