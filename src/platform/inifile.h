// Reading keys of ini files with the profile-reader rules the settings rely
// on: section and key names match without regard to letter case, blanks
// around names and values are trimmed, the default comes back only when the
// file, the section or the key is missing (a key with an empty value gives
// the empty text) and at most 254 characters of a value come back.
#pragma once

#include <QString>

namespace kyv {

QString read_profile_string(const QString& path, const QString& section, const QString& key,
                            const QString& default_value);

}  // namespace kyv
