// "Datenbankstatistik abrufen" against the Firebird server that the test script starts: the window's
// count of attachments is the one that the server's own service tool reports.
#include "queries/FormDBStatistik.h"

#include "foundation/TDMDBConnect.h"
#include "platform/firebird/Database.h"

#include <QCoreApplication>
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
        TFODBStatistik window;
        window.ShowStatistik();
        const QStringList lines = window.Memo1()->toPlainText().split(u'\n');
        ASSERT_GE(lines.size(), 3);
        ASSERT_TRUE(lines[0].startsWith(QStringLiteral("Number of Attachments = ")));
        const int shown = lines[0].mid(24).toInt();
        EXPECT_GE(shown, 3);
        EXPECT_EQ(shown, ToolAttachments(host, user, password));
        EXPECT_TRUE(lines.mid(2).contains(path)) << lines.join(u'|').toStdString();
    }
    second.detach();
    created.drop();
}
