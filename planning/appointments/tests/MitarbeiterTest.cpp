// The employees on a schema database: the code "?" of a new employee and the duplicate it makes, the
// history key every employee gets, a change of the person behind a code, saving by the old code, the
// weekly hours that must be given, a used employee that cannot be deleted, and the window
// "Mitarbeiterverwaltung" with its history page and colour.
#include "components/controls/ZPCustomBox.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FrameNummer.h"
#include "customers/persons/FramePerson.h"
#include "customers/persons/PersonClasses.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/ERuVexaError.h"
#include "planning/appointments/DatenMitarbeiter.h"
#include "planning/appointments/FormMitarbeiter.h"
#include "planning/appointments/PlanningClasses.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class Mitarbeiter : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        RegisterPersonClasses();
        RegisterPlanningClasses();
        for (
            const char* sql : {
                "DELETE FROM TERMIN WHERE ID BETWEEN 99800 AND 99899",
                "DELETE FROM PERSONHISTORY",
                "DELETE FROM MITARBEITER",
                "DELETE FROM PERSON WHERE ID BETWEEN 99500 AND 99509 OR ADRESSE = 99520",
                "DELETE FROM ADRESSE WHERE ID = 99520",
                "DELETE FROM ORT WHERE ID = 99521",
                "INSERT INTO ORT (ID, PLZ, ORT) VALUES (99521, '4600', 'Wels')",
                "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (99520, 'Stadtplatz', 99521)",
                "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR, TEL1) VALUES (99500, 'Huber', 'Anna', "
                "99520, 3, '07242 123')",
                "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (99501, 'Berger', 'Max')",
                // A has its history key as every new employee; B is older and has none.
                "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, PERSONHISTORYID, GEBDATUM, SOZNR, GEHALT, "
                "EINSTELLDATUM, FARBE, AKTIV) VALUES (99510, 'A', 99500, 99511, '1980-02-03', 1234, 2500, "
                "'2010-01-01', 255, 'J')",
                "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (99512, 'B', 99501, 'N')",
            })
            execute(sql);
        answer = mrYes;
    }
    void TearDown() override
    {
        delete window.data();
        delete dm.data();
        ModuleDatabaseTest::TearDown();
    }
    TDMMitarbeiter* modul()
    {
        dm = CreateDataModule<TDMMitarbeiter>(nullptr);
        dm->TAMaster->Open();
        return dm;
    }
    QVariant eins(const QString& sql) { return committed(sql).value(0); }

    QPointer<TDMMitarbeiter> dm;
    QPointer<TFOMitarbeiter> window;
};

