// The command line as a tool: a dry run plans exactly what the real run then does and creates nothing,
// names come from tags, and the results file holds one JSON record per file.

#include "HeadlessProgram.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using headless::HeadlessProgramTest;

// Turns a UTF-8 literal into a QString, so that the long argument lists below stay readable.
QString q(const char *text) {
    return QString::fromUtf8(text);
}

// Builds tagged sources and reads the results file; readReport appends to m_records on every call,
// so a test that reads two reports clears it in between.
class CommandLineTool : public HeadlessProgramTest {
protected:
    // A source with tags; two share a title and track so that their names collide.
    void makeSource(const QString &name, const QString &artist, int track, const QString &title) {
        // Each "-metadata" is followed by one "key=value" pair; the tone lasts one second, which
        // is what the outputSeconds check further down expects.
        ASSERT_TRUE(testsupport::makeTone(path(name), 1.0,
                                          {q("-metadata"), q("artist=") + artist, q("-metadata"),
                                           q("track=") + QString::number(track), q("-metadata"),
                                           q("title=") + title}));
    }
    // Returns one status per record in file order and keeps each parsed object in m_records.
    QStringList readReport(const QString &file) {
        QStringList statuses;
        const QList<QByteArray> lines = testsupport::readAll(file).split('\n');
        for (const QByteArray &line : lines) {
            // The newline after the last record leaves an empty final piece after the split, which
            // is skipped here.
            if (line.isEmpty())
                continue;
            // Each line on its own is a JSON document, as a line-by-line reader takes it.
            const auto check =
                testsupport::runTool(q("python3"), {q("-c"), q("import json,sys; json.loads(sys.argv[1])"),
                                                    QString::fromUtf8(line)});
            // A separate Python parser must accept the line by itself, so a record spread over
            // several lines fails even though Qt might parse it.
            EXPECT_EQ(check.exitCode, 0) << line.toStdString();
            // A line that is not valid JSON gives an empty object here, so its status reads as an
            // empty string and the status list comparison fails too.
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            statuses << o.value(q("status")).toString();
            m_records << o;
        }
        return statuses;
    }
    QList<QJsonObject> m_records;
};

