// A customer's SEPA mandate: the procedure that stores it (new mandates, amendments of IBAN and BIC),
// the module that saves it and teaches the bank table, the contract archive with its checks, and the
// dialog "SEPA Mandat" as the customer windows open it.
#include "billing/windows/DatenSepaMandat.h"
#include "billing/windows/FormSepaMandat.h"
#include "billing/windows/FrameSepa.h"
#include "billing/windows/tests/SepaFixture.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/sms/UnitSignature.h"

#include <QBuffer>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <zlib.h>

namespace {

// Both IBANs carry a valid check number. The five digits after it are the bank code, so AT61 19043
// 00234573201 belongs to bank 19043 and AT48 32000 00012345864 to bank 32000; the bank table test
// relies on this.
const char* const kIbanHuber = "AT611904300234573201";
const char* const kIbanNeu = "AT483200000012345864";

class SepaMandatTest : public SepaFixture
{
public:
    TDMSepaMandat* dm = nullptr;
    // Paths the module wanted to open, in order. They pile up during a test, so a loop over
    // several contracts has to clear the list itself.
    QStringList opened;

    void SetUp() override
    {
        SepaFixture::SetUp();
        // The module is created by its class name just below, so the classes have to be registered
        // first.
        RegisterBillingWindowsClasses();
        // The customer module makes the mandate module by name and hands it its transaction.
        dm = qobject_cast<TDMSepaMandat*>(CreateModuleOfClass(s("TDMSepaMandat"), nullptr));
        ASSERT_NE(dm, nullptr);
        // The module writes in the fixture's own transaction. That is why commit() below also
        // commits what the module saved, and why the module itself can be tested without
        // committing.
        dm->SetTransaction(&connection->Transaction());
        // Stands in for the desktop's viewer: the path is only noted, and true reports that
        // opening worked.
        dm->OnOpenFile = [this](const QString& f) {
            opened << f;
            return true;
        };
    }
    void TearDown() override
    {
        // The module goes before the fixture because it still holds the transaction of the
        // fixture's connection. Deleting a null pointer is harmless if SetUp stopped early.
        delete dm;
        SepaFixture::TearDown();
    }
    void commit() { connection->Transaction().Commit(); }
    // Runs the stored procedure directly, without the module. The moment of signing is fixed at
    // 2024-03-01 10:15:30, and several tests depend on it: the dialog's date, the kept time and
    // the pass phrase of the old encrypted contract. The arguments are put between quotes as they
    // are, so they must not contain an apostrophe.
    void procedure(const QString& kunde, const QString& iban, const QString& bic)
    {
        exec(QStringLiteral(
                 "EXECUTE PROCEDURE UPDATE_SEPAMANDAT('%1', '2024-03-01 10:15:30', '%2', '%3', NULL)")
                 .arg(kunde, iban, bic)
                 .toUtf8()
                 .constData());
    }
    // The stored contract of K1 as a file, for the outside tools.
    QString storedContract(const QTemporaryDir& dir)
    {
        // Opening the customer again makes the contract come from the database and not from an
        // edit still held in the module.
        dm->OpenKunde(s("K1"));
        const QByteArray blob = dm->TAMaster->FieldByName(s("VERTRAG"))->AsVariant().toByteArray();
        QFile f(dir.filePath(s("vertrag.zip")));
        f.open(QIODevice::WriteOnly);
        f.write(blob);
        // The file is closed, and its bytes flushed, when f goes out of scope on return, so an
        // outside program can read it at once. It lives only as long as the caller's folder.
        return f.fileName();
    }
    // K1's contract set to an archive made by Python's zipfile with an entry of any name.
    void storeArchiveWithEntry(const QString& entry)
    {
        QTemporaryDir dir;
        const QString zipFile = dir.filePath(s("roh.zip"));
        const QString out = runPython(s("import sys,zipfile\n"
                                        "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                                        "z.writestr(sys.argv[2],b'%PDF-1.4 boese')\n"
                                        "z.close()\nprint('ok')"),
                                      {zipFile, entry});
        // ASSERT needs a function returning void, and a failure leaves only this helper; the
        // calling test runs on.
        ASSERT_EQ(out, s("ok"));
        QFile f(zipFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The contract is a field of the mandate's row, so the row must exist before it can be
        // edited. Calling this again with the same IBAN and BIC keeps the row, and the next
        // archive replaces the last one.
        procedure(s("K1"), s(kIbanHuber), s("BKAUATWW"));
        dm->OpenKunde(s("K1"));
        dm->TAMaster->Edit();
        SetNamed(dm->TAMaster, "VERTRAG", f.readAll());
        dm->TAMaster->Post();
        commit();
    }
};

// ---- the procedure

TEST_F(SepaMandatTest, ANewMandateTakesTheCustomersNameAndAddressAndIsLinked)
{
    // The BIC is passed in lower case on purpose; the check further down expects BKAUATWW.
    procedure(s("K1"), s(kIbanHuber), s("bkauatww"));
    const QVariant id = one("SELECT MANDATID FROM KUNDE WHERE NUMMER = 'K1'");
    ASSERT_FALSE(id.isNull());
    const QVariantList werte =
        row(QStringLiteral("SELECT AKTIV, IBAN, BIC, NAME, ADRESSE, PLZ, ORT, STAAT, CHANGED, OLDIBAN, "
                           "DATUMUNTERSCHRIFT FROM SEPAMANDAT WHERE ID = %1")
                .arg(id.toInt()));
    // Stops here if no row came back, since the lines below index into the list.
    ASSERT_EQ(werte.size(), 11);
    EXPECT_EQ(werte[0].toString(), s("J"));
    EXPECT_EQ(werte[1].toString(), s(kIbanHuber));
    EXPECT_EQ(werte[2].toString(), s("BKAUATWW")) << "the BIC is kept in upper case";
    // The procedure was given no name or address, so the values from here to the country can only
    // have come from the customer's own data.
    EXPECT_EQ(werte[3].toString(), s("Mag. Maria Huber"));
    EXPECT_EQ(werte[4].toString(), s("Hauptstraße 12a"));
    EXPECT_EQ(werte[5].toString(), s("4020"));
    EXPECT_EQ(werte[6].toString(), s("Linz"));
    EXPECT_EQ(werte[7].toString(), s("A"));
    // A first mandate amends nothing: the mark is N and there is no old IBAN.
    EXPECT_EQ(werte[8].toString(), s("N"));
    EXPECT_TRUE(werte[9].isNull());
    EXPECT_EQ(werte[10].toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 15, 30)));
}