// The address dialog refuses "?" as a code: a new employee is proposed the first free code instead, and
// keeps the placeholder only when every letter and digit is taken, when a second one is a duplicate.
TEST_F(Mitarbeiter, ANewEmployeeGetsTheFirstFreeCodeAndAHistoryKey)
{
    modul()->NewRecord();
    EXPECT_EQ(NamedText(dm->TAMaster, "BEZEICHNUNG"), s("C"));
    EXPECT_EQ(NamedValue(dm->TAMaster, "WOCHENSTUNDEN").toInt(), 40);
    EXPECT_EQ(NamedText(dm->TAMaster, "AKTIV"), s("J"));
    EXPECT_FALSE(NamedIsNull(dm->TAMaster, "PID"));
    dm->Save();
    EXPECT_EQ(
        eins(s("SELECT COUNT(*) FROM MITARBEITER WHERE BEZEICHNUNG = 'C' AND PERSONHISTORYID IS NOT NULL "
               "AND WOCHENSTUNDEN = 40 AND PERSON IS NOT NULL"))
            .toInt(),
        1);
    delete dm.data();

    int id = 99600;
    for (const QChar c : s("DEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
        temp->db().executeImmediate(
            s("INSERT INTO MITARBEITER (ID, BEZEICHNUNG, AKTIV) VALUES (%1, '%2', 'J')").arg(id++).arg(c));
    modul()->NewRecord();
    EXPECT_EQ(NamedText(dm->TAMaster, "BEZEICHNUNG"), s("?"));
    dm->Save();
    // A second new employee with the code still "?" is a duplicate and changes nothing.
    try {
        dm->NewRecord();
        ADD_FAILURE() << "the duplicate was taken";
    } catch (const ERuVexaError& e) {
        EXPECT_EQ(e.message(), s("Mitarbeiterkennung bereits vorhanden."));
    }
    dm->Undo();
    EXPECT_EQ(eins(s("SELECT COUNT(*) FROM MITARBEITER")).toInt(), 37);
}

TEST_F(Mitarbeiter, TheCodeIsChangedByTheOldCodeAndTheWeeklyHoursMustBeGiven)
{
    modul();
    ASSERT_TRUE(dm->TAMaster->Locate(s("BEZEICHNUNG"), s("B")));
    dm->TAMaster->Edit();
    SetNamed(dm->TAMaster, "BEZEICHNUNG", s("C"));
    dm->Save();
    EXPECT_EQ(eins(s("SELECT BEZEICHNUNG FROM MITARBEITER WHERE ID = 99512")).toString(), s("C"));

    ASSERT_TRUE(dm->TAMaster->Locate(s("BEZEICHNUNG"), s("C")));
    dm->TAMaster->Edit();
    SetNamed(dm->TAMaster, "WOCHENSTUNDEN", QVariant());
    SetNamed(dm->TAMaster, "GEHALT", 999);
    try {
        dm->Save();
        ADD_FAILURE() << "saved without weekly hours";
    } catch (const ERuVexaError& e) {
        EXPECT_EQ(e.message(), s("Wochenarbeitszeit muss angegeben werden"));
    }
    dm->Undo();
    EXPECT_EQ(eins(s("SELECT WOCHENSTUNDEN FROM MITARBEITER WHERE ID = 99512")).toInt(), 40);
    EXPECT_TRUE(eins(s("SELECT GEHALT FROM MITARBEITER WHERE ID = 99512")).isNull());
}

TEST_F(Mitarbeiter, AChangeOfPersonFilesTheFormerPersonWithTheDay)
{
    const struct
    {
        const char* code;
        int person;
    } faelle[] = {{"A", 99500}, {"B", 99501}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.code);
        delete dm.data();
        modul();
        ASSERT_TRUE(dm->TAMaster->Locate(s("BEZEICHNUNG"), s(f.code)));
        dm->ChangePerson(QDate(2024, 7, 1));
        dm->Save();
        const QString wo = s("FROM MITARBEITER WHERE BEZEICHNUNG = '%1'").arg(s(f.code));
        const QVariant history = eins(s("SELECT PERSONHISTORYID ") + wo);
        ASSERT_FALSE(history.isNull());
        EXPECT_EQ(committed(s("SELECT PERSON FROM PERSONHISTORY WHERE ID = %1 AND DATUM = '2024-07-01'")
                                .arg(history.toInt())),
                  QVariantList{f.person});
        EXPECT_NE(eins(s("SELECT PERSON ") + wo).toInt(), f.person);
        EXPECT_EQ(eins(s("SELECT EINSTELLDATUM ") + wo).toDate(), QDate(2024, 7, 1));
        EXPECT_EQ(eins(s("SELECT COUNT(*) ") + wo +
                       s(" AND GEBDATUM IS NULL AND SOZNR IS NULL AND GEHALT IS NULL AND PRUEFER IS NULL")),
                  QVariant(1));
        ASSERT_TRUE(dm->TAAlt->Active());
        EXPECT_EQ(dm->TAAlt->RecordCount(), 1);
        EXPECT_EQ(NamedValue(dm->TAAlt, "DATUM").toDate(), QDate(2024, 7, 1));
        EXPECT_EQ(NamedValue(dm->TAAlt, "PERSON").toInt(), f.person);
    }
}

TEST_F(Mitarbeiter, AUsedEmployeeIsNotDeleted)
{
    execute("INSERT INTO TERMIN (ID, DATUM, MITARBEITER, TERMINTYP) VALUES (99800, '2024-05-02', 'A', 5)");
    modul();
    ASSERT_TRUE(dm->TAMaster->Locate(s("BEZEICHNUNG"), s("A")));
    try {
        dm->DeleteRecord();
        ADD_FAILURE() << "a used employee was deleted";
    } catch (const ERVDeleteError& e) {
        EXPECT_EQ(e.message(), s("Der Mitarbeiter wird noch verwendet und kann daher nicht gelöscht werden"));
    }
    ASSERT_TRUE(dm->TAMaster->Locate(s("BEZEICHNUNG"), s("B")));
    dm->DeleteRecord();
    dm->Save();
    EXPECT_EQ(committed(s("SELECT BEZEICHNUNG FROM MITARBEITER ORDER BY 1")), QVariantList{s("A")});
}

class MitarbeiterFenster : public Mitarbeiter
{
public:
    TFOMitarbeiter* oeffne()
    {
        window = qobject_cast<TFOMitarbeiter*>(CreateWindowOfClass(s("TFOMitarbeiter"), nullptr));
        if (!window) return nullptr;
        window->resize(1000, 640);
        window->show();
        layouttest::Settle();
        dm = window->Module();
        return window;
    }
    int seite(const char* name)
    {
        for (int i = 0; i < window->PageControl()->count(); ++i)
            if (window->PageControl()->widget(i)->objectName() == QString::fromLatin1(name)) return i;
        return -1;
    }
};

TEST_F(MitarbeiterFenster, TheHistoryPageListsTheFormerPersonAfterAChange)
{
    auto* w = oeffne();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), s("Mitarbeiterverwaltung"));
    EXPECT_EQ(w->LbIdent(1)->text(), s("Mitarbeiterkennung"));
    EXPECT_EQ(w->BtnMitarbeiterwechsel->toolTip(),
              s("Daten eines neuen Mitarbeiters bei gleichbleibender Mitarbeiterkennung anlegen"));
    ASSERT_TRUE(dm->TAMaster->Locate(s("BEZEICHNUNG"), s("A")));
    EXPECT_EQ(w->SHFarbe->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_TRUE(layouttest::SaveScreenshot(w, s("Mitarbeiter")));
    const QStringList fehler = layouttest::LayoutFaults(w);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();

    // The change opens the new person's address; the test closes it as a clerk would after typing.
    QTimer::singleShot(50, qApp, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    w->Mitarbeiterwechsel(QDate(2024, 7, 1));
    EXPECT_TRUE(boxes.contains(s("Bitte jetzt den neuen Mitarbeiter anlegen!")));
    w->SaveChanges();
    ASSERT_TRUE(w->ChangePage(seite("TSBisherige")));
    layouttest::Settle();
    ASSERT_EQ(w->GridAlt->model()->rowCount(), 1);
    EXPECT_EQ(w->GridAlt->model()->index(0, 0).data().toString(), s("01.07.2024"));
    EXPECT_EQ(w->GridAlt->model()->index(0, 1).data().toString(), s("Anna Huber"));
    EXPECT_EQ(w->GridAlt->model()->index(0, 3).data().toString(), s("07242 123"));
    EXPECT_EQ(eins(s("SELECT EINSTELLDATUM FROM MITARBEITER WHERE BEZEICHNUNG = 'A'")).toDate(),
              QDate(2024, 7, 1));
    EXPECT_TRUE(layouttest::SaveScreenshot(w, s("MitarbeiterBisherige")));
}

TEST_F(MitarbeiterFenster, TheColourDialogSetsTheColourAndTheShapeFollows)
{
    auto* w = oeffne();
    ASSERT_TRUE(dm->TAMaster->Locate(s("BEZEICHNUNG"), s("B")));
    QTimer::singleShot(0, w, [w] {
        w->ColorDialog->setCurrentColor(QColor(0, 0, 255));
        w->ColorDialog->accept();
    });
    w->FarbeAendern();
    EXPECT_EQ(NamedValue(dm->TAMaster, "FARBE").toInt(), 0xFF0000);
    EXPECT_EQ(w->SHFarbe->palette().color(QPalette::Window), QColor(0, 0, 255));
    w->SaveChanges();
    EXPECT_EQ(eins(s("SELECT FARBE FROM MITARBEITER WHERE BEZEICHNUNG = 'B'")).toInt(), 0xFF0000);
}

TEST_F(MitarbeiterFenster, DeletingAUsedEmployeeShowsTheMessage)
{
    execute("INSERT INTO AUFGABEN (ID, OBJEKT, MITARBEITER) VALUES (99801, 'X1', 'B')");
    auto* w = oeffne();
    ASSERT_TRUE(dm->TAMaster->Locate(s("BEZEICHNUNG"), s("B")));
    // The refusal reaches the program's error handler, which shows its text.
    try {
        w->DeleteRecord();
        ADD_FAILURE() << "a used employee was deleted";
    } catch (const ERVDeleteError& e) {
        EXPECT_EQ(e.message(), s("Der Mitarbeiter wird noch verwendet und kann daher nicht gelöscht werden"));
    }
    EXPECT_EQ(eins(s("SELECT COUNT(*) FROM MITARBEITER WHERE BEZEICHNUNG = 'B'")).toInt(), 1);
    execute("DELETE FROM AUFGABEN WHERE ID = 99801");
}

} // namespace

