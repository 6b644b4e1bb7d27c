// The customers against a real database: the payment type decides the dunning type, new customers,
// number proposals, the texts of the invoice list, the refused delete of a customer still in use, the
// locate message; the e-mail syntax dialog; and "Kundenverwaltung" through its widgets, with a picture.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBCtrlGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/DatenKunde.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FormKunde.h"
#include "customers/persons/FrameNummer.h"
#include "customers/persons/MessageEmailSyntax.h"
#include "customers/persons/NeighbourSeams.h"
#include "customers/persons/PersonClasses.h"
#include "customers/persons/SepaMandatSeam.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/registry/Registry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// SetUp runs these statements from top to bottom, so the order matters: rows that refer to others
// are deleted first, and a row others refer to is inserted before them. The deletes at the top
// also clear what an earlier test stored. A statement ends at its comma; neighbouring string
// pieces without one join into a single statement, so a missing comma would merge two statements.
// The fixed IDs from 9701 up are used again in the tests below.
const char* const kKundeDaten[] = {
    "DELETE FROM RECHNUNGSKONTO",
    "DELETE FROM OBJEKTABRECHNUNG",
    "DELETE FROM RECHNUNG",
    "DELETE FROM BANKEINZUG",
    "DELETE FROM OBJEKT WHERE NUMMER <> '_Vorlage'",
    "DELETE FROM OBJEKT_JAHR",
    "DELETE FROM KUNDE",
    "DELETE FROM BANKKONTO WHERE ID >= 9700",
    "DELETE FROM PERSON WHERE ID >= 9700 AND ID < 9800",
    "UPDATE OR INSERT INTO BANK (BLZ, BANKNAME) VALUES (20111, 'Erste Bank') MATCHING (BLZ)",
    "INSERT INTO BANKKONTO (ID, BLZ, KTONR) VALUES (9750, 20111, '12345')",
    "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (9701, 'Gruber', 'Eva')",
    "INSERT INTO PERSON (ID, NAME1) VALUES (9702, 'Moser')",
    "INSERT INTO PERSON (ID, NAME1) VALUES (9703, 'Berger')",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART, MAHNTYP, FORMULARART, EMAILSYNTAX, "
    "AUFTRAGSREFERENZ) "
    "VALUES (9711, '100', 9701, '0', '2', 8, 'B:Rechnung #RENR vom #datum;D:RE_#RECHNR_#auftrag;X:1', "
    "'A-17')",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART, MAHNTYP) VALUES (9712, '110', 9702, '1', '3')",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (9713, '120', 9703)",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR) VALUES (9721, 'P100', '100', 9701, 2026)",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, SAMMELNR) VALUES (9722, 'P100', 2026, "
    "'100', 9701, '0')",
    "INSERT INTO BANKEINZUG (ID, JAHR, LFDNR, DATUM, DATEINAME) VALUES (9731, 2026, 4, '2026-03-02', "
    "'EZ4.xml')",
    // One invoice per text case, for customer 100.
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, NETTOBETRAG, UST, RUECKSTAND, "
    "MAHNSPESEN, "
    "VERZUGSZINSEN, SAMMELRECHNUNG, EXTRARECHNUNG, STATUS, RECHNUNGART, RECHNUNGSBETRAG, UEBERNOMMEN, "
    "BANKEINZUG) VALUES "
    "(9741, 2026, 1, 17, '2026/17', '100', '2026-02-01', 100, 20, 5, 3, 0.5, 'J', 'J', '2', NULL, 120, 'N', "
    "9731)",
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, NETTOBETRAG, SAMMELRECHNUNG, "
    "EXTRARECHNUNG, "
    "STATUS, RECHNUNGART) VALUES (9742, 2026, 1, 18, '2026/18', '100', '2026-02-02', 10, 'J', 'N', '5', '2')",
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, EXTRARECHNUNG, STATUS, RECHNUNGART) "
    "VALUES (9743, 2026, 1, 19, '2026/19', '100', '2026-02-03', 'X', '9', 'I')",
    "INSERT INTO RECHNUNGSKONTO (ID, EINGANG, SALDO) VALUES (9742, '2026-02-20', 0.0099)",
    "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG) VALUES ('P100', 9741, 100)",
};

// Common base of the module, window and layout tests: it starts each test with the same three
// customers, 100, 110 and 120. Customer 100 has an object and three invoices, 120 has neither.
class KundeFixture : public CustomerDatabaseTest
{
public:
    void SetUp() override
    {
        // The base class comes first because execute() needs the database it provides. The classes
        // are registered here so that a derived fixture can create its module or ask for the
        // window by class name.
        CustomerDatabaseTest::SetUp();
        RegisterPersonClasses();
        for (const char* sql : kKundeDaten)
            execute(sql);
    }
    // Reads one value as text, so queries that check several columns join them with ||. In SQL a
    // null in such a chain makes the whole result null, which arrives here as an empty string;
    // that is why nullable columns are wrapped in COALESCE.
    QString committedText(const QString& sql) { return committed(sql).value(0).toString(); }
};

// Tests the data module without a window. The master data set is open when a test body starts, but
// a test must call gehe() before it relies on a certain customer.
class KundeModuleTest : public KundeFixture
{
public:
    std::unique_ptr<QObject> owner;
    TDMKunde* dm = nullptr;

    void SetUp() override
    {
        KundeFixture::SetUp();
        owner = std::make_unique<QObject>();
        dm = CreateDataModule<TDMKunde>(owner.get());
        dm->TAMaster->Open();
    }
    void TearDown() override
    {
        // The module goes before the base class takes down what the module works on.
        owner.reset();
        KundeFixture::TearDown();
    }
    // A failed ASSERT in a helper leaves the helper and not the test: the failure is recorded, and
    // the test then goes on with whatever customer was current.
    void gehe(const char* nummer)
    {
        ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("NUMMER"), QString::fromLatin1(nummer)));
    }
    // Asks the database and not the data set, so a dunning type that is set but not yet saved does
    // not show here. Use NamedText on TAMaster for the unsaved value.
    QString mahntyp(const char* nummer)
    {
        return committedText(
            QStringLiteral("SELECT MAHNTYP FROM KUNDE WHERE NUMMER = '%1'").arg(QLatin1String(nummer)));
    }
};

