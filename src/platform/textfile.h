// The file layer: the program's files as 8-bit text in the Windows-1252
// code page with CR LF line ends, read and written so that no reader blocks
// or loads a huge file and no save leaves a file half written. Each concern
// has a header of its own; this one brings them together for the code that
// reads and writes files:
//
// - platform/fileerror.h: the numbered errors and their texts;
// - platform/codepage.h: file bytes as text and text as file bytes;
// - platform/readfile.h: `read_file`, the bounded reader every file comes
//   in through;
// - platform/textreader.h: `TextReader`, lines and items of a file;
// - platform/folders.h: folders, read-only files, the new-file check;
// - platform/safesave.h: `save_file`, a file written whole or not at all;
// - platform/filelock.h: the locks of saves, and going on without them;
// - platform/saverecord.h: the records saves keep in the cache folder, in
//   one format, and the tags of the names of a save's files;
// - platform/interruptedsaves.h: what cut-off saves left, as a start finds
//   it, and the copies that later saves set aside;
// - platform/linewriter.h: `LineWriter`, documents and settings files;
// - platform/logfile.h: `LogFile`, the transfer logs;
// - platform/filefaults.h: the faults tests put in (a full disk, a file
//   system without locks).
//
// platform/posixfile.h holds the system calls under them all, for the file
// layer's own sources.
#pragma once

#include "platform/codepage.h"
#include "platform/fileerror.h"
#include "platform/filefaults.h"
#include "platform/filelock.h"
#include "platform/folders.h"
#include "platform/interruptedsaves.h"
#include "platform/linewriter.h"
#include "platform/logfile.h"
#include "platform/readfile.h"
#include "platform/safesave.h"
#include "platform/saverecord.h"
#include "platform/textreader.h"
