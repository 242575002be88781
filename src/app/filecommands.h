// Steps of the main window's File commands.
#pragma once

namespace kyv {

// The question before a command clears the table, asked only while the
// table holds unsaved changes: Yes saves first and goes on, No goes on,
// Cancel stops. True when the command may go on.
bool clear_table_prompt();

}  // namespace kyv
