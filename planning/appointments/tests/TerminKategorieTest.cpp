// The appointment types against a schema database: the number of a new type, the template name and
// the option boxes turned into their stored values, two users numbering a new type at once, and the
// window "Terminkategorien verwalten" headless through its grid and buttons.
#include "components/grids/ZPDBGrid.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "planning/appointments/DatenTerminKategorie.h"
#include "planning/appointments/FormTerminKategorie.h"
#include "planning/appointments/PlanningClasses.h"
#include "planning/appointments/TerminCodes.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QColorDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each test starts from the seven rows below, numbered 0 to 6, and drives the data module through
// its dataset TAMaster: append, set fields by name, save. Results are read from the dataset's
// fields and, after a save, from the table itself with committed(). The window tests build on the
// same fixture but work on the module the window hands out through Module(). Table changes a test
// needs beforehand go through execute() before the dataset or window that must see them is opened.
const char* const kGrundTypen[] = {
    "INSERT INTO TERMINTYPEN (ID, KATEGORIE, SORTNR, DOSYNC, ANZEIGE) VALUES (0, 'Ohne Termintyp', 0, 'N', "
    "'N')",
    "INSERT INTO TERMINTYPEN (ID, KATEGORIE, SORTNR, DOSYNC, ANZEIGE) VALUES (1, 'Kehrung', 1, 'J', 'J')",
    "INSERT INTO TERMINTYPEN (ID, KATEGORIE, SORTNR, DOSYNC, ANZEIGE) VALUES (2, 'Feuerbeschau', 2, 'J', "
    "'J')",
    "INSERT INTO TERMINTYPEN (ID, KATEGORIE, SORTNR, DOSYNC, ANZEIGE) VALUES (3, 'Messung', 3, 'J', 'J')",
    "INSERT INTO TERMINTYPEN (ID, KATEGORIE, SORTNR, DOSYNC, ANZEIGE) VALUES (4, 'Überprüfung', 4, 'J', 'J')",
    "INSERT INTO TERMINTYPEN (ID, KATEGORIE, SORTNR, DOSYNC, ANZEIGE) VALUES (5, 'Kalendereintrag', 5, 'J', "
    "'J')",
    "INSERT INTO TERMINTYPEN (ID, KATEGORIE, SORTNR, DOSYNC, ANZEIGE) VALUES (6, 'Angebotstermin', 6, 'J', "
    "'J')",
};

class TerminKategorie : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        // The base class goes first, because the statements below need the database it provides.
        ModuleDatabaseTest::SetUp();
        RegisterPlanningClasses();
        // Clearing the table lets the fixed numbers be inserted without a key conflict and makes 6
        // the highest one, so tests can expect 7 for the next new type.
        execute("DELETE FROM TERMINTYPEN");
        for (const char* sql : kGrundTypen)
            execute(sql);
        // Removed first so that the two fixed template numbers can be inserted again.
        execute("DELETE FROM MUSTERRECHNUNG WHERE ID IN (97701, 97702)");
        execute("INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG) VALUES (97701, 'Messauftrag')");
        execute("INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG) VALUES (97702, 'Überprüfung')");
        dm = CreateDataModule<TDMTerminKategorie>(nullptr);
        dm->TAMaster->Open();
    }
    void TearDown() override
    {
        // Window and module go before the base class takes the database down. A QPointer is null
        // once its object is gone, so deleting through it does nothing if the object was never
        // created or already destroyed.
        delete fenster.data();
        delete dm.data();
        ModuleDatabaseTest::TearDown();
    }
    // Gives the first value of the result. Without a row it is an invalid QVariant, which reads as
    // 0 or an empty string.
    QVariant eins(const char* sql) { return committed(QString::fromUtf8(sql)).value(0); }

    QPointer<TDMTerminKategorie> dm;
    QPointer<TFOTerminKategorie> fenster;
};

