#include "platform/saverecord.h"

#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "support/save_folders.h"

namespace kyv::posix {
namespace {

using test::bytes_of;

// A kept copy's record with every part told: other names, the folder, the
// file as the save found it, cut marks, saved over.
SaveRecord full_record() {
    SaveRecord r;
    r.kind = SaveRecord::Kind::Copy;
    r.file = "/srv/files/.scan.mem.old-a1b2c3";
    r.id = FileState{7, 1234, 0, 0, 99};
    r.size = 5000;  // two chunks
    r.marks = {"00112233aabbccdd", "8899aabbccddeeff"};
    r.target = "/srv/files/scan.mem";
    r.names = {"/home/u/scan.mem", "/srv/files/scan copy.mem"};
    r.folder = FileState{7, 55, 0, 0, 11};
    r.before = FileState{7, 1200, 9000, 1700000000, 98};
    CutMarks cut;
    cut.old_size = 9000;  // three chunks
    cut.new_size = 5000;
    cut.old_marks = {"a1", "a2", "a3"};
    cut.new_marks = {"b1", "b2"};
    cut.join = "c1";
    r.cut = cut;
    r.saved_over = true;
    r.process = "4242 123456";
    return r;
}

// What a read gives back of a record, for comparing.
QByteArray told(const SaveRecord& r) {
    const auto state = [](const std::optional<FileState>& s) {
        if (!s) return QByteArray("-");
        return QByteArray::number(s->device) + ',' + QByteArray::number(s->inode) + ',' +
               QByteArray::number(s->size) + ',' + QByteArray::number(s->changed) + ',' +
               QByteArray::number(s->born);
    };
    QByteArray t = r.kind == SaveRecord::Kind::Temp ? "temp" : "copy";
    t += '|' + r.file + '|' + state(r.id) + '|' + QByteArray::number(r.size) + '|' +
         r.marks.join(',') + '|' + r.target + '|' + r.names.join(',') + '|' + state(r.folder) +
         '|' + state(r.before) + '|';
    if (r.cut)
        t += QByteArray::number(r.cut->old_size) + ',' + QByteArray::number(r.cut->new_size) + ',' +
             r.cut->old_marks.join(' ') + ',' + r.cut->new_marks.join(' ') + ',' + r.cut->join;
    t += '|' + QByteArray(r.saved_over ? "saved" : "") + '|' + r.process;
    return t;
}

// The record's text with the line of `key` (the first of them) replaced by
// `line`, or taken out when `line` is empty.
QByteArray with_line(const QByteArray& text, const QByteArray& key, const QByteArray& line) {
    QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(key + ' ')) continue;
        if (line.isEmpty()) {
            lines.removeAt(i);
        } else {
            lines[i] = line;
        }
        break;
    }
    return lines.join('\n');
}

QByteArray without_lines(const QByteArray& text, const QByteArray& key) {
    QList<QByteArray> lines = text.split('\n');
    lines.removeIf([&](const QByteArray& l) { return l.startsWith(key + ' '); });
    return lines.join('\n');
}

