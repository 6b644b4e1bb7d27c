// The window "Einteilung von Kehrleistungen" headless on the sweep-service assignment module it makes by
// class name, over the day list of EinteilungTestdaten.h: assigning two objects moves the time on by their
// minutes, "Termin löschen" unassigns; a screenshot with the loaded list goes to build/screenshots/.
#include "components/ZPButton.h"
#include "customers/objectwindow/FormLeistungseinteilung.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/MessageDlg.h"
#include "foundation/ZPMemoryData.h"
#include "planning/employeecalendar/DatenLeistungsEinteilung.h"
#include "planning/employeecalendar/tests/EinteilungTestdaten.h"
#include "planning/employeecalendar/tests/LeistungsEinteilungTestdaten.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"

#include <QComboBox>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class LeistungseinteilungModulWindowTest : public ModuleDatabaseTest
{
public:
    std::unique_ptr<TFOLeistungseinteilung> window;
    TDMLeistungsEinteilung* dm = nullptr;
    QStringList meldungen;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        for (const QString& sql : EinteilungTestdaten(kEinteilungJetzt))
            execute(sql.toUtf8().constData());
        for (const char* sql : kLeistungen)
            execute(sql);
        EinteilungUmgebung();
        SetOptionDirect(59, 2);
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            meldungen << text;
            return int(mrOk);
        });
        RegisterTDMLeistungsEinteilung();
        window.reset(TFOVater::CreateForm<TFOLeistungseinteilung>(
            nullptr, static_cast<ILeistungsEinteilung*>(nullptr)));
        window->Heute = [] { return QDate(2026, 6, 1); };
        window->OptionChanged(1, 2026);
        dm = dynamic_cast<TDMLeistungsEinteilung*>(window->Modul());
    }
    void TearDown() override
    {
        window.reset();
        SetMessageDlgFunction(nullptr);
        ClearReportSelection();
        ModuleDatabaseTest::TearDown();
    }
    QVariant of(const char* feld) { return dm->MAObjekt->FieldByName(QString::fromLatin1(feld))->Value(); }
    void gehe(const char* objekt)
    {
        ASSERT_TRUE(dm->MAObjekt->Locate(QStringLiteral("OBJEKT"), QString::fromLatin1(objekt))) << objekt;
    }
};

TEST_F(LeistungseinteilungModulWindowTest, AssigningTwoObjectsMovesTheTimeOnAndDeletingUnassigns)
{
    ASSERT_NE(dm, nullptr) << "the window makes \"TDMLeistungsEinteilung\" by name";
    dm->SetMasterParam(QStringLiteral("Listentyp"), 0);
    dm->SetMitarbeiter(QStringLiteral("A"));
    dm->LoadTagesliste(QStringLiteral("A"), QDate(2026, 6, 15));
    ASSERT_EQ(dm->MAObjekt->RecordCount(), 5);
    window->SetPlanTag(QDate(2026, 6, 17));
    window->EDUhrzeit->setEditText(QStringLiteral("08:00"));
    gehe("E1");
    window->BtnEinteilen->click();
    EXPECT_EQ(window->EDUhrzeit->currentText(), QStringLiteral("08:23")) << "E1: 5 + 2 + (3 x 2 + 10)";
    window->BtnEinteilen->click();
    EXPECT_EQ(window->EDUhrzeit->currentText(), QStringLiteral("08:55")) << "E2: 4 + 2 + (3 + 10) x 2";
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(u'|').toStdString();
    gehe("E2");
    EXPECT_EQ(of("TERMIN").toDateTime(), QDateTime(QDate(2026, 6, 17), QTime(8, 23)));

    gehe("E1");
    window->BtnTerminLoeschen->click();
    gehe("E1");
    EXPECT_TRUE(of("TERMIN").isNull());
    EXPECT_EQ(of("GEKEHRT").toInt(), 2);

    // An assigned object with its service in the grid.
    gehe("E2");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_LE(window->width(), 1366);
    EXPECT_LE(window->height(), 768);
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/fo-leistungseinteilung-modul.png")));
}

} // namespace
