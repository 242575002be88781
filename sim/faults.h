// Fault switches of the simulated scanner: ways to misbehave on chosen
// commands, for tests and from the kyv250-sim command line.
//
// A fault applies to the commands that begin with its `prefix` (every
// command when empty), from the `nth` such command on, to every `every`-th of
// them (1: each one), `times` times (-1: for ever). Several faults can apply
// to one command; they act in the order they were added.
//
// Kinds, with their command-line names:
//   silent   no reply at all
//   err      "ERR" instead of the reply
//   split    the reply in `pieces` pieces, `seconds` apart
//   late     the reply `seconds` late
//   junk     `bytes` instead of the reply, without CR
//   nocr     the reply without its CR
//   crlf     the reply ends in CR LF instead of CR
//   hangup   no reply; the line hangs up (the program's port fails as when
//            an adapter is pulled out) and comes back after `seconds` at the
//            same path (`seconds` below 0: never); once unless `times` says
//            otherwise
//   stray    the reply as usual, then an unasked line: `bytes` and a CR,
//            `seconds` after the command (at once when 0), behind whatever
//            the line is sending then
//   dup      the reply as usual, then the same reply once more, `seconds`
//            after the command (a second line of the reply's form)
//   refuse   "ERR" instead of the reply, and the command does nothing (a
//            setting the scanner does not take; `err` answers "ERR" to a
//            command that has acted)
//
// Text form (`--fault` of kyv250-sim): the kind, then comma-separated
// settings, e.g. "silent,cmd=MA,nth=3,times=1", "late,cmd=SI,seconds=1.5",
// "split,pieces=3,seconds=0.05", "junk,cmd=RM,bytes=#@!\x8f",
// "hangup,cmd=MA,nth=10,seconds=2", "stray,cmd=TA I,every=7,bytes=OK",
// "dup,cmd=LL,seconds=0.35".
// Settings: cmd (the prefix), nth, every, times, seconds, pieces, bytes
// ("\r", "\n", "\\" and "\xHH" escapes).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kyv::sim {

struct Fault {
    enum class Kind { Silent, Err, Split, Late, Junk, NoCr, CrLf, HangUp, Stray, Dup, Refuse };
    Kind kind = Kind::Silent;
    QByteArray prefix;   // the commands it applies to (empty: every command)
    int nth = 1;         // the first matching command it applies to
    int every = 1;       // from then on every `every`-th matching command
    int times = -1;      // how many matching commands from then on; -1 all
                         // (hangup: 1 unless set)
    int pieces = 3;      // split: into how many pieces
    double seconds = 0;  // late: the delay; split: between pieces; hangup: until back;
                         // stray, dup: after the command
    QByteArray bytes;    // junk: sent instead of the reply; stray: the line

    // Counts `command` when it matches; true when the fault applies to it.
    bool applies(const QByteArray& command);

    // The fault a text form describes, with the defaults of its kind; no
    // value and `error` set when the text is not a fault.
    static std::optional<Fault> parse(const QString& text, QString* error = nullptr);
    // A fault of `kind` with the defaults of that kind.
    static Fault of(Kind kind);

  private:
    int seen_ = 0;
    int applied_ = 0;
};

// The command-line name of a kind ("silent" ...).
QString fault_kind_name(Fault::Kind kind);

}  // namespace kyv::sim
