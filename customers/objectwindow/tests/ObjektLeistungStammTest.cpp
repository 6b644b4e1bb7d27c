// The master, info and invoices pages and the appointments list of the object window, headless on a
// fixture property: the combo conversions, the recipient change on a copy of the occupant, the notes
// buttons and their transfer, the spin bounds, the invoice and appointment colours, and the appointment
// click flows through stand-ins of the planning dialogs.
#include "customers/objects/tests/FakeNeuerTermin.h"
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "components/richtext/FrameRichEdit.h"
#include "components/richtext/ZPRichEdit.h"
#include "components/rtf/RtfDocument.h"
#include "customers/objects/DatenObjektLeistung.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "customers/objectwindow/FormObjektLeistung.h"
#include "customers/objectwindow/ObjectWindowClasses.h"
#include "customers/objectwindow/ObjektLeistungStammSeite.h"
#include "customers/objectwindow/ObjektLeistungTermine.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FrameNummer.h"
#include "customers/persons/FramePerson.h"
#include "customers/persons/INotizModule.h"
#include "customers/persons/NeighbourSeams.h"
#include "customers/persons/SepaMandatSeam.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/master/DatenVaterMaster.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "shell/interfaces/INoteWindow.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FrameAuswahlGrid.h"
#include "shell/windows/ListeAuswahl.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Works on one property, S1, with customer S1 and occupant 74001. Unlike a window that brings its
// own module, here open() makes the window and the data module separately and joins them, so both
// belong to the fixture and are deleted by it.
class StammFensterTest : public CustomerDatabaseTest
{
public:
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        RegisterObjectWindowClasses();
        // Children go before parents. Persons are found by the address 74901 and not by their ID,
        // which also catches the copy of the occupant that the recipient test creates under a
        // number not known beforehand.
        for (const char* sql : {"DELETE FROM NOTIZ", "DELETE FROM TERMIN", "DELETE FROM TERMINERLEDIGT",
                                "DELETE FROM OBJEKT_JAHR WHERE OBJEKT = 'S1'", "DELETE FROM OBJEKT WHERE NUMMER = 'S1'",
                                "DELETE FROM KUNDE WHERE NUMMER IN ('S1', 'S2')", "DELETE FROM PERSON WHERE ADRESSE = 74901",
                                "DELETE FROM ADRESSE WHERE ID = 74901", "DELETE FROM ORT WHERE ID = 74900"})
            execute(sql);
        execute("INSERT INTO ORT (ID, PLZ, ORT) VALUES (74900, '4020', 'Linz')");
        execute("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (74901, 'Hauptplatz', 74900)");
        execute("INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (74001, 'Wallner', 'Eva', 74901, 3)");
        // MODUS 5 and HK 12 are chosen for the tests: 5 is an interval the combo has no entry for,
        // and 12 is the upper bound of the spin buttons. The row of the year 2024 below repeats
        // both values.
        execute("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, KEHRKUNDE, JAHR, AKTIVIERT, MODUS, HK) VALUES "
                "(74001, 'S1', 'S1', 74001, 'J', 2024, 'J', 5, 12)");
        execute("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (74001, 'S1', 74001)");
        execute("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, JAHRESABSCHLUSS, ALIQUOT, MODUS, HK, "
                "TERMINFIXIERUNG) VALUES (274001, 'S1', 2024, 'S1', 74001, 'N', 'J', 5, 12, 6)");
        options = {{1, s("2024")}, {112, s("J")}, {113, s("J")}, {114, s("J")}, {116, s("J")}, {266, s("2")}};
        // The reader holds a pointer to this fixture, so TearDown must take it out again. An
        // option that is not in the map reads as an empty text.
        SetOptionTextReader([this](int number) { return options.value(number); });
        // The working year must not count as archived, or the year views are the archive's.
        archiviertBis = GetArchivedUntilYear();
        SetArchivedUntilYear(2020);
    }
    void TearDown() override
    {
        // The window goes before the module, because its sources look at the module's data sets.
        delete window.data();
        delete module.data();
        SetArchivedUntilYear(archiviertBis);
        RegisterNeighbour<ITerminErledigtDialog>(s("TMSTerminErledigt"), {});
        RegisterNeighbour<INeuerTerminDialog>(s("TMSTermin"), {});
        SetFederalStateReader(nullptr);
        SetConnectionCredentials(QString(), QString());
        SetOptionTextReader(nullptr);
        CustomerDatabaseTest::TearDown();
    }
    // Brings window and module together in a fixed order: options to the module, data sets open,
    // module into the window, options to the window. A test that calls it twice must first delete
    // both objects, as the fixture's pointers are simply overwritten.
    void open()
    {
        SetConnectionCredentials(QString(), s("ROLLE_MEISTER"));
        window = TFOVater::CreateForm<TFOObjektLeistung>();
        module = CreateDataModule<TDMObjektLeistung>(nullptr);
        for (auto it = options.cbegin(); it != options.cend(); ++it) module->OptionChanged(it.key(), it.value());
        module->OpenDataSets();
        window->SetDataModule(module);
        for (auto it = options.cbegin(); it != options.cend(); ++it) window->OptionChanged(it.key(), it.value());
        window->ZPSource()->SetMessageHandler(bus.get());
        // A fixed size gives the tests that compare positions or click into grids the same space
        // in each run.
        window->resize(1100, 760);
        window->show();
        ASSERT_TRUE(module->TAMaster->Locate(s("NUMMER"), s("S1")));
        window->SyncControls();
        window->PageControl()->setCurrentIndex(0);
        window->UpdateControls();
        // A plain pointer into the window: it dangles once the window is deleted and is valid
        // again after the next open().
        seite = window->StammSeite();
    }
    // Reads the first value of a query. A query without rows gives an empty QVariant, which turns
    // into 0 or an empty text, so an expected 0 does not prove that there is a row.
    QVariant wert(const char* sql) { return committed(QString::fromUtf8(sql)).value(0); }

    QMap<int, QString> options;
    int archiviertBis = 0;
    QPointer<TFOObjektLeistung> window;
    QPointer<TDMObjektLeistung> module;
    TObjektLeistungStammSeite* seite = nullptr;
};

// Checks the conversions between stored numbers and combo texts without a window or database. The
// interesting cases are the values outside the lists, since each combo treats them differently.
TEST(StammKombis, StoredValuesAndShownTextsBothWays)
{
    using S = TObjektLeistungStammSeite;
    const struct
    {
        // 5 has no entry and shows a marker text instead of a wrong interval, while null shows
        // nothing.
        QVariant wert;
        QString text;
    } modus[] = {{1, s("1 - Monatlich")}, {3, s("3 - Vierteljährlich")}, {12, s("12 - Jährlich")},
                 {5, s("WERT_ABRMOD_UNBEKANNT")}, {QVariant(), QString()}};
    for (const auto& m : modus) EXPECT_EQ(S::ModusText(m.wert), m.text) << m.wert.toString().toStdString();
    // The number is taken from the front of the text, so "8 - Alle 8 Monate" gives 8. A text that
    // names no interval falls back to 1, which is why an untouched box with an unknown value must
    // not be written back.
    EXPECT_EQ(S::ModusWert(s("8 - Alle 8 Monate")), QVariant(8));
    EXPECT_EQ(S::ModusWert(s("irgendwas")), QVariant(1));

    // An unknown payment kind passes through as its own digits: 7 shows as "7", and "9" comes back
    // as the text "9", not as a number.
    EXPECT_EQ(S::ZahlungsartText(1), s("Bankeinzug"));
    EXPECT_EQ(S::ZahlungsartText(7), s("7"));
    EXPECT_EQ(S::ZahlungsartWert(s("Bar")), QVariant(2));
    EXPECT_EQ(S::ZahlungsartWert(s("9")), QVariant(s("9")));

    // The loop runs over the numbers 0 to 8, so the list must have exactly nine entries for the
    // round trip to cover it. A text outside the list gives null, not a default form.
    ASSERT_EQ(S::FormularTexte().size(), 9);
    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(S::FormularWert(S::FormularText(i)), QVariant(i));
    }
    EXPECT_EQ(S::FormularText(6), s("Emailrechnung"));
    EXPECT_EQ(S::FormularText(8), s("Parteienabrechnung"));
    EXPECT_TRUE(S::FormularWert(s("Fax")).isNull());
}

