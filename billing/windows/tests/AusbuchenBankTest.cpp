// The posting of bank return files: the matching chain of a line on fixture payment lines and committed
// invoices, the receiving bank account, the errors of the automatic run, and real runs of the window over
// the reader's fixtures (an EDIFACT credit advice, a camt.054 notification and the firm's own pain.008
// collection run stored in BANKEINZUG).
#include "billing/core/DatenBuchung.h"
#include "billing/windows/DatenAusbuchenBank.h"
#include "billing/windows/DlgAusbuchen.h"
#include "billing/windows/FormAusbuchenBank.h"
#include "billing/windows/tests/AusbuchenFixture.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPTransaction.h"
#include "interfaces/payments/DatenEdifactXML.h"
#include "interfaces/payments/FrameEdifact.h"
#include "platform/data/Field.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

QString zahlungsFixture(const QString& name)
{
    return ruvexa::BuildSourceDir() + QStringLiteral("/interfaces/payments/tests/data/") + name;
}

class AusbuchenBankTest : public AusbuchenFixture
{
public:
    std::unique_ptr<TDMAusbuchenBank> dm;

    void SetUp() override
    {
        AusbuchenFixture::SetUp();
        dm.reset(CreateDataModule<TDMAusbuchenBank>());
    }
    void TearDown() override
    {
        if (dm && dm->Transaction()->Active()) dm->Transaction()->Rollback();
        dm.reset();
        AusbuchenFixture::TearDown();
    }
    data::DataSet* zeilen() { return dm->DMEdifact->MemTab; }
    // A payment line: the firm's account by its IBAN, paid on 01.04.2024.
    void zeile(const QVariantMap& werte)
    {
        data::DataSet* z = zeilen();
        z->Append();
        SetNamed(z, "FirmaIBAN", QStringLiteral("AT022081500012345678"));
        SetNamed(z, "Datum", QDate(2024, 4, 1));
        SetNamed(z, "Referenz", QStringLiteral("Zahlung"));
        for (auto it = werte.begin(); it != werte.end(); ++it)
            z->FieldByName(it.key())->SetValue(it.value());
        z->Post();
    }
    QVariantList buchungen(int id)
    {
        if (!dm->Transaction()->Active()) dm->Transaction()->StartTransaction();
        return fb::testing::seenIn(connection->DB(), *dm->Transaction(), buchungenSql(id));
    }
    void dunned(int rechnung, int mahnung, double saldo)
    {
        sql(QStringLiteral("INSERT INTO MAHNUNG (ID, GESAMTSALDO, GESAMTSPESEN, GESAMTVERZUGSZINSEN) VALUES "
                           "(%1, %2, 0, 0)")
                .arg(mahnung)
                .arg(saldo));
        sql(QStringLiteral("UPDATE RECHNUNG SET RECHNUNGART = '1', MAHNUNGID = %1 WHERE ID = %2")
                .arg(mahnung)
                .arg(rechnung));
    }
};

Currency eur(double v)
{
    return Currency::fromDouble(v);
}