// A record is read whole only with every part it must have there and in its
// form, and a mark for every chunk of each size it gives; what it may leave
// out (other names, the folder, the cut marks, the mark of a copy saved
// over, the process) it may leave out. Any part missing or out of its form
// makes it damaged, named with the reason; a file without the first line is
// none of the program's, one without the last was cut off as it was
// written.
TEST(SaveRecordRead, EveryPartMustStandInItsForm) {
    const QString damaged =
        QStringLiteral("It is damaged: a part of it is missing or not in its form.");
    struct Case {
        const char* what;
        std::function<QByteArray(const QByteArray&)> change;
        RecordRead read;
    };
    const auto line = [](const char* key, const char* replacement) {
        return [=](const QByteArray& t) { return with_line(t, key, replacement); };
    };
    const auto gone = [](const char* key) {
        return [=](const QByteArray& t) { return without_lines(t, key); };
    };
    const Case cases[] = {
        {"as written", [](const QByteArray& t) { return t; }, RecordRead::Read},
        // What a record may leave out.
        {"no other names", gone("name"), RecordRead::Read},
        {"no folder", gone("folder"), RecordRead::Read},
        {"no cut marks",
         [&](const QByteArray& t) { return gone("cutnew")(gone("cutold")(gone("cut")(t))); },
         RecordRead::Read},
        {"not saved over", gone("holds"), RecordRead::Read},
        {"no process", gone("process"), RecordRead::Read},
        {"marks of the cut without their line", gone("cut"), RecordRead::Read},
        {"a line no record has", line("holds", "colour blue"), RecordRead::Read},
        // What it must have.
        {"no kind", gone("kind"), RecordRead::Damaged},
        {"no file", gone("file"), RecordRead::Damaged},
        {"no id", gone("id"), RecordRead::Damaged},
        {"no size", gone("size"), RecordRead::Damaged},
        {"no marks", gone("marks"), RecordRead::Damaged},
        {"no target", gone("target"), RecordRead::Damaged},
        {"no file as it was found", gone("before"), RecordRead::Damaged},
        // Parts out of their form.
        {"another kind", line("kind", "kind move"), RecordRead::Damaged},
        {"a file without its folder", line("file", "file scan.mem.old-a1b2c3"),
         RecordRead::Damaged},
        {"an id of two numbers", line("id", "id 7 1234"), RecordRead::Damaged},
        {"an id with a word", line("id", "id 7 x 99"), RecordRead::Damaged},
        {"a size below nothing", line("size", "size -5000"), RecordRead::Damaged},
        {"a mark too few", line("marks", "marks 00112233aabbccdd"), RecordRead::Damaged},
        {"a mark too many", line("marks", "marks m1 m2 m3"), RecordRead::Damaged},
        {"a target without its folder", line("target", "target scan.mem"), RecordRead::Damaged},
        {"another name without its folder", line("name", "name scan.mem"), RecordRead::Damaged},
        {"a folder of two numbers", line("folder", "folder 7 55"), RecordRead::Damaged},
        {"the file as found in four numbers", line("before", "before 7 1200 9000 17"),
         RecordRead::Damaged},
        {"a kept copy of a file that was not there", line("before", "before none"),
         RecordRead::Damaged},
        {"cut marks without a join", line("cut", "cut 9000 5000"), RecordRead::Damaged},
        {"cut marks with a size below nothing", line("cut", "cut -9000 5000 c1"),
         RecordRead::Damaged},
        {"a mark of the old contents too few", line("cutold", "cutold a1 a2"), RecordRead::Damaged},
        {"a mark of the new contents too many", line("cutnew", "cutnew b1 b2 b3"),
         RecordRead::Damaged},
        {"the marks of the old contents missing", gone("cutold"), RecordRead::Damaged},
        // Not a whole record of the program's.
        {"its first line changed", line("KYV250", "KYV250 save record 2"), RecordRead::Foreign},
        {"its last line cut off", [](const QByteArray& t) { return t.left(t.size() - 4); },
         RecordRead::CutShort},
    };
    test::SaveFolders folders;
    const SaveRecord written = full_record();
    const QByteArray name = write_record(written);
    ASSERT_FALSE(name.isEmpty());
    const QString path = QFile::decodeName(name);
    const QByteArray text = bytes_of(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray changed = c.change(text);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(changed), changed.size());
        f.close();
        SaveRecord read;
        QString why;
        EXPECT_EQ(read_record(name, read, &why), c.read);
        EXPECT_EQ(why, c.read == RecordRead::Damaged ? damaged : QString());
        if (c.read == RecordRead::Read && changed == text) {
            EXPECT_EQ(told(read), told(written));
        }
    }
}

}  // namespace
}  // namespace kyv::posix
