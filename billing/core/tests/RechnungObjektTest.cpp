// The invoices of a property as the object-year module shows them: the module made by its class name under
// the real object-year module, on a schema database; the list with bookings and dunnings, cancelling,
// dunning, offsetting, the e-mail switch, the order and customer filter of the list, the texts of its
// calculated fields and the caption sent after each action.
#include "billing/core/BillingCoreClasses.h"
#include "billing/core/DatenAusbuchen.h"
#include "billing/core/tests/RechnungObjektFixture.h"
#include "customers/objects/DatenObjektLeistung.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "tariffs/engine/DatenPreise.h"

#include <QMap>
#include <QWidget>
#include <functional>
#include <memory>

namespace {

// "TMSStorno" answering as the test says, with the reason the test typed.
class TTestStorno : public QWidget, public IStornoDialog
{
public:
    // Static, since the window is made by the factory: the test sets the answer beforehand and
    // reads the counter and the offered date afterwards.
    static inline bool ok = true;
    static inline int aufrufe = 0;
    static inline QDate vorgabe;
    // The offered date is also the one Datum returns, so the cancellation takes place on the day
    // the module proposed.
    void Vorbereiten(const QDate& Datum) override { vorgabe = Datum; }
    bool Execute() override
    {
        // Counted before the answer is given, so a dialog that the clerk leaves with Cancel counts
        // as shown too.
        ++aufrufe;
        return ok;
    }
    QDate Datum() const override { return vorgabe; }
    QString Grund() const override { return QStringLiteral("Doppelt verrechnet"); }
};

// "TDLGAusbuchen": the clerk takes the amount offered, in cash, today.
class TTestAusbuchen : public QWidget, public IAusbuchenDialog
{
public:
    static inline int aufrufe = 0;
    void BindModule(TDMAusbuchenBasis*) override {}
    // The amount offered comes back unchanged through BetragText, so the payment settles the whole
    // proposed sum.
    void Vorbereiten(const QDate& Datum, Currency Betrag, bool, const QVariant&, int) override
    {
        m_datum = Datum;
        m_betrag = Betrag;
    }
    int ShowModal() override
    {
        ++aufrufe;
        return mrOk;
    }
    bool Bank() const override { return false; }
    QVariant BankID() const override { return {}; }
    // Account 153 is the one the fixture's own payment on 7001 is debited to.
    QVariant KassaID() const override { return 153; }
    // The same day as the program clock that SetUp installs.
    QDate Datum() const override { return QDate(2025, 3, 20); }
    QString BetragText() const override { return m_betrag.toString(); }
    QString Beleg() const override { return {}; }
    QString Text() const override { return QStringLiteral("Bar"); }

private:
    QDate m_datum;
    Currency m_betrag;
};

// Stands in for the template module of the tariff documents.
class TTestSchema : public TDMModuleVater
{
public:
    using TDMModuleVater::TDMModuleVater;
};

// Runs the invoice module under a real object-year module that stands on property O1. Tests change
// rows through the module's own transaction, by way of seen, and TearDown rolls back, so that the
// next test finds the seeded rows again. Message texts gather in boxes and the captions of the
// invoice module in captions; both are cleared by a test before the step it wants to look at.
class RechnungObjekt : public ModuleDatabaseTest
{
public:
    // The base has to run first, because it provides the temporary database that Grunddaten fills.
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        rechnungobjekt::Grunddaten(temp->db());
    }

    // Parent of the object module. The two raw pointers below own nothing and must not be used
    // after TearDown has reset this.
    std::unique_ptr<QObject> owner;
    TDMObjektLeistung* objekt = nullptr;
    TDMRechnungObjekt* dm = nullptr;
    // Backs the option reader, so a test can change an option's text by writing here.
    QMap<int, QString> options;
    std::unique_ptr<TZPMessageSource> listener;
    QStringList captions;