TEST_F(CommandLineTool, DryRunPlansWhatTheRunDoesAndCreatesNothing) {
    makeSource(q("a.m4a"), q("Band"), 1, q("One"));
    makeSource(q("b.m4a"), q("Band"), 2, q("Two"));
    makeSource(q("c.m4a"), q("AC/DC"), 1, q("One"));
    // Same artist, track and title as c, so the plan gives it the "_001" suffix instead of
    // overwriting c.
    makeSource(q("d.m4a"), q("AC/DC"), 1, q("One")); // collides with c: renamed
    // The expected plan below puts this artist in a "_." folder, so the name cannot point to the
    // parent folder.
    makeSource(q("e.m4a"), q(".."), 5, q("Up"));
    testsupport::writeAll(path(q("notes.txt")), "text");
    const QString out = path(q("out"));
    // The "--" keeps every path after it from being read as a switch; notes.txt and missing.m4a
    // must be reported as unusable, not stop the run.
    const QStringList common = headless::unattended() + QStringList{q("-outdir=") + out,
                                                                    q("-pattern={artist}/{track:02} {title}"),
                                                                    q("--"),
                                                                    path(q("a.m4a")),
                                                                    path(q("b.m4a")),
                                                                    path(q("c.m4a")),
                                                                    path(q("d.m4a")),
                                                                    path(q("e.m4a")),
                                                                    path(q("notes.txt")),
                                                                    path(q("missing.m4a"))};

    // Standard output is read after finish, and it holds only the plan, one "input -> output" line
    // per file.
    auto dry = start(QStringList{q("-dryrun"), q("-report=") + path(q("dry.jsonl"))} + common);
    const headless::RunResult dryResult = finish(*dry);
    const QString plan = QString::fromUtf8(dry->readAllStandardOutput());
    // Five files are planned, but the status is still 1 because two inputs are unusable.
    EXPECT_EQ(dryResult.exitCode, 1) << dryResult.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out)) << "a dry run creates nothing";
    const QStringList expected = {
        path(q("a.m4a")) + q(" -> ") + out + q("/Band/01 One.mp3"),
        path(q("b.m4a")) + q(" -> ") + out + q("/Band/02 Two.mp3"),
        path(q("c.m4a")) + q(" -> ") + out + q("/AC_DC/01 One.mp3"),
        path(q("d.m4a")) + q(" -> ") + out + q("/AC_DC/01 One_001.mp3"),
        path(q("e.m4a")) + q(" -> ") + out + q("/_./05 Up.mp3"),
    };
    // The order must match the command line; SkipEmptyParts drops the piece after the final
    // newline.
    EXPECT_EQ(plan.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected) << plan.toStdString();
    EXPECT_TRUE(dryResult.errors.contains(q("notes.txt"))) << dryResult.errors.toStdString();
    EXPECT_TRUE(dryResult.errors.contains(q("missing.m4a")));
    EXPECT_EQ(readReport(path(q("dry.jsonl"))),
              (QStringList{q("planned"), q("planned"), q("planned"), q("planned"), q("planned"),
                           q("unusable"), q("unusable")}));

    // Without this, the dry run's records would be matched by input again and hide the real run's
    // values.
    m_records.clear();
    const headless::RunResult real = run(QStringList{q("-report=") + path(q("real.jsonl"))} + common);
    EXPECT_EQ(real.exitCode, 1) << real.errors.toStdString();
    EXPECT_EQ(readReport(path(q("real.jsonl"))),
              (QStringList{q("converted"), q("converted"), q("converted"), q("converted"), q("converted"),
                           q("unusable"), q("unusable")}));
    // Files side by side finish in any order: records are matched by their input.
    QMap<QString, int> recordOf;
    // Records are keyed by input path; each input appears once here, so no key is overwritten.
    for (int i = 0; i < m_records.size(); ++i)
        recordOf.insert(m_records.at(i).value(q("input")).toString(), i);
    for (const QString &line : expected) {
        // For "…/a.m4a -> …/Band/01 One.mp3", section 1 is the output path and section 0 is the
        // input.
        const QString planned = line.section(q(" -> "), 1);
        ASSERT_TRUE(recordOf.contains(line.section(q(" -> "), 0, 0)));
        const int i = recordOf.value(line.section(q(" -> "), 0, 0));
        EXPECT_EQ(m_records.at(i).value(q("output")).toString(), planned);
        EXPECT_TRUE(QFileInfo(planned).isFile()) << planned.toStdString();
        // The reported size must equal the file on disk, not an estimate.
        EXPECT_EQ(m_records.at(i).value(q("outputBytes")).toInteger(), QFileInfo(planned).size());
        EXPECT_NEAR(m_records.at(i).value(q("outputSeconds")).toDouble(), 1.0, 0.1);
        // The terminal shows the same status for the same file.
        EXPECT_TRUE(real.errors.contains(m_records.at(i).value(q("statusText")).toString() + q(": ") +
                                         m_records.at(i).value(q("input")).toString()));
    }
}

TEST_F(CommandLineTool, BadSwitchValuesStopBeforeAnything) {
    ASSERT_TRUE(testsupport::makeTone(path(q("a.m4a")), 0.5));
    struct Case {
        QString arg;
        const char *message;
    };
    const Case cases[] = {
        {q("-bitrate=abc"), "\"-bitrate=abc\": invalid value"},
        {q("-pattern=../{title}"), "stays inside the output folder"},
        {q("-pattern={composer}"), "unknown field {composer}"},
        {q("-report=") + path(q("no/such/folder/r.jsonl")), "does not exist"},
        {q("-quality=5"), "MP3 has no quality setting"},
    };
    // Every case reuses the same output folder, so checking that it is absent after each run shows
    // the switch was refused before anything was created.
    for (const Case &c : cases) {
        const headless::RunResult r = run(
            headless::unattended() + QStringList{q("-outdir=") + path(q("out")), c.arg, path(q("a.m4a"))});
        // A bad switch value gives status 2, unlike the status 1 for unusable files in the
        // previous test.
        EXPECT_EQ(r.exitCode, 2) << c.arg.toStdString();
        EXPECT_TRUE(r.errors.contains(q(c.message))) << r.errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path(q("out"))));
    }
}

} // namespace