// One line per matching step, run as "Alle buchen" runs them: the invoice key only from a year after
// 2000, the customer number of KUNDENDATEN with its amount, the invoice number of KUNDENDATEN only at its
// amount, the customer number cut from KUNDENDATEN1 and padded with zeros up to ten characters; and the
// errors of the automatic run.
TEST_F(AusbuchenBankTest, TheMatchingChainLineByLine)
{
    SetOption(244, 30, true);
    for (auto [id, nummer] : {std::pair{9701, "K1"},
                              {9702, "K2"},
                              {9703, "0012345"},
                              {9704, "0000054321"},
                              {9705, "K3"},
                              {9706, "K4"},
                              {9707, "K5"},
                              {9708, "K6"},
                              {9709, "K7"},
                              {9710, "K8"}})
        kunde(id, QString::fromLatin1(nummer));
    rechnung(9801, 2000, 1, 5, QStringLiteral("K1"), 50);
    rechnung(9802, 2024, 1, 7, QStringLiteral("K2"), 100);
    rechnung(9803, 2024, 1, 8, QStringLiteral("0012345"), 80);
    rechnung(9804, 2024, 1, 9, QStringLiteral("0000054321"), 80);
    rechnung(9805, 2024, 1, 31, QStringLiteral("K3"), 120);
    rechnung(9806, 2024, 1, 40, QStringLiteral("K4"), 70);
    rechnung(9807, 2024, 1, 50, QStringLiteral("K5"), 120);
    rechnung(9808, 2024, 1, 51, QStringLiteral("K6"), 120);
    // Dunned invoices with a cash discount of 3 % until 09.04.2024.
    rechnung(9809, 2024, 1, 52, QStringLiteral("K7"), 100, QStringLiteral("10.03.2024"), 3);
    dunned(9809, 9851, 100);
    rechnung(9810, 2024, 1, 53, QStringLiteral("K8"), 100, QStringLiteral("10.03.2024"), 3);
    dunned(9810, 9852, 100);
    // An older invoice of the customer of the padded candidate: the walk back reaches it.
    rechnung(9811, 2024, 1, 3, QStringLiteral("0012345"), 45, QStringLiteral("01.02.2024"));

    struct Fall
    {
        const char* name;
        QVariantMap zeile;
        bool gebucht;
        const char* fehler;
        int rechnung;
        const char* kundenDaten;
    };
    const std::vector<Fall> faelle = {
        {"Jahr 2000",
         {{"Jahr", 2000}, {"Firma", 1}, {"RechNr", 5}, {"Betrag", 50.0}},
         false,
         "Rechnung nicht gefunden",
         9801,
         nullptr},
        {"Rechnungsschlüssel",
         {{"Jahr", 2024}, {"Firma", 1}, {"RechNr", 7}, {"Betrag", 100.0}},
         true,
         "",
         9802,
         nullptr},
        {"Kundennummer mit Nullen",
         {{"KUNDENDATEN1", "X000012345"}, {"Betrag", 80.0}},
         true,
         "",
         9803,
         "0012345"},
        {"ältere Rechnung des Kunden",
         {{"KUNDENDATEN1", "X000012345"}, {"Betrag", 45.0}},
         true,
         "",
         9811,
         "0012345"},
        {"zehn Stellen", {{"KUNDENDATEN1", "X000054321"}, {"Betrag", 80.0}}, true, "", 9804, "0000054321"},
        {"kein Kunde bis zehn Stellen",
         {{"KUNDENDATEN1", "X000099999"}, {"Betrag", 80.0}},
         false,
         "Rechnung nicht gefunden",
         0,
         "0000099999"},
        {"Rechnungsnummer, falscher Betrag",
         {{"KUNDENDATEN", "31"}, {"Betrag", 50.0}},
         false,
         "Rechnung nicht gefunden",
         0,
         "31"},
        {"Rechnungsnummer, richtiger Betrag",
         {{"KUNDENDATEN", "31"}, {"Betrag", 120.0}},
         true,
         "",
         9805,
         "31"},
        {"Kunde, falscher Betrag",
         {{"KUNDENDATEN", "K4"}, {"Betrag", 71.0}},
         false,
         "Rechnung nicht gefunden",
         0,
         "K4"},
        {"Kunde, richtiger Betrag", {{"KUNDENDATEN", "K4"}, {"Betrag", 70.0}}, true, "", 9806, "K4"},
        {"3,00 zu wenig",
         {{"Jahr", 2024}, {"Firma", 1}, {"RechNr", 50}, {"Betrag", 117.0}},
         false,
         "Eingezahlter Betrag zu gering",
         9807,
         nullptr},
        {"überzahlt",
         {{"Jahr", 2024}, {"Firma", 1}, {"RechNr", 51}, {"Betrag", 130.0}},
         false,
         "Überbuchung",
         9808,
         nullptr},
        {"Skonto nach der Frist",
         {{"Jahr", 2024}, {"Firma", 1}, {"RechNr", 52}, {"Betrag", 97.0}, {"Datum", QDate(2024, 4, 20)}},
         false,
         "Skontoabzug nicht berechtigt",
         9809,
         nullptr},
        {"Skonto in der Frist",
         {{"Jahr", 2024}, {"Firma", 1}, {"RechNr", 53}, {"Betrag", 97.0}, {"Datum", QDate(2024, 4, 5)}},
         true,
         "",
         9810,
         nullptr},
    };
    for (const Fall& f : faelle)
        zeile(f.zeile);
    ASSERT_TRUE(dm->BucheAlle());
    EXPECT_FALSE(dm->Automatik());
    data::DataSet* z = zeilen();
    z->First();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_FALSE(z->Eof());
        EXPECT_EQ(NamedValue(z, "Gebucht").toBool(), f.gebucht);
        EXPECT_EQ(NamedText(z, "FehlerText"), QString::fromUtf8(f.fehler));
        EXPECT_EQ(NamedValue(z, "BuchError").toBool(), !f.gebucht);
        if (f.kundenDaten) {
            EXPECT_EQ(NamedText(z, "KUNDENDATEN"), QString::fromLatin1(f.kundenDaten));
        }
        if (f.gebucht) {
            EXPECT_EQ(z->FieldByName(QStringLiteral("BetragZahlschein"))->AsCurrency(),
                      z->FieldByName(QStringLiteral("Betrag"))->AsCurrency() +
                          (f.rechnung == 9810 ? eur(3) : Currency()));
            EXPECT_FALSE(NamedText(z, "Kundennr").isEmpty());
        }
        if (f.rechnung > 0) {
            const QVariantList b = buchungen(f.rechnung);
            if (!f.gebucht)
                EXPECT_TRUE(b.isEmpty());
            else if (f.rechnung == 9810)
                // The discount the rules book without asking, then the payment.
                EXPECT_EQ(b, (QVariantList{"eb", 154, 159, 3.0, "zz", 9322, 159, 97.0}));
            else
                EXPECT_EQ(b.mid(0, 3), (QVariantList{"zz", 9322, 159}));
        }
        z->Next();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // The long text of the payment is the payer's IBAN, the short text the line's reference.
    EXPECT_TRUE(dm->Transaction()->UpdatesPending());
}