    // The classes and windows are registered before the object module is made, because the invoice
    // module and its dialogs are found by name. Options and clock are set before that too, so that
    // the modules already start in the year 2025.
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        RegisterBillingCoreClasses();
        rechnungobjekt::RegisterTestMahnungDialog();
        RegisterWindowClass(QStringLiteral("TMSStorno"),
                            [](QWidget*) -> QWidget* { return new TTestStorno; });
        RegisterWindowClass(QStringLiteral("TDLGAusbuchen"),
                            [](QWidget*) -> QWidget* { return new TTestAusbuchen; });
        TTestAusbuchen::aufrufe = 0;
        TTestStorno::ok = true;
        TTestStorno::aufrufe = 0;
        rechnungobjekt::TTestMahnungDialog::aufrufe = 0;
        options = {{1, QStringLiteral("2025")}, {37, QStringLiteral("N")}};
        // The reader captures this fixture, so TearDown must take it out again before the fixture
        // is gone.
        SetOptionTextReader([this](int number) { return options.value(number); });
        ClearOptions();
        SetOption(1, 2025, true);
        // A fixed day makes the results repeatable. It is the due day of 7001 and lies after those
        // of 7002 and 7003.
        SetProgramClock([] { return QDateTime(QDate(2025, 3, 20), QTime(10, 0)); });
        owner = std::make_unique<QObject>();
        objekt = CreateDataModule<TDMObjektLeistung>(owner.get());
        dm = dynamic_cast<TDMRechnungObjekt*>(objekt->RechnungModule());
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs with
        // whatever has been made by then.
        ASSERT_NE(dm, nullptr);
        objekt->OpenDataSets();
        // The object must be the current row before the invoice list opens under it, as the list
        // is read for one property.
        ASSERT_TRUE(objekt->TAMaster->Locate(QStringLiteral("NUMMER"), QStringLiteral("O1")));
        dm->MSMaster->SetActive(true);
        // Opened by hand only if switching the source on has not already done it.
        if (!dm->TAMaster->Active()) dm->TAMaster->Open();
        // Made after the list is open, so captions sent during opening are not collected.
        listener = std::make_unique<TZPMessageSource>(owner.get(), bus.get());
        listener->SetOnMessage([this](TZPMessage& m) {
            // The object module sends its own caption as well.
            if (m.Msg == MSG_CAPTION && m.Sender == dm) captions << m.Value.toString();
        });
    }
    // The order is the reverse of the set-up. The listener goes first because its handler refers
    // to dm and captions, the rollback needs the living module, and clock, options and window
    // classes go once no module can ask for them.
    void TearDown() override
    {
        listener.reset();
        // Checked for null because a failure early in SetUp leaves no module behind.
        if (objekt) objekt->Rollback();
        owner.reset();
        SetProgramClock(nullptr);
        ClearOptions();
        SetOptionTextReader(nullptr);
        UnregisterWindowClass(QStringLiteral("TMSStorno"));
        UnregisterWindowClass(QStringLiteral("TDLGAusbuchen"));
        UnregisterWindowClass(QStringLiteral("TDLGMahnung"));
        ModuleDatabaseTest::TearDown();
    }

    // What the module's transaction sees.
    QVariantList seen(const QString& sql)
    {
        // Starts a transaction if the module has none at the moment, so the helper also works
        // after one has ended.
        if (!dm->Transaction()->Active()) dm->Transaction()->StartTransaction();
        // Running in the module's transaction shows its uncommitted changes. Tests also send
        // UPDATE and INSERT this way, and the datasets see these after a Refresh. The values come
        // back as one flat list, row after row: two columns of one row and one column of two rows
        // both give two entries.
        return fb::testing::seenIn(connection->DB(), *dm->Transaction(), sql);
    }
    // Gives an invalid QVariant if the statement returned nothing.
    QVariant seenOne(const QString& sql) { return seen(sql).value(0); }
    // Returns the IDs in the order the list shows them and leaves the cursor at the end, so a test
    // has to call gehe before it works on a row.
    QVariantList ids()
    {
        QVariantList list;
        for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
            list << NamedValue(dm->TAMaster, "ID");
        return list;
    }
    // A failed ASSERT leaves only this helper; the test itself goes on, on whatever row is
    // current.
    void gehe(int id) { ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("ID"), id)); }
    QString text(const char* name) { return NamedText(dm->TAMaster, name); }
    // Builds the expected caption from the property number and the occupant of the invoice's
    // share, with the name put together by the database function. Grunddaten gives the three
    // shares the same occupant, so the text is the same for all of them.
    QString caption(int id)
    {
        return QStringLiteral("O1 ") + seenOne(QStringLiteral("SELECT u_Str2Name(TITEL, VORNAME, NAME1) FROM "
                                                              "OBJEKTABRECHNUNG WHERE RECHNUNG = %1")
                                                   .arg(id))
                                           .toString();
    }
};

} // namespace