TEST_F(SepaMandatTest, AChangedIbanOrBicIsRecordedAsAnAmendmentOfTheSameMandate)
{
    // One save for K1 and the row expected after it. The order matters, as each step builds on the
    // row left by the one before. The second step repeats the first and must stay at N, because
    // saving unchanged values is no amendment.
    struct Step
    {
        const char* iban;
        const char* bic;
        const char* changed;
        const char* oldIban; // nullptr: Null
        const char* oldBic;
    };
    // The first change keeps the account the bank knows; so does a second one before it was reported.
    const Step steps[] = {
        {kIbanHuber, "BKAUATWW", "N", nullptr, nullptr},
        {kIbanHuber, "BKAUATWW", "N", nullptr, nullptr},
        {kIbanNeu, "RLNWATWW", "J", kIbanHuber, "BKAUATWW"},
        {"AT791400000012345678", "BAWAATWW", "J", kIbanHuber, "BKAUATWW"},
    };
    QVariant id;
    for (const Step& st : steps) {
        procedure(s("K1"), s(st.iban), s(st.bic));
        const QVariant now = one("SELECT MANDATID FROM KUNDE WHERE NUMMER = 'K1'");
        // In the first pass id is still an invalid QVariant, so the comparison starts with the
        // second step.
        if (id.isValid()) EXPECT_EQ(now, id) << "the mandate stays the same row";
        id = now;
        const QVariantList werte =
            row(QStringLiteral("SELECT IBAN, BIC, CHANGED, OLDIBAN, OLDBIC FROM SEPAMANDAT WHERE ID = %1")
                    .arg(id.toInt()));
        EXPECT_EQ(werte[0].toString(), s(st.iban));
        EXPECT_EQ(werte[1].toString(), s(st.bic));
        EXPECT_EQ(werte[2].toString(), s(st.changed)) << st.iban;
        // Null is turned into an empty QString on both sides, so a step without an old IBAN
        // compares equal to a Null field.
        EXPECT_EQ(werte[3].isNull() ? QString() : werte[3].toString(),
                  st.oldIban ? s(st.oldIban) : QString());
        EXPECT_EQ(werte[4].isNull() ? QString() : werte[4].toString(), st.oldBic ? s(st.oldBic) : QString());
    }
    EXPECT_EQ(one("SELECT COUNT(*) FROM SEPAMANDAT").toInt(), 1);
}

