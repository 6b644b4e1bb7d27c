// Billing a calendar appointment on a schema database: the order first, then the offer for order
// appointments, the sample invoice of the type through "Neue Rechnung erstellen", and the done record that
// receives the invoice. The order, offer and extra-invoice steps and the dialog are doubles here; their own
// behaviour is tested with their modules.
#include "planning/employeecalendar/tests/KalenderTestdaten.h"

#include "billing/core/RechnungObjektDialoge.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/employeecalendar/DatenMitarbeiterkalenderRuvexa.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "reports/billing/DatenFRObjektExtrarechnung.h"
#include "shell/core/OptionsRegistry.h"
#include "tariffs/documents/DatenAuftrag.h"

#include <QTime>
#include <gtest/gtest.h>

namespace {

// Shows no window: Ausfuehren counts the call and returns the prepared answer, and the getters
// return the same three values in every test. Those values (20.03.2025, firm 2, number circle 3)
// are what the sample run must receive later.
class FakeRechnungsDialog : public INeueRechnungDialog
{
public:
    void SetFirmen(data::DataSet* Firmen) override { firmen = Firmen; }
    // The proposed values are dropped, so a test cannot tell from this double what the module
    // suggested, only what it took back.
    void SetWerte(const QDate&, const QVariant&, int) override {}
    int Ausfuehren() override
    {
        ++gezeigt;
        return antwort;
    }
    QDate GewaehltesDatum() const override { return QDate(2025, 3, 20); }
    QVariant GewaehlteFirma() const override { return 2; }
    int GewaehlterKreis() const override { return 3; }

    // Not owned. It is kept so that a test can compare the pointer with the module's own firm data
    // set.
    data::DataSet* firmen = nullptr;
    int antwort = mrOk;
    int gezeigt = 0;
};

// The calendar module with its companions replaced: each step records its call and answers as told.
class KalenderMitDoubles : public TDMMitarbeiterkalenderRuvexa
{
public:
    explicit KalenderMitDoubles(QObject* owner = nullptr) : TDMMitarbeiterkalenderRuvexa(owner) {}