TEST_F(RechnungObjekt, TheObjectYearModuleMakesItByNameAndItListsTheInvoicesWithBookingsAndDunnings)
{
    // With option 37 on "N" the highest key comes first; by date 7001 would lead.
    EXPECT_EQ(ids(), (QVariantList{7003, 7002, 7001}));
    // The cast turns the module pointer into its interface part, so that the same kind of pointer
    // is compared.
    EXPECT_EQ(dm->GetPreise(), static_cast<IPreisEngine*>(dm->Preise));
    gehe(7001);
    EXPECT_EQ(text("RENR"), QStringLiteral("2025/1/1"));
    // The debit of 120 less the payment of 20 gives the balance of 100 checked below.
    EXPECT_DOUBLE_EQ(NamedValue(dm->TAMaster, "SOLL").toDouble(), 120.0);
    EXPECT_DOUBLE_EQ(NamedValue(dm->TAMaster, "HABEN").toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(NamedValue(dm->TAMaster, "SALDO").toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(NamedValue(dm->TAMaster, "ObjBetrag").toDouble(), 120.0);
    EXPECT_EQ(text("StrMahnung"), QStringLiteral("1. Mahnung"));
    EXPECT_EQ(dm->AktuelleRechnungID(), QVariant(7001));
    // The object module's extra-invoice switch is a default for the creation, not a part invoice.
    dm->SetExtraRechnung(true);
    EXPECT_TRUE(dm->ExtraRechnung);
    EXPECT_FALSE(dm->Teilrechnung);
    dm->SetExtraRechnung(false);
    EXPECT_FALSE(dm->ExtraRechnung);

    // The detail sources start off; the invoice window switches them on.
    EXPECT_FALSE(dm->SMBuchung->Active());
    EXPECT_FALSE(dm->TABuchung->Active());
    dm->SMBuchung->SetActive(true);
    dm->SMSollHaben->SetActive(true);
    dm->SRMahnung->SetActive(true);
    // Some of the four may have been opened by switching their source on; only the others are
    // opened here.
    for (TZPDataSet* ds : {dm->TABuchung, dm->TASollbuchung, dm->TAHabenbuchung, dm->TAMahnung})
        if (!ds->Active()) ds->Open();
    EXPECT_EQ(dm->TABuchung->RecordCount(), 2);
    EXPECT_EQ(NamedText(dm->TABuchung, "BUCHUNGSART"), QStringLiteral("re"));
    EXPECT_EQ(dm->TASollbuchung->RecordCount(), 1);
    // The invoice booking debits 159 and credits 164. The debit list is expected to name the other
    // side, 164.
    EXPECT_EQ(NamedText(dm->TASollbuchung, "Konto"),
              seenOne(QStringLiteral("SELECT NUMMER || ' ' || BEZEICHNUNG FROM KONTONAME WHERE ID = 164"))
                  .toString());
    EXPECT_EQ(dm->TAHabenbuchung->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(NamedValue(dm->TAHabenbuchung, "BRUTTO").toDouble(), 20.0);
    ASSERT_EQ(dm->TAMahnung->RecordCount(), 1);
    // The open balance when it was dunned, with the fee and the interest.
    EXPECT_DOUBLE_EQ(NamedValue(dm->TAMahnung, "Offen").toDouble(), 100.0 + 5 + 1.2);
    // The dunning's ID comes from the stored procedure, so it is looked up and not written as a
    // number.
    EXPECT_EQ(dm->MahnungIDs(),
              (QVariantList{seenOne(QStringLiteral("SELECT MAHNUNGID FROM RECHNUNG WHERE ID = 7001"))}));
    // Only the master row moves. The detail datasets must follow without being reopened: 7002 has
    // its one invoice booking and no dunning.
    gehe(7002);
    EXPECT_EQ(dm->TABuchung->RecordCount(), 1);
    EXPECT_EQ(dm->TAMahnung->RecordCount(), 0);
    EXPECT_TRUE(dm->MahnungIDs().isEmpty());
}

TEST_F(RechnungObjekt, CancellingIsRefusedWithACreditBookingAndDoneWithoutOne)
{
    gehe(7003);
    // One cent of credit is enough for the refusal. It is written straight to the account row,
    // without a booking, so the test checks that column and no other.
    seen(QStringLiteral("UPDATE RECHNUNGSKONTO SET HABEN = 0.01 WHERE ID = 7003"));
    // The module looks at the row it has loaded, so the changed column has to be read into it
    // first.
    dm->TAMaster->Refresh();
    EXPECT_FALSE(dm->StornoRechnung());
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("Rechnungen mit Habenbuchung können NICHT mehr storniert werden.\n"
                                         "Abhilfe: Führen Sie eine manuelle Buchung durch.")});
    // The refusal comes before the dialog is asked for.
    EXPECT_EQ(TTestStorno::aufrufe, 0);

    seen(QStringLiteral("UPDATE RECHNUNGSKONTO SET HABEN = 0 WHERE ID = 7003"));
    dm->TAMaster->Refresh();
    boxes.clear();
    // The clerk now leaves the dialog with Cancel: it was shown once, but the status must stay
    // "1".
    TTestStorno::ok = false;
    EXPECT_FALSE(dm->StornoRechnung());
    EXPECT_EQ(TTestStorno::aufrufe, 1);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT STATUS FROM RECHNUNG WHERE ID = 7003")), QVariant("1"));

    TTestStorno::ok = true;
    captions.clear();
    EXPECT_TRUE(dm->StornoRechnung());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // The date offered is the program clock's day, not that of the machine.
    EXPECT_EQ(TTestStorno::vorgabe, QDate(2025, 3, 20));
    EXPECT_EQ(
        seen(QStringLiteral("SELECT R.STATUS, RK.BERICHTIGUNG FROM RECHNUNG R JOIN RECHNUNGSKONTO RK ON "
                            "RK.ID = R.ID WHERE R.ID = 7003")),
        (QVariantList{"7", "Doppelt verrechnet"}));
    // The list already shows the new status although the test has not refreshed it.
    EXPECT_EQ(text("STATUS"), QStringLiteral("7"));
    EXPECT_EQ(captions, QStringList{caption(7003)});
    // Cancelling does not commit; the change waits in the transaction for the caller.
    EXPECT_TRUE(dm->UpdatesPending());
}

// With "Eigenes Stornokonto" a taken-over invoice is cancelled onto the new database's account of the kind
// "Storno, Uneinbringlich"; without an active one the clerk is told where to make one and nothing changes.
TEST_F(RechnungObjekt, ATakenOverInvoiceIsCancelledOntoTheCancellationAccountOrTheClerkIsToldWhereToMakeOne)
{
    // Set in both places: the map answers the reader, and SetOption puts the value into the
    // registry.
    options[185] = QStringLiteral("J");
    SetOption(185, QStringLiteral("J"), true);
    const QString stornos =
        QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE RECHNUNG = 7002 AND BUCHUNGSART = 'st'");

    // Switches off the accounts of kind 3, so the search for a cancellation account finds nothing.
    seen(QStringLiteral("UPDATE KONTONAME SET AKTIV = 'N' WHERE KONTOART = 3"));
    gehe(7002);
    EXPECT_FALSE(dm->StornoRechnung());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(
        QStringLiteral("Die Rechnung wurde nicht storniert: Es gibt kein aktives Buchhaltungskonto der "
                       "Kontoart \"Storno, Uneinbringlich\"")))
        << boxes.first().toStdString();
    EXPECT_TRUE(boxes.first().contains(
        QStringLiteral("\"Stammdaten › Allgemeine Daten\" auf der Seite \"Buchhaltungskonten\"")));
    // The clerk must get a sentence with the way to the right page, not the name of the database
    // exception.
    EXPECT_FALSE(boxes.first().contains(QStringLiteral("FEHLER_RECHNUNG")));
    EXPECT_EQ(seenOne(QStringLiteral("SELECT STATUS FROM RECHNUNG WHERE ID = 7002")), QVariant("1"));
    // Neither a booking nor a status change may be left over from the failed attempt.
    EXPECT_EQ(seenOne(stornos), QVariant(0));
    EXPECT_EQ(text("STATUS"), QStringLiteral("1"));

    // The new database's account: 60,00 gross back, the net on it, the VAT back off the VAT account.
    seen(QStringLiteral("UPDATE KONTONAME SET AKTIV = 'J' WHERE KONTOART = 3"));
    boxes.clear();
    ASSERT_TRUE(dm->StornoRechnung()) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // Amounts are compared in whole cents, so the text does not depend on how a floating-point
    // number is written: 50,00 net becomes 5000 and 10,00 VAT becomes 1000. The debit is on the
    // cancellation account, against 159.
    EXPECT_EQ(seen(QStringLiteral("SELECT K.NUMMER || ' ' || K.BEZEICHNUNG || ':' || B.HABENKTO || ':' || "
                                  "ROUND(B.BETRAG * 100) || ':' || ROUND(B.UST * 100) FROM BUCHUNG B JOIN "
                                  "KONTONAME K ON K.ID = B.SOLLKTO WHERE B.RECHNUNG = 7002 AND B.BUCHUNGSART = "
                                  "'st' AND B.ISTUST = 'N'")),
              QVariantList{QStringLiteral("4450 Storno, Uneinbringlich:159:5000:1000")});
    // The VAT has its own booking, marked by ISTUST, which debits account 156 with 10,00.
    EXPECT_EQ(seen(QStringLiteral("SELECT SOLLKTO || ':' || ROUND(BETRAG * 100) FROM BUCHUNG WHERE RECHNUNG = "
                                  "7002 AND BUCHUNGSART = 'st' AND ISTUST = 'J'")),
              QVariantList{QStringLiteral("156:1000")});
    // The gross amount of 60 has been taken back in full, so status 7 goes with a balance of 0.
    EXPECT_EQ(seen(QStringLiteral("SELECT R.STATUS || ':' || ROUND(RK.SALDO * 100) FROM RECHNUNG R JOIN "
                                  "RECHNUNGSKONTO RK ON RK.ID = R.ID WHERE R.ID = 7002")),
              QVariantList{QStringLiteral("7:0")});
}

