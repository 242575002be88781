// The process-wide data of the program: the memory table and every other
// table of one scanner's memory, the built-in reference tables, the model
// flags, the shared flags and scratch values, and the settings.
//
// Every window and module reads and writes these tables directly; results of
// dialogs come back through them. They live in one object so that tests can
// start from a clean state with `reset_state()`.
//
// Tables keep their fixed sizes and subscripts (subscripts start at 0; in
// every per-bank table the first subscript is the bank, 0..9 the memory banks
// "Bank 1" .. "Bank 10" and 10 the "Dummy" bank). Elements are text or 16-bit
// integers; numbers held as text are read leniently (platform/numbers.h).
#pragma once

#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "memory/channelfields.h"
#include "memory/scannermodel.h"
#include "platform/numbers.h"

namespace kyv {

template <typename T, std::size_t A, std::size_t B>
using Table2 = std::array<std::array<T, B>, A>;
template <typename T, std::size_t A, std::size_t B, std::size_t C>
using Table3 = std::array<std::array<std::array<T, C>, B>, A>;

inline constexpr int kDummyBank = 10;
inline constexpr int kEdgeBank = 11;      // mirror of the ten search ranges
inline constexpr int kBandplanBank = 12;  // the user band plan of bandplan.dat
inline constexpr int kScratchSlot = 101;  // channel swaps pass through it

// The fields of a slot of the search-range mirror (bank `kEdgeBank`, slot
// k for search bank k): the range's limits and its tag. Fields 3 and 4
// hold only what the clearing left there; the memory file carries fields
// `kLower` to `kTag`.
namespace edge {
inline constexpr int kLower = 1;
inline constexpr int kUpper = 2;
inline constexpr int kTag = 5;
}  // namespace edge

// The fields of a slot of the user band plan (bank `kBandplanBank`): the
// band's lower edge in MHz, its mode code and its step code.
namespace plan {
inline constexpr int kEdge = 1;
inline constexpr int kMode = 2;
inline constexpr int kStep = 3;
}  // namespace plan

// Every option of setup.ini and com250.ini, and the remembered folders. A
// member is named by its key in the file (`khz9` for "9khz"), or, for the
// keys "option1" .. "option12", by what it does; each has a row in the
// settings table (memory/settingtable.h), which gives its key, default and
// meaning. All are 16-bit integers except `baud` (32-bit) and the folders
// (text). A fresh `Settings` holds what a user has after a start without any
// settings file: every default, the switches the start-up forces off at 0;
// the folders are empty until the start-up finds them.
struct Settings {
    // Every member starts from its row of the settings table.
    Settings();

    i16 ffont{}, model{}, khz9{}, smart{}, round{}, zero{};
    i16 bandplan{}, savenames{}, cleartag{}, window{}, toolbar{}, helpbar{};
    i16 synctagsr{}, synctagst{}, remtags{}, remtrunk{}, copytags{}, shiftdir{}, confirm{};
    i16 delid{}, textra{}, loadlast{}, tabwidth{}, linkbank{};
    i16 bank_bandplan_check{};      // "option1"
    i16 auto_advanced_upload{};     // "option2"
    i16 upload_bandplan_check{};    // "option3"
    i16 exit_unasked{};             // "option4"
    i16 no_trunk_band_check{};      // "option5"
    i16 quiet_edacs_narrow_sort{};  // "option6"
    i16 skip_scanner_check{};       // "option7"
    i16 keep_scanner_trunk_type{};  // "option8"
    i16 easy_tags{};                // "option9"
    i16 fixed_id_write_wait{};      // "option10"
    i16 vhf_7k5_step{};             // "option11"
    i16 step_logic{};               // "option12"
    i16 vcstat{}, align{}, expert{}, delay1{}, delay2{}, delay3{}, delay4{};
    i16 backupdelay{}, backena{}, findoptie0{}, findoptie1{}, findoptie2{};
    i16 qview{}, vstart{}, vpos{}, infob{}, vcm{};
    i16 enc1{}, enc2{}, enc3{}, enc4{};
    i16 val2{}, val3{};                     // section [cputune]
    i16 port{}, usbc{};                     // com250.ini
    i32 baud{};                           // com250.ini
    QString opendir, savedir, backdir;  // machine-wide settings key