TEST(StammKombis, PersonsMarkAndSpinBounds)
{
    using S = TObjektLeistungStammSeite;
    // E stands when the owner differs from the occupant, R when the recipient does. Owner 2,
    // occupant 1 and recipient 2 give "E=R"; recipient 3 gives "E R". With the owner living there
    // himself the mark is " R", the blank keeping the place of the E.
    const struct
    {
        QVariant besitzer, bewohner, empfaenger;
        const char* text;
    } faelle[] = {{QVariant(), 1, QVariant(), ""}, {2, 1, QVariant(), "E"}, {2, 1, 2, "E=R"},
                  {2, 1, 3, "E R"},           {1, 1, 3, " R"},         {QVariant(), 1, 1, ""}};
    for (const auto& f : faelle) EXPECT_EQ(S::AdressenText(f.besitzer, f.bewohner, f.empfaenger), s(f.text));
    // A step stays within 0 and 12: 11 goes up to 12 and 12 stays there, 5 goes down to 4 and 0
    // stays at 0.
    EXPECT_EQ(S::HKSchritt(12, true), 12);
    EXPECT_EQ(S::HKSchritt(11, true), 12);
    EXPECT_EQ(S::HKSchritt(0, false), 0);
    EXPECT_EQ(S::HKSchritt(5, false), 4);
}

TEST(TerminListe, RowColoursAndStyles)
{
    const QColor grau(0x80, 0x80, 0x80), gruen(0x00, 0x80, 0x00), rot(Qt::red), blau(Qt::blue), lila(0x80, 0x00, 0x80);
    // An open appointment is grey while its month lies within the fixing: month 5 is grey with
    // fixing 6, but has no colour with 4 or without one. A done appointment takes its colour from
    // type and status, so status 101 is green for both types. An invalid QColor stands for no
    // colour of its own.
    const struct
    {
        QVariant erledigt, monat, typ, status, fix;
        QColor farbe;
    } faelle[] = {
        {QVariant(), 5, 1, QVariant(), 6, grau},  {QVariant(), 5, 1, QVariant(), 4, QColor()},
        {QVariant(), 5, 1, QVariant(), QVariant(), QColor()},
        {7, 5, 1, 100, 0, rot},                   {7, 5, 1, 101, 0, gruen},
        {7, 5, 1, 1, 0, gruen},                   {7, 5, 1, 102, 0, rot},
        {7, 5, 2, 106, 0, blau},                  {7, 5, 2, 107, 0, lila},
        {7, 5, 2, 101, 0, gruen},                 {7, 5, 2, 103, 0, rot},
        {7, 5, 2, 110, 0, gruen},
    };
    for (const auto& f : faelle) {
        TTerminZeile z;
        z.ErledigtID = f.erledigt;
        z.Monat = f.monat;
        z.TerminTyp = f.typ;
        z.StatusID = f.status;
        EXPECT_EQ(TObjektLeistungTermine::TerminFarbe(z, f.fix), f.farbe)
            << f.status.toString().toStdString() << " fix " << f.fix.toString().toStdString();
    }
    // The same font object is passed through the calls on purpose. The second call must take
    // underline and italic away again, not just add styles, because a font carried over from one
    // row to the next would keep them.
    TTerminZeile hk;
    hk.HatHK = true;
    hk.HK = s("J");
    hk.HatNotiz = true;
    QFont font;
    TObjektLeistungTermine::TerminSchrift(hk, font);
    EXPECT_TRUE(font.bold() && font.underline() && font.italic());
    hk.HK = s("N");
    hk.HatNotiz = false;
    TObjektLeistungTermine::TerminSchrift(hk, font);
    EXPECT_TRUE(font.bold());
    EXPECT_FALSE(font.underline() || font.italic());
    // A row without HatHK leaves the font as it came: still bold from the call before, and not
    // italic although the row has a note.
    TTerminZeile ohne;
    ohne.HatNotiz = true;
    TObjektLeistungTermine::TerminSchrift(ohne, font);
    EXPECT_TRUE(font.bold());
    EXPECT_FALSE(font.italic());
}

// The last digit of the type picks the button: 200003 belongs to SBBemerkung3. The note is not
// acknowledged, so SBNotizVorh, the button for acknowledged notes, stays hidden.
TEST_F(StammFensterTest, TheNoteTypeShowsItsButtonOnly)
{
    execute("INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT) VALUES (74101, 'S1', 200003, 'Hund', 'N')");
    open();
    seite->UpdateNotizButtons();
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(!window->findChild<QWidget*>(QStringLiteral("SBBemerkung%1").arg(i))->isHidden(), i == 3) << i;
    EXPECT_TRUE(window->findChild<QWidget*>(s("SBNotizVorh"))->isHidden());
}

TEST_F(StammFensterTest, TheOrderReferenceIsLabelledByRegion)
{
    // The reader is set before open(), so the region is known while the window is being built. For
    // the second region the window is built anew, deleted in the same order as in TearDown.
    SetFederalStateReader([] { return 0; });
    open();
    EXPECT_EQ(window->findChild<QLabel*>(s("LbBest1"))->text(), s("CIG:"));
    EXPECT_EQ(window->findChild<QLabel*>(s("LbAufRef"))->text(), s("Empfängerkodex"));
    EXPECT_EQ(window->findChild<QWidget*>(s("DBKRef"))->toolTip(), s("Empfängerkodex bzw. Ämterkodex"));
    delete window.data();
    delete module.data();
    SetFederalStateReader([] { return 3; });
    open();
    EXPECT_EQ(window->findChild<QLabel*>(s("LbBest1"))->text(), s("Best-Nr:"));
    EXPECT_TRUE(window->findChild<QWidget*>(s("DBBest3"))->isHidden());
}

// ------------------------------------------------------------------------------------------ appointments

class TErledigtStandIn : public ITerminErledigtDialog
{
public:
    void SetTermine(ITermine*) override {}
    // This setter and the delete button's one write to the same field, so the report shows the
    // caption set last, whichever of the two buttons it was for.
    void SetNachterminButton(const QString& Caption, const QString&, bool) override { knopf = Caption; }
    void SetDeleteButton(const QString& Caption, const QString&) override { knopf = Caption; }
    void SetTerminStatus(const QVariant&) override {}
    // Number and done ID are joined to one text, "S1/74231" in the test below, so that one
    // comparison checks both.
    void SetObjekt(const QString& Objekt, const QVariant& ErledigtID) override { objekt = Objekt + u'/' + ErledigtID.toString(); }
    void SetUText(const QString& Text) override { utext = Text; }
    void SetText(const QString& Text, bool) override { text = Text; }
    void SetPartei(const QVariant&) override {}
    void ShowPlanErledigung(const QString& Plan, const QString&, const QString&, const QString&, const QString&,
                            const QString&) override
    {
        plan = Plan;
    }
    void ShowErledigung(data::DataSet*) override {}
    // Copies what was set into the report, which outlives the dialog, and answers with cancel. The
    // report must be assigned before this call, as it is used without a check.
    int Execute() override
    {
        ++bericht->aufrufe;
        bericht->knopf = knopf;
        bericht->objekt = objekt;
        return mrCancel;
    }
    QString Text() const override { return text; }
    QString UText() const override { return utext; }
    struct TBericht
    {
        int aufrufe = 0;
        QString knopf, objekt;
    };
    QString knopf, objekt, utext, text, plan;
    TBericht* bericht = nullptr;
};