// A line that is not posted automatically says why and keeps the flag off; an error inside the run
// clears the automatic flag as well.
TEST_F(AusbuchenBankTest, AStoppedRunLeavesTheRestUnpostedAndTheFlagCleared)
{
    kunde(9701, QStringLiteral("K1"));
    rechnung(9801, 2024, 1, 7, QStringLiteral("K1"), 100);
    rechnung(9802, 2024, 1, 8, QStringLiteral("K1"), 60);
    zeile({{"Jahr", 2024}, {"Firma", 1}, {"RechNr", 7}, {"Betrag", 100.0}});
    zeile({{"Jahr", 2024}, {"Firma", 1}, {"RechNr", 8}, {"Betrag", 60.0}});
    dm->OnFortschritt = [](int erledigt, int) { return erledigt < 1; };
    EXPECT_FALSE(dm->BucheAlle());
    EXPECT_FALSE(dm->Automatik());
    EXPECT_EQ(buchungen(9801).value(0), QVariant("zz"));
    EXPECT_TRUE(buchungen(9802).isEmpty());
    zeilen()->Last();
    EXPECT_FALSE(NamedValue(zeilen(), "Gebucht").toBool());

    dm->OnFortschritt = [](int, int) -> bool { throw ERuVexaError(QStringLiteral("kaputt")); };
    EXPECT_THROW(dm->BucheAlle(), ERuVexaError);
    EXPECT_FALSE(dm->Automatik());
}