    bool operator==(const Settings&) const = default;
};

// A settings or data file of the program folder that its reader refused at
// start-up (too large, unreadable, no regular file): the program runs on its
// defaults for it and never writes over it.
struct RefusedFile {
    QString path;
    QString why;        // for the user: "Permission denied", ...
    bool told = false;  // the user was told about it

    bool operator==(const RefusedFile&) const = default;
};

// The tables a memory file carries besides its channels (`memdata` and
// `memcomment`, of which a file holds only a part), as
// X(name, carried, type): the bank tags, the trunk tables (banks 0..10),
// the search data, the active banks, the FIPS codes and the priority
// channels. The state and a file reader's working copy (memory/memimage.h)
// both declare these members from this one list, and the copy is taken
// from the state and handed back through it, so a table added here is
// declared in both and carried both ways. `carried` says how the working
// copy takes the table from the state: `kWhole`, or `kByBank`, bank by bank
// once a reader asks for it.
// clang-format off
#define KYV_FILE_TABLES(X)                                   \
    X(bank_tags, kWhole, std::array<QString, 12>)            \
    X(trunk_type, kWhole, std::array<QString, 11>)           \
    X(trunk_id_table, kByBank, Table3<QString, 11, 111, 5>)  \
    X(list_tags, kWhole, Table2<QString, 11, 11>)            \
    X(trunk_bank_settings, kWhole, Table2<QString, 11, 11>)  \
    X(fleetmap_table, kWhole, Table3<QString, 11, 3, 8>)     \
    X(sd_table, kWhole, Table2<QString, 10, 10>)             \
    X(scan_bank_active, kWhole, std::array<i16, 10>)         \
    X(search_bank_active, kWhole, std::array<i16, 10>)       \
    X(fips_table, kWhole, std::array<QString, 16>)           \
    X(priority_channel, kWhole, std::array<i16, 11>)
// clang-format on
// One member of the list, value-initialised (numbers 0, texts empty).
#define KYV_DECLARE_FILE_TABLE(name, carried, ...) __VA_ARGS__ name{};

// What a bank holds beside its channels and a bank copy carries with them:
// its tag, trunk type, trunk settings, fleet map, trunk IDs and scan-list
// tags (memory/undocopies.h takes them for the undo copies).
struct BankExtras {
    QString tag;
    QString trunk_type;
    std::array<QString, 11> settings;
    Table2<QString, 3, 8> fleetmap;
    Table2<QString, 111, 5> ids;
    std::array<QString, 11> list_tags;

    bool operator==(const BankExtras&) const = default;
};

struct State {
    Settings cfg;
    std::vector<RefusedFile> refused_files;

    // ---- memory table and channel data
    Table3<QString, 13, 112, kFieldCount> memdata;
    Table2<QString, 12, 112> memcomment;
    std::array<QString, 12> scanner_bank_tags;

    // ---- the other tables of a memory file (see KYV_FILE_TABLES)
    KYV_FILE_TABLES(KYV_DECLARE_FILE_TABLE)

    // ---- the search presets of search.txt
    Table2<QString, 201, 6> search_presets;
    // The preset tags the last reading of SEARCH.TXT named as changed: the
    // same again is not named again.
    QStringList presets_named;

    // ---- built-in reference tables
    Table2<QString, 21, 3> band_table1;
    Table2<QString, 13, 3> band_table2;
    Table2<QString, 21, 3> band_table3;
    Table2<QString, 21, 3> band_table4;
    Table2<QString, 21, 3> band_table5;
    std::array<QString, 81> ctcss_table;
    std::array<QString, 214> dcs_table;
    std::array<i16, 11> default_field_enabled{};
    std::array<i16, 11> default_field_value{};

