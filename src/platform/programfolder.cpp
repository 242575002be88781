#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <optional>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/textfile.h"

namespace kyv {

#ifndef KYV250_DOC_FROM_BIN
#define KYV250_DOC_FROM_BIN "../share/doc/kyv250"
#endif

namespace {

QString& folder_override() {
    static QString f;
    return f;
}

QString& install_override() {
    static QString f;
    return f;
}

QString without_trailing_slash(QString f) {
    while (f.size() > 1 && f.endsWith(u'/')) f.chop(1);
    return f;
}

// The user's data folder as the environment names it.
QString data_folder() {
    const QString named = qEnvironmentVariable("KYV250_DATA_DIR");
    if (!named.isEmpty()) return QDir::cleanPath(QDir(named).absolutePath());
    // A relative or empty XDG_DATA_HOME counts as not set.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/kyv250"));
}

// The files of a program folder that a start takes over from the folder of
// the program: settings, data files and the last table. Logs and reports
// are made afresh.
constexpr const char* kSeedFiles[] = {
    "setup.ini",    "com250.ini", "ports.ini",   "defdata.ini",  "names.dat",
    "TTYPE.dat",    "window.dat", "tabw250.ini", "tabw785.ini",  "lastfile.ini",
    "lastused.sav", "vfo.ini",    "audio.ini",   "bandplan.dat", "SEARCH.TXT",
};

}  // namespace

QString program_folder() {
    const QString& f = folder_override();
    return without_trailing_slash(f.isEmpty() ? data_folder() : f);
}

void set_program_folder(const QString& folder) {
    folder_override() = folder;
}

QString install_folder() {
    const QString& f = install_override();
    return without_trailing_slash(f.isEmpty() ? QCoreApplication::applicationDirPath() : f);
}

void set_install_folder(const QString& folder) {
    install_override() = folder;
}

QString installed_doc_folder() {
    return QDir::cleanPath(install_folder() + u'/' + QStringLiteral(KYV250_DOC_FROM_BIN));
}

bool same_folder(const QString& a, const QString& b) {
    const auto canonical = [](const QString& f) {
        const QFileInfo info(f);
        const QString c = info.canonicalFilePath();
        return c.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : c;
    };
    if (a.isEmpty() || b.isEmpty()) return false;
    return canonical(a) == canonical(b);
}

namespace {

// Every name in `folder` as the system gives it ("." and ".." aside);
// `listed` tells whether the folder was read whole. Read straight from the
// folder (`for_each_entry`): a listing through QDir costs many times more,
// which start-up pays for every file it looks up.
QStringList names_in(const QString& folder, bool* listed) {
    QStringList names;
    *listed = for_each_entry(QFile::encodeName(folder),
                             [&](int, const char* name) { names << QFile::decodeName(name); });
    return names;
}

// A file, or a link to one, as a listing of files (`QDir::Files`) takes it.
bool is_file(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Anything at `path`, a link that leads nowhere included (it is the user's
// and tells where the file should be); asked of the system straight, which
// costs a fraction of the file information.
bool exists(const QString& path) {
    if (path.contains(QChar(0))) return false;  // no system path holds one
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A name that the listing of a folder gives as the system spells it: one
// entry (not "." or ".."), in ASCII, so its path names what it names.
bool is_plain_name(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name) {
        if (c.unicode() == 0 || c.unicode() >= 0x80 || c == u'/') return false;
    }
    return true;
}

// The first file of the folder's sorted listing named `name` in any case.
std::optional<QString> first_listed(const QString& folder, const QString& name) {
    const QDir dir(folder);
    for (const QString& e : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    }
    return std::nullopt;
}

}  // namespace

bool for_each_entry(const QByteArray& folder,
                    const std::function<void(int folder_fd, const char* name)>& each) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    alignas(dirent64) char block[4096];
    ssize_t got;
    while ((got = ::getdents64(fd, block, sizeof block)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const dirent64*>(block + at);
            at += e->d_reclen;
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            each(fd, e->d_name);
        }
    }
    ::close(fd);
    return got == 0;
}

FolderLookup::FolderLookup(QString folder) : folder_(std::move(folder)) {}

QString FolderLookup::find(const QString& name) {
    if (auto found = find_existing(name)) return *std::move(found);
    return folder_ + u'/' + name;
}

std::optional<QString> FolderLookup::find_existing(const QString& name) {
    // Once the folder is listed, the listing tells whether a plain name is
    // there without asking the system again (nor making its path first).
    if (listed_ && is_plain_name(name)) {
        if (names_->contains(name)) return folder_ + u'/' + name;
    } else if (QString exact = folder_ + u'/' + name; exists(exact)) {
        return exact;
    }
    if (!names_) {
        bool listed = false;
        names_ = names_in(folder_, &listed);
        listed_ = listed;
    }
    const QString* found = nullptr;
    for (const QString& n : *names_) {
        if (n.compare(name, Qt::CaseInsensitive) != 0 || !is_file(folder_ + u'/' + n)) continue;
        // Several files that differ in case only: the one the sorted listing
        // gives first is taken, as it always was.
        if (found) return first_listed(folder_, name);
        found = &n;
    }
    if (found) return QDir(folder_).filePath(*found);
    return std::nullopt;
}

FolderLookup program_folder_lookup() {
    return FolderLookup(program_folder());
}

QString find_file_any_case(const QString& folder, const QString& name) {
    return FolderLookup(folder).find(name);
}

QString program_file(const QString& name) {
    return find_file_any_case(program_folder(), name);
}

ProgramFolderSetup prepare_program_folder() {
    ProgramFolderSetup setup;
    const QString folder = program_folder();
    if (QFileInfo(folder).isDir()) return setup;
    setup.why = make_folder(folder);
    if (!setup.why.isEmpty()) {
        setup.failed = true;
        return setup;
    }
    setup.made = true;
    const QString from = install_folder();
    if (same_folder(from, folder)) return setup;
    const auto copy = [&](const QString& source, const QString& target) {
        if (QFile::copy(source, target)) setup.seeded << target;
    };
    FolderLookup files(from);
    for (const char* name : kSeedFiles) {
        // Files only: copying from a pipe or a device would wait on it.
        const auto found = files.find_existing(QString::fromLatin1(name));
        if (found && is_file(*found)) copy(*found, folder + u'/' + QFileInfo(*found).fileName());
    }
    const QDir backups(from + QStringLiteral("/backup"));
    const QStringList mems = backups.exists()
                                 ? backups.entryList({QStringLiteral("*.mem")}, QDir::Files)
                                 : QStringList();
    if (!mems.isEmpty() && QDir(folder).mkdir(QStringLiteral("backup"))) {
        for (const QString& m : mems)
            copy(backups.filePath(m), folder + QStringLiteral("/backup/") + m);
    }
    return setup;
}

}  // namespace kyv
