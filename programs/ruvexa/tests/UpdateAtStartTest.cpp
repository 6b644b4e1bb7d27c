// The program on a new installation with an update waiting: the clerk agrees to install it, the update
// installer starts with the program's configuration argument and the program opens no main window.
#include "admin/updates/DatenCheckUpdates.h"
#include "admin/updates/FormUpdateInformation.h"
#include "components/richtext/ZPRichEdit.h"
#include "foundation/system/ServiceAccount.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/shell/Shell.h"
#include "programs/ruvexa/tests/InstalledProgram.h"

#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class StartRecorder : public ShellBackend
{
public:
    QStringList started;
    bool startDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        started << (QStringList{program} + arguments).join(u'|');
        return true;
    }
};

TEST(UpdateAtStart, InstallingTheWaitingUpdateStartsTheInstallerInsteadOfTheProgram)
{
    InstalledProgram program;
    {
        fb::ConnectionParams params;
        params.database = program.path(s("home/.local/share/Ruvexa")) + s("/ruvexa.fdb");
        params.user = GetOwnerUser();
        params.password = GetOwnerPassword();
        fb::Database db(params);
        db.attach();
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.prepare(s("INSERT INTO UPDATES (NR, VERSION, DATEN) VALUES (10, '9.0.0.0', :DATEN)"));
        st.setParam(s("DATEN"), QByteArray("Neue Rechnungsformulare"));
        st.execute();
        tr.commit();
    }
    QFile installer(program.path(s("prog")) + s("/RVLiveUpdate"));
    ASSERT_TRUE(installer.open(QIODevice::WriteOnly));
    installer.write("#!/bin/sh\n");
    installer.close();
    installer.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    StartRecorder shell;
    Shell::setBackend(&shell);
    QStringList shown;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* info = qobject_cast<TFOUpdateInfo*>(w); info && info->isVisible()) {
                shown << info->ZPRichEdit->toPlainText();
                info->BtnOK->click();
            }
    });
    answer.start(10);
    // The program as started with the configuration "Filiale".
    TDMCheckUpdates::CommandLine() = {s("Ruvexa"), s("Filiale")};
    const bool mainWindow = program.Start();
    TDMCheckUpdates::CommandLine().clear();
    answer.stop();
    Shell::setBackend(nullptr);

    EXPECT_FALSE(mainWindow);
    EXPECT_EQ(shown, QStringList{s("Neue Rechnungsformulare")});
    EXPECT_EQ(shell.started, QStringList{program.path(s("prog")) + s("/RVLiveUpdate|Filiale")});
    EXPECT_TRUE(program.boxes.isEmpty()) << program.boxes.join(u'\n').toStdString();
}

} // namespace