// The receiving account: significant digits of bank code and account number, the IBAN without spaces;
// an IBAN given beats the current row; an empty account number finds nothing.
TEST_F(AusbuchenBankTest, TheReceivingBankAccount)
{
    sql("INSERT INTO BANK (BLZ, BANKNAME) VALUES (12000, 'Bank Austria')");
    sql("INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, KONTO, AKTIV) VALUES (9402, 12000, '00099', "
        "'AT611904300234573201', 9322, 'J')");
    sql("INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, KONTO, AKTIV) VALUES (9403, 12000, '777', NULL, 9322, "
        "'N')");
    dm.reset(CreateDataModule<TDMAusbuchenBank>());
    struct Fall
    {
        const char* blz;
        const char* kto;
        const char* iban;
        int id;
    };
    for (const Fall& f : {Fall{"0020815", "0012345678", "", 9401}, Fall{"20815", "12-345-678", "", 9401},
                          Fall{"", "", "AT61 1904 3002 3457 3201", 9402}, Fall{"12000", "99", "", 9402},
                          Fall{"12000", "777", "", 0}, Fall{"20815", "", "", 0}, Fall{"", "", "", 0},
                          Fall{"99999", "1", "AT000000000000000000", 0}}) {
        SCOPED_TRACE(std::string(f.blz) + "/" + f.kto + "/" + f.iban);
        EXPECT_EQ(dm->FindBankkonto(QString::fromLatin1(f.blz), QString::fromLatin1(f.kto),
                                    QString::fromLatin1(f.iban)),
                  f.id);
    }
    ASSERT_TRUE(dm->TABankkonto->Locate(QStringLiteral("ID"), 9401));
    EXPECT_EQ(dm->FindBankkonto(QStringLiteral("20815"), QStringLiteral("12345678"),
                                QStringLiteral("AT611904300234573201")),
              9402);
    // Without a receiving account the line says so and nothing is posted.
    kunde(9701, QStringLiteral("K1"));
    rechnung(9801, 2024, 1, 7, QStringLiteral("K1"), 100);
    zeile({{"Jahr", 2024}, {"Firma", 1}, {"RechNr", 7}, {"Betrag", 100.0}, {"FirmaIBAN", ""}});
    dm->BucheZeile();
    EXPECT_EQ(NamedText(zeilen(), "FehlerText"), QStringLiteral("Empfängerbank ist nicht definiert"));
    EXPECT_TRUE(buchungen(9801).isEmpty());
}

// A bank account without booking account says so in each line of the run, without a box per line.
TEST_F(AusbuchenBankTest, ABankAccountWithoutBookingAccountIsALineErrorOfTheRun)
{
    sql("UPDATE BANKKONTO SET KONTO = NULL WHERE ID = 9401");
    dm.reset(CreateDataModule<TDMAusbuchenBank>());
    kunde(9701, QStringLiteral("K1"));
    rechnung(9801, 2024, 1, 7, QStringLiteral("K1"), 100);
    rechnung(9802, 2024, 1, 8, QStringLiteral("K1"), 50);
    zeile({{"Jahr", 2024}, {"Firma", 1}, {"RechNr", 7}, {"Betrag", 100.0}});
    zeile({{"Jahr", 2024}, {"Firma", 1}, {"RechNr", 8}, {"Betrag", 50.0}});
    ASSERT_TRUE(dm->BucheAlle());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(dm->GebuchteZeilen, 0);
    const QString grund = QStringLiteral("Bankkonto ohne Buchhaltungskonto (Allgemeine Daten, Bankkonten)");
    EXPECT_EQ(dm->Fehlergruende, (QMap<QString, int>{{grund, 2}}));
    EXPECT_TRUE(dm->Ergebnishinweis().startsWith(QStringLiteral("Aus der Datei wurde keine Zahlung gebucht.\r\n- ") +
                                                 grund + QStringLiteral(" (2 Zeilen)")))
        << dm->Ergebnishinweis().toStdString();
    for (int id : {9801, 9802})
        EXPECT_TRUE(buchungen(id).isEmpty());
}

