// The real program's --library-copy: the line it prints and its exit status.
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "batch/BatchTexts.h"
#include "crawl/GbkText.h"
#include "library/LibraryWriter.h"

class LibraryCopyModeTest : public QObject
{
    Q_OBJECT

    struct Answer
    {
        int status = -1;
        QString out;
        QString err;
    };

    static Answer Run(const QStringList &arguments)
    {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                                    QStringLiteral("QT_QPA_PLATFORM")})
            environment.remove(name);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VORNIX_PROGRAM_FILE),
                      QStringList{QStringLiteral("--library-copy")} + arguments);
        if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
            return {};
        return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
                QString::fromUtf8(program.readAllStandardError())};
    }

    static QString Line(int copied, int records, int present, int running)
    {
        return kLibraryCopyText.arg(QString::number(copied), QString::number(records),
                                    QString::number(present), QString::number(running)) +
            QLatin1Char('\n');
    }

    QTemporaryDir m_dir;

private Q_SLOTS:
    void copiesAndSaysWhatItDid()
    {
        const QString from = m_dir.filePath(QStringLiteral("from.sqlite"));
        const QString to = m_dir.filePath(QStringLiteral("to.sqlite"));
        {
            LibraryWriter writer(from);
            const RunId done = writer.BeginRun({.seed = *ToGbk(QStringLiteral("手机"))});
            ResultRecord record;
            record.keyword = *ToGbk(QStringLiteral("手机壳"));
            writer.AddRecord(done, record);
            writer.AddRecord(done, record);
            writer.EndRun(done, RunOutcome::Completed, {});
            writer.BeginRun({.seed = *ToGbk(QStringLiteral("电脑"))});
            writer.Flush();
            // The second run stays running: its writer's session lives on in this process.
            // What it did is a message, on standard error as the batch's are.
            const Answer first = Run({from, to});
            QCOMPARE(first.out, QString());
            QCOMPARE(first.err, Line(1, 2, 0, 1));
            QCOMPARE(first.status, 0);
        }
        const Answer again = Run({from, to});
        QCOMPARE(again.err, Line(0, 0, 1, 1));
        QCOMPARE(again.status, 0);
    }

    void unusableLibrariesEndWithStatusTwo_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("says");
        QTest::newRow("no such file")
            << m_dir.filePath(QStringLiteral("missing.sqlite"))
            << m_dir.filePath(QStringLiteral("to.sqlite")) << QStringLiteral("不存在");
        QTest::newRow("password in the address")
            << QStringLiteral("postgresql://user:secret@127.0.0.1/library")
            << m_dir.filePath(QStringLiteral("to.sqlite")) << QStringLiteral("含有密码");
    }

    void unusableLibrariesEndWithStatusTwo()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, says);
        const Answer answer = Run({from, to});
        QCOMPARE(answer.status, 2);
        QCOMPARE(answer.out, QString());
        QVERIFY2(answer.err.startsWith(QStringLiteral("vornix: ")) && answer.err.contains(says),
                 qPrintable(answer.err));
        QVERIFY(!answer.err.contains(QStringLiteral("secret")));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("missing.sqlite"))));
    }
};

QTEST_GUILESS_MAIN(LibraryCopyModeTest)
#include "LibraryCopyModeTest.moc"