namespace {

// The new employee of a new installation, made with F5 as a clerk makes one: the dialog proposes a code it
// accepts, a code too long is refused with the dialog's caption for it, and the employment type and the
// examiner, both lists empty on a new installation, take what the clerk types.
TEST_F(MitarbeiterFenster, F5MakesAnEmployeeWithItsCodeTypeAndExaminer)
{
    SetZPControlMessageFunction([this](const QString& text) { boxes << text; });
    execute("DELETE FROM FIX WHERE TYP = 14");
    execute("DELETE FROM ADRESSBUCH WHERE BEZEICHNUNG = 'P7'");
    auto* w = oeffne();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QString vorgeschlagen;
    bool beantwortet = false;
    QTimer dialog;
    dialog.setInterval(20);
    QObject::connect(&dialog, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<TEINPersonBezeichnung*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible()) return;
        dialog.stop();
        beantwortet = true;
        modal->activateWindow();
        QTest::qWaitFor([modal] { return modal->isActiveWindow(); });
        TZPDBEdit* nummer = modal->FRNummer->EDNummer;
        vorgeschlagen = nummer->text();
        nummer->setFocus();
        nummer->selectAll();
        QTest::keyClicks(nummer, s("KH"));
        modal->FRPerson->EDName1->setFocus();
        QApplication::processEvents();
        nummer->setFocus();
        nummer->selectAll();
        QTest::keyClicks(nummer, s("K"));
        modal->FRPerson->EDName1->setFocus();
        QTest::keyClicks(modal->FRPerson->EDName1, s("Kofler"));
        modal->FRPerson->BtnSpeichern->click();
    });
    dialog.start();
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_TRUE(beantwortet);
    EXPECT_EQ(vorgeschlagen, s("C"));
    EXPECT_TRUE(
        boxes.contains(s("Der Text für Feld 'Nummer' ist 2 Zeichen lang, erlaubt sind höchstens 1 Zeichen.")))
        << boxes.join(u'|').toStdString();
    EXPECT_FALSE(boxes.join(u'|').contains(s("BEZEICHNUNG")));
    boxes.clear();

    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    for (const auto& [combo, text] :
         {std::pair{w->CBAnstellungstyp, "Geselle"}, std::pair{w->CBPrueferNr, "P7"}}) {
        combo->setFocus();
        ASSERT_NE(QApplication::focusWidget(), nullptr) << text;
        QTest::keyClicks(QApplication::focusWidget(), s(text));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    w->SaveChanges();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(
        eins(
            s("SELECT P.NAME1 FROM MITARBEITER M JOIN PERSON P ON P.ID = M.PERSON WHERE M.BEZEICHNUNG = 'K'"))
            .toString(),
        s("Kofler"));
    EXPECT_EQ(
        eins(s("SELECT COUNT(*) FROM MITARBEITER M JOIN FIX F ON F.TYP = 14 AND F.WERT = M.ANSTELLUNGSTYP "
               "WHERE M.BEZEICHNUNG = 'K' AND F.NAME = 'Geselle'"))
            .toInt(),
        1);
    EXPECT_EQ(eins(s("SELECT COUNT(*) FROM MITARBEITER M JOIN ADRESSBUCH A ON A.ID = M.PRUEFER WHERE "
                     "M.BEZEICHNUNG = 'K' AND A.BEZEICHNUNG = 'P7' AND A.EINTRAGSTYP = 'Prüfer'"))
                  .toInt(),
              1);
    SetZPControlMessageFunction({});
}

} // namespace