TEST_F(SepaMandatTest, ADeletedMandateIsNoLongerTheCustomersAndANewOneIsMadeOnTheNextSave)
{
    procedure(s("K1"), s(kIbanHuber), s("BKAUATWW"));
    const int first = one("SELECT MANDATID FROM KUNDE WHERE NUMMER = 'K1'").toInt();
    dm->OpenKunde(s("K1"));
    dm->DeleteMandat();
    commit();
    EXPECT_TRUE(one("SELECT MANDATID FROM KUNDE WHERE NUMMER = 'K1'").isNull());
    EXPECT_EQ(one("SELECT COUNT(*) FROM SEPAMANDAT").toInt(), 0);
    // A link left behind by an older database also gets a new mandate.
    exec(
        QStringLiteral("UPDATE KUNDE SET MANDATID = %1 WHERE NUMMER = 'K1'").arg(first).toUtf8().constData());
    // The customer now points to a row that no longer exists. The procedure must not try to amend
    // it but has to insert a row and link that one.
    procedure(s("K1"), s(kIbanNeu), s("RLNWATWW"));
    EXPECT_NE(one("SELECT MANDATID FROM KUNDE WHERE NUMMER = 'K1'").toInt(), first);
    EXPECT_EQ(one("SELECT IBAN FROM SEPAMANDAT").toString(), s(kIbanNeu));
}

// ---- saving and the bank table

TEST_F(SepaMandatTest, SavingStoresTheMandateAndTeachesTheBankTableExceptTheFirmsOwnBank)
{
    exec("INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (20111, 'GIBAATWW', 'Erste Bank')");
    exec("INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (19043, 'ALT', 'Alter Name')");
    // An account at 20111 is what makes this bank the firm's own. Bank 19043 has no such account,
    // so its entry may be overwritten.
    exec("INSERT INTO BANKKONTO (ID, BLZ, KTONR) VALUES (5041, 20111, '999')");

    struct Case
    {
        const char* kunde;
        const char* iban;
        const char* bic;
        const char* bank;
        // The bank code contained in the IBAN: AT40 20111 00000012345 gives 20111. The BANK row is
        // looked up by it.
        int blz;
        const char* swift; // of BANK afterwards
        const char* name;
    };
    const Case cases[] = {
        // a bank the table knows gets the entered name and BIC
        {"K1", kIbanHuber, "bkauatww", "Bank Austria", 19043, "BKAUATWW", "Bank Austria"},
        // a new bank is learnt
        {"K2", kIbanNeu, "RLNWATWW", "Raiffeisen", 32000, "RLNWATWW", "Raiffeisen"},
        // the firm's own bank keeps what the firm entered
        {"K1", "AT402011100000012345", "XXXXATWW", "Falsch", 20111, "GIBAATWW", "Erste Bank"},
    };
    // K1 comes up twice, so the third save changes the mandate made by the first. Its IBAN must be
    // stored even though the bank entry stays untouched.
    for (const Case& c : cases) {
        dm->OpenKunde(s(c.kunde));
        dm->SaveMandat(s(c.iban), s(c.bic), s(c.bank), QDateTime(QDate(2025, 2, 3), QTime(0, 0)));
        commit();
        // Reading through the customer's MANDATID checks the link along with the IBAN.
        EXPECT_EQ(
            one(QStringLiteral("SELECT SM.IBAN FROM KUNDE K JOIN SEPAMANDAT SM ON SM.ID = K.MANDATID WHERE "
                               "K.NUMMER = '%1'")
                    .arg(s(c.kunde))
                    .toUtf8()
                    .constData())
                .toString(),
            s(c.iban));
        const QVariantList bank =
            row(QStringLiteral("SELECT SWIFT, BANKNAME FROM BANK WHERE BLZ = %1").arg(c.blz));
        // For 32000 no row was inserted above, so finding one here already shows that the bank was
        // learnt.
        ASSERT_EQ(bank.size(), 2) << c.blz;
        EXPECT_EQ(bank[0].toString(), s(c.swift)) << c.blz;
        EXPECT_EQ(bank[1].toString(), s(c.name)) << c.blz;
    }
}

