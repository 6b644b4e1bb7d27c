// The master, info and invoices pages and the appointments list of the object window, headless on a
// fixture property: the combo conversions, the recipient change on a copy of the occupant, the notes
// buttons and their transfer, the spin bounds, the invoice and appointment colours, and the appointment
// click flows through stand-ins of the planning dialogs.
#include "customers/tests/CustomerTestDatabase.h"
#include "customers/tests/FakeNeuerTermin.h"

#include "components/ZPDBGrid.h"
#include "components/ZPPageControl.h"
#include "components/ZPLookupComponents.h"
#include "customers/CustomerClasses.h"
#include "customers/DatenObjektLeistung.h"
#include "customers/EingabePerson.h"
#include "customers/FormObjektLeistung.h"
#include "customers/NeighbourSeams.h"
#include "customers/ObjektLeistungSeams.h"
#include "customers/ObjektLeistungStammSeite.h"
#include "customers/ObjektLeistungTermine.h"
#include "foundation/ConnectionGlobals.h"
#include "foundation/NamedFields.h"
#include "foundation/ProgramValues.h"
#include "foundation/ZPDataSet.h"
#include "foundation/ZPDataSource.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"

#include <QDir>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class StammFensterTest : public CustomerDatabaseTest
{
public:
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        RegisterCustomerClasses();
        for (const char* sql : {"DELETE FROM NOTIZ", "DELETE FROM TERMIN", "DELETE FROM TERMINERLEDIGT",
                                "DELETE FROM OBJEKT_JAHR WHERE OBJEKT = 'S1'", "DELETE FROM OBJEKT WHERE NUMMER = 'S1'",
                                "DELETE FROM KUNDE WHERE NUMMER = 'S1'", "DELETE FROM PERSON WHERE ID = 74001",
                                "DELETE FROM ADRESSE WHERE ID = 74901", "DELETE FROM ORT WHERE ID = 74900"})
            execute(sql);
        execute("INSERT INTO ORT (ID, PLZ, ORT) VALUES (74900, '4020', 'Linz')");
        execute("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (74901, 'Hauptplatz', 74900)");
        execute("INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (74001, 'Wallner', 'Eva', 74901, 3)");
        execute("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, KEHRKUNDE, JAHR, AKTIVIERT, MODUS, HK) VALUES "
                "(74001, 'S1', 'S1', 74001, 'J', 2024, 'J', 5, 12)");
        execute("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (74001, 'S1', 74001)");
        execute("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, JAHRESABSCHLUSS, ALIQUOT, MODUS, HK, "
                "TERMINFIXIERUNG) VALUES (274001, 'S1', 2024, 'S1', 74001, 'N', 'J', 5, 12, 6)");
        options = {{1, s("2024")}, {112, s("J")}, {113, s("J")}, {114, s("J")}, {116, s("J")}, {266, s("2")}};
        SetOptionTextReader([this](int number) { return options.value(number); });
    }
    void TearDown() override
    {
        delete window.data();
        delete module.data();
        RegisterNeighbour<ITerminErledigtDialog>(s("TMSTerminErledigt"), {});
        RegisterNeighbour<INeuerTerminDialog>(s("TMSTermin"), {});
        SetFederalStateReader(nullptr);
        SetConnectionCredentials(QString(), QString());
        SetOptionTextReader(nullptr);
        CustomerDatabaseTest::TearDown();
    }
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
        window->resize(1100, 760);
        window->show();
        ASSERT_TRUE(module->TAMaster->Locate(s("NUMMER"), s("S1")));
        window->SyncControls();
        window->PageControl()->setCurrentIndex(0);
        window->UpdateControls();
        seite = window->StammSeite();
    }
    QVariant wert(const char* sql) { return committed(QString::fromUtf8(sql)).value(0); }

    QMap<int, QString> options;
    QPointer<TFOObjektLeistung> window;
    QPointer<TDMObjektLeistung> module;
    TObjektLeistungStammSeite* seite = nullptr;
};

TEST(StammKombis, StoredValuesAndShownTextsBothWays)
{
    using S = TObjektLeistungStammSeite;
    const struct
    {
        QVariant wert;
        QString text;
    } modus[] = {{1, s("1 - Monatlich")}, {3, s("3 - Vierteljährlich")}, {12, s("12 - Jährlich")},
                 {5, s("WERT_ABRMOD_UNBEKANNT")}, {QVariant(), QString()}};
    for (const auto& m : modus) EXPECT_EQ(S::ModusText(m.wert), m.text) << m.wert.toString().toStdString();
    EXPECT_EQ(S::ModusWert(s("8 - Alle 8 Monate")), QVariant(8));
    EXPECT_EQ(S::ModusWert(s("irgendwas")), QVariant(1));

    EXPECT_EQ(S::ZahlungsartText(1), s("Bankeinzug"));
    EXPECT_EQ(S::ZahlungsartText(7), s("7"));
    EXPECT_EQ(S::ZahlungsartWert(s("Bar")), QVariant(2));
    EXPECT_EQ(S::ZahlungsartWert(s("9")), QVariant(s("9")));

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
    const struct
    {
        QVariant besitzer, bewohner, empfaenger;
        const char* text;
    } faelle[] = {{QVariant(), 1, QVariant(), ""}, {2, 1, QVariant(), "E"}, {2, 1, 2, "E=R"},
                  {2, 1, 3, "E R"},           {1, 1, 3, " R"},         {QVariant(), 1, 1, ""}};
    for (const auto& f : faelle) EXPECT_EQ(S::AdressenText(f.besitzer, f.bewohner, f.empfaenger), s(f.text));
    EXPECT_EQ(S::HKSchritt(12, true), 12);
    EXPECT_EQ(S::HKSchritt(11, true), 12);
    EXPECT_EQ(S::HKSchritt(0, false), 0);
    EXPECT_EQ(S::HKSchritt(5, false), 4);
}

TEST(TerminListe, RowColoursAndStyles)
{
    const QColor grau(0x80, 0x80, 0x80), gruen(0x00, 0x80, 0x00), rot(Qt::red), blau(Qt::blue), lila(0x80, 0x00, 0x80);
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
    TTerminZeile ohne;
    ohne.HatNotiz = true;
    TObjektLeistungTermine::TerminSchrift(ohne, font);
    EXPECT_TRUE(font.bold());
    EXPECT_FALSE(font.italic());
}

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
    void SetNachterminButton(const QString& Caption, const QString&, bool) override { knopf = Caption; }
    void SetDeleteButton(const QString& Caption, const QString&) override { knopf = Caption; }
    void SetTerminStatus(const QVariant&) override {}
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

TEST_F(StammFensterTest, AFixedAppointmentTheDatabaseRefusesIsLeftAsItWas)
{
    execute("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK) "
            "VALUES (74221, 'S1', 2024, 5, '2024-05-13', 'M', 1, 'N')");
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
    execute("DROP TRIGGER T_TEST_FIXIERT");
    execute("DROP EXCEPTION E_TEST_FIXIERT");
    EXPECT_EQ(boxes, QStringList{s("Änderung nicht möglich! - Bitte Terminfixierung lösen!")});
    EXPECT_EQ(module->TATermine->State(), data::DataSetState::Browse);
    EXPECT_EQ(wert("SELECT TEXT FROM TERMIN WHERE ID = 74221").toString(), QString());
}

} // namespace
