// The command table of the simulated scanner, and how a feature adds its
// commands to it from a file of its own.
//
//   // sim/cmd_example.cpp
//   #include "sim/commands.h"
//   namespace kyv::sim {
//   namespace {
//   Answer read_thing(Scanner& s, const QByteArray& cmd) { ... }
//   }  // namespace
//   KYV_SIM_FEATURE(example, f) {
//       f.command("XY ", read_thing);      // every command that begins "XY "
//       f.on_sample([](Scanner& s) { ... });  // its part of fill_sample()
//   }
//   }  // namespace kyv::sim
//
// A command goes to the handlers whose prefix it begins with, the longest
// prefix first (equal prefixes in the order of the features' names, then
// of registration). The first handler that does not pass answers it; when
// every handler passes, or none matches, the scanner answers "ERR".
#pragma once

#include <QByteArray>
#include <functional>
#include <vector>

namespace kyv::sim {

class Scanner;
struct Key;

// What a handler makes of a command.
class Answer {
  public:
    // The reply text, without its CR.
    static Answer reply(QByteArray text) { return Answer(Kind::Reply, std::move(text)); }
    // The scanner stays silent.
    static Answer silent() { return Answer(Kind::Silent, {}); }
    // Not this handler's command after all: the next handler tries.
    static Answer pass() { return Answer(Kind::Pass, {}); }
    // Shorthands of the scanner's own answers.
    static Answer ok() { return reply("OK"); }
    static Answer err() { return reply("ERR"); }

    bool passes() const { return kind_ == Kind::Pass; }
    bool silent_answer() const { return kind_ == Kind::Silent; }
    const QByteArray& text() const { return text_; }

  private:
    enum class Kind { Reply, Silent, Pass };
    Answer(Kind kind, QByteArray text) : kind_(kind), text_(std::move(text)) {}
    Kind kind_;
    QByteArray text_;
};

// The read and write of a 16-character tag whose address ends at `end`: the
// bare address reads it (the command, a blank and the tag), the address, a
// blank and a text write its first 16 characters; anything else is "ERR".
Answer tag_command(const QByteArray& command, qsizetype end, QByteArray& tag);

// A handler gets the whole command (without its line end).
using Handler = std::function<Answer(Scanner&, const QByteArray& command)>;

// What a feature registers: its commands and its hooks.
class FeatureSetup {
  public:
    // Handles every command that begins with `prefix`.
    void command(const QByteArray& prefix, Handler handler);
    // Runs at the end of Scanner::fill_sample(), after the shared sample.
    void on_sample(std::function<void(Scanner&)> hook);
    // Runs after every key press, once the key module has updated the menu
    // state (sim/scanner.h `Key`, `MenuState`): a menu model of its own can
    // follow the key walk and draw the display.
    void on_key(std::function<void(Scanner&, const Key&)> hook);
    // Runs when the scanner is told the time (Scanner::run_until), before
    // the command that arrived then: what the scanner does by itself lets it
    // catch up to that time.
    void on_time(std::function<void(Scanner&, double seconds)> hook);

    struct Entry {
        QByteArray prefix;
        Handler handler;
        int order;
    };
    std::vector<Entry> commands;
    std::vector<std::function<void(Scanner&)>> sample_hooks;
    std::vector<std::function<void(Scanner&, const Key&)>> key_hooks;
    std::vector<std::function<void(Scanner&, double)>> time_hooks;
    int next_order = 0;
};

// Registers a feature; used by KYV_SIM_FEATURE at program start.
bool add_feature(const char* name, void (*install)(FeatureSetup&));

// Every feature's commands and hooks, installed once.
const FeatureSetup& features();

// Runs `command` through the table (see the file comment).
Answer dispatch(Scanner& scanner, const QByteArray& command);

}  // namespace kyv::sim

// Defines the installer of a feature; its body registers on `setup_name`.
#define KYV_SIM_FEATURE(name, setup_name)                                     \
    static void kyv_sim_install_##name(::kyv::sim::FeatureSetup& setup_name); \
    [[maybe_unused]] static const bool kyv_sim_feature_##name =               \
        ::kyv::sim::add_feature(#name, &kyv_sim_install_##name);              \
    static void kyv_sim_install_##name(::kyv::sim::FeatureSetup& setup_name)