TEST_F(RechnungObjekt, AnEmptyListCancelsNothing)
{
    // The list is closed here, so there is no current invoice; the call must return false without
    // a dialog or a message.
    dm->TAMaster->Close();
    EXPECT_FALSE(dm->StornoRechnung());
    EXPECT_EQ(TTestStorno::aufrufe, 0);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(RechnungObjekt, DunningFromTheDueDayOnAndOnlyWithAnOpenBalance)
{
    struct Fall
    {
        QDate heute;
        double saldo;
        const char* meldung;
    };
    // 7003 is due on 24.02.2025. The day before is refused; on the due day 0.009 still counts as
    // nothing open, while 0.01 is the smallest balance dunned. A null message marks the case that
    // must succeed.
    const Fall faelle[] = {
        {QDate(2025, 2, 23), 240, "Rechnung ist noch nicht fällig !"},
        {QDate(2025, 2, 24), 0.009, "Rechnung bereits ausgebucht, kein Saldo offen "},
        {QDate(2025, 2, 24), 0.01, nullptr},
    };
    // The cases share one transaction, and the dialog counter is not set back between them. That
    // works because the first two write no dunning and open no dialog, so the successful case has
    // to stay last.
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.heute.toString().toStdString() + " " + std::to_string(fall.saldo));
        // The time is late in the afternoon to show that the day alone decides.
        SetProgramClock([d = fall.heute] { return QDateTime(d, QTime(16, 30)); });
        seen(QStringLiteral("UPDATE RECHNUNGSKONTO SET SALDO = %1 WHERE ID = 7003").arg(fall.saldo));
        gehe(7003);
        dm->TAMaster->Refresh();
        boxes.clear();
        captions.clear();
        dm->CreateMahnungEinzeln();
        const QVariant zeilen =
            seenOne(QStringLiteral("SELECT COUNT(*) FROM MAHNUNG_RECHNUNG WHERE RECHNUNGID = 7003"));
        if (fall.meldung) {
            EXPECT_EQ(boxes, QStringList{QString::fromUtf8(fall.meldung)});
            EXPECT_EQ(zeilen, QVariant(0));
            EXPECT_EQ(rechnungobjekt::TTestMahnungDialog::aufrufe, 0);
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
            EXPECT_EQ(zeilen, QVariant(1));
            EXPECT_EQ(rechnungobjekt::TTestMahnungDialog::aufrufe, 1);
            EXPECT_EQ(text("StrMahnung"), QStringLiteral("1. Mahnung"));
            // Dunning fills the text in the list row but does not open the detail list, which was
            // closed before.
            EXPECT_FALSE(dm->TAMahnung->Active());
            EXPECT_EQ(captions, QStringList{caption(7003)});
        }
    }
}

