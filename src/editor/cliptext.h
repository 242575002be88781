// The clipboard's text of grid cells: lines joined by CR LF (CR in the
// grid's own clip text), the cells of a line by TAB.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace kyv {

// The number of lines beyond the first in a clipboard text: its CR count,
// less one when the text ends with CR LF, never below 0.
int count_clip_rows(const QString& text);
// The number of fields beyond the first per line: the TAB count, averaged
// over the `clip_rows` + 1 lines when there are several (halves to the even
// number).
int count_clip_cols(const QString& text, int clip_rows);

// A clipboard text with its line breaks as CR LF: other programs on this
// system end their lines with a bare LF, which becomes CR LF; CR LF and a
// lone CR stay as they are.
QString with_crlf_breaks(const QString& clipboard);

// The clipboard text of a grid clip text: every CR becomes CR LF.
QString clipboard_text(const QString& clip);
// The grid clip text of a clipboard text: LF removed, and only the
// characters below code 127 kept (TAB and CR among them; accented letters,
// symbols and DEL go).
QString paste_text(const QString& clipboard);

// The program's own clipboard format, put beside the plain text by Copy:
// the copied lines with the stored codes of their memory fields, so that a
// paste puts each value back into the same field whatever the family the
// grid shows. Other programs see only the plain text.
inline constexpr const char* kChannelClipFormat = "application/x-kyv250-channel-fields";

struct ChannelClip {
    // Data fields of `memdata`, the copied columns' first, in column order;
    // whole lines also carry the fields that have no column.
    std::vector<int> fields;
    // Per copied line, the value of each field in `fields`.
    std::vector<std::vector<QString>> rows;

    bool operator==(const ChannelClip&) const = default;
};
QByteArray encode_channel_clip(const ChannelClip& clip);
// No value for data that is not a whole clip of this format (a field
// that is no data field, a line of another length).
std::optional<ChannelClip> decode_channel_clip(const QByteArray& data);

}  // namespace kyv
