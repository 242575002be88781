/*
 * Keeps one table of data-kind rows for the whole program, built from this layer's channel row and
 * kept sorted by box. Layers above add rows, replacing any with the same box, or take them out
 * again. ExtraDataKinds adds a set only when none of its boxes is taken, records each kind with
 * its owner, and removes them when it goes.
 */
#include "link/transferkinds.h"

#include <algorithm>
#include <utility>

#include "link/channeltransfer.h"

namespace kyv {

namespace {

// The channels' commands are the channel-field table's
// (link/channeltransfer.h `kChannelReadCommands`, `kChannelSendCommands`).
constexpr const char* kChannelReadTables[] = {"memdata", "memcomment", "priority_channel"};

// The kinds this layer builds.
const DataKindRow kLinkKinds[] = {
    {.kind = DataKind::Frequencies,
     .caption = "Frequencies",
     .read_place = 10,
     .send_place = 10,
     .read_step = "the channel read",
     .send_step = "the channel upload",
     .read_commands = kChannelReadCommands,
     .send_commands = kChannelSendCommands,
     .stores = kChannelReadTables,
     .make = &make_channel_transfer},
};

std::vector<DataKindRow>& rows() {
    // Built on the first call from kLinkKinds; every later call returns the same table, with
    // whatever was added or removed since.
    static std::vector<DataKindRow> table(std::begin(kLinkKinds), std::end(kLinkKinds));
    return table;
}

}  // namespace

const std::vector<DataKindRow>& data_kinds() {
    return rows();
}

const DataKindRow* data_kind_row(DataKind kind) {
    for (const DataKindRow& row : rows())
        if (row.kind == kind) return &row;
    return nullptr;
}

void add_data_kinds(std::span<const DataKindRow> added) {
    std::vector<DataKindRow>& table = rows();
    for (const DataKindRow& row : added) {
        // A row with the same box is dropped before the new one is appended, so each box appears
        // at most once.
        std::erase_if(table, [&](const DataKindRow& r) { return r.kind == row.kind; });
        table.push_back(row);
    }
    // Appending breaks the order, so the table is sorted again; adding box 3 and then box 1 to {0}
    // gives 0, 1, 3.
    std::sort(table.begin(), table.end(),
              [](const DataKindRow& a, const DataKindRow& b) { return a.kind.box < b.kind.box; });
}

void remove_data_kind(DataKind kind) {
    std::erase_if(rows(), [&](const DataKindRow& r) { return r.kind == kind; });
}

namespace {

// The kinds of the live `ExtraDataKinds`, each with the object that added it.
std::vector<std::pair<const ExtraDataKinds*, DataKind>>& added_data_kinds() {
    static std::vector<std::pair<const ExtraDataKinds*, DataKind>> kinds;
    return kinds;
}

}  // namespace

ExtraDataKinds::ExtraDataKinds(std::span<const DataKindRow> added) {
    for (auto it = added.begin(); it != added.end(); ++it) {
        const auto same_box = [&](const DataKindRow& r) { return r.kind == it->kind; };
        // A box already in the table, or repeated earlier in `added`, returns before anything is
        // added, so added_ stays false.
        if (data_kind_row(it->kind) || std::any_of(added.begin(), it, same_box)) return;
    }
    add_data_kinds(added);
    for (const DataKindRow& row : added) added_data_kinds().push_back({this, row.kind});
    // An empty span adds nothing and also leaves added() false.
    added_ = !added.empty();
}

ExtraDataKinds::~ExtraDataKinds() {
    // Its kinds, unless a reset has taken them out already.
    std::erase_if(added_data_kinds(), [this](const auto& e) {
        if (e.first != this) return false;
        remove_data_kind(e.second);
        return true;
    });
}

void reset_data_kinds() {
    rows().assign(std::begin(kLinkKinds), std::end(kLinkKinds));
    added_data_kinds().clear();
}

}  // namespace kyv