TEST_F(RechnungObjekt, OptionRechSortOrdersByDateThenKey)
{
    // Sends the change as a program message, the way the module hears of it while it is running.
    const auto option = [](const char* wert) {
        SendProgramMessage(MSG_OPTION_CHANGED, MakeOptionPayload(37, QString::fromLatin1(wert)), nullptr);
    };
    option("J");
    // Newest date first: 01.03., 10.02., 15.01.
    EXPECT_EQ(ids(), (QVariantList{7001, 7003, 7002}));
    option("N");
    EXPECT_EQ(ids(), (QVariantList{7003, 7002, 7001}));
    // Back to "J" first, so that the next value has something to change: "X" must end in the same
    // order as "N", not keep the previous one.
    option("J");
    option("X");
    EXPECT_EQ(ids(), (QVariantList{7003, 7002, 7001}));
}

TEST_F(RechnungObjekt, TheCustomerFilterOfTheObjectWindowRestrictsTheList)
{
    // The payload is a pair of field name and value, and the list is read again with it at once.
    SendProgramMessage(MSG_LEISTUNG_FILTER, QVariantList{QStringLiteral("KUNDE"), QStringLiteral("K2")},
                       nullptr);
    EXPECT_EQ(ids(), (QVariantList{7002}));
    // A customer number with an apostrophe is a value, never SQL.
    SendProgramMessage(MSG_LEISTUNG_FILTER,
                       QVariantList{QStringLiteral("KUNDE"), QStringLiteral("K2' OR 1=1 --")}, nullptr);
    EXPECT_TRUE(ids().isEmpty());
    // A filter on another field takes the customer restriction away, and the three invoices are
    // back.
    SendProgramMessage(MSG_LEISTUNG_FILTER, QVariantList{QStringLiteral("OBJEKT"), QString()}, nullptr);
    EXPECT_EQ(ids(), (QVariantList{7003, 7002, 7001}));
}

TEST_F(RechnungObjekt, TheKindDunningAndBankCollectionTexts)
{
    struct Art
    {
        const char* extra;
        const char* sammel;
        const char* nr;
        const char* text;
    };
    // The first row shows the precedence: an invoice that is both extra and collective reads
    // "Extra". The collective number appears only if the extra mark gives no text of its own, and
    // "N", "N" as well as empty values give an empty text.
    for (const Art& a : {Art{"J", "J", "S7", "Extra"}, Art{"X", "N", "0", "Teil"},
                         Art{"N", "J", "S7", "SNr: S7"}, Art{"N", "N", "0", ""}, Art{"", "", "", ""}})
        EXPECT_EQ(TDMRechnungObjekt::ArtText(QString::fromLatin1(a.extra), QString::fromLatin1(a.sammel),
                                             QString::fromLatin1(a.nr)),
                  QString::fromLatin1(a.text))
            << a.extra << a.sammel;
    struct Stufe
    {
        const char* art;
        const char* text;
    };
    // Kinds outside 1, 2, 3 and "I" give an empty text and not an error.
    for (const Stufe& s : {Stufe{"1", "1. Mahnung"}, Stufe{"2", "2. Mahnung"}, Stufe{"3", "3. Mahnung"},
                           Stufe{"I", "Inkasso"}, Stufe{"X", ""}, Stufe{"", ""}})
        EXPECT_EQ(TDMRechnungObjekt::MahnungText(QString::fromLatin1(s.art)), QString::fromLatin1(s.text))
            << s.art;
    struct Einzug
    {
        QVariant ezid;
        int zahlungsart;
        const char* kurz;
        const char* lang;
    };
    // Without a collection ID only payment type 1 gets a text, which says that the collection is
    // still to be made. With an ID the payment type no longer matters. The short form joins number
    // and date, the long form number and year: 12-05.03.2025 against 12-2025.
    const Einzug einzuege[] = {
        {QVariant(), 1, "Einzug nicht erstellt", "Bankeinzug wurde noch nicht erstellt"},
        {QVariant(), 0, "", ""},
        {QVariant(), 2, "", ""},
        {QVariant(81), 1, "12-05.03.2025", "Bankeinzug Nr 12-2025 vom 05.03.2025 in Datei"},
        {QVariant(81), 0, "12-05.03.2025", "Bankeinzug Nr 12-2025 vom 05.03.2025 in Datei"},
    };
    for (const Einzug& e : einzuege) {
        // Declared anew in each round, so an empty result cannot be hidden by a text from the
        // round before.
        QString kurz, lang;
        TDMRechnungObjekt::BankeinzugTexte(e.ezid, e.zahlungsart, 12, 2025, QDate(2025, 3, 5), kurz, lang);
        EXPECT_EQ(kurz, QString::fromUtf8(e.kurz)) << e.zahlungsart;
        EXPECT_EQ(lang, QString::fromUtf8(e.lang)) << e.zahlungsart;
    }
    // The list's rows carry them.
    gehe(7003);
    EXPECT_EQ(text("StrArt"), QStringLiteral("SNr: S7"));
    gehe(7001);
    EXPECT_EQ(text("StrArt"), QString());
    // 7001 has payment type 1 and no collection, which is the first case of the table above.
    EXPECT_EQ(text("StrBankeinzugKurz"), QStringLiteral("Einzug nicht erstellt"));
}

