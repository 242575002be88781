// The word harvester of the advanced import: it picks every word that looks
// like a decimal frequency out of any text (CSV, tab-separated or plain text,
// saved web pages, the clipboard) and keeps the distinct ones in the order of
// their first appearance. It parses no columns.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace kyv {

class FrequencyHarvest {
  public:
    // A file harvest keeps the first this many entries plus one and stops
    // there, also inside a line: a file with lone LF line ends is one line,
    // and a 10 MB line of distinct frequencies would otherwise fill the list
    // with a million entries and hold the window for seconds.
    static constexpr int kFileLimit = 1000;
    // Only the first this many characters of a clipboard text are harvested.
    static constexpr int kClipboardLimit = 58000;
    // No larger file is read.
    static constexpr qint64 kFileSizeLimit = 10 * 1024 * 1024;

    const QStringList& found() const { return found_; }
    int count() const { return static_cast<int>(found_.size()); }
    void clear();

    // Takes the frequency-like words of one text. Does nothing while the list
    // holds more than `kFileLimit` entries; in a file harvest it stops as
    // soon as the list holds that many plus one.
    void split_frequency_tokens(QStringView text);
    // One word: stripped of leading and trailing decoration ("F145.500MHz",
    // "<td>145.500</td>"), at most 15 characters, kept when its value is above
    // 0 and no equal text is in the list. True when it was added.
    bool accept_frequency_token(QStringView piece);

    // The lines of a file's bytes (Windows-1252 text; a line ends at CR LF or
    // a lone CR, a lone LF stays inside its line), until the list holds
    // `kFileLimit` + 1 entries.
    void harvest_bytes(const QByteArray& data);
    // The same for the file at `path`. A file that cannot be read (no right
    // to read it, no regular file such as a device or a pipe, larger than
    // `kFileSizeLimit`) gives nothing: the result is then the message for
    // the user, which names the file and why (`unreadable_file_message`),
    // otherwise empty.
    QString harvest_text_file(const QString& path);
    // A clipboard text: its first `kClipboardLimit` characters as one text.
    void harvest_clipboard_text(const QString& text);

  private:
    bool full() const { return cap_ > 0 && count() >= cap_; }

    // The most entries the harvest in progress takes (0: no such bound).
    int cap_ = 0;
    QStringList found_;
    QSet<QString> index_;
};

}  // namespace kyv