    // Null means that the order step made no invoice, which sends the billing on to the next step.
    // A value such as 4711 ends it there.
    QVariant auftragRechnung;
    QVariant angebotRechnung; // Null: the appointment has no offer
    // -1 stands for a run that made no invoice. The module must then leave the done record as it
    // is.
    int musterRechnung = -1;
    QStringList aufrufe;
    FakeRechnungsDialog dialog;
    // The arguments of the last sample run. The member order must match the braced list in
    // RechnungAusMuster: datum and faellig have the same type, so swapping them would still
    // compile and record the wrong dates.
    struct
    {
        QVariant muster, firma;
        int kreis = 0;
        QDateTime datum, faellig;
        QDate tag;
        QString objekt;
        QVariant jahr;
    } lauf;

protected:
    QVariant RechnungAusAuftrag() override
    {
        aufrufe << QStringLiteral("Auftrag");
        return auftragRechnung;
    }
    // Plays both halves of the offer step: the invoice number goes out through SetRechID first,
    // and the return value says only whether there was one.
    bool RechnungAusAngebot(const QVariant& TerminID) override
    {
        aufrufe << QStringLiteral("Angebot %1").arg(TerminID.toInt());
        // The offer module reports its invoice through its event.
        if (!angebotRechnung.isNull()) SetRechID(angebotRechnung);
        return !angebotRechnung.isNull();
    }
    // The dialog is a member of the double, so the pointer is valid as long as the module lives
    // and the caller does not own it.
    INeueRechnungDialog* RechnungsDialog() override { return &dialog; }
    int RechnungAusMuster(const QVariant& MusterID, const QVariant& Firma, int Kreis, const QDateTime& Datum,
                          const QDateTime& Faellig, const QDate& Tag, const QString& Objekt,
                          const QVariant& Jahr) override
    {
        aufrufe << QStringLiteral("Muster %1").arg(MusterID.toInt());
        lauf = {MusterID, Firma, Kreis, Datum, Faellig, Tag, Objekt, Jahr};
        return musterRechnung;
    }
};

// One module per test, with March 2025 loaded and the companions replaced. The data is written
// once for the suite. What a test bills stays in the module's transaction, where erledigt reads
// it, and TearDown rolls it back.
class MitarbeiterkalenderRuvexa : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        // The static method hides the base's one, so it has to be called by hand, and first,
        // because temp is used right after it.
        ModuleDatabaseTest::SetUpTestSuite();
        for (const QString& sql : KalenderTestdaten())
            temp->db().executeImmediate(sql);
        // The done record 98112 is inserted before appointment 98104 is pointed at it. 98106 gets
        // no done record, so an invoice for it can only show up in TERMIN itself.
        for (const char* sql :
             {// MK4's measurement (type 9) has a sample invoice; MK2's appointment is an order appointment.
              "UPDATE TERMINTYPEN SET MUSTERRECHNUNGID = 4 WHERE ID = 9",
              "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, STATUSID) "
              "VALUES (98112, 'MK4', 2025, 3, '2025-03-10 11:20', 'F', 9, 101)",
              "UPDATE TERMIN SET ERLEDIGTID = 98112 WHERE ID = 98104",
              "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK) VALUES "
              "(98106, 'MK2', 2025, 3, '2025-03-13 09:00', 'E', 6, 'N')"})
            temp->db().executeImmediate(s(sql));
    }
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // Only text option 1 has a value, the year 2025; other numbers read as empty.
        SetOptionTextReader([](int nummer) { return nummer == 1 ? s("2025") : QString(); });
        SetOption(92, 14, true);
        meldungen.clear();
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType typ, int) {
            meldungen << QStringLiteral("%1 %2").arg(typ == TMsgDlgType::Error ? 'E' : 'I').arg(text);
            return static_cast<int>(mrOk);
        });
        dm = CreateDataModule<KalenderMitDoubles>(nullptr);
        dm->SetJahr(2025);
        dm->MSMaster->SetDataSet(nullptr);
        // The end of the range comes before its start in the argument list: 31 March, then 1
        // March.
        dm->LoadZeitraum(false, 0, QDateTime(QDate(2025, 3, 31), QTime(0, 0)),
                         QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
    }
    void TearDown() override
    {
        // The QPointer is null if creation failed or the module is already gone. An open
        // transaction is rolled back before the module that owns it is deleted, so no invoice
        // number reaches the next test.
        if (dm) {
            if (dm->Trans->Active()) dm->Trans->Rollback();
            delete dm.data();
        }
        SetMessageDlgFunction(nullptr);
        SetOptionTextReader(nullptr);
        ModuleDatabaseTest::TearDown();
    }
    // The done record's invoice and billing status as the module's transaction sees them.
    QString erledigt(int id)
    {
        // Reads through the module's own transaction, since the billing is not committed yet. The
        // result is invoice and status in one string: "4711/1" once billed, "0/-" while both
        // columns are null.
        return fb::testing::seenIn(
                   connection->DB(), *dm->Trans,
                   QStringLiteral("SELECT COALESCE(RECHID, 0) || '/' || COALESCE(RECHSTAT, '-') "
                                  "FROM TERMINERLEDIGT WHERE ID = %1")
                       .arg(id))
            .value(0)
            .toString();
    }
    // Verrechnen bills only the appointment that TAMaster stands on, so the row is located first.
    // A failed ASSERT leaves just this helper; the calling test goes on.
    void verrechne(int terminID)
    {
        ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("ID"), terminID));
        dm->Verrechnen(terminID);
    }

    QPointer<KalenderMitDoubles> dm;
    QStringList meldungen;
};

// Type 9 of appointment 98104 does have sample invoice 4, so an empty dialog count proves that the
// order's invoice ends the billing before the sample is considered.
TEST_F(MitarbeiterkalenderRuvexa, ABilledOrderWritesItsInvoiceIntoTheDoneRecordAndNeverUsesTheSample)
{
    dm->auftragRechnung = 4711;
    verrechne(98104);
    EXPECT_EQ(dm->aufrufe, QStringList{s("Auftrag")});
    EXPECT_EQ(dm->dialog.gezeigt, 0);
    EXPECT_TRUE(meldungen.isEmpty());
    EXPECT_EQ(erledigt(98112), s("4711/1"));
    // Another done record stays untouched, which shows that the update is limited to the one of
    // the billed appointment.
    EXPECT_EQ(erledigt(98111), s("0/-"));
}

