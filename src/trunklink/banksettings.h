// The trunk bank settings of the chosen banks, read in "Read Data" and sent in
// "Send Data", for both scanner families (trunklink/trunkmenus.h holds what
// differs between them).
//
// Download, per bank: "TBN", then by its trunk type the control channel
// ("TC") and the settings the family's menu walks read from the display;
// then the band plans of the UHF and VHF banks and the fleet maps of the
// Motorola Type 1 banks; the family's end key closes it.
//
// Upload, per bank with a trunk type: the family's opening command, "TBN A",
// the trunk type ("TR", three base configurations for UHF and VHF), "TBNA",
// the fleet map of a Type 1 bank, the settings keyed in by menu walks, the
// control channel ("TCF" / "TCN") and the family's closing command. A delay
// that the model's family lacks goes as the default delay, named at the end
// of the send as the channels' are.
//
// Each setting is stored once its read is done; a reply or display that did
// not come whole, or a "TC" reply of another bank, leaves the setting as it
// was. STOP ends the download at its next pause or after the menu walk in
// progress, and the upload once the bank in progress is sent up to its
// closing command; nothing follows. A scanner that is lost (its port
// fails, or it stops answering) ends either with the communication time-out
// message in the same places.
#pragma once

#include "trunklink/trunkcontext.h"

namespace kyv {

class BankSettingsTransfer {
  public:
    explicit BankSettingsTransfer(TrunkContext& ctx);

    void download();
    void upload();

  private:
    void read_bank(PortScript& script, int bank);
    void send_bank(PortScript& script, int bank);
    // The delay item as it is sent: itself, or the default in place of a
    // delay the model lacks, which is named.
    QString delay_to_send(int bank, const QString& item);

    TrunkContext& ctx_;
    TrunkHost& host_;
};

}  // namespace kyv