TEST_F(SepaMandatTest, AnInvalidIbanIsNotSavedAndAnInvalidBicIsStoredEmpty)
{
    dm->OpenKunde(s("K1"));
    // The last digit is 2 instead of 1, so the check number 61 no longer fits. The module is
    // expected to write nothing at all, not even an empty mandate.
    dm->SaveMandat(s("AT611904300234573202"), s("BKAUATWW"), QString(), QDateTime::currentDateTime());
    commit();
    EXPECT_TRUE(one("SELECT MANDATID FROM KUNDE WHERE NUMMER = 'K1'").isNull());
    // A BIC has 8 or 11 characters and this one has 7. Unlike a wrong IBAN it does not stop the
    // save; only the BIC is dropped.
    dm->SaveMandat(s(kIbanHuber), s("BKAUATW"), QString(), QDateTime::currentDateTime());
    commit();
    EXPECT_EQ(one("SELECT COALESCE(BIC, '') FROM SEPAMANDAT").toString(), QString());
}

// ---- the contract

TEST_F(SepaMandatTest, AContractIsStoredAsOneZipEntryNamedAfterTheFileAndShownUnderTheCustomersName)
{
    QTemporaryDir dir;
    // The scan lies in a subfolder so that a path slipping into the entry name would show up as
    // "Scans/Mandat Huber.pdf".
    QDir().mkpath(dir.filePath(s("Scans")));
    const QString scan = dir.filePath(s("Scans/Mandat Huber.pdf"));
    QFile f(scan);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray pdf = QByteArray("%PDF-1.4\n") + QByteArray(5000, 'x');
    f.write(pdf);
    f.close();

    dm->OpenKunde(s("K1"));
    EXPECT_FALSE(dm->LoadVertrag(dir.filePath(s("fehlt.pdf"))));
    ASSERT_TRUE(dm->LoadVertrag(scan));
    EXPECT_TRUE(dm->HasVertrag());
    // The contract was loaded while K1 had no mandate yet. Saving has to create the row and carry
    // the contract into it.
    dm->SaveMandat(s(kIbanHuber), s("BKAUATWW"), QString(), QDateTime::currentDateTime());
    commit();

    QProcess zipinfo;
    // With -1 zipinfo prints just the entry names, one per line. A single matching line therefore
    // proves both the name and that there is one entry.
    zipinfo.start(s("zipinfo"), {s("-1"), storedContract(dir)});
    ASSERT_TRUE(zipinfo.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(zipinfo.readAllStandardOutput()).trimmed(), s("Mandat Huber.pdf"));
    // No archive may be left in the shared temporary folder once the contract is stored.
    EXPECT_FALSE(QFile::exists(QDir::temp().filePath(s("SEPAVertrag.zip"))));

    const QString shown = dm->ShowVertrag();
    EXPECT_EQ(QFileInfo(shown).fileName(), s("K1_SEPA.pdf"));
    EXPECT_EQ(opened, QStringList{shown});
    QFile back(shown);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), pdf);
    // The folder is the module's own, not the shared temporary folder.
    EXPECT_NE(QFileInfo(shown).absolutePath(), QDir::temp().absolutePath());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(SepaMandatTest, AnEntryNameThatLeadsOutOfTheFolderIsWrittenUnderTheFixedName)
{
    const QString outside = QDir::temp().filePath(s("sepa-ausbruch-test.pdf"));
    // A file left by an earlier run would make the check below fail for the wrong reason.
    QFile::remove(outside);
    // Six steps up followed by an absolute path: from a folder up to six levels deep this leads to
    // the root and from there to the outside file. Only the ending .pdf may survive into the name
    // shown.
    storeArchiveWithEntry(s("../../../../../../") + outside);
    const QString shown = dm->ShowVertrag();
    EXPECT_EQ(QFileInfo(shown).fileName(), s("K1_SEPA.pdf"));
    EXPECT_FALSE(QFile::exists(outside));
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(SepaMandatTest, AContractOfAnotherTypeIsRefused)
{
    // Each archive holds the same bytes starting with %PDF, so the refusal must rest on the
    // entry's name. In "vertrag.pdf.sh" the last ending counts, and a name without an ending is
    // refused too.
    for (const char* entry : {"vertrag.exe", "vertrag.desktop", "vertrag", "vertrag.pdf.sh"}) {
        opened.clear();
        boxes.clear();
        storeArchiveWithEntry(s(entry));
        EXPECT_TRUE(dm->ShowVertrag().isEmpty()) << entry;
        EXPECT_TRUE(opened.isEmpty()) << entry;
        EXPECT_EQ(boxes, QStringList{s("Die Vertragsdatei hat einen nicht erlaubten Dateityp!")}) << entry;
    }
}

TEST_F(SepaMandatTest, WithoutAContractShowingSaysSo)
{
    dm->OpenKunde(s("K1"));
    EXPECT_TRUE(dm->ShowVertrag().isEmpty());
    EXPECT_EQ(boxes, QStringList{s("Keine Vertragsdatei vorhanden!")});
}

TEST_F(SepaMandatTest, AnOlderEncryptedContractIsStillShownAsPicture)
{
    // Set before the crypt object is made and kept until ShowVertrag has run, so that encrypting
    // here and decrypting in the module work under the same setting.
    qputenv("RUVEXA_CRYPT_SALT", "SepaTestSalz");
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, 'p');
    // gzip, as the older installations packed the picture before encrypting it
    QByteArray gz(png.size() + 256, '\0');
    z_stream zs{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format.
    ASSERT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(png.constData()));
    zs.avail_in = uInt(png.size());
    zs.next_out = reinterpret_cast<Bytef*>(gz.data());
    zs.avail_out = uInt(gz.size());
    // The output buffer is 256 bytes larger than the picture, which is room enough for one call to
    // finish the whole stream. The buffer is then cut to the bytes really written.
    ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    gz.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    // the pass phrase is the moment of signing, stored in the same row
    TZPCrypt crypt(nullptr, s("01.03.2024 10:15:30"));
    QBuffer source(&gz);
    source.open(QIODevice::ReadOnly);
    QBuffer cipher;
    ASSERT_TRUE(crypt.EncryptStream(source, cipher));

    // This stores the same moment of signing that served as pass phrase above, only written
    // differently. If one of the two is changed, the contract can no longer be decrypted.
    procedure(s("K1"), s(kIbanHuber), s("BKAUATWW"));
    dm->OpenKunde(s("K1"));
    dm->TAMaster->Edit();
    SetNamed(dm->TAMaster, "VERTRAG", cipher.data());
    dm->TAMaster->Post();
    commit();

    const QString shown = dm->ShowVertrag();
    // Removed before the checks, so a failing ASSERT below cannot leave the setting behind for
    // later tests.
    qunsetenv("RUVEXA_CRYPT_SALT");
    EXPECT_EQ(QFileInfo(shown).fileName(), s("K1_SEPA.png")) << boxes.join(u'|').toStdString();
    QFile back(shown);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), png);
    EXPECT_EQ(opened, QStringList{shown});
}

