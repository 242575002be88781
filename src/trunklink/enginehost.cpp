#include "trunklink/enginehost.h"

#include <memory>

#include "link/kindhost.h"
#include "trunklink/banksettings.h"
#include "trunklink/idtransfer.h"
#include "trunklink/searchtransfer.h"
#include "trunklink/trunkcontext.h"

namespace kyv {

namespace {

// The work of a kind of this layer in the window `host`, with the context
// the window's trunk kinds share.
template <class Work>
std::unique_ptr<KindWork> make_work(KindHost& host, DataKind kind) {
    return std::make_unique<Work>(TrunkContext::of(host), kind);
}

// The trunk IDs: the list tags and the IDs with their tags, beep alerts and
// (read) record flags, and the bank's trunk type change before an upload.
constexpr const char* kIdReadCommands[] = {"TA L ", "TG ", "TA I ", "BA I ", "LCD", "KEY"};
constexpr const char* kIdSendCommands[] = {"TA L ", "TR ", "TG ", "TA I ", "BAN I ", "BAF I ",
                                           "KEY", "MA"};
constexpr const char* kIdTables[] = {"trunk_id_table", "list_tags"};
// The trunk bank settings: the type, base and offset of each bank, its
// control channel setting and fleet map (the upload's menu walk opens and
// leaves a bank with "MA001").
constexpr const char* kSettingsReadCommands[] = {"TBN ", "TC ", "FB ", "LCD", "KEY"};
constexpr const char* kSettingsSendCommands[] = {"TBN ", "TBN", "TR ", "TCN ", "TCF ", "FB ",
                                                 "KEY", "MA"};
constexpr const char* kSettingsTables[] = {"trunk_type", "trunk_bank_settings",
                                           "fleetmap_table"};
// The search ranges: limits, tags, mode and step (these through the search
// menu).
constexpr const char* kSearchReadCommands[] = {"LL", "LU", "LCD", "KEY"};
constexpr const char* kSearchSendCommands[] = {"LL", "LU", "TA S ", "KEY"};
constexpr const char* kSearchTables[] = {"sd_table"};

// The kinds of this layer, added to the transfer window's at start-up.
const DataKindRow kTrunkKinds[] = {
    {.kind = DataKind::TrunkIds,
     .caption = "Trunk Id's",
     .read_place = 20,
     .send_place = 30,
     .read_step = "the list tag read",
     .send_step = "the list tag upload",
     .whole_banks = true,
     .read_commands = kIdReadCommands,
     .send_commands = kIdSendCommands,
     .stores = kIdTables,
     .make = &make_work<IdTransfer>},
    {.kind = DataKind::SearchEvents,
     .caption = "Search Events",
     .read_place = 40,
     .send_place = 40,
     .read_step = "the search range read",
     .send_step = "the search range upload",
     .read_commands = kSearchReadCommands,
     .send_commands = kSearchSendCommands,
     .stores = kSearchTables,
     .make = &make_work<SearchTransfer>},
    {.kind = DataKind::TrunkBankSettings,
     .caption = "Trunk Bank Settings",
     .read_place = 30,
     .send_place = 20,
     .read_step = "the trunk bank settings read",
     .send_step = "the trunk bank settings upload",
     .whole_banks = true,
     .read_commands = kSettingsReadCommands,
     .send_commands = kSettingsSendCommands,
     .stores = kSettingsTables,
     .make = &make_work<BankSettingsTransfer>},
};

}  // namespace

void register_trunk_transfer() {
    add_data_kinds(kTrunkKinds);
}

}  // namespace kyv
