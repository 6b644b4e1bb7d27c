// The property's appointment list headless on a schema database: inserting through the editor, the
// done date before 1950, marking done with and without the type's tariff, the assign button following
// the order page, and the screen size.
#include "planning/appointments/tests/TerminChangeTestdaten.h"

#include "components/edits/ZPDateEdit.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DatenTerminChangeObjekt.h"
#include "planning/appointments/FormObjektTermine.h"
#include "planning/appointments/FormTerminChangeBasis.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives the appointment list of one property through its buttons and reads the results back from
// a temporary database. SetUp inserts the rows, opens a one-row dataset on property TC1 and makes
// it the master of the data module; oeffne then binds a window to that module. Window, module and
// dataset share the connection's transaction, so gesehen finds changes that are not committed yet.
// TearDown takes the chain apart from the window down and rolls back what is still open. Tests
// that meet a dialog prepare its answer before the click that opens it.
class ObjektTermine : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        // The base class comes first: temp and connection, used from here on, belong to it.
        ModuleDatabaseTest::SetUp();
        // Option 1 reads as "2024", the year of the appointments below; every other number reads
        // as empty.
        SetOptionTextReader([](int nummer) { return nummer == 1 ? QStringLiteral("2024") : QString(); });
        for (const QString& sql : TerminChangeTestdaten())
            temp->db().executeImmediate(sql);
        // The two done records lie on either side of the 1950 limit, one day apart, and 97811 and
        // 97812 point at them. 97813 has type 7 and a party, 97814 has type 8 and neither party
        // nor done record. The tests below address these rows by ID, and the list count of 4
        // depends on them.
        for (const char* sql :
             {"INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER) VALUES (97801, "
              "'TC1', 1949, "
              "12, '1949-12-31', 'A')",
              "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER) VALUES (97802, "
              "'TC1', 1950, 1, "
              "'1950-01-01', 'A')",
              "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, ZEIT, MITARBEITER, TERMINTYP, BEZEICHNUNG, "
              "ERLEDIGTID) "
              "VALUES (97811, 'TC1', 2024, '2024-03-01 08:00', 30, 'A', 8, 'Alt', 97801)",
              "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, ZEIT, MITARBEITER, TERMINTYP, BEZEICHNUNG, "
              "ERLEDIGTID) "
              "VALUES (97812, 'TC1', 2024, '2024-03-02 08:00', 30, 'A', 8, 'Neu', 97802)",
              "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, ZEIT, MITARBEITER, TERMINTYP, BEZEICHNUNG, "
              "PARTEIID) "
              "VALUES (97813, 'TC1', 2024, '2024-06-15 09:00', 45, 'A', 7, 'Messung', 97640)",
              "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, ZEIT, MITARBEITER, TERMINTYP, BEZEICHNUNG) "
              "VALUES (97814, 'TC1', 2024, '2024-06-16 09:00', 45, 'A', 8, 'Besprechung')"})
            temp->db().executeImmediate(s(sql));
        // This stands in for the property list: its single row TC1 is the master record whose
        // appointments the module shows.
        objekte = std::make_unique<TZPDataSet>();
        objekte->SetDatabase(&connection->DB());
        objekte->SetTransaction(&connection->Transaction());
        objekte->SetSelectSQL(s("SELECT NUMMER FROM OBJEKT WHERE NUMMER = 'TC1'"));
        connection->Transaction().StartTransaction();
        objekte->Open();
        dm = CreateDataModule<TDMTerminChangeObjekt>(nullptr);
        dm->SetTransaction(&connection->Transaction());
        dm->SetReadTransaction(&connection->Transaction());
        // The dataset is already open on TC1 here, so the module has a current property as soon as
        // it is linked.
        dm->MSMaster->SetDataSet(objekte.get());
    }
    void TearDown() override
    {
        // The order matters: the window uses the module and the module's source points at objekte,
        // so each goes before what it depends on. The QPointers give null if the object is already
        // gone, and deleting null does nothing.
        delete fenster.data();
        delete dm.data();
        objekte.reset();
        // Changes a test left uncommitted are dropped here, before the base class takes the
        // connection down.
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        SetOptionTextReader(nullptr);
        ModuleDatabaseTest::TearDown();
    }
    // Binds a new window to the module and sends its source's messages to the fixture's bus, then
    // shows it. TearDown deletes the window through fenster, so a test must not delete it and go
    // on using the returned pointer.
    TFOObjektTermine* oeffne()
    {
        fenster = TFOVater::CreateForm<TFOObjektTermine>();
        fenster->Binden(dm, nullptr);
        fenster->ZPSource()->SetMessageHandler(bus.get());
        fenster->show();
        return fenster;
    }
    // Reads inside the connection's own transaction; a check for committed data has to use
    // firstColumn instead, as the first test does.
    QVariantList gesehen(const QString& sql)
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), sql);
    }

    std::unique_ptr<TZPDataSet> objekte;
    QPointer<TDMTerminChangeObjekt> dm;
    QPointer<TFOObjektTermine> fenster;
};