TEST_F(RechnungObjekt, TheEmailSwitch)
{
    struct Fall
    {
        int id;
        int vorher;
        QVariant nachher;
    };
    // 7003 holds 0x80, 7001 is set to 0 first; 7002 has no e-mail address and stays as it is.
    seen(QStringLiteral("UPDATE RECHNUNG SET KUNDEEMAILPERMISSION = 0 WHERE ID = 7001"));
    dm->TAMaster->Refresh();
    // A set value goes to 0 and 0 goes to 1, so the call works as a toggle and 0x80 counts as set.
    // For 7002 the invalid QVariant stands for a column that is still NULL.
    for (const Fall& f : {Fall{7003, 0x80, 0}, Fall{7001, 0, 1}, Fall{7002, 0, QVariant()}}) {
        gehe(f.id);
        dm->TAMaster->Refresh();
        dm->SwitchEmailRechnung();
        // The switch posts its own edit; the row must not be left in edit state.
        EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Browse) << f.id;
        EXPECT_EQ(
            seenOne(QStringLiteral("SELECT KUNDEEMAILPERMISSION FROM RECHNUNG WHERE ID = %1").arg(f.id)),
            f.nachher)
            << f.id;
    }
}

TEST_F(RechnungObjekt, AnOffsetMovesTheBalanceAndReopensTheList)
{
    captions.clear();
    gehe(7002);
    // The 100 open on 7001 move to 7002: 100 becomes 0, and 60 becomes 160.
    dm->AusgleichenRechnungen(7001, 7002, 1, 1);
    EXPECT_EQ(seen(QStringLiteral("SELECT SALDO FROM RECHNUNGSKONTO WHERE ID IN (7001, 7002) ORDER BY ID")),
              (QVariantList{0.0, 160.0}));
    // The list has been reopened by the offset, so the row is looked up again before its balance
    // is read.
    gehe(7002);
    EXPECT_DOUBLE_EQ(NamedValue(dm->TAMaster, "SALDO").toDouble(), 160.0);
    EXPECT_FALSE(captions.isEmpty());
    // The same invoice offsets nothing.
    dm->AusgleichenRechnungen(7002, 7002, 1, 1);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT SALDO FROM RECHNUNGSKONTO WHERE ID = 7002")), QVariant(160.0));
    // Invoices of two firms: the clerk is asked first; Cancel offsets nothing, OK offsets.
    seen(QStringLiteral("UPDATE RECHNUNG SET FIRMA = 2 WHERE ID = 7003"));
    // The reply the test gives to the next message box.
    answer = mrCancel;
    dm->AusgleichenRechnungen(7003, 7002, 1, 2);
    EXPECT_EQ(boxes.size(), 1);
    // The question was asked, but after Cancel both balances are as before.
    EXPECT_EQ(seen(QStringLiteral("SELECT SALDO FROM RECHNUNGSKONTO WHERE ID IN (7002, 7003) ORDER BY ID")),
              (QVariantList{160.0, 240.0}));
    answer = mrOk;
    dm->AusgleichenRechnungen(7003, 7002, 1, 2);
    EXPECT_EQ(boxes.size(), 2);
    // After OK the 240 of 7003 are added to the 160 already on 7002, which makes 400 and leaves 0.
    EXPECT_EQ(seen(QStringLiteral("SELECT SALDO FROM RECHNUNGSKONTO WHERE ID IN (7002, 7003) ORDER BY ID")),
              (QVariantList{400.0, 0.0}));
}

TEST_F(RechnungObjekt, OrderReferencesAreWrittenOnlyWhenOneChanged)
{
    gehe(7002);
    // A reference written elsewhere stays while the row's references are not touched; the post reads the row
    // again, so that the next change of a reference carries it along.
    seen(QStringLiteral("UPDATE OBJEKTABRECHNUNG SET BESTELLUNG2 = 'fremd' WHERE RECHNUNG = 7002"));
    // Only TEXT changes in this edit. The loaded row does not know "fremd" yet, so if the post
    // wrote the references back regardless, the value from outside would be lost.
    dm->TAMaster->Edit();
    SetNamed(dm->TAMaster, "TEXT", QStringLiteral("Nur Text"));
    dm->TAMaster->Post();
    EXPECT_EQ(
        seen(QStringLiteral("SELECT BESTELLUNG1, BESTELLUNG2 FROM OBJEKTABRECHNUNG WHERE RECHNUNG = 7002")),
        (QVariantList{"B-7002", "fremd"}));
    dm->TAMaster->Edit();
    SetNamed(dm->TAMaster, "BESTELLUNG1", QStringLiteral("PO-99"));
    SetNamed(dm->TAMaster, "BESTELLDATUM", QDate(2025, 1, 10));
    dm->TAMaster->Post();
    // BESTELLUNG2 is still "fremd" although the references were written this time, because the
    // earlier post had read it into the row. The date column comes back as a timestamp at
    // midnight.
    EXPECT_EQ(seen(QStringLiteral("SELECT BESTELLUNG1, BESTELLUNG2, BESTELLDATUM FROM OBJEKTABRECHNUNG WHERE "
                                  "RECHNUNG = 7002")),
              (QVariantList{"PO-99", "fremd", QDateTime(QDate(2025, 1, 10), QTime(0, 0))}));
    EXPECT_TRUE(dm->UpdatesPending());
}