// ---- the dialog

class SepaMandatDialogTest : public SepaMandatTest
{
public:
    // Opens the dialog for a customer and runs step while it is showing. Execute returns only once
    // the dialog is closed, so step has to end with a click that closes it. The result is true
    // after saving or deleting and false after Esc.
    bool execute(const char* kunde, std::function<void(TDLGSepaMandat*)> step)
    {
        std::unique_ptr<ISepaMandatDialog> dialog(
            CreateNeighbour<ISepaMandatDialog>(s("TDLGSepaMandat"), nullptr));
        // ASSERT cannot be used in a function that returns a value, hence the check followed by an
        // explicit return.
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return false;
        // Must be arranged before Execute, which does not come back while the dialog is open.
        whenShown<TDLGSepaMandat>(std::move(step));
        return dialog->Execute(s(kunde), dm);
    }
};

TEST_F(SepaMandatDialogTest, ACustomerWithoutMandateShowsHisAddressAndTodayAndFitsTheScreen)
{
    // Collected while the window exists and checked after it has closed.
    QStringList faults;
    const bool ok = execute("K2", [&](TDLGSepaMandat* w) {
        faults = faultsAndScreenshot(w, s("sepa-mandat"));
        EXPECT_EQ(w->windowTitle(), s("SEPA Mandat"));
        EXPECT_EQ(w->EDKunde->text(), s("K2"));
        EXPECT_EQ(w->EDName->text(), s("Josef Gruber"));
        EXPECT_EQ(w->EDAdresse->text(), s("Landstraße 3"));
        EXPECT_EQ(w->EDOrt->text(), s("Linz"));
        EXPECT_EQ(w->EDDatum->date(), QDate::currentDate());
        EXPECT_EQ(w->LBVertrag->text(), s("Keine Datei"));
        EXPECT_FALSE(w->BtnVertragAnzeigen->isVisible());
        w->BtnEsc()->click();
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(SepaMandatDialogTest, ACustomerWithoutMandateIsOfferedTheIbanOfHisAddress)
{
    // The address holds the IBAN in groups of four, while GetIban is expected to return it without
    // blanks.
    exec("UPDATE PERSON SET IBAN = 'AT61 1904 3002 3457 3201' WHERE ID IN (5021, 5022)");
    QString angeboten;
    execute("K2", [&](TDLGSepaMandat* w) {
        angeboten = w->FRSepa->GetIban();
        w->BtnEsc()->click();
    });
    EXPECT_EQ(angeboten, s("AT611904300234573201"));
    // A stored mandate shows its own IBAN.
    dm->SaveMandat(s(kIbanHuber), QString(), QString(), QDateTime::currentDateTime());
    execute("K2", [&](TDLGSepaMandat* w) {
        angeboten = w->FRSepa->GetIban();
        w->BtnEsc()->click();
    });
    EXPECT_EQ(angeboten, s(kIbanHuber));
}

TEST_F(SepaMandatDialogTest, OkWithAnInvalidIbanSaysSoAndStaysThenAValidOneIsStoredWithTheOwnersCommit)
{
    procedure(s("K1"), s(kIbanHuber), s("BKAUATWW"));
    // The name is made to differ from the customer's "Mag. Maria Huber", so the dialog can show it
    // only by reading the mandate.
    exec("UPDATE SEPAMANDAT SET NAME = 'Maria Huber-Alt', DATUMLASTUSED = '2025-01-10'");
    const bool ok = execute("K1", [&](TDLGSepaMandat* w) {
        // the stored mandate
        EXPECT_EQ(w->EDName->text(), s("Maria Huber-Alt"));
        EXPECT_EQ(w->EDDatum->date(), QDate(2024, 3, 1));
        EXPECT_EQ(w->LBLetzterAbbucher->text(), s("10.01.2025"));
        EXPECT_EQ(w->FRSepa->EDIban->text(), s("AT61 1904 3002 3457 3201"));
        EXPECT_EQ(w->FRSepa->EDBic->text(), s("BKAUATWW"));
        // a typing error
        w->FRSepa->EDIban->setFocus();
        // Selecting everything first lets the typed IBAN replace the stored one instead of being
        // added to it.
        w->FRSepa->EDIban->selectAll();
        tasten(w->FRSepa->EDIban, s("AT611904300234573202"));
        w->BtnSpeichern()->click();
        EXPECT_EQ(boxes, QStringList{s("Iban ist nicht korrekt !")});
        // The refused save leaves the dialog open, so the same step can go on and correct the
        // entry.
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->FRSepa->LBIbanCheck->text(), s("Fehler"));
        // corrected
        w->FRSepa->EDIban->setFocus();
        w->FRSepa->EDIban->selectAll();
        tasten(w->FRSepa->EDIban, s(kIbanNeu));
        w->FRSepa->EDBic->setFocus();
        w->FRSepa->EDBic->selectAll();
        tasten(w->FRSepa->EDBic, s("rlnwatww"));
        w->BtnSpeichern()->click();
    });
    EXPECT_TRUE(ok);
    // Either result is fine: nothing, if the row made by procedure() is itself not committed yet,
    // or the old IBAN. Only the new one would mean that the dialog had committed.
    EXPECT_TRUE(committed(s("SELECT IBAN FROM SEPAMANDAT")).value(0).toString().isEmpty() ||
                committed(s("SELECT IBAN FROM SEPAMANDAT")).value(0).toString() == s(kIbanHuber))
        << "the dialog does not commit";
    commit();
    const QVariantList werte =
        row(s("SELECT IBAN, BIC, CHANGED, OLDIBAN, DATUMUNTERSCHRIFT FROM SEPAMANDAT"));
    EXPECT_EQ(werte[0].toString(), s(kIbanNeu));
    EXPECT_EQ(werte[1].toString(), s("RLNWATWW"));
    EXPECT_EQ(werte[2].toString(), s("J"));
    EXPECT_EQ(werte[3].toString(), s(kIbanHuber));
    // the day was kept, and with it the stored moment of signing
    EXPECT_EQ(werte[4].toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 15, 30)));
}

