// The trunk bank settings of the chosen banks, read in "Read Data" and sent in
// "Send Data", for both scanner families (trunklink/trunkmenus.h holds what
// differs between them).
//
// Download, bank by bank, each bank one unit: "TBN", then by its trunk type
// the control channel ("TC") and the settings the family's menu walks read
// from the display, then the band plan of a UHF or VHF bank or the fleet map
// of a Motorola Type 1 bank; the bank's settings, base configurations and
// fleet map go into the tables together once the whole bank is read. The
// family's end key closes the download.
//
// Upload, per bank with a trunk type: the family's opening command, "TBN A",
// the trunk type ("TR", three base configurations for UHF and VHF), "TBNA",
// the fleet map of a Type 1 bank (a code that does not fit its block is not
// sent, and named), the settings keyed in by menu walks, the control channel
// ("TCF" / "TCN") and the family's closing command. A delay that the model's
// family lacks goes as the default delay, named at the end of the send as
// the channels' are. The upload writes nothing into the tables: a base
// frequency goes in the scanner's eight digits, the table keeps it as typed.
//
// Every command waits for its own reply (link/portscript.h), and every key
// outside a menu walk (the family's opening and closing keys, the end key,
// the fleet map's keys) is judged as `PortScript::leave` judges it: refused
// twice it is named, and SCAN takes the scanner out of its menu. A reply or
// display that holds no value (an error answer, a display that shows no
// choice) leaves the setting as it was, and the download names those
// settings at its end (status line, TRUNCK.TXT and a message). STOP ends the
// download at its next pause or after the menu walk in progress, the bank in
// progress kept as it was, and the upload once the bank in progress is sent
// up to its closing command; nothing follows, and the status line names the
// banks read or sent and those kept. A scanner that is lost (its port fails,
// or it leaves a command unanswered also when it went again) ends either
// with the communication time-out message at once, which names the command
// and, in a menu walk, the menu, the bank an upload may have left incomplete
// and the banks read or sent and kept.
#pragma once

#include <QStringList>

#include "trunklink/fleetplan.h"
#include "trunklink/trunkcontext.h"

namespace kyv {

class BankSettingsTransfer : public TrunkKindWork {
  public:
    BankSettingsTransfer(std::shared_ptr<TrunkContext> ctx, DataKind kind);

    void read() override;
    void send() override;
    // "the trunk bank settings of banks 1–10" (or of the one bank chosen).
    QString done_text() const override {
        return of_chosen_banks(QStringLiteral("the trunk bank settings"));
    }

  private:
    // Reads the settings of `bank` by its trunk type into `items`, and its
    // base configurations or fleet map into `configs`; those not read go to
    // `unread`.
    void read_bank(PortScript& script, int bank, BankItems& items, BankConfigs& configs,
                   QStringList& unread);
    // What a read or upload of banks `first`..`last` that has done them up
    // to `done_to` has done and left; `sending_next`: the upload is sending
    // the bank after it.
    JobPart banks_part(int first, int done_to, int last, bool sending_next = false) const;
    // Sends bank `bank`; the fleet map blocks it does not send as their code
    // does not fit them go to `refused`.
    void send_bank(PortScript& script, int bank, QStringList& refused);
    // The delay item as it is sent: itself, or the default in place of a
    // delay the model lacks, which is named.
    QString delay_to_send(int bank, const QString& item);
};

}  // namespace kyv