// A trigger refuses every update of TERMIN, in place of a real fixing. The double click must then
// show one message, leave the edit state and keep the stored row.
TEST_F(StammFensterTest, AFixedAppointmentTheDatabaseRefusesIsLeftAsItWas)
{
    execute("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK) "
            "VALUES (74221, 'S1', 2024, 5, '2024-05-13', 'M', 1, 'N')");
    // The trigger names the exception, so the exception has to be created first and dropped last.
    execute("CREATE EXCEPTION E_TEST_FIXIERT 'fixiert'");
    execute("CREATE TRIGGER T_TEST_FIXIERT FOR TERMIN BEFORE UPDATE AS BEGIN EXCEPTION E_TEST_FIXIERT; END");
    RegisterNeighbour<INeuerTerminDialog>(s("TMSTermin"),
                                          [](QWidget*) -> INeuerTerminDialog* { return new TFakeNeuerTermin; });
    TFakeNeuerTermin::datum = QDateTime(QDate(2024, 5, 20), QTime(8, 0));
    TFakeNeuerTermin::text = s("verschoben");
    open();
    window->PageControl()->setCurrentWidget(window->TSLeistung());
    window->UpdateControls();
    ASSERT_FALSE(module->TATermine->IsEmpty());
    window->Termine()->DBTerminTxtDblClick();
    // Trigger and exception are part of the schema, so the deletes in SetUp would not remove them.
    // They go before the checks, as soon as the click is over.
    execute("DROP TRIGGER T_TEST_FIXIERT");
    execute("DROP EXCEPTION E_TEST_FIXIERT");
    EXPECT_EQ(boxes, QStringList{s("Änderung nicht möglich! - Bitte Terminfixierung lösen!")});
    // A data set still in edit state would try the refused change again at the next save.
    EXPECT_EQ(module->TATermine->State(), data::DataSetState::Browse);
    EXPECT_EQ(wert("SELECT TEXT FROM TERMIN WHERE ID = 74221").toString(), QString());
}


// The planned appointment 74222 points to the done record 74231. A double click on it must open
// the dialog for done appointments, offering to take the done state back, and not the one for
// planning.
TEST_F(StammFensterTest, APlannedDateAlreadyDoneOpensTheDoneSweepWithUnerledigt)
{
    // The done record comes first because the planned row refers to it through ERLEDIGTID.
    execute("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, STATUSID, UTEXT) "
            "VALUES (74231, 'S1', 2024, 5, '2024-05-14 10:30', 'M', 1, 101, 'unterschrieben')");
    execute("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK, ERLEDIGTID) "
            "VALUES (74222, 'S1', 2024, 5, '2024-05-13', 'M', 1, 'J', 74231)");
    // Static, so that the factories can use it without a capture and it stays valid as long as
    // they are registered. It is cleared here because a static keeps its value when the test runs
    // again.
    static TErledigtStandIn::TBericht bericht;
    bericht = {};
    static int neueTermine = 0;
    neueTermine = 0;
    RegisterNeighbour<ITerminErledigtDialog>(s("TMSTerminErledigt"), [](QWidget*) -> ITerminErledigtDialog* {
        auto* d = new TErledigtStandIn;
        d->bericht = &bericht;
        return d;
    });
    // Counts instead of failing at once, so that the test can state afterwards that no planning
    // dialog was asked for.
    RegisterNeighbour<INeuerTerminDialog>(s("TMSTermin"), [](QWidget*) -> INeuerTerminDialog* {
        ++neueTermine;
        return new TFakeNeuerTermin;
    });
    open();
    window->PageControl()->setCurrentWidget(window->TSLeistung());
    window->UpdateControls();
    // Checked before and after the click: the dialog for done appointments must not switch the
    // list over to the done ones.
    ASSERT_TRUE(window->Termine()->RBKP->isChecked());
    ASSERT_TRUE(module->TATermine->Locate(s("ID"), 74222));
    window->Termine()->DBTerminTxtDblClick();
    EXPECT_EQ(neueTermine, 0);
    EXPECT_EQ(bericht.aufrufe, 1) << boxes.join(s(" | ")).toStdString();
    EXPECT_EQ(bericht.knopf, s("Unerledigt"));
    EXPECT_EQ(bericht.objekt, s("S1/74231"));
    // The dialog was left without a decision: the planned date keeps its done record.
    EXPECT_EQ(wert("SELECT ERLEDIGTID FROM TERMIN WHERE ID = 74222").toInt(), 74231);
    EXPECT_TRUE(window->Termine()->RBKP->isChecked());
}

// ------------------------------------------------------------------------------------------ master page

TEST_F(StammFensterTest, AnUnknownIntervalStaysAsStoredUntilTheUserPicksAnEntry)
{
    // Uses the fixture's interval 5, which has no entry in the combo. Passing through the box must
    // not replace it.
    open();
    EXPECT_EQ(seite->DBModus->Text(), s("WERT_ABRMOD_UNBEKANNT"));
    // The user passes the box and changes another field of the page, then saves.
    seite->DBModus->setFocus();
    auto* such = window->findChild<TZPDBEdit*>(s("DBSuchCode"));
    ASSERT_NE(such, nullptr);
    such->setFocus();
    such->selectAll();
    QTest::keyClicks(such, s("NEU"));
    window->SaveChanges();
    // Had the shown marker text been converted and saved, a 1 would stand here instead of the 5.
    // The search code below proves that the save itself took place.
    EXPECT_EQ(wert("SELECT MODUS FROM OBJEKT_JAHR WHERE OBJEKT = 'S1' AND JAHR = 2024").toInt(), 5);
    EXPECT_EQ(wert("SELECT SUCHCODE FROM OBJEKT WHERE NUMMER = 'S1'").toString(), s("NEU"));

    // A picked entry is stored as its number.
    seite->DBModus->setFocus();
    seite->DBModus->SetText(QString());
    // One typed digit is enough: the box completes "3" to the entry "3 - Vierteljährlich", and the
    // number 3 is stored.
    QTest::keyClicks(seite->DBModus->InnerEdit(), s("3"));
    such->setFocus();
    window->SaveChanges();
    EXPECT_EQ(wert("SELECT MODUS FROM OBJEKT_JAHR WHERE OBJEKT = 'S1' AND JAHR = 2024").toInt(), 3);
    EXPECT_EQ(seite->DBModus->Text(), s("3 - Vierteljährlich"));
}

// Goes through both answers to the question about the recipient's address. With No the recipient
// remains the occupant's person; with Yes a new person is made and the occupant's record stays
// untouched.
TEST_F(StammFensterTest, TheRecipientOfTheOccupantsAddressIsEditedOnACopy)
{
    open();
    const int personen = wert("SELECT COUNT(*) FROM PERSON").toInt();
    // No: the shared address shows, the user leaves it unchanged.
    answer = mrNo;
    QVariant gezeigt;
    // The timer is set before the click because the call does not return while the dialog is open;
    // the timer fires in the event loop running meanwhile. If no dialog shows, the variable stays
    // empty and the check below fails.
    QTimer::singleShot(0, window, [&] {
        TEINPersonBezeichnung* dialog = window->PersonDialog();
        if (!dialog->isVisible()) return;
        gezeigt = dialog->FRPerson->EDName1->text();
        dialog->close();
    });
    seite->BtnChangePersonClick();
    EXPECT_EQ(boxes, QStringList{s("Ist die Rechnungsadresse unterschiedlich zur Objektadresse ?")});
    EXPECT_EQ(gezeigt.toString(), s("Wallner"));
    window->SaveChanges();
    // An equal number of persons shows that no copy was left behind by looking at the address.
    EXPECT_EQ(wert("SELECT COUNT(*) FROM PERSON").toInt(), personen);
    EXPECT_EQ(wert("SELECT PERSON FROM KUNDE WHERE NUMMER = 'S1'").toInt(), 74001);

    // Yes: a copy of the occupant is edited and becomes the recipient.
    boxes.clear();
    answer = mrYes;
    bool nummerGesperrt = false;
    QTimer::singleShot(0, window, [&] {
        TEINPersonBezeichnung* dialog = window->PersonDialog();
        if (!dialog->isVisible()) return;
        nummerGesperrt = !dialog->FRNummer->EDNummer->isEnabled();
        dialog->FRPerson->EDName1->setFocus();
        dialog->FRPerson->EDName1->selectAll();
        QTest::keyClicks(dialog->FRPerson->EDName1, s("Steuerkanzlei Huber"));
        dialog->FRPerson->BtnSpeichern->click();
        // If saving did not close the dialog it is closed here, or the call that opened it would
        // not come back.
        if (dialog->isVisible()) dialog->close();
    });
    seite->BtnChangePersonClick();
    EXPECT_EQ(boxes, QStringList{s("Ist die Rechnungsadresse unterschiedlich zur Objektadresse ?")});
    EXPECT_TRUE(nummerGesperrt);
    window->SaveChanges();
    const int empfaenger = wert("SELECT PERSON FROM KUNDE WHERE NUMMER = 'S1'").toInt();
    // The new ID alone is not enough, so the checks below also ask for the typed name, for the
    // address 74901 taken over from the occupant, and for the occupant's unchanged name and place
    // in the property.
    EXPECT_NE(empfaenger, 74001);
    EXPECT_EQ(committed(QStringLiteral("SELECT NAME1 FROM PERSON WHERE ID = %1").arg(empfaenger)).value(0).toString(),
              s("Steuerkanzlei Huber"));
    EXPECT_EQ(committed(QStringLiteral("SELECT ADRESSE FROM PERSON WHERE ID = %1").arg(empfaenger)).value(0).toInt(), 74901);
    EXPECT_EQ(wert("SELECT NAME1 FROM PERSON WHERE ID = 74001").toString(), s("Wallner"));
    EXPECT_EQ(wert("SELECT BEWOHNER FROM OBJEKT_JAHR WHERE OBJEKT = 'S1' AND JAHR = 2024").toInt(), 74001);
}