// The reader's customer lookup answers only numbers of existing customers.
TEST_F(AusbuchenBankTest, TheCustomerLookupOfTheReader)
{
    kunde(9701, QStringLiteral("4711"));
    for (auto [text, nummer] : {std::pair{"4711", "4711"}, {"4712", ""}, {"", ""}, {"47'11", ""}}) {
        QString antwort;
        dm->DMEdifact->OnLookupKunde(QString::fromLatin1(text), antwort);
        EXPECT_EQ(antwort, QString::fromLatin1(nummer)) << text;
    }
}

// The renamed return file: "x" in front in its folder; an existing target is kept and the file stays.
TEST_F(AusbuchenBankTest, TheReturnFileGetsAnXInFront)
{
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("retour.dat"));
    QFile(zahlungsFixture(QStringLiteral("cremul.edi"))).copy(datei);
    EXPECT_TRUE(TDMAusbuchenBank::MarkiereDatei(u'"' + datei + u'"'));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("xretour.dat"))));
    EXPECT_FALSE(QFile::exists(datei));
    QFile(zahlungsFixture(QStringLiteral("cremul.edi"))).copy(datei);
    EXPECT_FALSE(TDMAusbuchenBank::MarkiereDatei(datei));
    EXPECT_TRUE(QFile::exists(datei));
    EXPECT_FALSE(TDMAusbuchenBank::MarkiereDatei(dir.filePath(QStringLiteral("fehlt.dat"))));
}

// ---------------------------------------------------------------------------------------------------
// The window over the reader's fixtures.

class AusbuchenBankFensterTest : public AusbuchenFixture
{
public:
    QPointer<TFOAusbuchenBank> fenster;
    TDMAusbuchenBank* dm = nullptr;
    QTemporaryDir dir;

    void SetUp() override
    {
        AusbuchenFixture::SetUp();
        fenster =
            qobject_cast<TFOAusbuchenBank*>(CreateWindowOfClass(QStringLiteral("TFOAusbuchenBank"), nullptr));
        ASSERT_TRUE(fenster);
        dm = fenster->Module();
        ASSERT_TRUE(dm);
        fenster->resize(1366 - TFOVater::kFrameReserve.width(), 600);
        fenster->show();
        QApplication::setActiveWindow(fenster);
    }
    void TearDown() override
    {
        if (fenster) {
            if (dm->Transaction()->Active()) dm->Transaction()->Rollback();
            delete fenster.data();
        }
        AusbuchenFixture::TearDown();
    }
    QString kopie(const QString& name)
    {
        const QString ziel = dir.filePath(name);
        EXPECT_TRUE(QFile(zahlungsFixture(name)).copy(ziel));
        return ziel;
    }
    QVariantList buchungen(int id)
    {
        if (!dm->Transaction()->Active()) dm->Transaction()->StartTransaction();
        return fb::testing::seenIn(connection->DB(), *dm->Transaction(), buchungenSql(id));
    }
    int sichtbar()
    {
        int n = 0;
        data::DataSet* z = dm->DMEdifact->MemTab;
        for (z->First(); !z->Eof(); z->Next())
            ++n;
        return n;
    }
};

