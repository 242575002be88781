// The command table: its patterns, that every row takes its own commands
// and no other row's, and that the channel fields bring their read and
// write commands along.
#include "link/commandtable.h"

#include <QStringList>
#include <QtGlobal>
#include <vector>

#include "link/channelwrite.h"
#include "link/conversation.h"
#include "link/protocol.h"
#include "memory/channelfields.h"
#include "memory/scannermodel.h"
#include "support/fixture.h"
#include "support/refused_commands.h"

namespace kyv {
namespace {

TEST(CommandPatterns, PlaceHoldersFitTheirSortOnly) {
    const struct {
        const char* pattern;
        QStringList fits;
        QStringList others;
    } cases[] = {
        {"RM", {"RM"}, {"RM ", "R", "RMX"}},
        {"PC @###", {"PC A005", "PC J100"}, {"PC a005", "PC A05", "PC A0050", "PC 1005"}},
        {"KEY##H", {"KEY09H"}, {"KEY9H", "KEY09", "KEYA9H"}},
        {"TA B ? *", {"TA B A ", "TA B A FIRE DEPT", "TA B 1 x"}, {"TA B A", "TA B AB"}},
        {"TG ? ?? +", {"TG A B3 0", "TG A B3 001234"}, {"TG A B3 ", "TG A B3"}},
        {"LL??* @", {"LL01455000 A", "LL01 J"}, {"LL A", "LL0 A", "LL01455000 a"}},
        // A run in the middle gives way to what follows it.
        {"A*B", {"AB", "AXB", "ABBB"}, {"A", "ABX"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const QString p = QLatin1String(c.pattern);
        EXPECT_EQ(is_pattern(p), p != QLatin1String("RM"));
        for (const QString& command : c.fits) EXPECT_TRUE(fits_pattern(p, command)) << command.toStdString();
        for (const QString& command : c.others)
            EXPECT_FALSE(fits_pattern(p, command)) << command.toStdString();
        EXPECT_TRUE(fits_pattern(p, example_of(p)));
    }
}

TEST(CommandPatterns, OverlapIsFoundWhereSomeCommandFitsBoth) {
    const struct {
        const char* a;
        const char* b;
        bool overlap;
    } cases[] = {
        {"TA B @", "TA B ? *", false},  // the query has no blank after the bank
        {"TA B ? *", "TA B @ *", true},
        {"TG ? ??", "TG A Q0", true},
        {"@", "#", false},
        {"@", "?", true},
        {"KEY##", "KEY##H", false},
        {"ST *", "ST 5K", true},
        {"LL??* @", "LL @", false},
        {"A*", "*B", true},
        {"A*C", "*B", false},
        {"SB +", "SB", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const QString a = QLatin1String(c.a), b = QLatin1String(c.b);
        EXPECT_EQ(patterns_overlap(a, b), c.overlap);
        EXPECT_EQ(patterns_overlap(b, a), c.overlap);
    }
}

// Every row takes the commands of its pattern, whatever stands around it in
// the table: no pattern is written twice, and no two pattern rows fit one
// command, so the order of the rows decides nothing. The pairs are those of
// the rows as written, so a row that the table would not load stands out.
TEST(CommandTable, EveryRowTakesItsOwnCommandsAndNoOther) {
    const std::vector<CommandRow> rows = written_command_rows();
    ASSERT_FALSE(rows.empty());
    // A pattern written twice would stop the table at its first use below.
    ASSERT_EQ(command_table_fault(rows), QString());
    // The table holds every row as written, in order.
    ASSERT_EQ(command_rows().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CommandRow& row = command_rows()[i];
        ASSERT_EQ(row.pattern, rows[i].pattern);
        SCOPED_TRACE(row.pattern.toStdString());
        EXPECT_FALSE(row.what.isEmpty());
        const QString example = example_of(row.pattern);
        EXPECT_EQ(command_row(example), &row) << example.toStdString();
        const auto form = ReplyForm::of(example);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->acknowledges(), row.acknowledges);
        EXPECT_EQ(form->keyless(), row.keyless);
        // A command that sets something is acknowledged with "OK", and its
        // reply names nothing.
        if (row.acknowledges) {
            EXPECT_EQ(row.reply, ReplyLines::Ack);
            EXPECT_TRUE(row.keyless);
        }
        if (row.key) {
            EXPECT_TRUE(row.acknowledges);
        }
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            EXPECT_NE(row.pattern, rows[j].pattern);
            if (is_pattern(row.pattern) && is_pattern(rows[j].pattern)) {
                EXPECT_FALSE(patterns_overlap(row.pattern, rows[j].pattern))
                    << rows[j].pattern.toStdString();
            }
        }
    }
    EXPECT_EQ(command_row(QStringLiteral("XYZ")), nullptr);
    // CR LF alone is the wake-up.
    ASSERT_TRUE(command_row(QString()));
    EXPECT_EQ(command_row(QString())->reply, ReplyLines::AnyLine);
}

// A pattern that stands twice in the rows keeps them from loading as the
// table: each such pattern is named with what its rows say they do, however
// far apart they stand and however alike the rows are. Patterns that merely
// overlap are the table test's business, not the load's.
TEST(CommandTable, APatternWrittenTwiceKeepsTheTableFromLoading) {
    const auto row = [](const char* pattern, const char* what) {
        return CommandRow{.pattern = QLatin1String(pattern),
                          .reply = ReplyLines::Ack,
                          .head = QString(),
                          .what = QLatin1String(what)};
    };
    const struct {
        const char* what;
        std::vector<CommandRow> rows;
        const char* fault;
    } cases[] = {
        {"no rows", {}, ""},
        {"each pattern once", {row("SQ", "a"), row("SQ +", "b"), row("", "c")}, ""},
        {"overlapping patterns load", {row("ST *", "a"), row("ST 5K", "b")}, ""},
        {"a command twice, apart",
         {row("SQ", "read the squelch"), row("MD", "b"), row("SQ", "read it again")},
         "the pattern \"SQ\" is written 2 times (\"read the squelch\", \"read it again\")"},
        {"a pattern twice, the rows alike",
         {row("PC @#", "x"), row("PC @#", "x")},
         "the pattern \"PC @#\" is written 2 times (\"x\", \"x\")"},
        {"the empty command three times, and another twice",
         {row("", "a"), row("VR", "v"), row("", "b"), row("VR", "w"), row("", "c")},
         "the pattern \"\" is written 3 times (\"a\", \"b\", \"c\"); "
         "the pattern \"VR\" is written 2 times (\"v\", \"w\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(command_table_fault(c.rows), QLatin1String(c.fault));
    }
}

// The gate of every writer: a command with a row passes unreported; one
// without is refused, written to the program's diagnostics and handed to
// the handler of refused commands, once for each time it is tried.
TEST(CommandGate, ACommandWithoutARowIsReportedAndLogged) {
    static QStringList logged;
    logged.clear();
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& at, const QString& text) {
            if (QLatin1String(at.category) == QLatin1String("kyv.commands"))
                logged << QString::number(type) + u' ' + text;
        });
    test::ExpectRefusedCommands refused;
    EXPECT_EQ(row_to_send(QStringLiteral("RM")), command_row(QStringLiteral("RM")));
    EXPECT_TRUE(row_to_send(QString()));
    EXPECT_EQ(row_to_send(QStringLiteral("XYZ 1")), nullptr);
    EXPECT_EQ(row_to_send(QStringLiteral("MD 1")), nullptr);
    EXPECT_EQ(row_to_send(QStringLiteral("XYZ 1")), nullptr);
    qInstallMessageHandler(before);
    EXPECT_EQ(refused.commands(), QStringList({QStringLiteral("XYZ 1"), QStringLiteral("MD 1"),
                                               QStringLiteral("XYZ 1")}));
    const QString critical = QString::number(QtCriticalMsg) + u' ';
    EXPECT_EQ(logged,
              QStringList({critical + QStringLiteral("Not sent, for the command table has no row "
                                                     "of it: \"XYZ 1\""),
                           critical + QStringLiteral("Not sent, for the command table has no row "
                                                     "of it: \"MD 1\""),
                           critical + QStringLiteral("Not sent, for the command table has no row "
                                                     "of it: \"XYZ 1\"")}));
}

// A command that is a row's whole text takes that row even where a pattern
// fits it too: the trunk ID read's opening answers with any line.
TEST(CommandTable, AWholeCommandRowGoesBeforeAPattern) {
    const CommandRow* opening = command_row(QLatin1String(kIdOpening));
    ASSERT_TRUE(opening);
    EXPECT_EQ(opening->reply, ReplyLines::AnyLine);
    EXPECT_EQ(command_row(QStringLiteral("TG A Q1"))->reply, ReplyLines::Echo);
    EXPECT_EQ(command_row(QStringLiteral("RM NFM"))->pattern, QStringLiteral("RM NFM"));
    EXPECT_EQ(command_row(QStringLiteral("RM XX"))->pattern, QStringLiteral("RM *"));
}

// The channel fields bring their commands: each read command with the reply
// its marker gives, and every command a write step sends, on each model,
// for every code of the field and for values outside its codes.
TEST(CommandTable, TheChannelFieldsBringTheirCommands) {
    for (const ChannelField& f : kChannelFields) {
        if (!f.read_command) continue;
        const QString read = QLatin1String(f.read_command) +
                             (f.read_names_channel ? QStringLiteral("201") : QString());
        SCOPED_TRACE(read.toStdString());
        const auto form = ReplyForm::of(read);
        ASSERT_TRUE(form);
        EXPECT_FALSE(form->acknowledges());
        EXPECT_FALSE(form->keyless());
    }
    QStringList values = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("12"),
                          QStringLiteral("150"), QStringLiteral("291"), QStringLiteral("5L"),
                          QString(), QStringLiteral("TAG \"X\"")};
    for (int code = 0; code < ScannerModel::kCount; ++code) {
        const ScannerModel model = ScannerModel::from_code(code);
        for (int step = 0; step < kWriteSteps; ++step) {
            for (int channel : {1, 201, 999, 1000}) {
                for (const QString& v : values) {
                    ChannelFields fields;
                    fields.fill(v);
                    fields[fld::kFreq] = QStringLiteral("0155.1250");
                    const auto command = write_step_command(step, channel, fields, model);
                    if (!command) continue;
                    SCOPED_TRACE(command->toStdString());
                    const CommandRow* row = command_row(*command);
                    ASSERT_TRUE(row);
                    EXPECT_TRUE(row->acknowledges);
                }
            }
        }
    }
}

}  // namespace
}  // namespace kyv