// The second customer, S2, is chosen from the pick list and later dropped again with the own
// address button. What changes is which customer the property names; the person behind each
// customer number stays the same.
TEST_F(StammFensterTest, AnotherCustomerChosenAsRecipientIsBilledAndTheOwnAddressButtonTakesItBack)
{
    execute(
        "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (74002, 'Berger', 'Anna', 74901, 7)");
    execute("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (74002, 'S2', 74002)");
    // The list's grid has to be registered before the list is opened, since the choice is made in
    // that grid.
    RegisterAuswahlGrid();
    open();

    // The pick list shows who each customer is without scrolling; the clerk clicks the row and
    // "Übernehmen".
    bool namensichtbar = false;
    // An ASSERT in here leaves just this lambda. The caller therefore closes a list that is still
    // open, so that a failed step does not leave the test waiting.
    const auto waehlen = [&](TLIAuswahl* liste) {
        EXPECT_EQ(liste->windowTitle(), s("Wählen Sie den Kunden (Rechnungsempfänger) aus der Liste aus"));
        ASSERT_NE(liste->FRGrid(), nullptr);
        TZPXDBGrid* grid = liste->FRGrid()->GridMaster();
        ASSERT_NE(grid, nullptr);
        QModelIndex berger;
        // Looks through the cells for the name, without relying on a certain column or sorting.
        // Both loops stop at the first hit.
        for (int r = 0; r < grid->model()->rowCount() && !berger.isValid(); ++r)
            for (int c = 0; c < grid->model()->columnCount() && !berger.isValid(); ++c)
                if (grid->model()->index(r, c).data().toString() == QLatin1String("Berger"))
                    berger = grid->model()->index(r, c);
        ASSERT_TRUE(berger.isValid()) << "the customers' names in the list";
        // the list is laid out once the window is in front
        QTest::qWaitFor([liste] { return liste->isActiveWindow(); });
        // Measured before the click, because clicking a cell can scroll it into view and would
        // hide that it was out of sight.
        namensichtbar = grid->viewport()->rect().contains(grid->visualRect(berger));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(berger).center());
        liste->BtnOK()->click();
    };
    // Set before the click on DBLocate, and fires while the list is open. The list is found among
    // the top-level windows, as the window under test hands out no pointer to it.
    QTimer::singleShot(0, window, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* liste = qobject_cast<TLIAuswahl*>(w); liste && liste->isVisible()) {
                waehlen(liste);
                if (liste->isVisible()) liste->close();
            }
    });
    QTest::mouseClick(window->findChild<QAbstractButton*>(s("DBLocate")), Qt::LeftButton);
    EXPECT_TRUE(namensichtbar);
    // the working year 2024 is an old year: the property's edit warns once, and nothing else is said
    boxes.removeIf(
        [](const QString& box) { return box.startsWith(s("ACHTUNG: Sie befinden sich im Jahr")); });
    EXPECT_EQ(boxes, QStringList());
    EXPECT_EQ(NamedText(module->TAMaster, "KUNDE"), s("S2")) << "services added now are billed to it";
    EXPECT_EQ(NamedText(module->TAKunde, "NUMMER"), s("S2"));
    window->SaveChanges();
    // The recipient is stored twice, in the row of the year and in the property itself, and both
    // must agree.
    EXPECT_EQ(wert("SELECT KUNDE FROM OBJEKT_JAHR WHERE OBJEKT = 'S1' AND JAHR = 2024").toString(), s("S2"));
    EXPECT_EQ(wert("SELECT KUNDE FROM OBJEKT WHERE NUMMER = 'S1'").toString(), s("S2"));
    // both customers keep their numbers
    EXPECT_EQ(wert("SELECT PERSON FROM KUNDE WHERE NUMMER = 'S1'").toInt(), 74001);
    EXPECT_EQ(wert("SELECT PERSON FROM KUNDE WHERE NUMMER = 'S2'").toInt(), 74002);

    // The property's own customer becomes the recipient again; the other customer stays as it is.
    QTest::mouseClick(window->findChild<QAbstractButton*>(s("SBObjektadresse")), Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList());
    EXPECT_EQ(NamedText(module->TAMaster, "KUNDE"), s("S1"));
    window->SaveChanges();
    EXPECT_EQ(wert("SELECT KUNDE FROM OBJEKT_JAHR WHERE OBJEKT = 'S1' AND JAHR = 2024").toString(), s("S1"));
    EXPECT_EQ(wert("SELECT PERSON FROM KUNDE WHERE NUMMER = 'S2'").toInt(), 74002);
}

// Starts at the fixture's 12. Up stays at 12, down gives 11, up gives 12 and a further up stays
// there, so the bound is checked both from the start and after a step.
TEST_F(StammFensterTest, TheSpinButtonKeepsTheMainSweepsWithinTwelve)
{
    open();
    auto* auf = window->findChild<QAbstractButton*>(s("UDHKAuf"));
    auto* ab = window->findChild<QAbstractButton*>(s("UDHKAb"));
    ASSERT_TRUE(auf && ab);
    const struct
    {
        QAbstractButton* knopf;
        int hk;
    } schritte[] = {{auf, 12}, {ab, 11}, {auf, 12}, {auf, 12}};
    // The loop variable hides the helper s(), which is why the field name below is written with
    // QStringLiteral.
    for (const auto& s : schritte) {
        s.knopf->click();
        EXPECT_EQ(module->TAObjekt->FieldByName(QStringLiteral("HK"))->AsInteger(), s.hk);
    }
    // The steps are read from the property's data set, but the saved number is checked in the row
    // of the year 2024.
    window->SaveChanges();
    EXPECT_EQ(wert("SELECT HK FROM OBJEKT_JAHR WHERE OBJEKT = 'S1' AND JAHR = 2024").toInt(), 12);
}

// ------------------------------------------------------------------------------------------ notes

// The notes of the property, as the documents subsystem's module gives them.
class TStammNotizen : public TDMVaterMaster, public INotizModule
{
public:
    // The list follows the property through the parameter NUMMER. TABELLE is a constant column;
    // its 100001 comes back as the type when a note button opens the note window. The delete
    // statement is needed because transferred notes are removed.
    explicit TStammNotizen(QObject* owner) : TDMVaterMaster(owner)
    {
        TAMaster->SetSelectSQL(s("SELECT ID, OBJEKT, INHALT, ERSTELLDATUM, WARNDATUM, QUITTIERT, TYP, 100001 AS TABELLE "
                                 "FROM NOTIZ WHERE OBJEKT = :NUMMER ORDER BY ID"));
        TAMaster->SetDeleteSQL(s("DELETE FROM NOTIZ WHERE ID = :OLD_ID"));
    }
    void GetNewNummer(QVariant&) override {}
    void MoveNotizToText(data::DataSet*) override {}
    void SetFilterOffene(bool) override {}
    void AddSelectLines(const QString&, const QString&) override {}
};

// The note window the mask makes by class name, as the documents subsystem gives it.
class TStammNotizFenster : public QWidget, public INoteWindow
{
public:
    // With the window flag it is a top-level window of its own, though it still belongs to its
    // owner and is deleted with it.
    explicit TStammNotizFenster(QWidget* owner) : QWidget(owner, Qt::Window) {}
    // Notes the request instead of showing something. The list is static because the window
    // creates the object itself and the test holds no pointer to it; the test clears it before
    // use.
    void ShowNotes(QObject*, const QVariant& MasterId, int Typ, const QVariant& DetailId) override
    {
        gezeigt << QVariantList{MasterId, Typ, DetailId};
    }
    void AddNote(QObject*, const QVariant&, int, const QVariant&) override {}
    static inline QList<QVariantList> gezeigt;
};