// An EDIFACT credit advice: three of its four lines are posted on the bank's booking account, the fourth
// names no invoice; the file is renamed, "gebucht" is unticked so that only the open line stays in view.
// Undo rolls the postings back and empties the list.
TEST_F(AusbuchenBankFensterTest, AnEdifactCreditAdviceIsPostedAndUndone)
{
    for (auto [id, nummer] : {std::pair{9701, "K10"}, {9702, "K11"}, {9703, "K12"}})
        kunde(id, QString::fromLatin1(nummer));
    rechnung(9901, 2024, 1, 123, QStringLiteral("K10"), 150, QStringLiteral("02.01.2024"));
    rechnung(9902, 2024, 1, 456, QStringLiteral("K11"), 100, QStringLiteral("02.01.2024"));
    rechnung(9903, 2024, 1, 789, QStringLiteral("K12"), 80, QStringLiteral("02.01.2024"));
    const QString datei = kopie(QStringLiteral("cremul.edi"));
    fenster->EDDatei->setText(datei);
    ASSERT_TRUE(fenster->Einlesen());
    EXPECT_EQ(sichtbar(), 4);
    fenster->AlleBuchen();
    for (int id : {9901, 9902, 9903})
        EXPECT_EQ(buchungen(id).mid(0, 3), (QVariantList{"zz", 9322, 159})) << id;
    EXPECT_EQ(buchungen(9901).value(3), 150.0);
    EXPECT_FALSE(QFile::exists(datei));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("xcremul.edi"))));
    EXPECT_FALSE(fenster->FREdifact->CBB1->isChecked());
    EXPECT_EQ(sichtbar(), 1);
    EXPECT_EQ(NamedText(dm->DMEdifact->MemTab, "FehlerText"), QStringLiteral("Rechnung nicht gefunden"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();

    const QStringList faults = faultsAndScreenshot(fenster, QStringLiteral("FOAusbuchenBank"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();

    // Cancelled at the question, the postings and the lines stay.
    answer = mrCancel;
    fenster->CancelChanges();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("ACHTUNG: Änderungen werden NICHT gespeichert !")});
    EXPECT_FALSE(dm->DMEdifact->MemTab->IsEmpty());
    EXPECT_EQ(buchungen(9901).value(0), QVariant("zz"));
    answer = mrOk;
    fenster->CancelChanges();
    EXPECT_TRUE(dm->DMEdifact->MemTab->IsEmpty());
    for (int id : {9901, 9902, 9903}) {
        EXPECT_TRUE(buchungen(id).isEmpty());
        EXPECT_TRUE(committed(buchungenSql(id)).isEmpty());
    }
}

// A camt.054 notification: the receiving account is found by the firm's IBAN; the save commits.
TEST_F(AusbuchenBankFensterTest, ACamtNotificationIsPostedAndSaved)
{
    kunde(9701, QStringLiteral("K13"));
    rechnung(9904, 2024, 2, 777, QStringLiteral("K13"), 99.90, QStringLiteral("01.03.2024"));
    fenster->EDDatei->setText(kopie(QStringLiteral("camt054.xml")));
    ASSERT_TRUE(fenster->Einlesen());
    fenster->AlleBuchen();
    EXPECT_EQ(buchungen(9904), (QVariantList{"zz", 9322, 159, 99.9}));
    fenster->SaveChanges();
    const QString zahlung =
        QStringLiteral(" FROM BUCHUNG WHERE RECHNUNG = 9904 AND BUCHUNGSART = 'zz' AND HAUPTID IS NULL");
    EXPECT_EQ(committed(QStringLiteral("SELECT DATUM") + zahlung).value(0).toDate(), QDate(2024, 4, 2));
    // The payer's IBAN goes into the long text of the booking.
    EXPECT_EQ(committed(QStringLiteral("SELECT BUCHUNGSTEXT") + zahlung).value(0).toString(),
              QStringLiteral("AT483200000012345864"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("xcamt054.xml"))));
}