// TBNeu opens the editor modally, so the click returns only after the editor has closed. The
// entries therefore have to be queued before the click.
TEST_F(ObjektTermine, ANewAppointmentOfTheEditorIsStoredAndTheListStandsOnIt)
{
    auto* w = oeffne();
    ASSERT_EQ(dm->TATermine->RecordCount(), 4);
    // The zero timer fires once the modal editor's event loop runs. With w as its context, the
    // call is dropped if the window is destroyed first.
    QTimer::singleShot(0, w, [this, w] {
        TFOTerminChangeSingle* editor = w->Editor();
        // The property is fixed and cannot be searched.
        EXPECT_FALSE(editor->EDObjekt->isEnabled());
        EXPECT_FALSE(editor->BtnSuchen->isVisibleTo(editor));
        editor->EDKategorie->setCurrentIndex(editor->EDKategorie->findText(s("Besprechung")));
        editor->EDMitarbeiter->setCurrentIndex(editor->EDMitarbeiter->findText(s("Anna Huber")));
        editor->EDDatum->SetDate(QDate(2024, 8, 20));
        editor->EDStart->setEditText(s("10:30"));
        editor->EDBezeichnung->setEditText(s("Termin im August"));
        editor->EDErinnerung->setCurrentText(s("1 Tag"));
        editor->BtnOK->click();
        // A refused OK would keep the modal editor open: the test ends it instead of waiting.
        if (editor->ModalResult() == 0) {
            ADD_FAILURE() << boxes.join(u'|').toStdString();
            editor->BtnAbbruch->click();
        }
    });
    w->TBNeu->click();
    const QVariantList neu =
        gesehen(s("SELECT ID FROM TERMIN WHERE OBJEKT = 'TC1' AND BEZEICHNUNG = 'Termin im August'"));
    ASSERT_EQ(neu.size(), 1);
    EXPECT_EQ(dm->TATermine->RecordCount(), 5);
    EXPECT_EQ(NamedValue(dm->TATermine, "ID"), neu.value(0));
    EXPECT_EQ(NamedValue(dm->TATermine, "DATUM").toDateTime(), QDateTime(QDate(2024, 8, 20), QTime(10, 30)));
    // "1 Tag" is stored in minutes, 24 * 60 = 1440, and "Besprechung" as type 8. The 30 minutes
    // were not entered above; they are the editor's preset.
    EXPECT_EQ(
        gesehen(QStringLiteral("SELECT REMINDER || ' ' || TERMINTYP || ' ' || ZEIT FROM TERMIN WHERE ID = %1")
                    .arg(neu.value(0).toInt())),
        QVariantList{s("1440 8 30")});
    EXPECT_FALSE(dm->SavepointGesetzt());
    // the calendar reads in a transaction of its own: the editor's OK has saved the appointment
    EXPECT_EQ(fb::testing::firstColumn(
                  connection->DB(), s("SELECT COUNT(*) FROM TERMIN WHERE BEZEICHNUNG = 'Termin im August'")),
              QVariantList{1});
}

// 31.12.1949 comes out empty and 01.01.1950, the first date shown, as text. 97814 has no done
// record at all and is empty as well.
TEST_F(ObjektTermine, ADoneDateBefore1950IsNotShown)
{
    oeffne();
    const struct
    {
        int id;
        const char* anzeige;
    } faelle[] = {{97811, ""}, {97812, "01.01.1950"}, {97814, ""}};
    for (const auto& f : faelle) {
        ASSERT_TRUE(dm->TATermine->Locate(s("ID"), f.id));
        EXPECT_EQ(NamedText(dm->TATermine, "AnzeigeDatumDurchfuehrung"), s(f.anzeige)) << f.id;
    }
}