// A click on a note button shows the property's due note in the window's own note window.
TEST_F(StammFensterTest, ANoteButtonShowsTheDueNoteInTheWindowsNoteWindow)
{
    // Both classes must be registered before open(), which makes the objects by name. They are
    // taken out right afterwards: the window keeps what it has made, and a failing check further
    // down cannot leave them registered.
    RegisterModuleClass(s("TDMNotiz"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TStammNotizen>(owner);
    });
    RegisterWindowClass(s("TBEMNotiz"),
                        [](QWidget* owner) -> QWidget* { return new TStammNotizFenster(owner); });
    TStammNotizFenster::gezeigt.clear();
    execute("INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT, ERSTELLDATUM) VALUES "
            "(74111, 'S1', 200002, 'Hund', 'J', '2024-02-01')");
    // This note is unacknowledged and its warning date has passed, while the earlier one of the
    // same type is acknowledged. The click must therefore ask for 74112 and not 74111.
    execute("INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT, ERSTELLDATUM, WARNDATUM) VALUES "
            "(74112, 'S1', 200002, 'Leiter mitnehmen', 'N', '2024-02-02', '2024-02-03')");
    open();
    UnregisterModuleClass(s("TDMNotiz"));
    UnregisterWindowClass(s("TBEMNotiz"));
    seite->UpdateNotizButtons();
    auto* knopf = window->findChild<QAbstractButton*>(s("SBBemerkung2"));
    ASSERT_NE(knopf, nullptr);
    ASSERT_FALSE(knopf->isHidden());
    QTest::mouseClick(knopf, Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(s(" | ")).toStdString();
    EXPECT_EQ(TStammNotizFenster::gezeigt, (QList<QVariantList>{{s("S1"), 100001, 74112}}));
}

TEST_F(StammFensterTest, NotesFromANoteButtonGoToTheInfoWhileAcknowledgedOnesStay)
{
    RegisterModuleClass(s("TDMNotiz"), [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TStammNotizen>(owner); });
    execute("UPDATE OBJEKT SET TEXT = 'Hund im Hof' WHERE NUMMER = 'S1'");
    // Two open notes with an acknowledged one between them: 74101 and 74103 must go into the info
    // text, 74102 must stay in the table.
    execute("INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT, ERSTELLDATUM) VALUES "
            "(74101, 'S1', 200003, 'Leiter mitnehmen', 'N', '2024-02-01')");
    execute("INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT, ERSTELLDATUM) VALUES "
            "(74102, 'S1', 200003, 'Schlüssel beim Nachbarn', 'J', '2024-02-02')");
    execute("INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT, ERSTELLDATUM) VALUES "
            "(74103, 'S1', 200003, 'Zaun defekt', 'N', '2024-02-03')");
    open();
    UnregisterModuleClass(s("TDMNotiz"));
    ASSERT_NE(window->SRNotiz()->DataSet(), nullptr);
    seite->UpdateNotizButtons();
    auto* knopf = window->findChild<QWidget*>(s("SBBemerkung3"));
    ASSERT_FALSE(knopf->isHidden());
    // The right mouse button of the note button opens the popup; only its entry transfers.
    QContextMenuEvent rechts(QContextMenuEvent::Mouse, QPoint(2, 2));
    QCoreApplication::sendEvent(knopf, &rechts);
    auto* popup = window->findChild<QMenu*>(s("PopupNotiz"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    ASSERT_EQ(popup->actions().size(), 1);
    QAction* eintrag = popup->actions().constFirst();
    EXPECT_EQ(eintrag->text(), s("Notizen zu Info übertragen"));
    EXPECT_EQ(eintrag->toolTip(), s("Überträgt nur die unquittierten Notizen zur Info"));
    EXPECT_EQ(window->SRNotiz()->DataSet()->RecordCount(), 3) << "nothing is transferred before the entry";
    // The popup is closed and its entry triggered directly, so the transfer does not depend on
    // where the menu appears on the screen.
    popup->hide();
    eintrag->trigger();
    window->SaveChanges();
    EXPECT_EQ(committed(s("SELECT ID FROM NOTIZ WHERE OBJEKT = 'S1'")), QVariantList{74102});
    // The newest note follows the old text first, 03.02. before 01.02. Each one forms a paragraph
    // of its own, set off by a carriage return, with date and text parted by a tab.
    const QString text = wert("SELECT TEXT FROM OBJEKT WHERE NUMMER = 'S1'").toString();
    EXPECT_EQ(text, s("Hund im Hof\r03.02.2024\tZaun defekt\r01.02.2024\tLeiter mitnehmen"));
}

// The counterpart to the test before: here both notes are acknowledged, and the same menu entry,
// opened from SBNotizVorh, transfers them too.
TEST_F(StammFensterTest, ThePopupOfTheAcknowledgedNotesButtonTransfersEveryNote)
{
    RegisterModuleClass(s("TDMNotiz"), [](QObject* owner) -> TDMModuleVater* {
        return CreateDataModule<TStammNotizen>(owner);
    });
    // Starts without an info text. The stored result then begins with the carriage return that
    // sets off the first note, as the last check shows.
    execute("UPDATE OBJEKT SET TEXT = NULL WHERE NUMMER = 'S1'");
    execute("INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT, ERSTELLDATUM) VALUES "
            "(74111, 'S1', 200001, 'Leiter mitnehmen', 'J', '2024-02-01')");
    execute("INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT, ERSTELLDATUM) VALUES "
            "(74112, 'S1', 200001, 'Zaun defekt', 'J', '2024-02-03')");
    open();
    UnregisterModuleClass(s("TDMNotiz"));
    seite->UpdateNotizButtons();
    auto* knopf = window->findChild<QWidget*>(s("SBNotizVorh"));
    ASSERT_FALSE(knopf->isHidden());
    QContextMenuEvent rechts(QContextMenuEvent::Mouse, QPoint(2, 2));
    QCoreApplication::sendEvent(knopf, &rechts);
    auto* popup = window->findChild<QMenu*>(s("PopupNotiz"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    popup->hide();
    popup->actions().constFirst()->trigger();
    window->SaveChanges();
    EXPECT_EQ(committed(s("SELECT ID FROM NOTIZ WHERE OBJEKT = 'S1'")), QVariantList{});
    EXPECT_EQ(wert("SELECT TEXT FROM OBJEKT WHERE NUMMER = 'S1'").toString(),
              s("\r03.02.2024\tZaun defekt\r01.02.2024\tLeiter mitnehmen"));
}

// The info text is edited formatted; notes go into it as paragraphs of their own, whether it holds
// plain text or RTF.
TEST_F(StammFensterTest, InfoTextIsFormattedAndTakesNotesAsPlainOrRtf)
{
    // The same words once as plain text and once as RTF. The note must be added in the form the
    // text already has: plain text stays plain, and RTF keeps its formatting.
    const struct
    {
        const char* gespeichert;
        bool rtf;
    } faelle[] = {{"Hund im Hof", false},
                  {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\b Hund im Hof}", true}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.gespeichert);
        // Registered anew in each pass, because the class is taken out again after open().
        RegisterModuleClass(s("TDMNotiz"), [](QObject* owner) -> TDMModuleVater* {
            return CreateDataModule<TStammNotizen>(owner);
        });
        execute("DELETE FROM NOTIZ");
        execute(s("UPDATE OBJEKT SET TEXT = '%1' WHERE NUMMER = 'S1'")
                    .arg(s(fall.gespeichert))
                    .toUtf8()
                    .constData());
        // The braces are there on purpose: they are control characters in RTF and have to be
        // escaped when the note goes into a formatted text, or the word would be lost.
        execute("INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT, ERSTELLDATUM) VALUES "
                "(74121, 'S1', 200001, 'Zaun {defekt}', 'J', '2024-02-03')");
        open();
        UnregisterModuleClass(s("TDMNotiz"));
        auto* frame = window->TSInfo()->findChild<TFRRichEdit*>(s("FRRichEdit"));
        ASSERT_NE(frame, nullptr);
        TZPDBRichEdit* editor = frame->Editor();
        EXPECT_EQ(editor->DataField(), s("TEXT"));
        EXPECT_EQ(editor->toPlainText(), s("Hund im Hof"));
        EXPECT_EQ(editor->PlainText(), !fall.rtf);

        window->findChild<QPushButton*>(s("BtnZurInfo"))->click();
        // The editor gives paragraphs parted by a line feed, while the plain text in the database
        // parts them with a carriage return, as the check after saving shows.
        EXPECT_EQ(editor->toPlainText(), s("Hund im Hof\n03.02.2024\tZaun {defekt}"));
        window->SaveChanges();
        const QString text = wert("SELECT TEXT FROM OBJEKT WHERE NUMMER = 'S1'").toString();
        // RTF is read back into a document and compared by its words and the bold type, as the raw
        // text may be written in more than one way.
        if (fall.rtf) {
            ASSERT_TRUE(IsRtfText(text)) << text.toStdString();
            QTextDocument doc;
            ReadRtfDocument(text, doc);
            EXPECT_EQ(doc.toPlainText(), s("Hund im Hof\n03.02.2024\tZaun {defekt}"));
            EXPECT_TRUE(QTextCursor(doc.find(s("Hund"))).charFormat().font().bold());
        } else {
            EXPECT_EQ(text, s("Hund im Hof\r03.02.2024\tZaun {defekt}"));
        }
        // The next pass stores another text directly in the database, so it needs a window and
        // module that load it afresh.
        delete window.data();
        delete module.data();
    }
}

// Formatting turns plain text into RTF: as soon as one word is bold the editor leaves plain mode,
// and the save stores RTF.
TEST_F(StammFensterTest, AWordMadeBoldInTheInfoTextStoresRtf)
{
    execute("UPDATE OBJEKT SET TEXT = 'Hund im Hof' WHERE NUMMER = 'S1'");
    open();
    auto* frame = window->TSInfo()->findChild<TFRRichEdit*>(s("FRRichEdit"));
    ASSERT_NE(frame, nullptr);
    TZPDBRichEdit* editor = frame->Editor();
    // The cursor returned by find() has the word selected, so the bold button works on "Hund"
    // alone; the last check makes sure "Hof" is not bold.
    QTextCursor wort(editor->document()->find(s("Hund")));
    editor->setTextCursor(wort);
    frame->findChild<QToolButton*>(s("TBBold"))->click();
    EXPECT_FALSE(editor->PlainText());
    // The button must put the data set into edit state by itself, since no key is typed here and
    // the change would otherwise not be saved.
    EXPECT_EQ(int(module->TAObjekt->State()), int(data::DataSetState::Edit));
    window->SaveChanges();
    const QString text = wert("SELECT TEXT FROM OBJEKT WHERE NUMMER = 'S1'").toString();
    ASSERT_TRUE(IsRtfText(text)) << text.toStdString();
    QTextDocument doc;
    ReadRtfDocument(text, doc);
    EXPECT_EQ(doc.toPlainText(), s("Hund im Hof"));
    EXPECT_TRUE(QTextCursor(doc.find(s("Hund"))).charFormat().font().bold());
    EXPECT_FALSE(QTextCursor(doc.find(s("Hof"))).charFormat().font().bold());
}

// On its own tab the info text is still the property's: switching there must not switch the property's
// source off again through the detail sources that tab leaves off.
TEST_F(StammFensterTest, TheInfoTabKeepsThePropertyOpenForEditing)
{
    execute("UPDATE OBJEKT SET TEXT = 'Hund im Hof' WHERE NUMMER = 'S1'");
    open();
    window->PageControl()->setCurrentWidget(window->TSInfo());
    // Lets work queued by the page change run first, so that a source switched off with a delay
    // would show here too.
    QCoreApplication::processEvents();
    ASSERT_TRUE(module->TAObjekt->Active());
    auto* frame = window->TSInfo()->findChild<TFRRichEdit*>(s("FRRichEdit"));
    ASSERT_NE(frame, nullptr);
    TZPDBRichEdit* editor = frame->Editor();
    EXPECT_EQ(editor->toPlainText(), s("Hund im Hof"));
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, s(" und Katze"));
    EXPECT_EQ(int(module->TAObjekt->State()), int(data::DataSetState::Edit));
    window->SaveChanges();
    // Typing without formatting keeps the text plain: it is stored as the bare words, without RTF
    // around them.
    EXPECT_EQ(wert("SELECT TEXT FROM OBJEKT WHERE NUMMER = 'S1'").toString(), s("Hund im Hof und Katze"));
}

// ------------------------------------------------------------------------------------------ invoices

// The invoice list of the property, as the billing subsystem's module gives it, noting the offsets.
class TStammRechnungen : public TDMVaterMaster, public IRechnungObjekt
{
public:
    // The aliases let a test set the amounts through ordinary columns: NETTOBETRAG is read as the
    // open amount RK_OFFEN, and RECHNUNGSBETRAG as both SALDO and OBJBETRAG. The dunning text is a
    // calculated field with the same value in each row, so colour differences there do not come
    // from the text.
    explicit TStammRechnungen(QObject* owner) : TDMVaterMaster(owner)
    {
        TAMaster->SetSelectSQL(s("SELECT R.ID, R.FIRMA, R.RENR, R.DATUM, R.KUNDE, R.RECHNUNGART, R.UEBERNOMMEN, "
                                 "R.SAMMELRECHNUNG, R.RECHNUNGSBETRAG AS SALDO, R.NETTOBETRAG AS RK_OFFEN, "
                                 "R.RECHNUNGSBETRAG AS OBJBETRAG FROM RECHNUNG R "
                                 "WHERE R.KUNDE = :NUMMER ORDER BY R.ID"));
        TAMaster->AddField<data::StringField>(s("StrMahnung"), data::FieldKind::Calculated)->SetSize(10);
        TAMaster->OnCalcFields = [](data::DataSet& d) { d.FieldByName(s("StrMahnung"))->SetAsString(s("1. Mahnung")); };
    }
    void GetNewNummer(QVariant&) override {}
    IPreisEngine* GetPreise() override { return nullptr; }
    // Notes the number of the property in the list row and the kind of invoice. Without a row an
    // empty value is noted, so a call without a property would show in the comparison.
    bool CreateRechnungEinzeln(data::DataSet* Listenzeile, int Art) override
    {
        einzeln << QVariantList{Listenzeile ? NamedValue(Listenzeile, "NUMMER") : QVariant(), Art};
        return true;
    }
    bool RechnungenErstellt() const override { return false; }
    QVariant AktuelleRechnungID() override { return NamedValue(TAMaster, "ID"); }
    QVariantList MahnungIDs() override { return {}; }
    void SetExtraRechnung(bool) override {}
    // The target's company comes before the source's in this order, unlike the two invoice IDs,
    // where the source is first.
    void OffenVerrechnen(const QVariant& VonID, const QVariant& NachID, const QVariant& NachFirma,
                         const QVariant& VonFirma) override
    {
        verrechnet << QVariantList{VonID, NachID, NachFirma, VonFirma};
    }
    // The call is counted before the result is given, so failed attempts count as well.
    bool CreateBarRechnung() override
    {
        ++bar;
        return barErfolg;
    }
    void ShowRechnung() override { gezeigt << NamedValue(TAMaster, "ID"); }
    // Static, because the window makes the module by class name and the tests read the records
    // without a pointer to it. They must be emptied before each test.
    static inline QList<QVariantList> verrechnet;
    static inline QList<QVariantList> einzeln;
    static inline QVariantList gezeigt;
    static inline int bar = 0;
    static inline bool barErfolg = true;
};

class StammRechnungTest : public StammFensterTest
{
public:
    void SetUp() override
    {
        StammFensterTest::SetUp();
        // invoices taken over are not deleted: the previous test's are given back first
        execute("UPDATE RECHNUNG SET UEBERNOMMEN = 'N' WHERE KUNDE = 'S1'");
        execute("DELETE FROM RECHNUNG WHERE KUNDE = 'S1'");
        // The amounts sit on both sides of the colour limits: 150, 99.99 and 100 as open amounts,
        // 250, 250 and 99 as balances. The middle invoice is the one that is not taken over, is a
        // collective invoice and belongs to company 2.
        for (const char* sql :
             {"INSERT INTO RECHNUNG (ID, FIRMA, RENR, KUNDE, DATUM, RECHNUNGART, UEBERNOMMEN, SAMMELRECHNUNG, "
              "RECHNUNGSBETRAG, NETTOBETRAG) VALUES (74301, 1, 'R-1', 'S1', '2024-01-10', 'N', 'J', 'N', 250, 150)",
              "INSERT INTO RECHNUNG (ID, FIRMA, RENR, KUNDE, DATUM, RECHNUNGART, UEBERNOMMEN, SAMMELRECHNUNG, "
              "RECHNUNGSBETRAG, NETTOBETRAG) VALUES (74302, 2, 'R-2', 'S1', '2024-02-10', 'I', 'N', 'J', 250, 99.99)",
              "INSERT INTO RECHNUNG (ID, FIRMA, RENR, KUNDE, DATUM, RECHNUNGART, UEBERNOMMEN, SAMMELRECHNUNG, "
              "RECHNUNGSBETRAG, NETTOBETRAG) VALUES (74303, 1, 'R-3', 'S1', '2024-03-10', 'N', 'J', 'N', 99, 100)"})
            execute(sql);
        TStammRechnungen::verrechnet.clear();
        TStammRechnungen::einzeln.clear();
        TStammRechnungen::gezeigt.clear();
        TStammRechnungen::bar = 0;
        RegisterModuleClass(s("TDMRechnungObjekt"),
                            [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TStammRechnungen>(owner); });
    }
    void TearDown() override
    {
        // The base class deletes window and module first; the class they were made from is taken
        // out afterwards.
        StammFensterTest::TearDown();
        UnregisterModuleClass(s("TDMRechnungObjekt"));
    }
    void rechnungen()
    {
        open();
        window->PageControl()->setCurrentWidget(window->TSRechnung());
        window->UpdateControls();
        ASSERT_TRUE(window->Source(TFOObjektLeistung::bitRechnung)->DataSet());
        ASSERT_EQ(window->Source(TFOObjektLeistung::bitRechnung)->DataSet()->RecordCount(), 3);
    }
    // Finds a column by its field name, ignoring case, as its position depends on which columns
    // are shown. The result is -1 if the grid does not show the field.
    int spalte(const char* feld) const
    {
        // The grid shows only the columns the list has.
        for (int i = 0; i < seite->GridAlteRechnung->ColumnCount(); ++i)
            if (seite->GridAlteRechnung->ColumnField(i)->FieldName().compare(QLatin1String(feld), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    QModelIndex zelle(int zeile, const char* feld) const
    {
        return seite->GridAlteRechnung->model()->index(zeile, spalte(feld));
    }
};

// The open amount turns red from 100 on: 150 and 100 are red, 99.99 is not. The number of the
// invoice not taken over is red, and so is its dunning text. An empty value in the table stands
// for no colour.
TEST_F(StammRechnungTest, TheInvoiceListIsColouredByOpenAmountDunningAndBookkeeping)
{
    rechnungen();
    QAbstractItemModel* m = seite->GridAlteRechnung->model();
    const QVariant rot = QColor(Qt::red);
    const struct
    {
        int zeile;
        const char* feld;
        QVariant farbe;
    } faelle[] = {
        {0, "RK_OFFEN", rot},  {1, "RK_OFFEN", {}}, {2, "RK_OFFEN", rot},
        {0, "SALDO", rot},     {1, "SALDO", {}},    {2, "SALDO", {}},
        {0, "StrMahnung", {}}, {1, "StrMahnung", rot},
        {0, "RENR", {}},       {1, "RENR", rot},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(m->data(zelle(f.zeile, f.feld), Qt::ForegroundRole), f.farbe) << f.zeile << ' ' << f.feld;
    // The property's share shows for a collective invoice only.
    EXPECT_EQ(m->data(zelle(0, "OBJBETRAG"), Qt::DisplayRole).toString(), QString());
    EXPECT_FALSE(m->data(zelle(1, "OBJBETRAG"), Qt::DisplayRole).toString().isEmpty());
}


// Plays the drag with events sent to the grid's viewport, which is where drops arrive. Refused
// drops must leave the held amount in place, since the accepted one follows them without a new
// OffenZiehen.
TEST_F(StammRechnungTest, TheOpenAmountDroppedOnAnotherInvoiceOffsetsTheTwo)
{
    rechnungen();
    QWidget* flaeche = seite->GridAlteRechnung->viewport();
    auto mitte = [&](int zeile, const char* feld) { return seite->GridAlteRechnung->visualRect(zelle(zeile, feld)).center(); };
    // The drag enters the list at the point and is let go there.
    auto ablegen = [&](const QPoint& p) {
        QMimeData mime;
        mime.setData(s("application/x-ruvexa-offener-betrag"), QByteArray("0"));
        QDragEnterEvent enter(p, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(flaeche, &enter);
        // As in a real drag, a refused entry is not followed by a drop, so refusal at either stage
        // counts as not taken.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(p), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(flaeche, &drop);
        return drop.isAccepted();
    };
    // Another column does not take it, nor the dragged invoice itself.
    seite->OffenZiehen(0);
    EXPECT_FALSE(ablegen(mitte(2, "RENR")));
    EXPECT_FALSE(ablegen(mitte(0, "RK_OFFEN")));
    EXPECT_TRUE(TStammRechnungen::verrechnet.isEmpty());
    EXPECT_TRUE(ablegen(mitte(1, "RK_OFFEN")));
    ASSERT_EQ(TStammRechnungen::verrechnet.size(), 1);
    // Invoice 74301 of company 1 is offset against 74302 of company 2. The companies are listed
    // target first, hence 2 before 1.
    EXPECT_EQ(TStammRechnungen::verrechnet.first(), (QVariantList{74301, 74302, 2, 1}));
    // Once put down, the amount is no longer held.
    EXPECT_FALSE(ablegen(mitte(2, "RK_OFFEN")));
    EXPECT_EQ(TStammRechnungen::verrechnet.size(), 1);
}

// Button and key must end in the same call. The key handler is called directly, so the result does
// not depend on which control has the focus.
TEST_F(StammRechnungTest, BillingTheObjectByButtonOrCtrlF9GoesToTheInvoiceModule)
{
    rechnungen();
    window->findChild<QAbstractButton*>(s("TBRechErstellen"))->click();
    window->FormKeyDown(Qt::Key_F9, Qt::ControlModifier);
    // Both bill the property of the list row as a normal invoice.
    EXPECT_EQ(TStammRechnungen::einzeln, (QList<QVariantList>{{s("S1"), 0}, {s("S1"), 0}}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(s(" | ")).toStdString();
}

TEST_F(StammFensterTest, BillingTheObjectWithoutBillingSaysItIsNotAvailable)
{
    open();
    window->findChild<QAbstractButton*>(s("TBRechErstellen"))->click();
    EXPECT_EQ(boxes, QStringList{s("Diese Funktion ist in dieser Version noch nicht verfügbar.")});
}

TEST_F(StammRechnungTest, EditingALineOpensTheCurrentInvoiceAndCashBillingRefreshesTheWorkDate)
{
    rechnungen();
    ASSERT_TRUE(module->TAMaster->Active());
    data::DataSet* liste = window->Source(TFOObjektLeistung::bitRechnung)->DataSet();
    // The cursor is moved to the third invoice, so a call that took the first row would give 74301
    // instead of 74303.
    liste->Last();
    window->EditLine();
    EXPECT_EQ(TStammRechnungen::gezeigt, QVariantList{74303});

    // The label is set to "alt" before each click. It must still say so after failed cash billing
    // and must have been renewed after successful billing.
    const struct
    {
        bool erfolg;
        bool datumNeu;
    } faelle[] = {{false, false}, {true, true}};
    for (const auto& f : faelle) {
        TStammRechnungen::barErfolg = f.erfolg;
        QLabel* datum = window->Label(s("LblArbeitsdatum"));
        datum->setText(s("alt"));
        window->findChild<QAbstractButton*>(s("TBBar"))->click();
        EXPECT_EQ(datum->text() != s("alt"), f.datumNeu) << f.erfolg;
    }
    EXPECT_EQ(TStammRechnungen::bar, 2);
    // SetUp clears the records but not this answer, so it is put back for the tests that follow.
    TStammRechnungen::barErfolg = true;
}

class TStammSepa : public ISepaMandatDialog
{
public:
    // The factory makes a new dialog for each request, so answer and record are kept in the class
    // and not in an object.
    static inline bool ok = true;
    static inline QStringList kunden;
    bool Execute(const QString& Kunde, TDMModuleVater*) override
    {
        kunden << Kunde;
        return ok;
    }
};

// The payment kind follows from two things, whether the dialog was confirmed and whether there is
// a mandate. Cancelled, the kind stays 2; confirmed without a mandate it becomes 0; with the
// mandate's IBAN it becomes 1, direct debit.
TEST_F(StammFensterTest, TheSepaMandateSetsThePaymentKindByTheIban)
{
    execute("DELETE FROM SEPAMANDAT WHERE ID = 74501");
    execute("INSERT INTO SEPAMANDAT (ID, IBAN, BIC) VALUES (74501, 'AT611904300234573201', 'BKAUATWW')");
    execute("UPDATE KUNDE SET ZAHLUNGSART = 2 WHERE NUMMER = 'S1'");
    RegisterNeighbour<ISepaMandatDialog>(s("TDLGSepaMandat"), [](QWidget*) -> ISepaMandatDialog* { return new TStammSepa; });
    TStammSepa::kunden.clear();
    // The order matters: the kind is set to 2 just once, before the loop, and each pass starts
    // from what the one before has saved. The cancelled case must come first to find the 2
    // unchanged.
    const struct
    {
        bool ok;
        const char* mandat;
        int zahlungsart;
    } faelle[] = {{false, "74501", 2}, {true, "NULL", 0}, {true, "74501", 1}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.mandat);
        // The mandate is put into the statement as it stands, so that NULL arrives as the SQL null
        // and not as a text. It is changed behind the window's back, which is why each pass opens
        // a new one.
        execute(QStringLiteral("UPDATE KUNDE SET MANDATID = %1 WHERE NUMMER = 'S1'").arg(QString::fromLatin1(f.mandat)).toUtf8().constData());
        TStammSepa::ok = f.ok;
        open();
        QTest::mouseDClick(window->findChild<QWidget*>(s("DBIban")), Qt::LeftButton);
        window->SaveChanges();
        EXPECT_EQ(wert("SELECT ZAHLUNGSART FROM KUNDE WHERE NUMMER = 'S1'").toInt(), f.zahlungsart);
        delete window.data();
        delete module.data();
    }
    // The dialog was asked in each of the three passes, the cancelled one included, and for the
    // customer S1.
    EXPECT_EQ(TStammSepa::kunden, (QStringList{s("S1"), s("S1"), s("S1")}));
    EXPECT_EQ(window.data(), nullptr);
    // TearDown does not know this dialog, so the test removes its factory itself. The customer is
    // also freed from the mandate, which a later run deletes.
    RegisterNeighbour<ISepaMandatDialog>(s("TDLGSepaMandat"), {});
    execute("UPDATE KUNDE SET MANDATID = NULL WHERE NUMMER = 'S1'");
}

TEST_F(StammFensterTest, ClosingTheRouteBoxOffersTheAppointmentUpdate)
{
    open();
    QWidget* aktualisieren = window->findChild<QWidget*>(s("SBTerminAktualisieren"));
    ASSERT_NE(aktualisieren, nullptr);
    EXPECT_TRUE(aktualisieren->isHidden());
    auto* route = window->findChild<TZPDBLookupCombo*>(s("DBRoute"));
    ASSERT_NE(route, nullptr);
    // Opening and closing the box is enough for the button to appear; no route is chosen here.
    route->DropDown();
    route->CloseUp(false);
    EXPECT_FALSE(aktualisieren->isHidden());
}

// Where a control stands in the window, to compare the rows of a page.
QRect imFenster(const QWidget* w)
{
    // Controls on different panels have positions relative to their own parents, so they are
    // brought into the window's coordinates before being compared.
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// True if the middle of the first control lies between the upper and lower edge of the second.
// With a middle at 19, a control from 12 to 31 is in the same row and one starting at 30 is not.
// The order counts: a tall control's middle can miss a low one that lies beside its edge.
bool inEinerZeile(const QWidget* a, const QWidget* b)
{
    const QRect ra = imFenster(a);
    const QRect rb = imFenster(b);
    return ra.center().y() > rb.top() && ra.center().y() < rb.bottom();
}

TEST_F(StammFensterTest, TheTariffPriceModeHasARowOfItsOwnAndTheFlatAmountsModeStandsBesideTheFlatAmount)
{
    open();
    auto* tarif = window->findChild<QLabel*>(s("LblTarifBrutto"));
    auto* pauschMarke = window->findChild<QLabel*>(s("LblBruttoPausch"));
    QWidget* objgeb = window->findChild<QWidget*>(s("DBObjgeb"));
    QWidget* pauschale = window->findChild<QWidget*>(s("DBObjPauschale"));
    ASSERT_TRUE(tarif && pauschMarke && objgeb && pauschale);
    for (QWidget* w : {static_cast<QWidget*>(tarif), static_cast<QWidget*>(pauschMarke), objgeb, pauschale})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    // The flat amount's mode right of the flat amount, in its row.
    EXPECT_TRUE(inEinerZeile(pauschMarke, pauschale));
    EXPECT_GE(imFenster(pauschMarke).left(), imFenster(pauschale).right());
    // The tariff prices' mode is not read as the mode of the object fee: it stands in no row of an
    // amount, but after its own caption.
    EXPECT_FALSE(inEinerZeile(tarif, objgeb));
    EXPECT_FALSE(inEinerZeile(tarif, pauschale));
    QLabel* caption = nullptr;
    // The caption has no name to look for, so it is found by its text. The row is part of the
    // condition, as the same words elsewhere on the page would not belong to this mark.
    for (QLabel* l : tarif->parentWidget()->findChildren<QLabel*>())
        if (l->text() == QLatin1String("Tarifpreise") && inEinerZeile(l, tarif)) caption = l;
    ASSERT_NE(caption, nullptr);
    EXPECT_LT(imFenster(caption).right(), imFenster(tarif).left());
    // Both marks read as the options say, and the flat amount's turns red while they differ.
    window->OptionChanged(77, s("J"));
    window->OptionChanged(97, s("N"));
    // With option 77 at J and 97 at N the two marks read differently, "Brutto" and "Netto", which
    // is the state in which the flat amount's mark has to be red.
    EXPECT_EQ(tarif->text(), s("Brutto"));
    EXPECT_EQ(pauschMarke->text(), s("Netto"));
    EXPECT_EQ(pauschMarke->palette().color(QPalette::Window), QColor(Qt::red));
}

TEST_F(StammFensterTest, AFlatAmountAndAnObjectFeeTypedOnTheMasterPageAreKeptAsTyped)
{
    // The tax rate is shared by the whole program, so the old one is kept and put back at the end.
    // 20 percent makes the numbers easy to follow: 120 gross is stored as 120 / 1.2 = 100 net.
    const double ust = GetInstallationUstProz();
    SetInstallationUstProz(20);
    open();
    // The flat amount is shown gross and stored net; the object fee is stored as it is typed.
    const struct
    {
        const char* edit;
        const char* column;
        double stored;
        const char* shown;
    } cases[] = {{"DBObjgeb", "OBJGEB", 120, "120 %"}, {"DBObjPauschale", "PAUSCHALBETRAG", 100, "120,00 €"}};
    auto* anderes = window->findChild<TZPDBEdit*>(s("DBSuchCode"));
    for (const auto& c : cases) {
        auto* edit = window->findChild<TZPDBEdit*>(QString::fromLatin1(c.edit));
        ASSERT_NE(edit, nullptr);
        // The old content is selected first so that typing replaces it. Moving the focus to
        // another field is what makes the edit take over the value.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, s("120"));
        anderes->setFocus();
        // The typed gross amount must not jump to the net 100 when the field is left. Units and
        // decimals appear after saving, as "120 %" and "120,00 €".
        EXPECT_EQ(edit->text(), s("120")) << c.edit;
    }
    window->SaveChanges();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        EXPECT_DOUBLE_EQ(wert(QStringLiteral("SELECT %1 FROM OBJEKT_JAHR WHERE OBJEKT = 'S1' AND JAHR = 2024")
                                  .arg(QString::fromLatin1(c.column))
                                  .toUtf8()
                                  .constData())
                             .toDouble(),
                         c.stored);
        EXPECT_EQ(window->findChild<TZPDBEdit*>(QString::fromLatin1(c.edit))->text(),
                  QString::fromUtf8(c.shown));
    }
    SetInstallationUstProz(ust);
}

} // namespace