// The number is given on Append, before anything is saved. It is the highest existing number plus
// one, so gaps are not filled: with 3 deleted and 7 the highest, the new type gets 8. Type 0 alone
// and an empty table both lead to 1.
TEST_F(TerminKategorie, ANewTypeTakesTheHighestNumberPlusOne)
{
    const struct
    {
        const char* fall;
        QList<int> typen;
        int erwartet;
    } faelle[] = {
        {"empty table", {}, 1},
        {"1 to 7 with 3 deleted", {0, 1, 2, 4, 5, 6, 7}, 8},
        {"only the hidden type 0", {0}, 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        dm->TAMaster->Close();
        // Ends the module's transaction so that the reopened dataset reads the new rows in a fresh
        // one.
        if (dm->Transaction()->Active()) dm->Transaction()->Commit();
        execute("DELETE FROM TERMINTYPEN");
        // arg() replaces both places of %1, so id 4 becomes (4, 'T4').
        for (int id : f.typen)
            temp->db().executeImmediate(
                s("INSERT INTO TERMINTYPEN (ID, KATEGORIE) VALUES (%1, 'T%1')").arg(id));
        dm->TAMaster->Open();
        dm->TAMaster->Append();
        EXPECT_EQ(NamedValue(dm->TAMaster, "ID").toInt(), f.erwartet);
        EXPECT_EQ(NamedText(dm->TAMaster, "DOSYNC"), s("J"));
        // 16777215 is 0xFFFFFF, white: a new type starts without a visible colour.
        EXPECT_EQ(NamedValue(dm->TAMaster, "FARBE").toInt(), 16777215);
        EXPECT_EQ(NamedValue(dm->TAMaster, "FARBEERLEDIGT").toInt(), 16777215);
        EXPECT_TRUE(NamedIsNull(dm->TAMaster, "MUSTERRECHNUNGID"));
        // Drops the appended row, so the next case does not close the dataset with an unsaved
        // insert.
        dm->TAMaster->Cancel();
    }
}

TEST_F(TerminKategorie, TheTemplateNameAndTheOptionBoxesBecomeTheirStoredValues)
{
    const struct
    {
        const char* name;
        // A name found in MUSTERRECHNUNG is stored as its ID; an unknown or empty name is stored
        // as NULL and does not stop the save.
        const char* muster;
        int fang;
        // The ticked value is the bit itself, so this box holds 2 and not 1.
        int feuer;
        QVariant musterID;
        // Sum of the two bits: 1 for FUERFANG and 2 for FUERFEUER give 3.
        int options;
    } faelle[] = {
        {"Messung Gas", "Messauftrag", 1, 2, 97701, 3},
        {"Fang allein", "Gibt es nicht", 1, 0, QVariant(), 1},
        {"Feuer allein", "", 0, 2, QVariant(), 2},
        {"Ohne", "Überprüfung", 0, 0, 97702, 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        dm->TAMaster->Append();
        // Kept before saving, as the key for reading the row back from the table.
        const int id = NamedValue(dm->TAMaster, "ID").toInt();
        SetNamed(dm->TAMaster, "KATEGORIE", QString::fromUtf8(f.name));
        SetNamed(dm->TAMaster, "MUSTERRECHNUNG", QString::fromUtf8(f.muster));
        SetNamed(dm->TAMaster, "FUERFANG", f.fang);
        SetNamed(dm->TAMaster, "FUERFEUER", f.feuer);
        dm->Save();
        const QVariantList zeile =
            committed(s("SELECT MUSTERRECHNUNGID FROM TERMINTYPEN WHERE ID = %1").arg(id));
        ASSERT_EQ(zeile.size(), 1);
        // NULL is compared on its own, because toInt() would turn it into 0 and hide the
        // difference.
        EXPECT_EQ(zeile.at(0).isNull(), f.musterID.isNull());
        if (!f.musterID.isNull()) EXPECT_EQ(zeile.at(0).toInt(), f.musterID.toInt());
        EXPECT_EQ(committed(s("SELECT OPTIONS FROM TERMINTYPEN WHERE ID = %1").arg(id)).value(0).toInt(),
                  f.options);
        EXPECT_EQ(committed(s("SELECT DOSYNC FROM TERMINTYPEN WHERE ID = %1").arg(id)).value(0).toString(),
                  s("J"));
    }
    // Read back, the option boxes show the stored bits.
    dm->TAMaster->Close();
    dm->TAMaster->Open();
    // Stops the test if the row is missing; otherwise the checks below would read some other row.
    ASSERT_TRUE(dm->TAMaster->Locate(s("KATEGORIE"), s("Messung Gas")));
    EXPECT_EQ(NamedValue(dm->TAMaster, "FUERFANG").toInt(), 1);
    EXPECT_EQ(NamedValue(dm->TAMaster, "FUERFEUER").toInt(), 2);
    EXPECT_EQ(NamedText(dm->TAMaster, "MUSTERRECHNUNG"), s("Messauftrag"));
}

// The number is taken on Append but only claimed on Save, so a row stored in between collides with
// it. Save must then report the conflict, leave the other user's row untouched, and keep the entry
// under a new number: 7 is taken, so it becomes 8.
TEST_F(TerminKategorie, TwoUsersNumberingANewTypeAtOnceGetAClearMessage)
{
    dm->TAMaster->Append();
    EXPECT_EQ(NamedValue(dm->TAMaster, "ID").toInt(), 7);
    SetNamed(dm->TAMaster, "KATEGORIE", s("Zweiter"));
    // Another workstation stores its new type under the same number first.
    execute("INSERT INTO TERMINTYPEN (ID, KATEGORIE) VALUES (7, 'Erster')");
    try {
        dm->Save();
        // Reached only if Save raised nothing; without it the test would skip the message check
        // silently.
        ADD_FAILURE() << "the second save was taken";
    } catch (const ERuVexaError& e) {
        // Only the beginning is compared, so further text may follow the message.
        EXPECT_TRUE(e.message().startsWith(
            s("Die Nummer der Terminkategorie wurde inzwischen von einem anderen Benutzer vergeben.")))
            << e.message().toStdString();
    }
    EXPECT_EQ(eins("SELECT KATEGORIE FROM TERMINTYPEN WHERE ID = 7").toString(), s("Erster"));
    // What was typed stays with the next free number; saving again stores it.
    EXPECT_EQ(NamedValue(dm->TAMaster, "ID").toInt(), 8);
    EXPECT_EQ(NamedText(dm->TAMaster, "KATEGORIE"), s("Zweiter"));
    dm->Save();
    EXPECT_EQ(eins("SELECT KATEGORIE FROM TERMINTYPEN WHERE ID = 8").toString(), s("Zweiter"));
}

class TerminKategorieFenster : public TerminKategorie
{
public:
    // Creates the window by its class name. The cast gives null if the factory returns nothing or
    // another class, so callers should check the result before using it.
    TFOTerminKategorie* oeffne()
    {
        QWidget* w = CreateWindowOfClass(s("TFOTerminKategorie"), nullptr);
        fenster = qobject_cast<TFOTerminKategorie*>(w);
        return fenster;
    }
    // Looks the column up by field name, so the tests do not depend on its position. Columns
    // without a field are skipped; -1 means no column shows the field.
    int spalte(const char* feld)
    {
        for (int i = 0; i < fenster->Grid->ColumnCount(); ++i)
            if (data::Field* f = fenster->Grid->ColumnField(i);
                f && f->FieldName() == QString::fromLatin1(feld))
                return i;
        return -1;
    }
    QVariant zelle(int zeile, const char* feld, int rolle = Qt::DisplayRole)
    {
        return fenster->Grid->model()->index(zeile, spalte(feld)).data(rolle);
    }
};

TEST_F(TerminKategorieFenster, TheWindowShowsTheColumnsAndPaintsTheColours)
{
    // Colours are stored with red in the lowest byte: 255 is pure red, 65280 (0xFF00) pure green.
    // OPTIONS 1 sets the FUERFANG bit alone.
    execute("UPDATE TERMINTYPEN SET FARBE = 255, FARBEERLEDIGT = 65280, OPTIONS = 1 WHERE ID = 1");
    // What a clerk's list looks like: colours, a template and a default period.
    execute("UPDATE TERMINTYPEN SET FARBE = 65535, FARBEERLEDIGT = 8421504, OPTIONS = 3 WHERE ID = 2");
    execute("UPDATE TERMINTYPEN SET FARBE = 16776960, MUSTERRECHNUNGID = 97701, DEFAULTPERIODE = 12, "
            "DEFAULTTEXT = 'Abgasmessung', OPTIONS = 2 WHERE ID = 3");
    execute("UPDATE TERMINTYPEN SET FARBE = 16711935 WHERE ID = 5");
    auto* w = oeffne();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), s("Terminkategorien verwalten"));
    QStringList titel;
    for (const TZPGridColumn& c : w->Grid->Columns())
        titel << c.Title;
    // Compares the order of the columns as well as their captions.
    EXPECT_EQ(titel, (QStringList{s("Sortiernr"), s("Kategorie"), s("Sync"), s("Farbe"), s("Erledigt"),
                                  s("Musterrechnung"), s("TarifNr"), s("Periode"), s("Verknüpfter Tarif"),
                                  s("VERSAND"), s("Anzeige"), s("Für Fang"), s("Für Feuerst."), s("Text"),
                                  s("FORMULAR")}));
    EXPECT_FALSE(w->BtnFarbe->isEnabled());
    // Type 1 is the first row (sorted by SORTNR; 0 is never listed).
    EXPECT_EQ(zelle(0, "KATEGORIE").toString(), s("Kehrung"));
    // A colour cell shows no number; the value appears only as the background.
    EXPECT_EQ(zelle(0, "FARBE").toString(), QString());
    EXPECT_EQ(zelle(0, "FARBE", Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(zelle(0, "FARBEERLEDIGT", Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));
    EXPECT_EQ(zelle(0, "FUERFANG").toString(), s("Ja"));
    // An unset option is shown as an empty cell, not as a "no".
    EXPECT_EQ(zelle(0, "FUERFEUER").toString(), QString());
    // The colour columns come first, so the later ones also prove that the button is switched off
    // again.
    for (const char* feld : {"FARBE", "FARBEERLEDIGT", "KATEGORIE", "SORTNR"}) {
        w->Grid->SetSelectedColumn(spalte(feld));
        w->ColumnEntered(spalte(feld));
        const bool farbe = QByteArray(feld).startsWith("FARBE");
        EXPECT_EQ(w->BtnFarbe->isEnabled(), farbe) << feld;
    }
    w->show();
    // The layout has to settle before it is measured and the screenshot taken.
    layouttest::Settle();
    const QStringList fehler = layouttest::LayoutFaults(w);
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
    EXPECT_TRUE(layouttest::SaveScreenshot(w, s("TerminKategorie")));
}

TEST_F(TerminKategorieFenster, ColourDialogStartsWithTheRowColoursAndStoresTheChosenOne)
{
    execute("UPDATE TERMINTYPEN SET FARBE = 255, FARBEERLEDIGT = 65280 WHERE ID = 1");
    auto* w = oeffne();
    w->show();
    w->Grid->SetSelectedColumn(spalte("FARBEERLEDIGT"));
    QColor gezeigt;
    // FarbeAendern blocks while its dialog is open, so the answer is queued beforehand and runs in
    // the dialog's event loop. The preset colour is noted before it is replaced.
    QTimer::singleShot(0, w, [&] {
        gezeigt = w->ColorDialog->currentColor();
        w->ColorDialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
        w->ColorDialog->accept();
    });
    w->FarbeAendern();
    // The row's two colours are offered as the first two custom colours: FARBE, then
    // FARBEERLEDIGT.
    EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 0, 0));
    EXPECT_EQ(QColorDialog::customColor(1), QColor(0, 255, 0));
    // The dialog starts with the colour of the selected column, here the green of FARBEERLEDIGT.
    EXPECT_EQ(gezeigt, QColor(0, 255, 0));
    // Posted, not yet saved; "Speichern" stores and closes.
    EXPECT_EQ(NamedValue(w->Module()->TAMaster, "FARBEERLEDIGT").toInt(), 0x563412);
    w->BtnSpeichern->click();
    EXPECT_EQ(eins("SELECT FARBEERLEDIGT FROM TERMINTYPEN WHERE ID = 1").toInt(), 0x563412);
    EXPECT_EQ(w->ModalResult(), mrOk);
}