// auftragRechnung stays null here, so the order step is tried in each case and finds nothing.
// After that 98106 goes to the offer, with an error if there is none, while 98103 skips the offer
// and ends with a notice because its type has no sample.
TEST_F(MitarbeiterkalenderRuvexa, WithoutOrderAndSampleTheTypeDecides)
{
    struct Fall
    {
        int termin;
        QVariant angebot;
        QStringList aufrufe;
        QStringList meldungen;
    } faelle[] = {
        // an order appointment without an offer
        {98106,
         QVariant(),
         {s("Auftrag"), s("Angebot 98106")},
         {s("E Für diesen Auftrag ist kein Angebot hinterlegt !")}},
        // an order appointment whose offer is billed
        {98106, 815, {s("Auftrag"), s("Angebot 98106")}, {}},
        // a sweep: its type has no sample invoice
        {98103,
         QVariant(),
         {s("Auftrag")},
         {s("I Für diesen Termintyp ist keine Musterrechnung definiert !")}},
    };
    // The cases share one module and one transaction, so the recorded calls and messages are
    // emptied before each run.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.termin);
        dm->aufrufe.clear();
        meldungen.clear();
        dm->angebotRechnung = f.angebot;
        verrechne(f.termin);
        EXPECT_EQ(dm->aufrufe, f.aufrufe);
        EXPECT_EQ(meldungen, f.meldungen);
        EXPECT_EQ(dm->dialog.gezeigt, 0);
        // The offer's invoice reaches the appointment through its event only: no done record is billed.
        EXPECT_TRUE(dm->TAMaster->Locate(QStringLiteral("ID"), f.termin));
    }
    EXPECT_EQ(erledigt(98111), s("0/-"));
}

// Follows the number that the double reports through SetRechID: 815 must arrive in the TERMIN row
// and in the field of the open data set.
TEST_F(MitarbeiterkalenderRuvexa, AnInvoiceMadeFromTheOfferIsStoredWithTheAppointment)
{
    dm->angebotRechnung = 815;
    verrechne(98106);
    EXPECT_EQ(fb::testing::seenIn(connection->DB(), *dm->Trans,
                                  QStringLiteral("SELECT RECHID FROM TERMIN WHERE ID = 98106")),
              QVariantList{815});
    // Located again, so that the value read belongs to 98106 whichever row the billing left
    // current.
    ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("ID"), 98106));
    EXPECT_EQ(NamedValue(dm->TAMaster, "RECHID").toInt(), 815);
}

// Traces the arguments of the sample run to their sources: sample 4 comes from the type, firm,
// number circle and date from the dialog, and day, property and year from the appointment.
TEST_F(MitarbeiterkalenderRuvexa, TheSampleRunGetsTheDialogsValuesAndTheAppointmentsDay)
{
    dm->musterRechnung = 4712;
    verrechne(98104);
    EXPECT_EQ(dm->aufrufe, (QStringList{s("Auftrag"), s("Muster 4")}));
    EXPECT_EQ(dm->dialog.gezeigt, 1);
    EXPECT_EQ(dm->dialog.firmen, dm->TAFirma);
    EXPECT_TRUE(dm->TAFirma->Active());
    EXPECT_EQ(dm->lauf.firma.toInt(), 2);
    EXPECT_EQ(dm->lauf.kreis, 3);
    EXPECT_EQ(dm->lauf.datum, QDateTime(QDate(2025, 3, 20), QTime(0, 0)));
    // Fourteen days after the dialog's date: 20 March plus 14 days is 3 April.
    EXPECT_EQ(dm->lauf.faellig, QDateTime(QDate(2025, 4, 3), QTime(0, 0)));
    EXPECT_EQ(dm->lauf.tag, QDate(2025, 3, 10));
    EXPECT_EQ(dm->lauf.objekt, s("MK4"));
    EXPECT_EQ(dm->lauf.jahr.toInt(), 2025);
    EXPECT_EQ(erledigt(98112), s("4712/1"));
    // The appointment list is read again and still stands on the rows of the month.
    EXPECT_TRUE(dm->TAMaster->Active());
    EXPECT_TRUE(dm->TAMaster->Locate(QStringLiteral("ID"), 98104));
}

