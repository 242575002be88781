/*
 * Gathers each feature's installer by name as add_feature is called from the files' static
 * initializers. On the first call, features() runs the installers in name order into one
 * FeatureSetup and sorts its command table. dispatch walks that table for each command, handing
 * the command to matching handlers until one does not pass.
 */
#include "sim/commands.h"

#include <algorithm>
#include <map>
#include <string>

#include "sim/scanner.h"

namespace kyv::sim {

namespace {

// Features by name: the order of installing does not depend on the order in
// which the files' registrations ran.
std::map<std::string, void (*)(FeatureSetup&)>& registry() {
    // A function-local static is built on first use, so add_feature works even when another file's
    // static initializer runs before this file's.
    static std::map<std::string, void (*)(FeatureSetup&)> r;
    return r;
}

}  // namespace

void FeatureSetup::command(const QByteArray& prefix, Handler handler) {
    commands.push_back({prefix, std::move(handler), next_order++});
}

void FeatureSetup::on_sample(std::function<void(Scanner&)> hook) {
    sample_hooks.push_back(std::move(hook));
}

void FeatureSetup::on_key(std::function<void(Scanner&, const Key&)> hook) {
    key_hooks.push_back(std::move(hook));
}

void FeatureSetup::on_time(std::function<void(Scanner&, double)> hook) {
    time_hooks.push_back(std::move(hook));
}

bool add_feature(const char* name, void (*install)(FeatureSetup&)) {
    // A second feature of the same name replaces the first.
    registry()[name] = install;
    return true;
}

const FeatureSetup& features() {
    // Built once; features added after this first call never reach the table.
    static const FeatureSetup all = [] {
        FeatureSetup s;
        for (const auto& [name, install] : registry()) install(s);
        // Longest prefix first; equal prefixes keep their order.
        std::stable_sort(s.commands.begin(), s.commands.end(),
                         [](const FeatureSetup::Entry& a, const FeatureSetup::Entry& b) {
                             // A 4-byte prefix sorts before a 3-byte one, so the narrower handler
                             // sees the command first.
                             return a.prefix.size() > b.prefix.size();
                         });
        return s;
    }();
    return all;
}

Answer tag_command(const QByteArray& command, qsizetype end, QByteArray& tag) {
    if (command.size() == end) return Answer::reply(command + " " + tag);
    if (command[end] != ' ') return Answer::err();
    const QByteArray text = command.mid(end + 1, 16);
    if (!holds_tag(text)) return Answer::err();
    tag = text;
    return Answer::ok();
}

Answer dispatch(Scanner& scanner, const QByteArray& command) {
    for (const FeatureSetup::Entry& e : features().commands) {
        if (!command.startsWith(e.prefix)) continue;
        Answer a = e.handler(scanner, command);
        if (!a.passes()) return a;
    }
    return Answer::err();
}

}  // namespace kyv::sim