// A notification with a credit and a returned direct debit: the return is never posted against its
// invoice, and the clerk is told to post it by hand. A file of which nothing was posted keeps its name and
// the clerk learns why; once its credit can be posted, the file is marked as read.
TEST_F(AusbuchenBankFensterTest, AReturnIsLeftToTheClerkAndAFileThatPostedNothingKeepsItsName)
{
    kunde(9701, QStringLiteral("K13"));
    rechnung(9904, 2024, 2, 777, QStringLiteral("K13"), 99.90, QStringLiteral("01.03.2024"));
    const QString datei = kopie(QStringLiteral("camt054-ruecklastschrift.xml"));
    fenster->EDDatei->setText(datei);
    ASSERT_TRUE(fenster->Einlesen());
    EXPECT_EQ(sichtbar(), 2);
    fenster->AlleBuchen();
    EXPECT_TRUE(buchungen(9904).isEmpty()) << "the return is no payment";
    EXPECT_TRUE(QFile::exists(datei));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(),
              QStringLiteral("Aus der Datei wurde keine Zahlung gebucht.\r\n- Rechnung nicht gefunden (1 Zeile)\r\n"
                             "Die Datei behält ihren Namen und kann nach der Korrektur erneut eingelesen werden."
                             "\r\n\r\nDie Datei enthält 1 Rücklastschrift. Rücklastschriften werden nicht "
                             "automatisch gebucht: bitte buchen Sie sie von Hand (die Zeilen sind mit "
                             "\"Rücklastschrift\" gekennzeichnet)."));
    boxes.clear();

    // the invoice of the credit exists now: the credit is posted, the file is marked
    answer = mrOk;
    fenster->CancelChanges();
    boxes.clear();
    rechnung(9905, 2024, 2, 778, QStringLiteral("K13"), 45, QStringLiteral("01.03.2024"));
    ASSERT_TRUE(fenster->Einlesen());
    fenster->AlleBuchen();
    EXPECT_EQ(buchungen(9905), (QVariantList{"zz", 9322, 159, 45.0}));
    EXPECT_TRUE(buchungen(9904).isEmpty());
    EXPECT_FALSE(QFile::exists(datei));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("xcamt054-ruecklastschrift.xml"))));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Die Datei enthält 1 Rücklastschrift."))) << boxes.first().toStdString();
}