    // ---- scanner model (its flags `bc785d`, `x96`, `ubc33` are kept in the
    // settings store), shown bank, shared flags
    ScannerModel model;
    i16 current_bank = 0;
    i16 datachanged = 0, single_bank_read = 0, tags_read = 0, backup_hold = 0;
    i16 panel_open = 0, abort_flag = 0, wait_busy = 0;
    // A digest of what a save would write for the table as the last save or
    // open (or New, or the start) left it; empty before any. `datachanged`
    // marks that the table may differ from it.
    QByteArray saved_table;
    // 1 once the sound input failed to take a format or to record: the
    // panel's audio recording stays off until the program starts again.
    i16 no_audio = 0;

    // ---- scratch values and constants
    QString line_buffer;
    QString comm_input;
    // CR LF, the line break of messages and commands: set once, by the
    // start-up's settings loader (`load_settings`).
    QString crlf;
    QString manager_mode;
    QString channel_prefix;
    i16 channel_wrap = 0;
    QString main_caption;
    QString help_file;
    // What the scanner answered to "VR" and "SI" when a window last opened
    // its port (the about box shows it).
    QString scanner_ident;

    // ---- the current memory file ("Untitled" when there is none)
    QString fnaam = QStringLiteral("Untitled");
    // The folder the main window's file dialog opens in (it keeps the folder
    // it was last given).
    QString cmdialog2_dir;

    // ---- tag pick-lists of the edit bar
    std::array<QString, 1011> tag_list;
    i16 tag_count = 0;
    // Where each tag of `tag_list` stands, so that adding a tag needs no
    // search through the whole list; rebuilt when `tag_count` was changed
    // elsewhere (File New, a file read).
    QHash<QString, int> tag_index;
    int tag_index_count = -1;
    Table2<QString, 10, 111> bank_tag_list;
    std::array<i16, 10> bank_tag_count{};

    // ---- grid layout tables
    i16 grid_rows = 0, grid_cols = 0, grid_colcount = 0;
    // The model the grid's columns and the edit bar's lists were last laid
    // out for (none before the first layout): the grid is committed by this
    // layout, and laid out again before it shows a bank of another model.
    std::optional<ScannerModel> grid_model;
    // The texts `show_bank` last wrote into the grid's data cells (row 1..100,
    // column 1..grid_cols) and the bank they show (-1: none since the grid
    // was last laid out): a cell of a used channel that still holds its text
    // was not changed, and the commit leaves its field as stored.
    Table2<QString, 101, 16> grid_shown;
    i16 grid_shown_bank = -1;
    std::array<QString, 16> grid_caption;
    std::array<QString, 16> column_caption;
    std::array<i16, 16> column_width{};
    // The value buttons' captions, one row per field code (the comment's
    // included), so that a new field gets its row.
    Table2<QString, kFieldCount + 1, 7> toggle_values;

    // ---- main window state used by several parts
    i16 loading = 0;
    // The undo copy of each bank 0..10 (fields 1..12 of slots 1..100, and
    // the slots' comments) and its mark: 0 no copy, 1 a copy not yet put
    // back, 2 a copy an Undo put back (the toolbar's Undo puts it back
    // again, the menu item waits for a new copy).
    std::array<i16, 16> undo_available{};
    Table3<QString, 11, 101, kFieldCount> undo_bank;
    Table2<QString, 11, 101> undo_comment;
    // Of a bank whose undo copy is of a change that also changed what it
    // holds beside its channels (a bank copy with its trunk data): those as
    // the change found them and as it left them. None for a change that left
    // them alone.
    struct UndoExtras {
        BankExtras before, after;
        bool operator==(const UndoExtras&) const = default;
    };
    std::array<std::optional<UndoExtras>, 11> undo_extras;
    i16 font_found = 0;

    // ---- range of a sort (slots of the current bank)
    i16 sort_from = 0, sort_to = 0;

    // Every member equal (the file checks compare whole states).
    bool operator==(const State&) const = default;
};

// The process-wide state.
State& state();
// Starts again from a fresh state: every text empty, every number 0, the
// settings at a first start's values (`Settings`).
void reset_state();

// Shorthands.
inline Settings& cfg() {
    return state().cfg;
}

}  // namespace kyv
