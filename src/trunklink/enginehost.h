// The kinds of data of the trunk and search transfer in the transfer window:
// the trunk IDs, trunk bank settings and search ranges, one row each in the
// kinds table (link/transferkinds.h) with its work (trunklink/idtransfer.h,
// trunklink/banksettings.h, trunklink/searchtransfer.h). The window's engine
// makes their works when it is made; they share the window as their host
// (link/kindhost.h) and one context (trunklink/trunkcontext.h), whose
// scripts STOP halts and which keeps a new transfer from starting while one
// of them still talks.
#pragma once

namespace kyv {

// Adds the rows of the trunk and search kinds to the kinds table, so that
// every transfer window offers them. Once at start-up, before the first
// transfer window opens.
void register_trunk_transfer();

}  // namespace kyv