// The proposal after the current customer, as F5 makes it: never a number in use, also where the
// proposal of the next existing number does not sort between the two.
TEST_F(KundeModuleTest, NumberProposalsNeverRepeatANumberInUse)
{
    // weitere are customer numbers added for this case on top of 100, 110 and 120; aktuell is the
    // customer the proposal starts from.
    struct Case
    {
        const char* what;
        QStringList weitere;
        const char* aktuell;
        const char* erwartet;
    };
    // Between 100 and 110 the proposal is the middle, 105; after 120, the last, it is 121. In the
    // third case 1a is already taken, so 1aa is expected. In the fourth the current number a has
    // no digits to count up, and 1a differs from both a and 1.
    const Case cases[] = {
        {"between the current and the next number", {}, "100", "105"},
        {"no greater number", {}, "120", "121"},
        {"the window opened again on the first customer", {"1", "2", "1a", "10a"}, "1", "1aa"},
        {"a number without digits", {"a", "1"}, "a", "1a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& k : c.weitere)
            execute(QStringLiteral("INSERT INTO KUNDE (ID, NUMMER) VALUES (GEN_ID(G$ID, 1), '%1')")
                        .arg(k)
                        .toUtf8()
                        .constData());
        // The extra customers were inserted past the data set, so it has to be opened again before
        // gehe() can find them.
        dm->TAMaster->Close();
        dm->TAMaster->Open();
        gehe(c.aktuell);
        QVariant nummer;
        dm->GetNewNummer(nummer);
        EXPECT_EQ(nummer.toString(), QString::fromLatin1(c.erwartet));
        // Each case must start from 100, 110 and 120 alone. The number 1 occurs in the third and
        // the fourth case and would otherwise be inserted a second time.
        for (const QString& k : c.weitere)
            execute(QStringLiteral("DELETE FROM KUNDE WHERE NUMMER = '%1'").arg(k).toUtf8().constData());
    }
}

TEST_F(KundeModuleTest, PaymentTypeChangeDecidesTheDunningType)
{
    // The field shows a name and stores a code: SetText("Bankeinzug") stores 1, and "Erlagschein"
    // stands for 0. The tests therefore type names and compare codes.
    data::Field* art = dm->TAMaster->FieldByName(QStringLiteral("ZAHLUNGSART"));
    gehe("100");
    EXPECT_EQ(art->DisplayText(), QStringLiteral("Erlagschein"));
    dm->TAMaster->Edit();
    art->SetText(QStringLiteral("Bankeinzug"));
    dm->Save();
    // Customer 100 starts with payment type 0 and dunning type 2; the change to direct debit
    // replaces the 2 with 3.
    EXPECT_EQ(mahntyp("100"), QStringLiteral("3"));
    EXPECT_EQ(committedText(QStringLiteral("SELECT ZAHLUNGSART FROM KUNDE WHERE NUMMER = '100'")),
              QStringLiteral("1"));

    gehe("100");
    dm->TAMaster->Edit();
    art->SetText(QStringLiteral("Erlagschein"));
    dm->Save();
    // The way back gives 0 and not the 2 the customer began with: the dunning type is derived from
    // the new payment type, the former value is not restored.
    EXPECT_EQ(mahntyp("100"), QStringLiteral("0"));

    // Other changes keep the dunning type the user chose.
    gehe("110");
    // Customer 110 has payment type 1 and dunning type 3. Here only the dunning type and the
    // search code change, so the rule must not put the 3 back over the 2.
    dm->TAMaster->Edit();
    SetNamed(dm->TAMaster, "MAHNTYP", QStringLiteral("2"));
    SetNamed(dm->TAMaster, "SUCHCODE", QStringLiteral("MOSER"));
    dm->Save();
    EXPECT_EQ(mahntyp("110"), QStringLiteral("2"));
}

// Pins down when the rule runs: as soon as the payment type is set, and not again during Save. If
// Save applied it, the clerk's own choice made in between would be lost.
TEST_F(KundeModuleTest, DunningTypeFollowsThePaymentTypeAtOnceAndTheClerksChoiceStays)
{
    data::Field* art = dm->TAMaster->FieldByName(QStringLiteral("ZAHLUNGSART"));
    gehe("100");
    dm->TAMaster->Edit();
    art->SetText(QStringLiteral("Bankeinzug"));
    // shown before the save, where the clerk can still choose another
    EXPECT_EQ(NamedText(dm->TAMaster, "MAHNTYP"), QStringLiteral("3"));
    // Setting Bankeinzug has just put 3 here. This 0 comes after it and must be the value that is
    // stored.
    SetNamed(dm->TAMaster, "MAHNTYP", QStringLiteral("0"));
    dm->Save();
    // Two codes side by side, not the number ten: payment type 1 followed by dunning type 0.
    EXPECT_EQ(committedText(QStringLiteral("SELECT ZAHLUNGSART || MAHNTYP FROM KUNDE WHERE NUMMER = '100'")),
              QStringLiteral("10"));

    // Changed and changed back before the save: the stored dunning type stays.
    gehe("110");
    dm->TAMaster->Edit();
    art->SetText(QStringLiteral("Erlagschein"));
    // The rule follows each change within one edit: 0 after Erlagschein, and 3 again after
    // Bankeinzug.
    EXPECT_EQ(NamedText(dm->TAMaster, "MAHNTYP"), QStringLiteral("0"));
    art->SetText(QStringLiteral("Bankeinzug"));
    dm->Save();
    EXPECT_EQ(mahntyp("110"), QStringLiteral("3"));
}

TEST_F(KundeModuleTest, SaveOverAnotherUsersChangeStoresNothingAndKeepsTheTypedValues)
{
    // Each case has a customer, the statement the other user commits during our edit, and the
    // start of the message expected from Save. A changed row and a deleted row must be told apart,
    // since the messages differ in their last word.
    const struct
    {
        const char* nummer;
        const char* otherUser;
        const char* message;
    } cases[] = {
        {"100", "UPDATE KUNDE SET RABATT = 5 WHERE NUMMER = '100'",
         "Der Datensatz wurde inzwischen von einem anderen Benutzer geändert.\n\r"},
        {"120", "DELETE FROM KUNDE WHERE NUMMER = '120'",
         "Der Datensatz wurde inzwischen von einem anderen Benutzer gelöscht.\n\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.otherUser);
        gehe(c.nummer);
        dm->TAMaster->Edit();
        SetNamed(dm->TAMaster, "SUCHCODE", QStringLiteral("NEU"));
        NamedField(dm->TAMaster, "ZAHLUNGSART")->SetText(QStringLiteral("Bankeinzug"));
        // Runs after Edit and before Save, so the values the module read are out of date by the
        // time it saves.
        execute(c.otherUser);
        // Taken after the other user's write and before our Save. Comparing it with the same query
        // afterwards shows that the refused save changed no customer, not even in part. COALESCE
        // keeps a row readable when its search code or discount is null.
        const QVariantList theirs = committed(QStringLiteral(
            "SELECT NUMMER || '|' || COALESCE(SUCHCODE, '-') || '|' || ZAHLUNGSART || MAHNTYP || '|' || "
            "COALESCE(CAST(RABATT AS VARCHAR(20)), '-') FROM KUNDE ORDER BY NUMMER"));
        // Save has to leave by the exception; the line after it is reached only when the save went
        // through, and then reports the failure.
        try {
            dm->Save();
            ADD_FAILURE() << "gespeichert";
        } catch (const ERVDeadlock& e) {
            // Compared by its beginning, up to and including the line break, so that further
            // details may follow in the message.
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        // After the refusal the record is still being edited, with the typed values in place and
        // pending, so the user does not lose the input.
        EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Edit);
        EXPECT_EQ(NamedText(dm->TAMaster, "SUCHCODE"), QStringLiteral("NEU"));
        // the rule of the payment type ran
        EXPECT_EQ(NamedText(dm->TAMaster, "MAHNTYP"), QStringLiteral("3"));
        EXPECT_TRUE(dm->UpdatesPending());
        EXPECT_EQ(committed(QStringLiteral(
                      "SELECT NUMMER || '|' || COALESCE(SUCHCODE, '-') || '|' || ZAHLUNGSART || "
                      "MAHNTYP || '|' || COALESCE(CAST(RABATT AS VARCHAR(20)), '-') FROM KUNDE "
                      "ORDER BY NUMMER")),
                  theirs);
        // Drops the refused edit, so that the next case can move to another customer without
        // pending changes.
        dm->Undo();
    }

    // Read again, the other user's discount is there; typed again, it is stored, and so are the saves after
    // it.
    gehe("100");
    EXPECT_DOUBLE_EQ(NamedField(dm->TAMaster, "RABATT")->AsFloat(), 5);
    // Three saves in a row, because each one after the first works on a row the module wrote
    // itself. Such a row must not be mistaken for another user's change.
    for (const char* suchcode : {"NEU", "NOCH NEUER", "ZULETZT"}) {
        dm->TAMaster->Edit();
        SetNamed(dm->TAMaster, "SUCHCODE", QString::fromUtf8(suchcode));
        dm->Save();
        // The cast fixes the discount to two decimals, so 5 reads as 5.00 whatever the type of the
        // column.
        EXPECT_EQ(
            committedText(QStringLiteral(
                "SELECT SUCHCODE || '|' || CAST(RABATT AS NUMERIC(9,2)) FROM KUNDE WHERE NUMMER = '100'")),
            QString::fromUtf8(suchcode) + QStringLiteral("|5.00"));
    }
}

// The field takes names: an unknown name, a bare digit and an empty text are each refused with an
// ERVFieldError, raised by SetText itself and not first by Save.
TEST_F(KundeModuleTest, UnknownPaymentTypeIsRefused)
{
    gehe("120");
    dm->TAMaster->Edit();
    data::Field* art = dm->TAMaster->FieldByName(QStringLiteral("ZAHLUNGSART"));
    for (const char* text : {"Scheck", "3", ""}) {
        try {
            art->SetText(QString::fromLatin1(text));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ERVFieldError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unbekannte Zahlungsart"));
        }
    }
    // The refusals leave the edit usable. The same field then accepts bar and stores its code 2.
    art->SetText(QStringLiteral("bar"));
    EXPECT_EQ(art->AsString(), QStringLiteral("2"));
    // The edit only served to try the texts, so it is dropped and nothing is stored.
    dm->TAMaster->Cancel();
}

TEST_F(KundeModuleTest, NewCustomerGetsItsOwnPersonDunningTypeZeroAndPrintedInvoices)
{
    // The position matters: NewRecord proposes a number from the current customer, so from 100,
    // with 110 as the next, it is 105.
    gehe("100");
    dm->NewRecord();
    const QString nummer = NamedText(dm->TAMaster, "NUMMER");
    EXPECT_EQ(nummer, QStringLiteral("105"));
    EXPECT_EQ(NamedText(dm->TAMaster, "MAHNTYP"), QStringLiteral("0"));
    // The query below joins PERSON, so it finds a row only if saving the customer has stored a
    // person for it as well. The person's ID is generated and cannot be predicted; section() cuts
    // it off and leaves dunning type, payment type and the print flag, 0|0|J.
    dm->Save();
    // "Rechn. drucken" ticked: the print and dunning wizards list his invoices without further choice
    EXPECT_EQ(
        committedText(QStringLiteral("SELECT K.MAHNTYP || '|' || K.ZAHLUNGSART || '|' || K.DRUCKRECHNUNG || "
                                     "'|' || P.ID FROM KUNDE K JOIN PERSON P ON P.ID = K.PERSON WHERE "
                                     "K.NUMMER = '%1'")
                          .arg(nummer))
            .section(u'|', 0, 2),
        QStringLiteral("0|0|J"));
}

TEST_F(KundeModuleTest, InvoiceListTexts)
{
    gehe("100");
    dm->TARechnung->Open();
    // The texts come from the flags and codes in the test data. 9741 has both the collective and
    // the extra flag set, and Extra wins. Its total of 125 is 100 net, 20 tax and 5 arrears, its
    // charges 3 plus 0.5. 9742 has a payment date and shows it. 9743 has status 9 and RECHNUNGART
    // I: no status text, Inkasso in place of the date, and missing amounts count as 0.
    const struct
    {
        int id;
        const char *art, *status, *eingang, *kurz;
        double endbetrag, spesen;
    } cases[] = {
        {9741, "Extra", "Gedruckt", "", "4-02.03.2026", 125, 3.5},
        {9742, "Sammel", "Bezahlt", "20.02.2026", "", 10, 0},
        {9743, "Teil", "", "Inkasso", "", 0, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(dm->TARechnung->Locate(QStringLiteral("ID"), c.id)) << c.id;
        EXPECT_EQ(NamedText(dm->TARechnung, "StrArt"), QString::fromLatin1(c.art)) << c.id;
        EXPECT_EQ(NamedText(dm->TARechnung, "StrStatus"), QString::fromUtf8(c.status)) << c.id;
        EXPECT_EQ(NamedText(dm->TARechnung, "StrEingang"), QString::fromLatin1(c.eingang)) << c.id;
        EXPECT_EQ(NamedText(dm->TARechnung, "StrBankeinzugKurz"), QString::fromLatin1(c.kurz)) << c.id;
        EXPECT_DOUBLE_EQ(NamedField(dm->TARechnung, "Endbetrag")->AsFloat(), c.endbetrag) << c.id;
        EXPECT_DOUBLE_EQ(NamedField(dm->TARechnung, "Spesen")->AsFloat(), c.spesen) << c.id;
    }
    ASSERT_TRUE(dm->TARechnung->Locate(QStringLiteral("ID"), 9741));
    // Short and long text describe the same direct debit, 9731: the short one has number and date,
    // the long one number, year and date.
    EXPECT_EQ(NamedText(dm->TARechnung, "StrBankeinzugLang"),
              QStringLiteral("Bankeinzug Nr 4-2026 vom 02.03.2026 in Datei"));
    // Follows the B part of the customer's mail syntax, "Rechnung #RENR vom #datum". The date is
    // taken from the field's own text, so the check does not depend on how dates are formatted.
    EXPECT_EQ(NamedText(dm->TARechnung, "TextBetreff"),
              QStringLiteral("Rechnung 2026/17 vom ") + NamedField(dm->TARechnung, "DATUM")->AsString());
    // From the D part, RE_#RECHNR_#auftrag: the invoice number 17 and the customer's order
    // reference A-17. The placeholder is written in small letters in the syntax and is replaced
    // all the same.
    EXPECT_EQ(NamedText(dm->TARechnung, "TextDateiname"), QStringLiteral("RE_17_A-17"));
    // The newest invoice comes first.
    dm->TARechnung->First();
    // 9743 has the latest date of the three, 3 February 2026.
    EXPECT_EQ(NamedValue(dm->TARechnung, "ID").toInt(), 9743);
}

TEST(KundeSaldo, RedFromOneCent)
{
    // The limit lies at one cent: 0.01 is red, while 0.0099, the balance stored for invoice 9742,
    // counts as settled. A credit such as -12.5 is not red either.
    const struct
    {
        double saldo;
        bool rot;
    } cases[] = {{0.01, true}, {0.0099, false}, {0.0, false}, {-12.5, false}, {250.0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(TFOKunde::SaldoRot(c.saldo), c.rot) << c.saldo;
}

TEST(KundeFormular, NineFormsBothWays)
{
    // The codes run from 0 to 8. A text that belongs to no form, the empty one included, gives a
    // null value and not 0, because 0 is Erlagschein.
    const struct
    {
        const char* text;
        QVariant wert;
    } cases[] = {{"Erlagschein", 0},
                 {"eRechnung", 7},
                 {"Parteienabrechnung", 8},
                 {"Sonstiges", QVariant()},
                 {"", QVariant()}};
    for (const auto& c : cases) {
        EXPECT_EQ(TDMKunde::FormularartWert(QString::fromLatin1(c.text)), c.wert) << c.text;
        // Only a real code can be turned back into a text. A null variant would become 0 in
        // toInt() and give Erlagschein instead of the text asked for.
        if (!c.wert.isNull())
            EXPECT_EQ(TDMKunde::FormularartText(c.wert.toInt()), QString::fromLatin1(c.text));
    }
    // 9 is the first number after the last form.
    EXPECT_TRUE(TDMKunde::FormularartText(9).isEmpty());
}

TEST_F(KundeModuleTest, CustomerInUseRefusesDeletionWithTheWarning)
{
    gehe("100");
    // Object P100 and three invoices belong to customer 100, so Delete shows the warning and then
    // aborts by exception; a caller must expect that and not go on to save.
    EXPECT_THROW(dm->Delete(), data::EAbort);
    EXPECT_EQ(boxes, QStringList{TDMKunde::kLoeschWarnung});
    EXPECT_EQ(committedText(QStringLiteral("SELECT COUNT(*) FROM KUNDE WHERE NUMMER = '100'")),
              QStringLiteral("1"));

    // A customer without properties and invoices goes.
    boxes.clear();
    gehe("120");
    dm->Delete();
    // The removal is checked in the database, so it has to be saved first.
    dm->Save();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(committedText(QStringLiteral("SELECT COUNT(*) FROM KUNDE WHERE NUMMER = '120'")),
              QStringLiteral("0"));
}

TEST_F(KundeModuleTest, LocateByCustomerNumber)
{
    gehe("100");
    // The message carries a pair, what to look for and its key. KUNDENR is the kind this module
    // follows.
    SendProgramMessage(MSG_LOCATE, QVariantList{QStringLiteral("KUNDENR"), QStringLiteral("110")}, nullptr);
    EXPECT_EQ(NamedText(dm->TAMaster, "NUMMER"), QStringLiteral("110"));
    // P100 belongs to customer 100. Had the module followed an OBJEKT message, it would have moved
    // from 110 back to 100; staying on 110 shows that it ignores messages meant for others.
    SendProgramMessage(MSG_LOCATE, QVariantList{QStringLiteral("OBJEKT"), QStringLiteral("P100")}, nullptr);
    EXPECT_EQ(NamedText(dm->TAMaster, "NUMMER"), QStringLiteral("110"));
}

// ---- the syntax dialog

TEST(EmailSyntax, ComposeAndLoad)
{
    // The stored form: each filled element as its letter, a colon, the text and a semicolon, in
    // the order B, D, G, A; empty elements are left out. X:1 comes last, without a semicolon, and
    // only when the box is ticked. All empty and unticked gives an empty string.
    const struct
    {
        const char *betreff, *datei, *gruppe, *anrede;
        bool extra;
        const char* syntax;
    } cases[] = {
        {"Rechnung #RENR", "", "", "", true, "B:Rechnung #RENR;X:1"},
        {"a", "b", "c", "d", false, "B:a;D:b;G:c;A:d;"},
        {"", "RE_#ID", "", "", false, "D:RE_#ID;"},
        {"", "", "", "", false, ""},
    };
    for (const auto& c : cases) {
        TMSEmailSyntax dialog;
        // The index is cast to TMSEmailSyntax::Element below, so these four must stand in the
        // order of that enumeration.
        const char* texte[4] = {c.betreff, c.datei, c.gruppe, c.anrede};
        for (int i = 0; i < 4; ++i) {
            // Select first, then type: switching stores the edit's text into the element chosen
            // before. The other way round, each text would land one element too early.
            dialog.SelectElement(TMSEmailSyntax::Element(i));
            dialog.EDSyntax->setText(QString::fromUtf8(texte[i]));
        }
        dialog.CBExtra->setChecked(c.extra);
        // No further switch follows the last element, so its text has to be taken over explicitly
        // before the syntax is composed.
        dialog.UebernehmeEingabe();
        EXPECT_EQ(dialog.ComposeSyntax(), QString::fromUtf8(c.syntax));

        // A fresh dialog, so that what it shows can come only from the loaded string.
        TMSEmailSyntax zurueck;
        zurueck.LoadSyntax(QString::fromUtf8(c.syntax));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(zurueck.Text(TMSEmailSyntax::Element(i)), QString::fromUtf8(texte[i])) << c.syntax;
        EXPECT_EQ(zurueck.JedeRechnungExtra(), c.extra) << c.syntax;
    }

    TMSEmailSyntax dialog;
    // Loading tolerates what it does not know: the part with the letter Q is skipped and is gone
    // when the syntax is composed again. X:0 means unticked, which is written as no X part at all.
    // After loading, the subject is the chosen element, so the edit shows x.
    dialog.LoadSyntax(QStringLiteral("B:x;D:RE_#ID;Q:fremd;X:0"));
    EXPECT_EQ(dialog.Text(TMSEmailSyntax::Dateiname), QStringLiteral("RE_#ID"));
    EXPECT_FALSE(dialog.CBExtra->isChecked());
    EXPECT_EQ(dialog.EDSyntax->text(), QStringLiteral("x"));
    EXPECT_EQ(dialog.ComposeSyntax(), QStringLiteral("B:x;D:RE_#ID;"));
}

TEST(EmailSyntax, ChoiceBuildingBlocksAndOk)
{
    TMSEmailSyntax dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Syntax für Emailrechnung zusammenstellen"));
    EXPECT_EQ(TMSEmailSyntax::Bausteine().first(), QStringLiteral("#RENR"));
    EXPECT_EQ(TMSEmailSyntax::Bausteine().last(), QStringLiteral("#BETRAG"));
    dialog.EDSyntax->setText(QStringLiteral("Rechnung "));
    // The row is looked up in Bausteine(), which works as long as the list box shows the blocks in
    // that same order.
    dialog.LBBausteine->setCurrentRow(TMSEmailSyntax::Bausteine().indexOf(QStringLiteral("#RECHNR")));
    dialog.BtnHinzufuegen->click();
    EXPECT_EQ(dialog.EDSyntax->text(), QStringLiteral("Rechnung #RECHNR"));
    // Switching stores the edit into the element chosen before.
    dialog.RBElement[TMSEmailSyntax::Anrede]->click();
    EXPECT_EQ(dialog.Selected(), TMSEmailSyntax::Anrede);
    // Switching also brings the composed result up to date, and the edit now shows the still empty
    // salutation.
    EXPECT_EQ(dialog.EDErgebnis->text(), QStringLiteral("B:Rechnung #RECHNR;"));
    EXPECT_TRUE(dialog.EDSyntax->text().isEmpty());
    dialog.EDSyntax->setText(QStringLiteral("Sehr geehrte Damen und Herren"));
    // OK takes over the text still in the edit, without another switch; otherwise the A part would
    // be missing from the result.
    dialog.BtnOK->click();
    EXPECT_EQ(dialog.result(), int(mrOk));
    EXPECT_EQ(dialog.EDErgebnis->text(),
              QStringLiteral("B:Rechnung #RECHNR;A:Sehr geehrte Damen und Herren;"));
}

// ---- the window

class KundeWindowTest : public KundeFixture
{
public:
    TFOKunde* window = nullptr;
    // The values of the MSG_LOCATE messages sent since SetUp, in the order they were sent.
    QList<QVariant> located;
    std::unique_ptr<QObject> recorder = std::make_unique<QObject>();

    void SetUp() override
    {
        KundeFixture::SetUp();
        // Connected before the window is created, so nothing the window sends is missed. The
        // handler refers to this fixture, so the recorder is reset in TearDown while the fixture
        // still exists.
        auto* source = new TZPMessageSource(recorder.get(), bus.get());
        source->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_LOCATE) located << m.Value;
        });
        // The cast gives null when the name yields no window or one of another class. The ASSERT
        // then ends SetUp, the test body is skipped, and TearDown still runs; deleting a null
        // window does no harm.
        window = qobject_cast<TFOKunde*>(CreateWindowOfClass(QStringLiteral("TFOKunde"), nullptr));
        ASSERT_NE(window, nullptr);
        window->resize(1000, 700);
        window->UpdateControls();
        // The window tests start on customer 100 and, unless they move, rely on it.
        ASSERT_TRUE(window->Module()->TAMaster->Locate(QStringLiteral("NUMMER"), QStringLiteral("100")));
    }
    void TearDown() override
    {
        // The window goes first, while the message bus and the database it uses are still there.
        delete window;
        recorder.reset();
        KundeFixture::TearDown();
    }
};

TEST_F(KundeWindowTest, PagesListsAndLocates)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kundenverwaltung"));
    ASSERT_EQ(window->PageControl()->count(), 3);
    EXPECT_EQ(window->PageControl()->tabText(0), QStringLiteral("Kundenstamm"));
    EXPECT_EQ(window->PageControl()->tabText(1), QStringLiteral("Objekte"));
    EXPECT_EQ(window->PageControl()->tabText(2), QStringLiteral("Rechnungen"));
    EXPECT_TRUE(window->Module()->TABankkonto->Active());

    // Changing the page is what the test relies on to have the data set of that page open; the
    // list is read straight afterwards.
    ASSERT_TRUE(window->ChangePage(1));
    EXPECT_TRUE(window->Module()->TAObjekt->Active());
    EXPECT_EQ(NamedText(window->Module()->TAObjekt, "NUMMER"), QStringLiteral("P100"));
    window->BtnSucheObjekt->click();
    ASSERT_TRUE(window->ChangePage(2));
    ASSERT_TRUE(window->Module()->TARechnung->Locate(QStringLiteral("ID"), 9741));
    // The same search sends something else on the invoice page: not the object but the invoice,
    // with the key of year, company and number, for 9741 that is 2026, 1 and 17.
    window->SucheObjekt();
    // An ASSERT, because the at() calls below need both entries to exist.
    ASSERT_EQ(located.size(), 2);
    EXPECT_EQ(located.at(0), QVariant(QVariantList{QStringLiteral("OBJEKT"), QStringLiteral("P100")}));
    const QVariantList rechnung = located.at(1).toList();
    ASSERT_EQ(rechnung.size(), 2);
    EXPECT_EQ(rechnung.at(0).toString(), QStringLiteral("RECHNUNG"));
    const QVariantList schluessel = rechnung.at(1).toList();
    ASSERT_EQ(schluessel.size(), 3);
    EXPECT_EQ(schluessel.at(0).toInt(), 2026);
    EXPECT_EQ(schluessel.at(1).toInt(), 1);
    EXPECT_EQ(schluessel.at(2).toInt(), 17);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

// What a window shows, by kind: captions of labels, buttons, boxes, pages, list and menu entries, and
// hints.
QStringList KundeShownTexts(QWidget* Window, const QString& Kind)
{
    QStringList texts;
    // findChildren goes through all levels but leaves out the window itself, so a window's own
    // title has to be checked separately. A kind that is not handled here gives an empty list, and
    // a test asking for it fails.
    for (QWidget* w : Window->findChildren<QWidget*>()) {
        if (Kind == u"hint" && !w->toolTip().isEmpty()) texts << w->toolTip();
        if (Kind == u"label")
            if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
        // QAbstractButton covers push buttons, radio buttons and check boxes alike, so the
        // dialog's element choices and its tick box are listed as buttons too.
        if (Kind == u"button")
            if (auto* b = qobject_cast<QAbstractButton*>(w)) texts << b->text();
        if (Kind == u"box")
            if (auto* g = qobject_cast<QGroupBox*>(w)) texts << g->title();
        if (Kind == u"page")
            if (auto* t = qobject_cast<QTabWidget*>(w))
                for (int i = 0; i < t->count(); ++i)
                    texts << t->tabText(i);
        if (Kind == u"entry") {
            if (auto* c = qobject_cast<QComboBox*>(w))
                for (int i = 0; i < c->count(); ++i)
                    texts << c->itemText(i);
            if (auto* l = qobject_cast<QListWidget*>(w))
                for (int i = 0; i < l->count(); ++i)
                    texts << l->item(i)->text();
        }
    }
    // Menu entries are actions and not widgets, so the loop above does not meet them.
    if (Kind == u"entry")
        for (QMenu* m : Window->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                texts << a->text();
    return texts;
}

// One expected text; kind must be one of the words KundeShownTexts compares with: hint, label,
// button, box, page or entry.
struct KundeShownText
{
    const char* kind;
    const char* text;
};

// The captions and hints of "Kundenverwaltung" and of its syntax dialog, as they stand.
TEST_F(KundeWindowTest, CaptionsAndHintsAreTheSystemsTexts)
{
    // Each text is compared whole, so the blank at the end of "Stammdaten " belongs to it. It is
    // enough that one widget of the kind shows the text; additional widgets do not disturb the
    // test.
    const KundeShownText kunde[] = {
        {"label", "Kundennr."},
        {"label", "Name"},
        {"label", "Strasse"},
        {"hint", "Kundennummer ändern"},
        {"label", "Syntax für individuelle Betreffzeile für Emailversand"},
        {"button", "Eingabefenster für Syntax"},
        {"button", "Sucht das Objekt"},
        {"hint", "Doppelklicken um SEPA-Mandat einzugeben"},
        {"box", "Stammdaten "},
        {"label", "Rechnungstext"},
        {"label", "UID-Nr:"},
        {"button", "Detailliert"},
        {"label", "Saldo aus Vorpr."},
        {"label", "Verrechnungskonto"},
        {"button", "Rechnung drucken"},
        {"button", "Mahnen"},
        {"button", "Ohne Spesen mahnen"},
        {"button", "Diesmal nicht"},
        {"button", "Keine Mahnung"},
        {"entry", "Erlagschein"},
        {"entry", "Bankeinzug"},
        {"entry", "Bar"},
        {"entry", "Sammelrech"},
        {"entry", "Vorschreibung"},
        {"entry", "Lastschriften"},
        {"entry", "Einmalrechnung"},
        {"entry", "Emailrechnung"},
        {"entry", "eRechnung"},
        {"page", "Kundenstamm"},
        {"page", "Objekte"},
        {"page", "Rechnungen"},
        {"entry", "Zweizeilige Anzeige"},
    };
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kundenverwaltung"));
    for (const KundeShownText& t : kunde)
        EXPECT_TRUE(KundeShownTexts(window, QString::fromUtf8(t.kind)).contains(QString::fromUtf8(t.text)))
            << t.kind << " " << t.text;

    // Created on its own, since the dialog is not among the children of the window searched above.
    TMSEmailSyntax dialog;
    const KundeShownText syntax[] = {
        {"box", "Syntaxdefinition für   "},
        {"button", "Betreff"},
        {"button", "Dateiname"},
        {"button", "Ertragsgruppe"},
        {"button", "Anrede"},
        {"label", "Syntax für ausgewähltes Element"},
        {"label", "Gesamtsyntax für Emailversand"},
        {"button", "Ausgewählten Baustein hinzufügen"},
        {"button", "Jede Rechnung extra schicken"},
        {"hint", "Wenn aktiviert, werden mehrere Rechnungen NICHT zu einem Email zusammengefasst"},
        {"button", "Abbruch"},
        {"entry", "#RENR"},
        {"entry", "#AUFTRAG"},
        {"entry", "#BETRAG"},
    };
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Syntax für Emailrechnung zusammenstellen"));
    for (const KundeShownText& t : syntax)
        EXPECT_TRUE(KundeShownTexts(&dialog, QString::fromUtf8(t.kind)).contains(QString::fromUtf8(t.text)))
            << t.kind << " " << t.text;
}

TEST_F(KundeWindowTest, NinthInvoiceFormIsShownAndKept)
{
    EXPECT_EQ(window->DBFormular->Text(), QStringLiteral("Parteienabrechnung"));
    // An edit of another field, saved through the window's module, must not alter the form: code 8
    // stays although the user never touched it.
    window->Module()->TAMaster->Edit();
    SetNamed(window->Module()->TAMaster, "SUCHCODE", QStringLiteral("GRUBER"));
    window->Module()->Save();
    EXPECT_EQ(committedText(QStringLiteral("SELECT FORMULARART FROM KUNDE WHERE NUMMER = '100'")),
              QStringLiteral("8"));
}

TEST_F(KundeWindowTest, SyntaxButtonStoresTheComposedSyntax)
{
    QString geladen;
    // Takes the place of showing the dialog, which would wait for a user. It notes the subject the
    // window has loaded, changes it as a user would, and returns true for OK. UebernehmeEingabe is
    // needed because setText alone changes only the edit.
    window->ShowSyntaxDialog = [&](TMSEmailSyntax& dialog) {
        geladen = dialog.Text(TMSEmailSyntax::Betreff);
        dialog.EDSyntax->setText(QStringLiteral("Ihre Rechnung #RENR"));
        dialog.CBExtra->setChecked(false);
        dialog.UebernehmeEingabe();
        return true;
    };
    window->BtnEmailSyntax->click();
    EXPECT_EQ(geladen, QStringLiteral("Rechnung #RENR vom #datum"));
    // The button puts the syntax into the record; saving it is a separate step. In the stored
    // string the subject is new, the file name part is unchanged, and X:1 is gone because the box
    // was unticked.
    window->Module()->Save();
    EXPECT_EQ(committedText(QStringLiteral("SELECT EMAILSYNTAX FROM KUNDE WHERE NUMMER = '100'")),
              QStringLiteral("B:Ihre Rechnung #RENR;D:RE_#RECHNR_#auftrag;"));
}

TEST_F(KundeWindowTest, SepaWithoutBillingLeavesTheCustomerAsItWas)
{
    // No mandate dialog is registered in this test. The click must end with the message alone:
    // payment type still 0 and no change pending that a later save would store.
    window->SepaMandatClick();
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar.")});
    EXPECT_EQ(NamedText(window->Module()->TAMaster, "ZAHLUNGSART"), QStringLiteral("0"));
    EXPECT_FALSE(window->Module()->UpdatesPending());
}

// Replaces the mandate dialog by a function that gets the customer number and returns whether a
// mandate was stored. The module passed along is not used.
class SepaStandIn : public ISepaMandatDialog
{
public:
    explicit SepaStandIn(std::function<bool(const QString&)> run) : m_run(std::move(run)) {}
    bool Execute(const QString& Kunde, TDMModuleVater*) override { return m_run(Kunde); }

private:
    std::function<bool(const QString&)> m_run;
};

TEST_F(KundeWindowTest, StoredMandateMakesTheCustomerADirectDebitPayer)
{
    // The mandate exists without an account and is linked to customer 120; the account data arrive
    // only when the dialog runs.
    execute("INSERT INTO SEPAMANDAT (ID) VALUES (9760)");
    execute("UPDATE KUNDE SET MANDATID = 9760 WHERE NUMMER = '120'");
    QStringList gefragt;
    // The function refers to local variables of this test, so it must not stay registered after
    // the test ends.
    RegisterNeighbour<ISepaMandatDialog>(
        QStringLiteral("TDLGSepaMandat"), [&](QWidget*) -> ISepaMandatDialog* {
            return new SepaStandIn([&](const QString& kunde) {
                gefragt << kunde;
                // Writes to the database past the window, as a separate dialog would. The window
                // has to read the row again to show the new IBAN.
                execute(
                    "UPDATE SEPAMANDAT SET IBAN = 'AT611904300234573201', BIC = 'BKAUATWW' WHERE ID = 9760");
                return true;
            });
        });
    // Brings in the mandate link, which was written past the data set, before customer 120 is
    // selected.
    window->Module()->TAMaster->Refresh();
    ASSERT_TRUE(window->Module()->TAMaster->Locate(QStringLiteral("NUMMER"), QStringLiteral("120")));
    QTest::mouseDClick(window->DBIban, Qt::LeftButton);
    // Taken out again so that later tests find no dialog, as
    // SepaWithoutBillingLeavesTheCustomerAsItWas expects.
    RegisterNeighbour<ISepaMandatDialog>(QStringLiteral("TDLGSepaMandat"), nullptr);
    EXPECT_EQ(gefragt, QStringList{QStringLiteral("120")});
    EXPECT_EQ(NamedText(window->Module()->TAMaster, "IBAN"), QStringLiteral("AT611904300234573201"));
    window->Module()->Save();
    // Payment type 1 and dunning type 3: the stored mandate brings the same pair as choosing
    // Bankeinzug by hand.
    EXPECT_EQ(committedText(QStringLiteral("SELECT ZAHLUNGSART || MAHNTYP FROM KUNDE WHERE NUMMER = '120'")),
              QStringLiteral("13"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(KundeWindowTest, TwoLineInvoicesAndTheNumberOfTheAddressDialog)
{
    // Calls the option's handler directly. J gives rows of two lines, 39 high, and N rows of one
    // line, 20 high; the menu entry's tick must follow in both directions.
    window->OptionChanged(90, QStringLiteral("J"));
    EXPECT_EQ(window->GridRechnung->PanelHeight(), 39);
    EXPECT_TRUE(window->MENZweizeilig->isChecked());
    window->OptionChanged(90, QStringLiteral("N"));
    EXPECT_EQ(window->GridRechnung->PanelHeight(), 20);
    EXPECT_FALSE(window->MENZweizeilig->isChecked());
    ASSERT_NE(window->PersonDialog(), nullptr);
    // The number in the address dialog is bound to the customer's NUMMER.
    EXPECT_EQ(window->PersonDialog()->FRNummer->EDNummer->DataField(), QStringLiteral("NUMMER"));
}

TEST_F(KundeWindowTest, SpeichernOverAnotherUsersChangeShowsWhyAndKeepsTheTypedText)
{
    // Focus and key strokes need a window that is really on the screen, so the test waits until it
    // is.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* suchcode = window->findChild<TZPDBEdit*>(QStringLiteral("DBKundensuchcode"));
    auto* uid = window->findChild<TZPDBEdit*>(QStringLiteral("DBUIDNr"));
    ASSERT_NE(suchcode, nullptr);
    ASSERT_NE(uid, nullptr);
    // Types as a user does: selecting all first replaces the old text, and moving on to the next
    // field makes the search code edit lose the focus. The pending events are then worked off
    // before the test goes on.
    auto type = [&](const QString& text) {
        suchcode->setFocus();
        suchcode->selectAll();
        QTest::keyClicks(suchcode, text);
        uid->setFocus();
        QApplication::processEvents();
    };
    // The search code and discount as committed, with a dash for a search code that is null, so
    // "-|5.00" means that only the other user's discount was stored.
    auto stored = [&] {
        return committedText(QStringLiteral("SELECT COALESCE(SUCHCODE, '-') || '|' || CAST(RABATT AS "
                                            "NUMERIC(9,2)) FROM KUNDE WHERE NUMMER = '100'"));
    };

    type(QStringLiteral("GRUBER NEU"));
    execute("UPDATE KUNDE SET RABATT = 5 WHERE NUMMER = '100'"); // another user, committed
    QTest::keyClick(window, Qt::Key_F2);
    // An ASSERT, since boxes[0] is read next.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(
        QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Benutzer geändert.")))
        << boxes[0].toStdString();
    EXPECT_FALSE(window->LastSaveSucceeded());
    EXPECT_EQ(suchcode->text(), QStringLiteral("GRUBER NEU"));
    EXPECT_EQ(stored(), QStringLiteral("-|5.00"));

    // "Daten neu laden" shows the other user's discount; typed again, the save goes through, twice
    boxes.clear();
    // Reloading warns that the changes are dropped, and the window stays on customer 100 instead
    // of jumping to the first one.
    window->CancelChanges();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("ACHTUNG: Änderungen werden NICHT gespeichert !")});
    EXPECT_EQ(NamedText(window->Module()->TAMaster, "NUMMER"), QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(NamedField(window->Module()->TAMaster, "RABATT")->AsFloat(), 5);
    boxes.clear();
    type(QStringLiteral("GRUBER NEU"));
    QTest::keyClick(window, Qt::Key_F2);
    EXPECT_TRUE(window->LastSaveSucceeded());
    EXPECT_EQ(stored(), QStringLiteral("GRUBER NEU|5.00"));
    // The second save in a row starts from the row the first one wrote and must not be refused as
    // another user's change.
    type(QStringLiteral("GRUBER"));
    QTest::keyClick(window, Qt::Key_F2);
    EXPECT_TRUE(window->LastSaveSucceeded());
    EXPECT_EQ(stored(), QStringLiteral("GRUBER|5.00"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(KundeWindowTest, Picture)
{
    ASSERT_TRUE(window->ChangePage(2));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(window->ChangePage(0));
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    // mkpath also succeeds when the folder is already there. Saving a picture does not create
    // folders, so this has to come first.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/kunde.png")));
    ASSERT_TRUE(window->ChangePage(2));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/kunde-rechnungen.png")));
}

// "Kundenverwaltung" as a user first sees it on the office's smallest screen: at the size the window
// gives itself, every page and the address dialog of the customer's person, each checked for cut texts,
// stretched single-line inputs and a size beyond the screen, and photographed for a person.
class KundeLayoutTest : public KundeFixture
{
public:
    void SetUp() override
    {
        KundeFixture::SetUp();
        // No placement stored by another run sizes the windows.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        // Unlike in KundeWindowTest the window is not resized, since the size it gives itself is
        // what is tested.
        window = qobject_cast<TFOKunde*>(CreateWindowOfClass(QStringLiteral("TFOKunde"), nullptr));
        ASSERT_NE(window, nullptr);
        window->UpdateControls();
        ASSERT_TRUE(window->Module()->TAMaster->Locate(QStringLiteral("NUMMER"), QStringLiteral("100")));
    }
    void TearDown() override
    {
        // The window is deleted while the registry still points to the temporary folder, so
        // anything it stores on closing stays out of the real settings. The root is set back
        // before the folder disappears with the fixture.
        delete window;
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        KundeFixture::TearDown();
    }
    // Waits for the layout to settle before measuring. The faults are reported with EXPECT, so the
    // picture is saved even when some are found and shows them.
    static void check(QWidget* shown, const QString& name)
    {
        layouttest::Settle();
        const QStringList faults = layouttest::LayoutFaults(shown);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        EXPECT_TRUE(layouttest::SaveScreenshot(shown, name));
    }

    // A member and not a local of SetUp, because the folder is deleted together with this object
    // and must last as long as the window.
    QTemporaryDir registryDir;
    TFOKunde* window = nullptr;
};

TEST_F(KundeLayoutTest, EveryPageAndTheAddressDialogFitTheSmallScreen)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const char* const seiten[] = {"kundenstamm", "objekte", "rechnungen"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(seiten[i]);
        // The page is changed only if it is not already the current one. The data sets of the
        // pages are thus opened the way a user's click opens them.
        if (window->PageControl()->currentIndex() != i) ASSERT_TRUE(window->ChangePage(i));
        check(window, QStringLiteral("kundenfenster-") + QString::fromLatin1(seiten[i]));
    }

    // The address dialog with the customer's person, as a double click on the person block opens it.
    TEINPersonBezeichnung* dialog = window->PersonDialog();
    ASSERT_NE(dialog, nullptr);
    // 9701 is Eva Gruber, the person of customer 100, on whom SetUp has placed the window.
    dialog->SetPerson(9701, QStringLiteral("Nummer"), false);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    SCOPED_TRACE("adresseingabe");
    check(dialog, QStringLiteral("kundenfenster-adresseingabe"));
    // Only hidden: the dialog was obtained from the window and is not the test's to delete.
    dialog->hide();
}

} // namespace
