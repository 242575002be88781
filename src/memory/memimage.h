// A working copy of the tables that a memory file carries. The file readers
// fill such a copy and hand it over to the process-wide tables only once the
// whole file was read, so a file that turns out to be short or broken leaves
// the tables as they were.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "memory/tables.h"
#include "platform/textfile.h"

namespace kyv {

struct MemImage {
    // Banks 0..11 (the memory banks, "Dummy" and the search-range mirror),
    // slots 0..100 of `memdata` and `memcomment`.
    Table3<QString, 12, 101, kFieldCount> memdata;
    Table2<QString, 12, 101> memcomment;
    // The other tables of a memory file, as the state declares them
    // (memory/tables.h, KYV_FILE_TABLES).
    KYV_FILE_TABLES(KYV_DECLARE_FILE_TABLE)

    // Which banks of `trunk_id_table` still stand for the state's (of an
    // image made by `from_state`, until a reader asks for them): such a bank
    // holds nothing, and `take_over` leaves the state's bank as it is.
    std::array<bool, 11> trunk_banks_pending{};

    // The alpha tags read, with their bank, for the tag pick-lists; they are
    // added once the data has been taken over.
    std::vector<std::pair<QString, int>> tags;

    // A copy of the current tables; the channels (banks 0..11, slots
    // 0..100) start as `clear_channels` leaves them. The trunk ID table is
    // the state's too, but it is copied only when a reader asks for it with
    // `trunk_ids`: most broken files end before it, and every file that
    // carries it replaces most of it.
    static std::unique_ptr<MemImage> from_state();
    // A new image whose channels are as `clear_channels` leaves them and
    // whose other tables are empty.
    static std::unique_ptr<MemImage> cleared();

    // `trunk_id_table` for a reader that writes into it; of an image made by
    // `from_state`, it becomes the state's table first. With `whole_block`
    // the reader writes every field of banks 0..9, slots 0..99 (or fails and
    // drops the image): only the rest is copied.
    Table3<QString, 11, 111, 5>& trunk_ids(bool whole_block = false);
    // Bank `bank` (0..10) of `trunk_id_table` for a reader that writes into
    // it, the state's bank first when the image stands for the state's.
    std::array<std::array<QString, 5>, 111>& trunk_id_bank(int bank);

    // Banks 0..11, slots 0..100: field 0 empty, frequency "0", fields 2..12
    // and the comment empty.
    void clear_channels();

    // The wipe of `clear_bank` on this copy: the channels of `bank` and
    // fields 0..4 of the ten search ranges.
    void clear_bank(int bank);

    // Moves everything into the process-wide tables.
    void take_over();
};

// The tags of banks 0..9 of `img` that a reader brought in with characters
// no memory file keeps in a tag (`storable_char`: a double quote the file
// gave outside quotes, a control character, a byte its code page leaves
// undefined): each such character becomes a blank, so that the grid, the
// file written next and an export show one text. `kinds` chooses the tags:
// the channels' (slots 1..100), the trunk IDs' (slots 0..99), the scan
// lists'. The tags gathered for the pick-lists follow. Returns one line per
// tag changed, by bank in the order of the file ("Channel 105: "R"X" comes
// in as "R X"").
enum TagKind : unsigned { kChannelTags = 1u, kTrunkIdTags = 2u, kScanListTags = 4u };
QStringList blank_unstorable_tags(MemImage& img, unsigned kinds);
// Names the tags that `blank_unstorable_tags` changed when a file was
// opened, in one message; nothing for none.
void tell_blanked_tags(const QStringList& named);

// The three loop counters a file reader shows in its failure message; a
// counter no loop has used yet shows as nothing.
struct ReadCounters {
    std::optional<int> first, second, third;
    // "Not a valid file! Line: a / b / c Error: n"
    QString message(int error_number) const;
};

// A bank tag line ("#$BT", the number, a blank and the tag) into `tag`:
// items 0..9 take the line from its 7th character, items 10 and 11 from its
// 8th; a line without the label leaves the tag as it was.
void take_bank_tag_line(QString& tag, const QString& line, int item);

// A trunk type line ("#$TT", the bank digit, a blank and the type) into
// `type`: the line's 7th character; a line without the label leaves it.
void take_trunk_type_line(QString& type, const QString& line);

// The leading number of `text` rounded to a 16-bit integer; an overflow is
// a read failure (error 6).
i16 item_to_int16(const QString& text);

// Every record of the memory files holds a fixed number of items and ends
// its line. A record that goes on (a double quote followed by a comma inside
// a value, an extra item) would shift every later item into the wrong
// table, so the reader fails with "Bad record length" (error 59) unless the
// item just read ended its line.
inline constexpr int kBadRecordLength = 59;
void expect_record_end(const TextReader& r);

}  // namespace kyv
