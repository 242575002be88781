// The program folder: the user's data folder, where every settings and
// working file of the program lives (settings, data files, lastused.sav, the
// transfer logs and, by default, the automatic backups). It is the folder
// named by the environment variable KYV250_DATA_DIR when that is set (for
// portable use and for tools that drive the program), otherwise
// $XDG_DATA_HOME/kyv250, by default ~/.local/share/kyv250. The program may
// stand anywhere; the files that come with it (the manual) are looked up
// beside it. Tests point both folders at temporary ones.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kyv {

// The program folder, without a trailing "/".
QString program_folder();
void set_program_folder(const QString& folder);

// The folder of the program itself (the executable's), without a trailing
// "/": where the files that come with the program lie, and where older
// versions kept the program folder.
QString install_folder();
void set_install_folder(const QString& folder);

// The folder of the program's documentation in an installation: the
// documentation folder of the install prefix, reached from the executable's
// folder (bin/../share/doc/kyv250 as a plain install lays it out).
QString installed_doc_folder();

// What `prepare_program_folder` did.
struct ProgramFolderSetup {
    bool made = false;    // the folder was not there and has been made
    bool failed = false;  // it is not there and could not be made
    QString why;          // the system's reason when it could not be made
    QStringList seeded;   // the files copied into it, by their paths there
};

// Makes the program folder on the program's first start (when it is not
// there yet) and seeds it from the folder of the program: the settings and
// working files that a program folder beside the executable holds (the
// files an older version kept there, or that come with the program, such
// as SEARCH.TXT and bandplan.dat) and the memory files of its `backup`
// folder are copied in (regular files only, a link followed). An existing
// folder is left as it is. Nothing in the program's own folder is changed.
ProgramFolderSetup prepare_program_folder();

// True when `a` and `b` name the same folder (after making them absolute
// and clean, links followed where they exist).
bool same_folder(const QString& a, const QString& b);

// The path of `name` in the program folder. When a file of that name exists
// in another letter case (for example "ttype.dat" for "TTYPE.dat"), that
// file's path is given, so files are found whatever their case on disk.
QString program_file(const QString& name);

// The path of `name` in `folder`, found whatever its letter case on disk;
// `folder`/`name` when no such file exists.
QString find_file_any_case(const QString& folder, const QString& name);

// Calls `each` with the name of every entry of `folder` (its path as the
// system spells it) as the system gives it, "." and ".." aside, and with a
// descriptor of the folder for calls relative to it. The entries are read in
// blocks into a buffer on the stack: a directory stream would allocate a
// large buffer of its own for each listing. False when the folder could not
// be read to its end.
bool for_each_entry(const QByteArray& folder,
                    const std::function<void(int folder_fd, const char* name)>& each);

// Finds several files of one folder whatever their letter case, listing the
// folder at most once (a reader that takes a few files in a row at start-up).
// Whatever stands under the exact name is found, a link that leads nowhere
// included (its reader then names it); under another case only files are.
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
    // Whether `names_` holds the whole folder (it could be read to its end).
    bool listed_ = false;
};

// A lookup over the program folder.
FolderLookup program_folder_lookup();

}  // namespace kyv