// The service count covers the whole property, so the order of the cases matters: 97814 must leave
// it at 0 before 97813, whose type has tariff TCT, raises it to 1.
TEST_F(ObjektTermine, MarkingDoneOffersTheServiceOnlyForATypeWithATariff)
{
    auto* w = oeffne();
    // Every question the program asks in this test is answered with yes, so the offered service is
    // really created.
    answer = mrYes;
    const struct
    {
        int id;
        QStringList fragen;
        int leistungen;
    } faelle[] = {{97814, {}, 0}, {97813, {s("Leistung TCT anlegen ?")}, 1}};
    for (const auto& f : faelle) {
        boxes.clear();
        ASSERT_TRUE(dm->TATermine->Locate(s("ID"), f.id));
        w->TBErledigt->click();
        EXPECT_EQ(boxes, f.fragen) << f.id;
        EXPECT_EQ(gesehen(s("SELECT COUNT(*) FROM PLANLEISTUNG WHERE OBJEKT = 'TC1'")),
                  QVariantList{f.leistungen});
        // The row is looked up again by its ID, so the checks do not depend on where the click
        // left the list.
        ASSERT_TRUE(dm->TATermine->Locate(s("ID"), f.id));
        EXPECT_EQ(NamedText(dm->TATermine, "DURCHGEFUEHRT"), s("J")) << f.id;
        EXPECT_EQ(NamedValue(dm->TATermine, "STATUSID"), QVariant(101)) << f.id;
    }
    // The join proves that the service came with its KEHRBUCH row. Employee A and party 97640 are
    // those of appointment 97813. One of the blanks before A is the separator, the others belong
    // to the stored KEHRUNG value.
    EXPECT_EQ(
        gesehen(s("SELECT K.KEHRUNG || ' ' || K.MITARBEITER || ' ' || P.PARTEIID FROM PLANLEISTUNG P JOIN "
                  "KEHRBUCH K ON K.PLANLEISTUNG = P.ID WHERE P.OBJEKT = 'TC1'")),
        QVariantList{s("FFFFFSFFFFFF      A 97640")});
}

// The window learns of the current order through the program message alone. The third case shows
// that a message without an order does not block the button for good.
TEST_F(ObjektTermine, TheAssignButtonFollowsTheOrderOfTheOrderPage)
{
    auto* w = oeffne();
    EXPECT_FALSE(w->TBZuordnen->isEnabled());
    const struct
    {
        QVariant auftrag;
        bool aktiv;
    } faelle[] = {{97900, true}, {QVariant(), false}, {97901, true}};
    for (const auto& f : faelle) {
        SendProgramMessage(MSG_FANG_CHANGED, f.auftrag, nullptr);
        EXPECT_EQ(w->TBZuordnen->isEnabled(), f.aktiv) << f.auftrag.toString().toStdString();
    }
}

TEST_F(ObjektTermine, TheListAndItsEditorFitTheScreen)
{
    auto* w = oeffne();
    // Lets pending events run so that the layout has settled before it is measured.
    QTest::qWait(0);
    QStringList fehler = layouttest::LayoutFaults(w);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
    // The variable holds the target directory; unset or empty, no picture is written.
    if (!qEnvironmentVariableIsEmpty("RUVEXA_SCREENSHOTS"))
        w->grab().save(qEnvironmentVariable("RUVEXA_SCREENSHOTS") + s("/ObjektTermine.png"));
    TFOTerminChangeSingle* editor = w->Editor();
    // 97813 has a party, so the editor is measured with that field filled too.
    ASSERT_TRUE(dm->TATermine->Locate(s("ID"), 97813));
    editor->LoadFromDataSet(dm->TATermine);
    editor->show();
    QTest::qWait(0);
    fehler = layouttest::LayoutFaults(editor);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
    // Ends the edit that LoadFromDataSet began, before TearDown deletes the module.
    editor->BtnAbbruch->click();
}

} // namespace