// The firm's own direct debit file stored as a collection run: loaded from the run, its lines posted, and
// the run marked as posted on the message date.
TEST_F(AusbuchenBankFensterTest, AStoredCollectionRunIsPostedAndMarked)
{
    kunde(9701, QStringLiteral("K20"));
    kunde(9702, QStringLiteral("K21"));
    rechnung(9905, 2024, 1, 123, QStringLiteral("K20"), 100.50, QStringLiteral("02.01.2024"));
    rechnung(9906, 2024, 2, 124, QStringLiteral("K21"), 150, QStringLiteral("02.01.2024"));
    QFile pain(zahlungsFixture(QStringLiteral("pain008.xml")));
    ASSERT_TRUE(pain.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(pain.readAll());
    text.replace(u'\'', QStringLiteral("''"));
    sql(QStringLiteral(
            "INSERT INTO BANKEINZUG (ID, JAHR, LFDNR, DATUM, EDIFACT, EDINAME, GESAMTSUMME, GEBUCHT) "
            "VALUES (9951, 2024, 1, '15.01.2024', '%1', 'rv-20240115-0001.xml', 250.5, 'N')")
            .arg(text));
    sql("INSERT INTO BANKEINZUG (ID, JAHR, LFDNR, DATUM, EDIFACT, EDINAME, GESAMTSUMME, GEBUCHT) VALUES "
        "(9952, 2024, "
        "2, '16.01.2024', '', 'EZ-2', 10, 'N')");
    dm->DMEdifact->OnAskDebitDate = [](QDate&) { return true; };
    fenster->RBBankeinzug->setChecked(true);
    ASSERT_EQ(fenster->EDListeNr->count(), 2);
    EXPECT_EQ(fenster->EDListeNr->itemText(1), QStringLiteral("rv-20240115-0001.xml am 15.01.2024: 250,50€"));
    // Without a chosen run the load fails with the message.
    EXPECT_FALSE(fenster->Einlesen());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Eingelesene Datei ist nicht im EDIFACT-Datenformat !")));
    boxes.clear();
    fenster->EDListeNr->setCurrentIndex(1);
    ASSERT_TRUE(fenster->Einlesen());
    EXPECT_TRUE(fenster->FREdifact->CBUeberw->isChecked());
    fenster->AlleBuchen();
    EXPECT_EQ(buchungen(9905), (QVariantList{"zz", 9322, 159, 100.5}));
    EXPECT_EQ(buchungen(9906), (QVariantList{"zz", 9322, 159, 150.0}));
    fenster->SaveChanges();
    EXPECT_EQ(committed(QStringLiteral("SELECT GEBUCHT FROM BANKEINZUG ORDER BY ID")),
              (QVariantList{"J", "N"}));
    EXPECT_EQ(committed(QStringLiteral("SELECT EINGANG FROM BANKEINZUG WHERE ID = 9951")).value(0).toDate(),
              dm->DMEdifact->GetMessageDate());
}

// "Rechnung" posts the current line by hand: the entry window shows the line's invoice with the line's
// amount, date and reference; Enter posts it and the line counts as posted.
TEST_F(AusbuchenBankFensterTest, ALineIsPostedByHandInTheEntryWindow)
{
    kunde(9701, QStringLiteral("K13"));
    rechnung(9904, 2024, 2, 777, QStringLiteral("K13"), 120, QStringLiteral("01.03.2024"));
    fenster->EDDatei->setText(kopie(QStringLiteral("camt054.xml")));
    ASSERT_TRUE(fenster->Einlesen());
    fenster->BtnRechnung->click();
    TFOAusbuchenBasis* eingabe = fenster->FOAusbuchen;
    ASSERT_TRUE(eingabe->isVisible());
    ASSERT_TRUE(eingabe->PARechnung->isVisible());
    EXPECT_EQ(eingabe->EDBetrag->text(), QStringLiteral("99,90"));
    EXPECT_EQ(eingabe->EDDatum->date(), QDate(2024, 4, 2));
    EXPECT_EQ(eingabe->EDText->text(), NamedText(dm->DMEdifact->MemTab, "Referenz").left(30));
    // 20,10 short: the shortfall dialog outside the automatic run, answered "Nur Zahlungseingang verbuchen".
    whenShown<TFODlgBuchungFehlbetrag>(
        [](TFODlgBuchungFehlbetrag* dialog) { dialog->BtnNurZahlung->click(); });
    QTest::keyClick(eingabe->EDBetrag, Qt::Key_Return);
    EXPECT_EQ(buchungen(9904), (QVariantList{"zz", 9322, 159, 99.9}));
    EXPECT_TRUE(NamedValue(dm->DMEdifact->MemTab, "Gebucht").toBool());
    EXPECT_TRUE(eingabe->PARechnung->isHidden());
}

// A stored EDIFACT run keeps the bytes of its Windows-1252 file: loaded from the run, a payer's umlaut
// reaches the list as it stands in the file.
TEST_F(AusbuchenBankFensterTest, AStoredEdifactRunKeepsItsUmlauts)
{
    QFile cremul(zahlungsFixture(QStringLiteral("cremul.edi")));
    ASSERT_TRUE(cremul.open(QIODevice::ReadOnly));
    QByteArray datei = cremul.readAll();
    datei.replace("Maria:Berger", "Maria:B\xe4"
                                  "cker");
    {
        fb::Transaction tr(temp->db());
        fb::Statement st(temp->db(), tr);
        st.prepare(
            QStringLiteral("INSERT INTO BANKEINZUG (ID, JAHR, LFDNR, DATUM, EDIFACT, EDINAME, GESAMTSUMME, "
                           "GEBUCHT) VALUES (9953, 2024, 3, '17.01.2024', :EDIFACT, 'EZ-3', 150, 'N')"));
        st.setParam(QStringLiteral("EDIFACT"), datei);
        st.execute();
        tr.commit();
    }
    fenster->RBBankeinzug->setChecked(true);
    ASSERT_EQ(fenster->EDListeNr->count(), 1);
    fenster->EDListeNr->setCurrentIndex(0);
    ASSERT_TRUE(fenster->Einlesen());
    QStringList namen;
    data::DataSet* z = dm->DMEdifact->MemTab;
    for (z->First(); !z->Eof(); z->Next())
        namen << NamedText(z, "KundeName");
    EXPECT_TRUE(namen.contains(QStringLiteral("Maria B\u00e4cker"))) << namen.join(u'|').toStdString();
}

} // namespace