TEST_F(TerminKategorieFenster, InsertTickAndSaveThroughTheButtons)
{
    auto* w = oeffne();
    w->show();
    w->BtnEinfuegen->click();
    SetNamed(w->Module()->TAMaster, "KATEGORIE", s("Neuer Typ"));
    // Higher than the sort numbers 0 to 6 of the base rows, so the new type sorts last.
    SetNamed(w->Module()->TAMaster, "SORTNR", 99);
    w->Module()->TAMaster->Post();
    // RecNo counts from 1, the rows of the grid model from 0.
    const int zeile = w->Module()->TAMaster->RecNo() - 1;
    for (const char* feld : {"FUERFANG", "FUERFEUER", "ANZEIGE"}) {
        // visualRect gives viewport coordinates, which is why the click goes to the viewport and
        // not to the grid.
        const QRect r = w->Grid->visualRect(w->Grid->model()->index(zeile, spalte(feld)));
        QTest::mouseClick(w->Grid->viewport(), Qt::LeftButton, {}, r.center());
    }
    w->BtnSpeichern->click();
    // Both option boxes were ticked by one click each: 1 + 2 = 3.
    EXPECT_EQ(eins("SELECT OPTIONS FROM TERMINTYPEN WHERE KATEGORIE = 'Neuer Typ'").toInt(), 3);
    EXPECT_EQ(eins("SELECT ANZEIGE FROM TERMINTYPEN WHERE KATEGORIE = 'Neuer Typ'").toString(), s("J"));
    EXPECT_EQ(eins("SELECT ID FROM TERMINTYPEN WHERE KATEGORIE = 'Neuer Typ'").toInt(), 7);
}

} // namespace
