// A model of one scanner in remote mode, for tests and for trying the
// program without a scanner: its identity, 1000 memory channels with every
// field, bank tags, trunk types, priority channels and active banks, and the
// answers to the remote commands the program sends.
//
// `handle` takes one command without its line end and gives the reply
// without its CR, or nothing when the scanner stays silent. What the write
// commands send ("PM", "ST ", "LON", "TA C ", ...) is stored, so a later
// read returns it. Unknown or malformed commands are answered "ERR".
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace kyv::sim {

enum class Model { BC250D, BC296D, BC785D, BC796D, UBC3300 };

QString model_name(Model model);
std::optional<Model> model_from_name(const QString& name);

// One memory channel, in the codes of the program's memory table.
struct Channel {
    QByteArray freq = "00000000";  // eight digits, MHz x 10000
    bool trunk = false;
    int delay = 0;  // 0 off, 1 +1, 2 +2, 3 +4, 4 +-, 5 -2, 6 -5, 7 -10
    bool record = false;
    bool beep = false;
    int tone = 0;  // 0 none, 1..142 tones and codes, 150..291 with "L"
    bool lockout = false;
    bool atten = false;
    int mode = 0;    // 0 FM, 1 WFM, 2 AM, 3 NFM
    int step = 0;    // 0 5K, 1 7.5K, 2 10K, 3 12.5K, 4 25K, 5 50K, 6 100K, 7 AUTO, 8 6.25K, 9 20K
    QByteArray tag;  // at most 16 characters
    bool empty() const { return freq == "00000000"; }
    bool operator==(const Channel&) const = default;
};

class Scanner {
  public:
    explicit Scanner(Model model = Model::BC250D);

    Model model() const { return model_; }
    QString name() const { return model_name(model_); }

    // The reply to one command (without its line end), or nothing.
    std::optional<QByteArray> handle(const QByteArray& command);

    // Channels 1..1000.
    Channel& channel(int number) { return channels_[number - 1]; }
    const Channel& channel(int number) const { return channels_[number - 1]; }

    // A memory with something in every field: each bank has a tag, a trunk
    // type and a priority channel, and its first channels are used with
    // varied settings.
    void fill_sample();
    // Every channel empty, tags blank.
    void clear();

    std::array<QByteArray, 10> bank_tags;
    std::array<int, 10> trunk_types{};  // the program's codes 0..9
    std::array<int, 10> priority{};     // channel numbers
    QByteArray scan_banks;              // letters of the active scan banks
    QByteArray search_banks;            // letters of the active search banks
    QByteArray version = "VR 1.03";
    // The channel the last "MA" or "PM" selected.
    int selected = 1;

  private:
    QByteArray channel_reply(int number) const;
    std::optional<int> channel_arg(const QByteArray& digits) const;

    Model model_;
    std::array<Channel, 1000> channels_;
};

// The scanner's text of a trunk type code, and back ("" for 0).
QByteArray trunk_type_text(int code);

}  // namespace kyv::sim
