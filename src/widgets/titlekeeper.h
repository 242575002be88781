// Keeps every window's icon text equal to its title. Qt names a minimised
// window by its icon text, which the program's windows never set apart, and
// a window must keep its name while it is minimised (the main window while
// the panel stands in for it). `install_accessible_controls`
// (widgets/accessible.h) installs the keeper with the accessible
// interfaces.
#pragma once

class QCoreApplication;

namespace kyv {

// Watches the title of every window of `app` from now on.
void install_title_keeper(QCoreApplication& app);

}  // namespace kyv