TEST_F(SepaMandatDialogTest, DeletingAsksFirst)
{
    procedure(s("K1"), s(kIbanHuber), s("BKAUATWW"));
    // The reply given to the question box. With Cancel the dialog must stay open and the mandate
    // must remain.
    answer = mrCancel;
    EXPECT_FALSE(execute("K1", [&](TDLGSepaMandat* w) {
        w->BtnLoeschen->click();
        EXPECT_TRUE(w->isVisible());
        w->BtnEsc()->click();
    }));
    EXPECT_EQ(boxes, QStringList{s("Soll das SEPA-Mandat gelöscht werden?")});
    commit();
    EXPECT_EQ(one("SELECT COUNT(*) FROM SEPAMANDAT").toInt(), 1);
    answer = mrOk;
    // No further click is needed here: once confirmed, deleting closes the dialog by itself and
    // counts as success.
    EXPECT_TRUE(execute("K1", [&](TDLGSepaMandat* w) { w->BtnLoeschen->click(); }));
    commit();
    EXPECT_EQ(one("SELECT COUNT(*) FROM SEPAMANDAT").toInt(), 0);
}

TEST_F(SepaMandatDialogTest, ALoadedContractShowsItsButton)
{
    QTemporaryDir dir;
    const QString scan = dir.filePath(s("vertrag.png"));
    QFile f(scan);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Four bytes are enough, as neither loading nor showing this contract needs a complete
    // picture.
    f.write("\x89PNG");
    f.close();
    execute("K2", [&](TDLGSepaMandat* w) {
        // Replaces the file chooser, which would otherwise wait for a user.
        w->OnChooseVertrag = [scan](QWidget*) { return scan; };
        w->BtnVertragLaden->click();
        EXPECT_EQ(w->LBVertrag->text(), s("Datei vorh."));
        EXPECT_TRUE(w->BtnVertragAnzeigen->isVisible());
        // Nothing has been saved at this point, so showing has to work from the contract just
        // loaded into the module.
        w->BtnVertragAnzeigen->click();
        w->BtnEsc()->click();
    });
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0]).fileName(), s("K2_SEPA.png"));
}

} // namespace
