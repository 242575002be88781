// Test fixture of the trunk editors: the common fixture, with the lines of
// the memory file written from the tables at hand.
#pragma once

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QStringList>

#include "memory/memfile.h"
#include "support/fixture.h"
#include "trunk/trunkdata.h"

namespace kyv::test {

class TrunkTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        state().crlf = QStringLiteral("\r\n");
    }

    // Writes the memory file and returns its lines that start with `label`
    // followed by a blank, a comma or the end (e.g. "TSI3", "#$TBS3").
    QStringList memfile_lines(const QString& label) {
        const QString path = temp_path(QStringLiteral("trunk.mem"));
        EXPECT_TRUE(write_memfile(path));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        QStringList out;
        for (const QString& l : lines) {
            if (!l.startsWith(label)) continue;
            const QString rest = l.mid(label.size());
            if (rest.isEmpty() || rest.startsWith(u' ') || rest.startsWith(u',')) out << l;
        }
        return out;
    }
};

// Eight (or any number of) texts from one comma-separated text.
inline QStringList texts(const char* joined) {
    return QString::fromLatin1(joined).split(u',');
}

// A key pressed in `w`: its code, the text it types, the modifiers held.
inline void press_key(QWidget* w, int key, const QString& text,
                      Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &e);
}
// The characters typed into `w`, one key each.
inline void type_keys(QWidget* w, const QString& chars) {
    for (QChar c : chars) press_key(w, 0, QString(c));
}

}  // namespace kyv::test
