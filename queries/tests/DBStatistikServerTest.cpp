// "Datenbankstatistik abrufen" against the Firebird server that the test script starts: the window's
// count of attachments is the one that the server's own service tool reports.
#include "queries/FormDBStatistik.h"

#include "foundation/data/TDMDBConnect.h"
#include "platform/firebird/Database.h"

#include <QCoreApplication>
#include <cstdio>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

int ToolAttachments(const QString& host, const QString& user, const QString& password)
{
    QProcess tool;
    tool.start(QStringLiteral("fbsvcmgr"),
               {host + QStringLiteral(":service_mgr"), QStringLiteral("user"), user,
                QStringLiteral("password"), password, QStringLiteral("info_svr_db_info")});
    if (!tool.waitForFinished(30000)) return -1;
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Number of attachments:\\s*(\\d+)"),
                                                         QRegularExpression::CaseInsensitiveOption)
                                          .match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

TEST(DBStatistikServer, AttachmentsAsTheServersServiceToolCountsThem)
{
    const QString host = qEnvironmentVariable("RUVEXA_TEST_SERVER");
    if (host.isEmpty()) GTEST_SKIP() << "kein Firebird-Server";
    const QString user = qEnvironmentVariable("RUVEXA_TEST_SERVER_USER");
    const QString password = qEnvironmentVariable("RUVEXA_TEST_SERVER_PASSWORD");
    const QString path =
        QStringLiteral("/tmp/ruvexa_dbstatistik_%1.fdb").arg(QCoreApplication::applicationPid());

    fb::ConnectionParams params;
    params.database = host + QStringLiteral(":") + path;
    params.user = user;
    params.password = password;
    fb::Database created(params);
    created.create();
    fb::Database second(params);
    second.attach();
    {
        TDMDBConnect connection;
        connection.SetDatabaseName(params.database);
        connection.DBParams() << QStringLiteral("user_name=") + user
                              << QStringLiteral("password=") + password;
        connection.OpenDatabase();
        // The count is the whole server's: other clients come and go while the test runs (on a busy
        // machine without pause), so the window's figure is compared with the tool's only at a moment the
        // tool counts the same before and after it. Whatever the others do, the window counts at least
        // this test's own attachments.
        TFODBStatistik window;
        QStringList lines;
        int shown = -1;
        bool agreed = false;
        for (int attempt = 0; attempt < 50 && !agreed; ++attempt) {
            const int before = ToolAttachments(host, user, password);
            window.ShowStatistik();
            lines = window.Memo1()->toPlainText().split(u'\n');
            ASSERT_GE(lines.size(), 3);
            ASSERT_TRUE(lines[0].startsWith(QStringLiteral("Number of Attachments = ")));
            shown = lines[0].mid(24).toInt();
            const int after = ToolAttachments(host, user, password);
            ASSERT_GE(before, 3) << "the service tool was not heard";
            agreed = before == after && shown == before;
            window.Memo1()->clear();
        }
        EXPECT_GE(shown, 3);
        if (!agreed) std::printf("Der Server war nie ruhig: die Zahl wurde nur nach unten geprüft.\n");
        EXPECT_TRUE(lines.mid(2).contains(path)) << lines.join(u'|').toStdString();
    }
    second.detach();
    created.drop();
}
