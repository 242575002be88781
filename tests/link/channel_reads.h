// The commands a transfer sends for one channel, in the order the
// channel-field table gives them, for the tests that follow a transfer
// command by command: a read asks each reply of `kChannelReads` by the read
// command of its row (an empty channel its first and its last only); an
// upload sends the channel's "MA" and each write step.
#pragma once

#include <QString>
#include <QStringList>
#include <iterator>

#include "link/channelwrite.h"
#include "link/protocol.h"
#include "memory/channelfields.h"

namespace kyv::test {

// The command that asks reply `read` of channel `channel` (1..1000).
inline QString read_command(ChannelRead read, int channel) {
    const ChannelField* f = read_field(read);
    if (!f) return {};
    QString command = QLatin1String(f->read_command);
    if (f->read_names_channel) command += channel_text(channel);
    return command;
}

// The commands that read used channel `channel`.
inline QStringList used_channel_read(int channel) {
    QStringList out;
    for (const ChannelRead read : kChannelReads) out << read_command(read, channel);
    return out;
}

// The commands that read empty channel `channel`: the first reply's, which
// finds it empty, and the last one's.
inline QStringList empty_channel_read(int channel) {
    return {read_command(*std::begin(kChannelReads), channel),
            read_command(*std::prev(std::end(kChannelReads)), channel)};
}

// The commands that upload a used channel: its "MA", then each write step.
inline constexpr int kUploadCommandsPerChannel = 1 + kWriteSteps;

}  // namespace kyv::test
