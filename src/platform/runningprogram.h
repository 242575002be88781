// The run of the program that holds the program folder (`claim_folder`,
// platform/filelock.h), as a later start on the same folder meets it: the
// holder listens for later starts (`listen_for_later_starts`), and a later
// start asks it to come forward (`ask_holder_forward`) before it ends, so
// that the user finds the program that runs in front. The call goes
// through a local socket named after the folder (its device and inode, in
// the system's abstract names: no file is made for it); it carries nothing
// but itself.
#pragma once

#include <QString>
#include <functional>

namespace kyv {

// Listens for later starts on `folder` while this run holds it: each one
// calls `come_forward` on the user-interface thread, when the events run.
// False when no one can be heard (the name is taken, no such socket).
bool listen_for_later_starts(const QString& folder, std::function<void()> come_forward);
// Stops listening (the run gives the folder up).
void stop_listening_for_later_starts();

// Asks the run that holds `folder` to come forward: true when it heard the
// call (it comes forward as soon as its events run).
bool ask_holder_forward(const QString& folder);

}  // namespace kyv
