// The small data files of the program folder: names.dat (bank tags),
// TTYPE.dat (trunk types), bandplan.dat (the user's band plan) and
// SEARCH.TXT (preset search ranges). Each reader reads its file into a copy
// of its table and takes the copy over at the end, so the state never holds
// half a file.
#pragma once

namespace kyv {

// names.dat into bank_tags 0..10; commas become semicolons. A tag without a
// line keeps its value.
void load_bank_tags();
// TTYPE.dat (found whatever the case of its name) into trunk_type 0..9; a
// type without a line keeps its value.
void load_trunk_types();
// bandplan.dat into slots 0..49 of bank 12 of memdata. When the file is
// missing while `bandplan` is 2, says so and sets `bandplan` to 0.
void load_bandplan();
// SEARCH.TXT into rows 1..200 of search_presets.
void load_searchtxt();

}  // namespace kyv
