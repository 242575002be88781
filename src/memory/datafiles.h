// The small data files of the program folder: names.dat (bank tags),
// TTYPE.dat (trunk types), bandplan.dat (the user's band plan) and
// SEARCH.TXT (preset search ranges). Each reader reads its file into a copy
// of its table and takes the copy over at the end, so the state never holds
// half a file.
#pragma once

namespace kyv {

// names.dat into bank_tags 0..10; commas become semicolons, and each tag
// gets the form every tag has (a blank for each character a tag cannot hold,
// `storable_char`, at most 16 characters), without a word: the program
// writes no other tag into the file, so such a line is one of an older
// version or a hand edit, and the tab shows the tag as it is kept. A tag
// without a line keeps its value.
void load_bank_tags();
// TTYPE.dat (found whatever the case of its name) into trunk_type 0..9; a
// type without a line keeps its value.
void load_trunk_types();
// bandplan.dat into slots 0..49 of bank 12 of memdata. When the file is
// missing while `bandplan` is 2, says so and sets `bandplan` to 0.
void load_bandplan();
// SEARCH.TXT into rows 1..200 of search_presets. Each tag gets the form a
// search range's tag has (a blank for each character a tag cannot hold, at
// most 16 characters), since the windows put it into a range and send it to
// the scanner; the tags of rows in use so changed are named in one message,
// with the row, its limits and the tag as the file holds it, unless the
// reading before named the very same (the file is read each time a window
// that offers the presets opens, and the program never writes it).
void load_searchtxt();

}  // namespace kyv
