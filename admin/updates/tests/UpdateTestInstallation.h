#pragma once

#include "admin/liveupdate/tests/SigningKey.h"
#include "admin/tests/TempInstallation.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/ShellRoutines.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/shell/Shell.h"
#include "shell/core/ApplicationPaths.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace updtest {

// Records what the shell is asked to start or open without waiting; programs that are waited for run.
class RecordingShell : public ShellBackend
{
public:
    QStringList started; // program followed by its arguments, "|"-joined
    QStringList opened;  // documents and addresses
    bool openFails = false;
    bool startDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        started << (QStringList{program} + arguments).join(u'|');
        return true;
    }
    bool openUrl(const QUrl& url) override
    {
        opened << (url.isLocalFile() ? url.toLocalFile() : url.toString());
        return !openFails;
    }
};

// A temporary installation (registry trees, program folder "prog" as application folder) on a schema
// database, the program's connection as workstation "PC1", message boxes answered from a list and the
// shell recorded.
class UpdateInstallation : public ::testing::Test
{
public:
    static inline std::unique_ptr<schema::testing::SchemaTestDatabase> temp;
    static void SetUpTestSuite() { temp = std::make_unique<schema::testing::SchemaTestDatabase>(); }
    static void TearDownTestSuite() { temp.reset(); }

    QTemporaryDir dir;
    std::unique_ptr<TDMDBConnect> connection;
    RecordingShell shell;
    QStringList boxes;
    QStringList shellMessages;
    QList<int> answers;
    liveupdate::testing::SigningKey signingKey;

    void SetUp() override
    {
        admintest::EnterInstallation(dir);
        SetProgramSetting(s("DEVICENAME"), s("PC1"));
        QFile key(GetAppPath(apApplication) + s("UpdateKey.pem"));
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        key.write(signingKey.publicPem());
        key.close();
        for (const char* sql :
             {"DELETE FROM ANWENDER_UPDATES", "DELETE FROM UPDATES", "DELETE FROM ANWENDER_AKTIV"})
            execute(s(sql));
        connection = admintest::ConnectProgram(temp->params());
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return answers.isEmpty() ? int(mrOk) : answers.takeFirst();
        });
        SetShellMessageFunction([this](const QString& text, bool) { shellMessages << text; });
        Shell::setBackend(&shell);
    }
    void TearDown() override
    {
        Shell::setBackend(nullptr);
        SetShellMessageFunction(nullptr);
        admintest::LeaveInstallation(connection);
        SetProgramSetting(s("DEVICENAME"), QVariant());
    }

    QString app() const { return GetAppPath(apApplication); }

    void execute(const QString& sql) { temp->db().executeImmediate(sql); }

    // A package waiting in UPDATES as the download stores it, with its proof; its ID.
    int package(int nr, const char* version, const QByteArray& data)
    {
        return package(nr, version, data, proven(nr, version, data));
    }
    TUpdateProof proven(int nr, const char* version, const QByteArray& data) const
    {
        return liveupdate::testing::ProofFor(signingKey, s("files/LiveUpdate3/Paket.zip"), data, nr,
                                             s(version));
    }
    int package(int nr, const char* version, const QByteArray& data, const TUpdateProof& proof)
    {
        fb::Database& db = temp->db();
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.prepare(s(
            "INSERT INTO UPDATES (NR, VERSION, DATEN, PRUEFLISTE, SIGNATUR, PRUEFNAME, PRUEFINDEX) "
            "VALUES (:NR, :VERSION, :DATEN, :PRUEFLISTE, :SIGNATUR, :PRUEFNAME, :PRUEFINDEX) RETURNING ID"));
        st.setParam(s("NR"), nr);
        st.setParam(s("VERSION"), s(version));
        st.setParam(s("DATEN"), data);
        st.setParam(s("PRUEFLISTE"), proof.List);
        st.setParam(s("SIGNATUR"), proof.Signature);
        st.setParam(s("PRUEFNAME"), proof.Name);
        st.setParam(s("PRUEFINDEX"), proof.Index);
        st.execute();
        const int id = st.value(0).toInt();
        tr.commit();
        return id;
    }
    // The workstations that have the package marked, "|"-joined.
    QString markedFor(int id)
    {
        QStringList names;
        for (const QVariant& v : fb::testing::firstColumn(
                 temp->db(),
                 s("SELECT TRIM(NAME) FROM ANWENDER_UPDATES WHERE ID = %1 ORDER BY NAME").arg(id)))
            names << v.toString();
        return names.join(u'|');
    }

    // An executable file in the application folder (or below it).
    void program(const QString& relative, const QByteArray& content)
    {
        QFile f(app() + relative);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // A script that appends its arguments, "|"-joined, as one line to the file.
    static QByteArray recordingScript(const QString& record)
    {
        return "#!/bin/sh\nIFS='|'\nprintf '%s\\n' \"$*\" >> '" + QFile::encodeName(record) + "'\n";
    }
    QString recorded(const QString& record) const
    {
        QFile f(record);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// Acts on each top-level window of type W as soon as it shows, until the test ends it.
template <class W> class WindowWatcher
{
public:
    explicit WindowWatcher(std::function<void(W*)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<W*>(w); window && window->isVisible() && !m_busy) {
                    m_busy = true;
                    ++shown;
                    m_act(window);
                    m_busy = false;
                }
        });
        m_timer.start(5);
    }
    int shown = 0;

private:
    std::function<void(W*)> m_act;
    QTimer m_timer;
    bool m_busy = false;
};

} // namespace updtest
