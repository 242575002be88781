// The trunk and search transfer in the transfer window: its kinds of data
// (trunk IDs, trunk bank settings, search events) installed on the window's
// engine, with their reply states, poll timers, STOP and the check that
// keeps a new transfer from starting while one of them still talks.
#pragma once

namespace kyv {

class TransferEngine;

// Once per engine, when it is made (`TransferEngine::attach_extensions`).
void attach_trunk_transfer(TransferEngine& engine);

// Registers `attach_trunk_transfer` with the transfer engine, so that every
// transfer window offers the trunk and search kinds. Once at start-up.
void register_trunk_transfer();

}  // namespace kyv