TEST_F(RechnungObjekt, ANewLineTakesTheCustomersDiscount)
{
    gehe(7001);
    dm->OpenLines();
    dm->TALeistAbr->Append();
    // The 7.5 is RABATT of customer K1, to whom 7001 belongs.
    EXPECT_DOUBLE_EQ(NamedValue(dm->TALeistAbr, "ZUSCHLAG").toDouble(), 7.5);
    dm->TALeistAbr->Cancel();
    // The lines stay open while the invoice changes, so the default has to follow the current
    // customer. K2 has no discount.
    gehe(7002);
    dm->TALeistAbr->Append();
    // NULL and 0 are both accepted as no discount.
    EXPECT_TRUE(NamedIsNull(dm->TALeistAbr, "ZUSCHLAG") ||
                NamedValue(dm->TALeistAbr, "ZUSCHLAG").toDouble() == 0);
    dm->TALeistAbr->Cancel();

    // Under another owner the line keeps its own default.
    std::unique_ptr<TDMRechnungObjekt> allein(CreateDataModule<TDMRechnungObjekt>());
    allein->TAMaster->ParamByName(QStringLiteral("Nummer")).SetValue(QStringLiteral("O1"));
    allein->TAMaster->Open();
    ASSERT_TRUE(allein->TAMaster->Locate(QStringLiteral("ID"), 7001));
    allein->OpenLines();
    allein->TALeistAbr->Append();
    EXPECT_TRUE(NamedIsNull(allein->TALeistAbr, "ZUSCHLAG") ||
                NamedValue(allein->TALeistAbr, "ZUSCHLAG").toDouble() == 0);
    allein->TALeistAbr->Cancel();
    // This module is not reached by the fixture's TearDown, so it is rolled back here, before the
    // pointer deletes it.
    allein->Rollback();
}

TEST_F(RechnungObjekt, AFailingPostOfADunningRowIsCancelledAndReported)
{
    // An older, printed dunning of the same invoice: making it unprinted again collides with the open one.
    seen(QStringLiteral("INSERT INTO MAHNUNG (ID, KUNDE, FIRMA, DATUM, GEDRUCKT) VALUES (7901, 'K1', 1, "
                        "'01.02.2025', 'J')"));
    // Marked as printed, so it can stand beside the unprinted dunning that Grunddaten made for the
    // same invoice.
    seen(QStringLiteral(
        "INSERT INTO MAHNUNG_RECHNUNG (MAHNUNGID, RECHNUNGID, SALDO, MAHNSPESEN, VERZUGSZINSEN, "
        "MAHNSTUFE, GEDRUCKT) VALUES (7901, 7001, 120, 0, 0, '1', 'J')"));
    gehe(7001);
    dm->SRMahnung->SetActive(true);
    // The new rows were inserted past the dataset, which therefore has to read again.
    ReopenDataSet(dm->TAMahnung);
    ASSERT_EQ(dm->TAMahnung->RecordCount(), 2);
    // The edit below works on the current row, so it has to be the printed dunning and not the
    // open one.
    ASSERT_EQ(NamedValue(dm->TAMahnung, "MAHNUNGID"), QVariant(7901));
    dm->TAMahnung->Edit();
    SetNamed(dm->TAMahnung, "GEDRUCKT", QStringLiteral("N"));
    SetNamed(dm->TAMahnung, "MAHNSPESEN", 9.0);
    try {
        dm->TAMahnung->Post();
        // Reached only if Post did not throw, which would otherwise pass unnoticed.
        ADD_FAILURE() << "kein Fehler";
    } catch (const ERuVexaError& e) {
        EXPECT_TRUE(
            e.message().contains(QStringLiteral("Bereits erstellte Mahnung wurde noch nicht gedruckt")))
            << e.message().toStdString();
    }
    // After the error the edit is discarded as a whole: the dataset is browsing again and shows
    // the old value, and the fee of 9 has not reached the table either.
    EXPECT_EQ(dm->TAMahnung->State(), data::DataSetState::Browse);
    EXPECT_EQ(NamedText(dm->TAMahnung, "GEDRUCKT"), QStringLiteral("J"));
    EXPECT_EQ(
        seen(QStringLiteral("SELECT GEDRUCKT, MAHNSPESEN FROM MAHNUNG_RECHNUNG WHERE MAHNUNGID = 7901")),
        (QVariantList{"J", 0.0}));
}

TEST_F(RechnungObjekt, APaymentIsPostedOnTheCurrentInvoiceAndItsBookingsAreReadAgain)
{
    // With the list closed there is no invoice to pay, and the dialog must not appear.
    dm->TAMaster->Close();
    dm->AusbuchenRechnung();
    EXPECT_EQ(TTestAusbuchen::aufrufe, 0);
    dm->TAMaster->Open();
    gehe(7002);
    dm->SMBuchung->SetActive(true);
    if (!dm->TABuchung->Active()) dm->TABuchung->Open();
    // The starting point for the count below: just the invoice booking of 60.
    ASSERT_EQ(dm->TABuchung->RecordCount(), 1);
    captions.clear();
    dm->AusbuchenRechnung();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(TTestAusbuchen::aufrufe, 1);
    // The payment booking shows up without the test reopening the list.
    EXPECT_EQ(dm->TABuchung->RecordCount(), 2);
    EXPECT_DOUBLE_EQ(NamedValue(dm->TAMaster, "SALDO").toDouble(), 0.0);
    EXPECT_TRUE(dm->UpdatesPending());
    EXPECT_EQ(captions, QStringList{caption(7002)});
}

