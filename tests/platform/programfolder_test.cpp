#include "platform/programfolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <utility>
#include <vector>

namespace kyv {
namespace {

// The lookup as a full sorted listing of the folder's files gives it.
QString listed_lookup(const QString& folder, const QString& name) {
    const QString exact = folder + u'/' + name;
    if (QFile::exists(exact)) return exact;
    const QDir dir(folder);
    for (const QString& e : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    }
    return exact;
}

class FolderLookupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        folder_ = tmp_.path();
        for (const char* f : {"Setup.INI", "ports.ini", ".Hidden.ini", "Twice.txt", "TWICE.txt",
                              "twice.TXT", "target.dat"})
            touch(QString::fromLatin1(f));
        touch(QStringLiteral("Ümlaut.dat"));
        ASSERT_TRUE(QDir(folder_).mkdir(QStringLiteral("DEFDATA.INI")));
        ASSERT_TRUE(QFile::link(folder_ + QStringLiteral("/target.dat"),
                                folder_ + QStringLiteral("/Names.DAT")));
        ASSERT_TRUE(QFile::link(folder_ + QStringLiteral("/gone.dat"),
                                folder_ + QStringLiteral("/TTYPE.dat")));
    }

    void touch(const QString& name) {
        QFile f(folder_ + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QString at(const char* name) const { return folder_ + u'/' + QString::fromUtf8(name); }

    QTemporaryDir tmp_;
    QString folder_;
};

// Files, folders, links, hidden and non-ASCII names, names in several cases:
// one lookup answers every name as the full listing does, and as a fresh
// lookup does.
TEST_F(FolderLookupTest, AnswersAsTheFullListing) {
    const char* names[] = {"setup.ini",   "SETUP.INI", "Setup.INI",
                           "ports.ini",   "PORTS.INI", ".hidden.ini",
                           "twice.txt",   "Twice.txt", "defdata.ini",
                           "names.dat",   "ttype.dat", "ümlaut.DAT",
                           "missing.ini", "",          "."};
    FolderLookup shared(folder_);
    for (const char* n : names) {
        const QString name = QString::fromUtf8(n);
        const QString want = listed_lookup(folder_, name);
        EXPECT_EQ(shared.find(name), want) << n;
        EXPECT_EQ(find_file_any_case(folder_, name), want) << n;
        // Without a path where nothing is.
        const std::optional<QString> existing = shared.find_existing(name);
        EXPECT_EQ(existing.value_or(folder_ + u'/' + name), want) << n;
        EXPECT_EQ(existing.has_value(), QFileInfo::exists(want)) << n;
    }
    EXPECT_EQ(shared.find(QStringLiteral("setup.ini")), at("Setup.INI"));
    EXPECT_EQ(shared.find(QStringLiteral("names.dat")), at("Names.DAT"));
    EXPECT_EQ(shared.find(QStringLiteral("ümlaut.DAT")), at("Ümlaut.dat"));
    // A folder and a link to nothing are no files.
    EXPECT_EQ(shared.find(QStringLiteral("defdata.ini")), at("defdata.ini"));
    EXPECT_EQ(shared.find(QStringLiteral("ttype.dat")), at("ttype.dat"));
}

// Once a lookup has listed the folder it answers exact names from the
// listing: as the system does for a link to nothing, a folder, a link, and
// names the listing cannot answer (a path into a subfolder, "." and "..").
TEST_F(FolderLookupTest, AListedFolderAnswersExactNamesAsTheSystem) {
    ASSERT_TRUE(QDir(folder_).mkdir(QStringLiteral("sub")));
    touch(QStringLiteral("sub/inner.ini"));
    FolderLookup listed(folder_);
    ASSERT_FALSE(listed.find_existing(QStringLiteral("missing.ini")));  // lists the folder
    for (const char* n : {"TTYPE.dat", "DEFDATA.INI", "Names.DAT", "ports.ini", "sub",
                          "sub/inner.ini", "sub/INNER.ini", ".", "..", "", "gone.dat"}) {
        const QString name = QString::fromUtf8(n);
        EXPECT_EQ(listed.find_existing(name), FolderLookup(folder_).find_existing(name)) << n;
    }
    EXPECT_EQ(listed.find_existing(QStringLiteral("TTYPE.dat")), at("TTYPE.dat"));
    EXPECT_EQ(listed.find_existing(QStringLiteral("sub/inner.ini")), at("sub/inner.ini"));
}

// A folder whose listing takes several reads from the system: every name is
// seen.
TEST(FolderLookup, LargeFolder) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    for (int i = 0; i < 400; ++i) {
        QFile f(tmp.filePath(QStringLiteral("a-rather-long-file-name-%1.DAT").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FolderLookup lookup(tmp.path());
    for (int i : {0, 199, 399}) {
        EXPECT_EQ(lookup.find(QStringLiteral("A-RATHER-LONG-FILE-NAME-%1.dat").arg(i)),
                  tmp.filePath(QStringLiteral("a-rather-long-file-name-%1.DAT").arg(i)));
    }
}

TEST(FolderLookup, MissingFolderGivesTheExactPath) {
    FolderLookup lookup(QStringLiteral("/nonexistent-kyv250-folder"));
    EXPECT_EQ(lookup.find(QStringLiteral("setup.ini")),
              QStringLiteral("/nonexistent-kyv250-folder/setup.ini"));
    EXPECT_FALSE(lookup.find_existing(QStringLiteral("setup.ini")));
}

// The program folder as the environment names it: KYV250_DATA_DIR first
// (made absolute), then $XDG_DATA_HOME/kyv250 when that is an absolute
// path, else ~/.local/share/kyv250.
TEST(ProgramFolder, NamedByTheEnvironment) {
    const char* const names[] = {"KYV250_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    std::vector<QByteArray> saved;
    for (const char* n : names) saved.push_back(qgetenv(n));
    const QString cwd = QDir::currentPath();
    struct Case {
        const char* data_dir;
        const char* xdg;
        QString want;
    } cases[] = {
        {"/srv/kyv", "/x/share", QStringLiteral("/srv/kyv")},
        {"/srv/kyv/", nullptr, QStringLiteral("/srv/kyv")},
        {"portable", "/x/share", cwd + QStringLiteral("/portable")},
        {nullptr, "/x/share", QStringLiteral("/x/share/kyv250")},
        {nullptr, "relative/share", QStringLiteral("/home/listener/.local/share/kyv250")},
        {nullptr, "", QStringLiteral("/home/listener/.local/share/kyv250")},
        {nullptr, nullptr, QStringLiteral("/home/listener/.local/share/kyv250")},
    };
    qputenv("HOME", "/home/listener");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.data_dir ? c.data_dir : "-") << " " << (c.xdg ? c.xdg : "-"));
        for (const auto& [name, value] :
             {std::pair{"KYV250_DATA_DIR", c.data_dir}, std::pair{"XDG_DATA_HOME", c.xdg}}) {
            if (value) {
                qputenv(name, value);
            } else {
                qunsetenv(name);
            }
        }
        EXPECT_EQ(program_folder(), c.want);
    }
    // A folder set by the program (the tests) comes before the environment.
    set_program_folder(QStringLiteral("/tmp/elsewhere/"));
    EXPECT_EQ(program_folder(), QStringLiteral("/tmp/elsewhere"));
    set_program_folder({});
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i].isNull()) {
            qunsetenv(names[i]);
        } else {
            qputenv(names[i], saved[i]);
        }
    }
}

TEST(ProgramFolder, SameFolder) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("real")));
    ASSERT_TRUE(
        QFile::link(tmp.filePath(QStringLiteral("real")), tmp.filePath(QStringLiteral("link"))));
    EXPECT_TRUE(
        same_folder(tmp.filePath(QStringLiteral("real")), tmp.filePath(QStringLiteral("link/"))));
    EXPECT_TRUE(same_folder(tmp.filePath(QStringLiteral("real/../real")),
                            tmp.filePath(QStringLiteral("real"))));
    EXPECT_TRUE(same_folder(QStringLiteral("/no/such/a/"), QStringLiteral("/no/such/a")));
    EXPECT_FALSE(same_folder(tmp.filePath(QStringLiteral("real")), tmp.path()));
    EXPECT_FALSE(same_folder(QString(), tmp.path()));
}

}  // namespace
}  // namespace kyv