// Two ways to end without an invoice. A cancelled dialog stops before the sample run, so only the
// order step is recorded; a run that returns -1 is recorded but writes nothing.
TEST_F(MitarbeiterkalenderRuvexa, ACancelledDialogOrARunWithoutInvoiceWritesNothing)
{
    dm->dialog.antwort = mrCancel;
    verrechne(98104);
    EXPECT_EQ(dm->aufrufe, QStringList{s("Auftrag")});
    EXPECT_EQ(erledigt(98112), s("0/-"));

    dm->dialog.antwort = mrOk;
    dm->musterRechnung = -1;
    verrechne(98104);
    // The list still holds the calls of the cancelled run, so only its last entry is compared.
    EXPECT_EQ(dm->aufrufe.last(), s("Muster 4"));
    EXPECT_EQ(erledigt(98112), s("0/-"));
}

// The list stands on 98103 while 98104 is asked for. Verrechnen must stop before its first step;
// the prepared invoice 4711 would otherwise show up in the done record. It is called directly
// because verrechne would move the list to the right row.
TEST_F(MitarbeiterkalenderRuvexa, AnotherCurrentAppointmentIsNotBilled)
{
    dm->auftragRechnung = 4711;
    ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("ID"), 98103));
    dm->Verrechnen(98104);
    EXPECT_TRUE(dm->aufrufe.isEmpty());
    EXPECT_EQ(erledigt(98112), s("0/-"));
}

TEST_F(MitarbeiterkalenderRuvexa, TheRealOrderAndOfferModulesFindNothingForAppointmentsWithoutThem)
{
    // The calendar with its own companions: no order is tied to these appointments and no offer exists.
    QPointer<TDMMitarbeiterkalenderRuvexa> k = CreateDataModule<TDMMitarbeiterkalenderRuvexa>(nullptr);
    // The fixture prepares only dm, so this second module needs its year, its detached MSMaster
    // and its range set in the same way.
    k->SetJahr(2025);
    k->MSMaster->SetDataSet(nullptr);
    k->LoadZeitraum(false, 0, QDateTime(QDate(2025, 3, 31), QTime(0, 0)),
                    QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
    for (int termin : {98106, 98103}) {
        ASSERT_TRUE(k->TAMaster->Locate(QStringLiteral("ID"), termin));
        k->Verrechnen(termin);
    }
    // The order follows the loop: the order appointment 98106 first, then the sweep 98103.
    EXPECT_EQ(meldungen, (QStringList{s("E Für diesen Auftrag ist kein Angebot hinterlegt !"),
                                      s("I Für diesen Termintyp ist keine Musterrechnung definiert !")}));
    EXPECT_EQ(erledigt(98111), s("0/-"));
    // TearDown looks after dm alone, so this module's transaction is ended and the module deleted
    // here.
    if (k->Trans->Active()) k->Trans->Rollback();
    delete k.data();
}

TEST_F(MitarbeiterkalenderRuvexa, IsMadeByNameWithTheFirmsAsItsFirmList)
{
    // The class has to be registered before it can be created by name. The result comes back as
    // the base type and is cast to reach the calendar's own members.
    RegisterTDMMitarbeiterkalenderRuvexa();
    QPointer<TDMModuleVater> m = CreateModuleOfClass(s("TDMMitarbeiterkalenderRuvexa"), nullptr);
    ASSERT_TRUE(m);
    auto* k = qobject_cast<TDMMitarbeiterkalenderRuvexa*>(m.data());
    ASSERT_TRUE(k);
    EXPECT_EQ(k->GetFirmaDataSet(), k->TAFirma);
    k->TAFirma->Open();
    EXPECT_TRUE(k->TAFirma->Active());
    EXPECT_TRUE(k->TAFirma->FindField(s("UIDNR")));
    // The companions are made once, on the module's transactions.
    TDMAuftrag* a = k->Auftrag();
    // A second call must return the same object; a new one would lose what had been set on the
    // first.
    EXPECT_EQ(a, k->Auftrag());
    // The order bills sweep orders through the extra-invoice module's invoice creation.
    ASSERT_TRUE(k->TerminRechnung()->RechnungErstellen());
    EXPECT_EQ(a->RechnungModule(), k->TerminRechnung()->RechnungErstellen());
    delete m.data();
}

} // namespace
