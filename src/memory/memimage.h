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

// Gives the tags of `img` of the kinds `kinds` chooses the form a tag keeps:
// a blank for each character a tag cannot hold (`storable_char`: a double
// quote the file gave outside quotes, a control character, a character
// beyond code 126), and at most the 16 characters the scanner keeps. Kinds:
// the channels' tags (banks 0..9, slots 1..100), the trunk IDs' (slots 0..99
// of the banks the image holds), the scan lists', the bank tags (items
// 0..11) and the search ranges'. The tags gathered for the pick-lists
// follow. Returns one line per tag changed, by kind and bank in the order of
// the file, with the value the file gave and the value it has now ("Bank 2,
// scan list 3 tag: "R"X" became "R X"").
enum TagKind : unsigned {
    kChannelTags = 1u,
    kTrunkIdTags = 2u,
    kScanListTags = 4u,
    kBankTags = 8u,
    kSearchTags = 16u,
};
QStringList form_file_tags(MemImage& img, unsigned kinds);

// A file's tables coming in as they are opened (File Open, the reopening of
// the last file, the other product's files), then taken over: every value
// of `img` the table does not keep as it stands gets the form the table
// keeps, so that what the grid shows is what the next save writes and that
// save names nothing of it. A channel's tag and every tag of the kinds of
// `form_file_tags` get a blank for each character a tag cannot hold and at
// most the 16 characters the scanner keeps, a comment the same with 40; a
// frequency that is no plain number (nor an empty channel's blank or
// "Empty") the form of the number it starts with, "0000.0000" for none;
// any other channel value that the memory file quotes and could not write
// back as it stands (a double quote, a line break) the text the file would
// get (`memfile_item_text`); every item of the tables beside the channels the
// form of its row (`form_table_items`: a code of its list, a number in its
// range, else reset), where it differs from what the table held (a file of
// another product that carries no such table leaves it). The pick-list tags
// of `img` follow. Once taken
// over, the channels of banks 0..9 are checked as a save checks them
// (`check_channels`, with the file's trunk types and the settings as they
// are): a code that is no whole number of its list, a frequency out of
// range, a tone on AM or WFM, a trunk flag outside its band, a step the step
// logic sets. A file this program saved under the same settings passed that
// check at its save and comes in unchanged. Returns one line per value so
// changed, each once, with the value the file gave and the value the table
// holds now, and why ("Channel 14, Freq. (MHz): "abc" became "0000.0000"
// (not a plain number)"), for
// `tell_opened_values` once the grid shows the table; a value only written
// another way ("02" for "2", "146.52" padded) is put right without a line.
QStringList take_over_opened(MemImage& img);
// Names every value of `named` in one message; nothing for none.
void tell_opened_values(const QStringList& named);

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