// Every action on the current invoice sends the caption of its row.
TEST_F(RechnungObjekt, EveryActionSendsTheCaption)
{
    struct Aktion
    {
        const char* name;
        int id;
        std::function<void()> aufruf;
    };
    // The actions run one after another in the same transaction, so a later one works on what the
    // earlier ones left; 7002, for example, already carries the 240 of 7003 when it is taken over.
    const Aktion aktionen[] = {
        {"Adresse", 7002, [this] { dm->RefreshRechAdr(); }},
        {"Ausgleich", 7002, [this] { dm->AusgleichenRechnungen(7003, 7002, 1, 1); }},
        {"E-Mail", 7001, [this] { dm->SwitchEmailRechnung(); }},
        {"Uebernahme", 7002, [this] { dm->RechnungUebernehmen(); }},
    };
    for (const Aktion& a : aktionen) {
        SCOPED_TRACE(a.name);
        gehe(a.id);
        captions.clear();
        a.aufruf();
        // Checked first because last() needs a list that is not empty. An action may send more
        // than one caption; the final one counts.
        ASSERT_FALSE(captions.isEmpty());
        // The invoice is read from the row that is current after the action, so the caption must
        // fit where the list stands now.
        EXPECT_EQ(captions.last(), caption(NamedValue(dm->TAMaster, "RECHNUNG").toInt()));
    }
}

// The invoice window and the template module come from higher libraries by class name; while they are not
// there the clerk reads the "not available" text and nothing changes.
TEST_F(RechnungObjekt, TheInvoiceWindowAndTheTemplateModuleAreMadeByName)
{
    const QString nichtDa = QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar.");
    gehe(7001);
    dm->ShowRechnung();
    EXPECT_EQ(boxes, QStringList{nichtDa});
    EXPECT_FALSE(dm->UpdatesPending());
    boxes.clear();
    // Makes sure the name is unknown, whatever has been registered before.
    UnregisterModuleClass(QStringLiteral("TDMSchema"));
    EXPECT_EQ(dm->GetSchema(), nullptr);
    EXPECT_EQ(boxes, QStringList{nichtDa});

    boxes.clear();
    int gemacht = 0;
    // The factory counts its calls, which shows below whether the module is made once or anew on
    // each request.
    RegisterModuleClass(QStringLiteral("TDMSchema"), [&gemacht](QObject* owner) -> TDMModuleVater* {
        ++gemacht;
        return CreateDataModule<TTestSchema>(owner);
    });
    TDMModuleVater* schema = dm->GetSchema();
    ASSERT_NE(schema, nullptr);
    // The invoice module is the parent and therefore deletes the template module with itself. Both
    // share one transaction, so they commit and roll back together.
    EXPECT_EQ(schema->parent(), dm);
    EXPECT_EQ(schema->Transaction(), dm->Transaction());
    // The second request returns the same object, and the factory is not called again.
    EXPECT_EQ(dm->GetSchema(), schema);
    EXPECT_EQ(gemacht, 1);
    EXPECT_TRUE(boxes.isEmpty());
    // The registry outlives the test and the factory holds a reference to the local counter, so it
    // has to be taken out here.
    UnregisterModuleClass(QStringLiteral("TDMSchema"));
}

// The customer's open amounts are computed again from the bookings, a payment type is set, and the due
// balance of a customer is read; the list shows each at once.
TEST_F(RechnungObjekt, OpenAmountsPaymentTypeAndDueBalance)
{
    // A wrong balance on purpose: only a real computation from the bookings, 120 - 20, leads back
    // to 100.
    seen(QStringLiteral("UPDATE RECHNUNGSKONTO SET SALDO = 999 WHERE ID = 7001"));
    dm->ResetOffen(QStringLiteral("K1"));
    gehe(7001);
    EXPECT_DOUBLE_EQ(NamedValue(dm->TAMaster, "SALDO").toDouble(), 100.0);

    dm->SetZahlungsart(7001, 2);
    EXPECT_EQ(text("ZAHLUNGSART"), QStringLiteral("2"));
    // The text for a missing collection belongs to payment type 1, so it vanishes with the change
    // to 2.
    EXPECT_EQ(text("StrBankeinzugKurz"), QString());

    // K1 owes 100 on 7001 and 240 on 7003, both due before the server's today.
    dm->SPGetSchuld->ParamByName(QStringLiteral("Kunde")).SetValue(QStringLiteral("K1"));
    dm->SPGetSchuld->ParamByName(QStringLiteral("Firma")).SetValue(1);
    dm->SPGetSchuld->ParamByName(QStringLiteral("SammelNr")).SetValue(QStringLiteral("0"));
    dm->SPGetSchuld->ExecQuery();
    EXPECT_DOUBLE_EQ(dm->SPGetSchuld->FieldByName(QStringLiteral("SALDO")).Value().toDouble(), 340.0);
    dm->SPGetSchuld->Close();
}
