// The program folder: the folder of the executable, where every settings and
// working file of the program lives. Tests point it at a temporary folder.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kyv {

// The program folder, without a trailing "/".
QString program_folder();
void set_program_folder(const QString& folder);

// The path of `name` in the program folder. When a file of that name exists
// in another letter case (for example "ttype.dat" for "TTYPE.dat"), that
// file's path is given, so files are found whatever their case on disk.
QString program_file(const QString& name);

// The path of `name` in `folder`, found whatever its letter case on disk;
// `folder`/`name` when no such file exists.
QString find_file_any_case(const QString& folder, const QString& name);

// Finds several files of one folder whatever their letter case, listing the
// folder at most once (a reader that takes a few files in a row at start-up).
// Each answer is the one `find_file_any_case` gives; the folder is taken not
// to change while the lookup is used.
class FolderLookup {
  public:
    explicit FolderLookup(QString folder);
    QString find(const QString& name);
    // The path `find` gives when something of that name is there, none when
    // `find` gives a path where nothing is.
    std::optional<QString> find_existing(const QString& name);

  private:
    QString folder_;
    // Every name the folder holds, files or not, read once.
    std::optional<QStringList> names_;
};

// A lookup over the program folder.
FolderLookup program_folder_lookup();

}  // namespace kyv
