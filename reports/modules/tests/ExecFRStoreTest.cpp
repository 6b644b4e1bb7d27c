// The print write-back on a schema database: a report module on the common layer that owns an invoice
// write-back, run through the generation-4 engine with a five-page template (two invoices a page) that
// notes every invoice it prints; the offer, dunning and appointment statements; the list actions on
// invoices and dunnings.
#include "billing/core/DatenMahnung.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMModuleVater.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/reportkit/Report.h"
#include "reports/engine/TDMFRBasis.h"
#include "reports/engines/TDMREPEngine4.h"
#include "reports/modules/DatenExecFRStore.h"
#include "reports/modules/DatenExecFRStoreListe.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/wizards/ReportSelection.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {

// The invoice report's side of the write-back, as the invoice modules drive it.
class SchreibProbe : public TDMFR
{
public:
    // The invoice total travels under the alias SALDO because the template passes Master."SALDO"
    // on as the amount to be written back. ORDER BY ID matters too: the template starts a page
    // whenever its group value changes, so the two invoices of a pair have to arrive next to each
    // other.
    explicit SchreibProbe(QObject* owner) : TDMFR(owner)
    {
        setObjectName(s("DATEN"));
        TAMaster->SetSelectSQL(
            s("SELECT ID, RECHNUNGSBETRAG AS SALDO FROM RECHNUNG WHERE ID BETWEEN 7001 AND "
              "7010 ORDER BY ID"));
    }
    // The store is made once the base has finished its own construction. This module is its owner,
    // so Store is a borrowed pointer and must not be deleted on its own.
    void AfterConstruction() override
    {
        TDMFR::AfterConstruction();
        Store = CreateDataModule<TDMExecFRStoreDruck>(this);
    }
    // Dropping the notes here keeps two runs apart. The first test prepares a preview and then a
    // print with the same module; without the reset the ids noted for the preview would still be
    // there when pages are printed.
    void ResetData() override
    {
        TDMFR::ResetData();
        Store->ResetPages();
    }
    // Progress type 1 is handed on as an export and type 2 as a print; Position is the page under
    // which AddPrinted noted the ids. Other types are ignored, so a run that is only previewed
    // does not reach PagePrinted and leaves the invoices alone.
    void DoProgress(int ProgressType, int Position) override
    {
        if (ProgressType == 1 || ProgressType == 2) Store->PagePrinted(Position, ProgressType == 1);
    }
    // The base finishes first, then the store commits what PagePrinted has written. Up to this
    // point the changes sit in the store's own transaction, where the committed reads of the tests
    // cannot see them.
    void AfterPrint() override
    {
        TDMFR::AfterPrint();
        Store->CommitOwn();
    }
    // The function name is compared without regard to case, and unknown names go on to the base.
    // The parameters are invoice id, amount and page, in the order of the call in the template.
    // The true given back in Val ends in an invisible memo, so it does not appear on the paper.
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val) override
    {
        if (Name.compare(s("UF_Gedruckt"), Qt::CaseInsensitive) != 0)
            return TDMFR::ExecuteUserFunction(Name, Params, Val);
        Store->AddPrinted(GetParam(Params, 0, false), GetParam(Params, 1, false), GetParam(Params, 2, false));
        Val = true;
        return true;
    }
    TDMExecFRStoreDruck* Store = nullptr;
};

// The group condition makes the five pages: (ID - 7001) div 2 gives 0 for 7001 and 7002, 1 for
// 7003 and 7004, up to 4 for 7009 and 7010, and a new value starts a new page. The memo Vermerk is
// invisible but must stay, since evaluating its expression is what notes the invoice together with
// the page it landed on.
const char* const kFuenfSeiten = R"(<?xml version="1.0" encoding="UTF-8"?>
<report xmlns="urn:reportkit:1" name="Rechnungen">
 <page name="Seite1" paper="A4" margins="10,10,10,10">
  <band kind="groupHeader" name="Paar" height="5" condition="(Master.&quot;ID&quot; - 7001) div 2" startNewPage="true">
   <memo name="Kopf" x="0" y="0" w="100" h="5">Rechnungen</memo>
  </band>
  <band kind="masterData" name="Rechnung" dataSet="Master" height="20">
   <memo name="Nr" x="0" y="0" w="100" h="8">Rechnung [Master."ID"]</memo>
   <memo name="Vermerk" x="0" y="9" w="1" h="1" visible="false">[UF_Gedruckt(Master."ID", Master."SALDO", Page)]</memo>
  </band>
 </page>
</report>)";

// Gives each test ten fresh invoices. Tests of the whole print path call bind once and prepare
// before each run; tests of a store alone create their own and leave engine and module null.
// Results are read through committed, so a change that was written but not committed counts as
// missing.
class WriteBack : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        ClearOptions();
        SetOptionTextReader([](int number) { return GetOptionStr(number); });
        // The report selection is shared state: a DatumNeu left over from another test would also
        // rewrite the dates of the invoices printed here.
        ClearReportSelection();
        // Several tests count or list the rows of this table without a filter, which only works
        // when it starts empty.
        execute("DELETE FROM REPORTS_PRINTED");
        // Invoices taken over by an earlier test of the suite may not be deleted otherwise.
        execute("DELETE FROM BUCHUNG WHERE RECHNUNG BETWEEN 7001 AND 7020");
        execute("ALTER TRIGGER RECHNUNG_BD INACTIVE");
        execute("DELETE FROM RECHNUNG WHERE ID BETWEEN 7001 AND 7020");
        // Switched on again at once, so the tests themselves run with the trigger active.
        execute("ALTER TRIGGER RECHNUNG_BD ACTIVE");
        // The amounts run from 10.5 for 7001 to 100.5 for 7010, so an amount written to the wrong
        // invoice is noticed. Status '1' with an open amount of 0 is the mark of an invoice that
        // no write-back has touched.
        for (int i = 1; i <= 10; ++i)
            temp->db().executeImmediate(
                QStringLiteral(
                    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, "
                    "RECHNUNGSBETRAG, RUECKSTAND, STATUS) VALUES (%1, 2026, 1, %1, '2026/%1', 'K1', "
                    "'10.01.2026', '24.01.2026', %2, 0, '1')")
                    .arg(7000 + i)
                    .arg(10 * i + 0.5));
    }
    // The connector lets go of the module before the module is destroyed, and the engine goes
    // after it; otherwise the engine would still point to a dead module. Tests that never called
    // bind have a null engine, which the check covers and delete accepts.
    void TearDown() override
    {
        if (engine) engine->Connector->SetDataModule(nullptr);
        module.reset();
        delete engine;
        engine = nullptr;
        ClearReportSelection();
        SetOptionTextReader(nullptr);
        ClearOptions();
        ModuleDatabaseTest::TearDown();
    }

    void bind()
    {
        // The engine has no owner, so TearDown deletes it, while the module belongs to the
        // unique_ptr. Call bind only once in a test.
        engine = TDMREPEngineBasis::Create<TDMREPEngine4>(nullptr);
        module.reset(CreateDataModule<SchreibProbe>(nullptr));
        engine->Connector->SetDataModule(module.get());
        engine->frxReport->setTemplate(reportkit::ReportTemplate::fromXml(QByteArray(kFuenfSeiten)));
    }
    // A new run as the catalogue starts it: the module forgets the last run, the report is prepared.
    void prepare()
    {
        module->ResetData();
        module->TAMaster->Open();
        // A failing ASSERT leaves only this helper, not the test that called it; the test goes on
        // with its next line.
        ASSERT_TRUE(engine->frxReport->prepare()) << engine->frxReport->lastError().toStdString();
        ASSERT_EQ(engine->frxReport->prepared().pageCount(), 5);
    }
    // Status and open amount of the invoices, as another user sees them.
    QVariantList rechnungen()
    {
        // Tenths as an integer keep decimal formatting out of the comparison: 7003 printed with
        // 30.5 open reads '9:305', an untouched invoice reads '1:0'.
        return committed(s("SELECT STATUS || ':' || CAST(RUECKSTAND * 10 AS INTEGER) FROM RECHNUNG WHERE ID "
                           "BETWEEN 7001 AND 7010 "
                           "ORDER BY ID"));
    }
    // Builds the strings of rechnungen from the amounts of SetUp: for i = 3 the amount is 30.5,
    // and 100 * 3 + 5 gives the 305. Invoices not in ids are expected as '1:0', so a comparison
    // also shows that nothing else was written.
    static QVariantList erwartet(const QString& status, const QList<int>& ids)
    {
        QVariantList list;
        for (int i = 1; i <= 10; ++i)
            list << (ids.contains(7000 + i) ? status + u':' + QString::number(100 * i + 5)
                                            : QStringLiteral("1:0"));
        return list;
    }
    // There is no DISTINCT on purpose: an invoice written twice under one printout id has to come
    // back twice.
    QVariantList gedruckt(int printout)
    {
        return committed(
            QStringLiteral("SELECT REFID FROM REPORTS_PRINTED WHERE REPORTID = %1 ORDER BY REFID")
                .arg(printout));
    }

    TDMREPEngine4* engine = nullptr;
    std::unique_ptr<SchreibProbe> module;
    QTemporaryDir dir;
};

} // namespace

TEST_F(WriteBack, APreviewMarksNothingAndPrintingPagesTwoToThreeMarksTheirFourInvoices)
{
    bind();
    // The store starts in its own transaction, which is the condition for CommitOwn to commit
    // anything.
    EXPECT_EQ(module->Store->Transaction(), module->Store->Trans);
    prepare();
    EXPECT_EQ(module->Store->PageIDs(2), (QList<int>{7003, 7004}));
    // The ids are noted by now, but no page was reported as printed or exported. The commit
    // therefore finds nothing to write, and REPORTS_PRINTED stays empty.
    engine->DoAfterPrint(); // the preview closes
    EXPECT_EQ(rechnungen(), erwartet(s("1"), {}));
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM REPORTS_PRINTED")), QVariantList{0});

    prepare();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(s("druck.pdf")));
    // Pages 2 and 3 hold the group values 1 and 2, that is 7003 to 7006. The changes are expected
    // to be committed as soon as print returns, whereas after the export further down the test
    // calls DoAfterPrint itself.
    ASSERT_TRUE(engine->frxReport->print(printer, 2, 3));
    EXPECT_EQ(rechnungen(), erwartet(s("9"), {7003, 7004, 7005, 7006}));
    // The id is read from the class, not from a store object, and must be fetched before the next
    // prepare, which sets it back to 0. That reset is what gives the following export a number of
    // its own.
    const int erster = TDMExecFRStoreDruck::PrintoutID();
    ASSERT_GT(erster, 0);
    EXPECT_EQ(gedruckt(erster), (QVariantList{7003, 7004, 7005, 7006}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();

    // An export marks every invoice "A", under a printout id of its own.
    prepare();
    EXPECT_EQ(TDMExecFRStoreDruck::PrintoutID(), 0);
    ASSERT_TRUE(engine->frxReport->exportPdf(dir.filePath(s("export.pdf"))));
    engine->DoAfterPrint();
    // The four invoices printed before change from "9" to "A" as well, since the later pass
    // overwrites the status. Their four rows under the first printout id remain.
    EXPECT_EQ(rechnungen(), erwartet(s("A"), {7001, 7002, 7003, 7004, 7005, 7006, 7007, 7008, 7009, 7010}));
    const int zweiter = TDMExecFRStoreDruck::PrintoutID();
    EXPECT_NE(zweiter, erster);
    EXPECT_EQ(gedruckt(zweiter).size(), 10);
    EXPECT_EQ(gedruckt(erster).size(), 4);
}

TEST_F(WriteBack, ANewInvoiceDateGoesOnlyToThePrintedInvoices)
{
    bind();
    ReportSelection().DatumNeu = true;
    // The selection holds dates as day numbers counted from 30.12.1899, so 1.2.2026 becomes 46054
    // and 15.2.2026 becomes 46068.
    ReportSelection().RechDat = QDate(1899, 12, 30).daysTo(QDate(2026, 2, 1));
    ReportSelection().FaelligDat = QDate(1899, 12, 30).daysTo(QDate(2026, 2, 15));
    prepare();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(s("seite1.pdf")));
    // Page 1 holds 7001 and 7002. Invoice 7003 was noted on page 2 during the preparation but is
    // not printed, so it keeps 10.1. and 24.1. from SetUp.
    ASSERT_TRUE(engine->frxReport->print(printer, 1, 1));
    EXPECT_EQ(
        committed(s("SELECT ID || ':' || STATUS || ':' || EXTRACT(DAY FROM DATUM) || '.' || EXTRACT(MONTH "
                    "FROM DATUM) || ':' || EXTRACT(DAY FROM FAELLIG) || '.' || EXTRACT(MONTH FROM FAELLIG) "
                    "FROM RECHNUNG WHERE ID BETWEEN 7001 AND 7003 ORDER BY ID")),
        (QVariantList{s("7001:9:1.2:15.2"), s("7002:9:1.2:15.2"), s("7003:1:10.1:24.1")}));
}

TEST_F(WriteBack, OnlyRecordsAndPagesAboveNaughtThatAreNumbersAreNoted)
{
    std::unique_ptr<TDMExecFRStoreDruck> store(CreateDataModule<TDMExecFRStoreDruck>(nullptr));
    struct Fall
    {
        QVariant id, saldo, seite;
        bool notiert;
    };
    // Refused are an id or page that is 0, negative or no number, and an amount that is text
    // without a number or has no value at all. Accepted are numbers given as text, with a decimal
    // comma as in "12,5", whole numbers given as floating point, and an amount of 0.
    const Fall faelle[] = {
        {7001, 10.5, 0, false},
        {0, 10.5, 1, false},
        {s("abc"), 10.5, 1, false},
        {7001, s("abc"), 1, false},
        {7001, 10.5, s("x"), false},
        {-3, 10.5, 1, false},
        {s("7002"), s("12,5"), s("1"), true},
        {7003.0, 3, 1.0, true},
        {7005, QVariant(), 2, false},
        {7004, 0, 2, true},
    };
    // One store takes all rows, so the page lists checked below must hold the accepted ids and
    // nothing else: 7002 and 7003 on page 1, 7004 on page 2.
    for (const Fall& f : faelle)
        store->AddPrinted(f.id, f.saldo, f.seite);
    EXPECT_EQ(store->PageIDs(1), (QList<int>{7002, 7003}));
    EXPECT_EQ(store->PageIDs(2), (QList<int>{7004}));
    EXPECT_TRUE(store->PageIDs(0).isEmpty());

    // The amount noted is the one written.
    store->PagePrinted(1, false);
    // The text "12,5" must reach the database as 12.5, which shows that the amount is converted
    // and not cut off at the comma.
    store->CommitOwn();
    EXPECT_EQ(committed(s("SELECT RUECKSTAND FROM RECHNUNG WHERE ID IN (7002, 7003) ORDER BY ID")),
              (QVariantList{12.5, 3.0}));
    store->ResetPages();
    EXPECT_TRUE(store->PageIDs(1).isEmpty());
    EXPECT_TRUE(store->PageIDs(2).isEmpty());
}

// A page exported and then printed is written twice; the last pass decides the status.
TEST_F(WriteBack, APageWrittenTwiceGetsTwoPrintoutRowsAndTheLastStatus)
{
    std::unique_ptr<TDMExecFRStoreDruck> store(CreateDataModule<TDMExecFRStoreDruck>(nullptr));
    store->ResetPages();
    store->AddPrinted(7001, 10.5, 1);
    // The export flag of the latest PagePrinted is kept in Export. Both passes run over the same
    // note, as PagePrinted does not use it up.
    store->PagePrinted(1, true);
    EXPECT_TRUE(store->Export);
    store->PagePrinted(1, false);
    EXPECT_FALSE(store->Export);
    store->CommitOwn();
    EXPECT_EQ(committed(s("SELECT STATUS FROM RECHNUNG WHERE ID = 7001")), QVariantList{s("9")});
    // No ResetPages lies between the two passes, so they share one printout id and 7001 is listed
    // twice under it.
    EXPECT_EQ(gedruckt(TDMExecFRStoreDruck::PrintoutID()), (QVariantList{7001, 7001}));
}

// Every pass that writes an invoice back counts one print more, as the invoice window's print counter
// shows it; a preview counts none, and a new invoice date is counted as well.
TEST_F(WriteBack, EveryPrintedOrExportedPassCountsOnePrintMore)
{
    std::unique_ptr<TDMExecFRStoreDruck> store(CreateDataModule<TDMExecFRStoreDruck>(nullptr));
    // An empty counter must count like 0. The query shows it as -1, so an invoice never counted
    // can be told from one that stands at 0.
    execute("UPDATE RECHNUNG SET DRUCKSTATUS = NULL WHERE ID = 7002");
    const auto zaehler = [&] {
        return committed(s("SELECT ID || ':' || COALESCE(DRUCKSTATUS, -1) FROM RECHNUNG WHERE ID BETWEEN "
                           "7001 AND 7003 ORDER BY ID"));
    };
    store->ResetPages();
    store->AddPrinted(7001, 10.5, 1);
    store->AddPrinted(7002, 0, 1);
    store->CommitOwn(); // previewed only
    EXPECT_EQ(zaehler(), (QVariantList{s("7001:0"), s("7002:-1"), s("7003:0")}));
    // Two passes before a single commit count twice: 7001 goes from 0 to 2 and 7002 from empty to
    // 2. Invoice 7003 was not noted and stays at 0.
    store->PagePrinted(1, true);
    store->PagePrinted(1, false);
    store->CommitOwn();
    EXPECT_EQ(zaehler(), (QVariantList{s("7001:2"), s("7002:2"), s("7003:0")}));
    // With a new invoice date the write-back has more to set, and the counter must still move:
    // 7003 goes from 0 to 1.
    ReportSelection().DatumNeu = true;
    ReportSelection().RechDat = QDate(1899, 12, 30).daysTo(QDate(2026, 2, 1));
    ReportSelection().FaelligDat = QDate(1899, 12, 30).daysTo(QDate(2026, 2, 15));
    store->ResetPages();
    store->AddPrinted(7003, 0, 1);
    store->PagePrinted(1, false);
    store->CommitOwn();
    EXPECT_EQ(zaehler(), (QVariantList{s("7001:2"), s("7002:2"), s("7003:1")}));
}

TEST_F(WriteBack, AFailingRecordShowsItsMessageAndTheNextRecordsOfThePageAreWritten)
{
    std::unique_ptr<TDMExecFRStoreDruck> store(CreateDataModule<TDMExecFRStoreDruck>(nullptr));
    // Each record is committed by itself, so this test needs no CommitOwn: what PagePrinted could
    // write is visible to others right away.
    store->CommitRecord = true;
    // Another user is changing invoice 7002.
    auto other = temp->attachAnother();
    fb::Transaction lock(*other);
    lock.start();
    // The update stays uncommitted and so keeps the row of 7002 locked until the rollback below.
    // The lock has to last until PagePrinted is through, or there would be no conflict to test.
    fb::testing::seenIn(*other, lock, s("UPDATE RECHNUNG SET TEXT = 'in Arbeit' WHERE ID = 7002"));
    for (int id : {7001, 7002, 7003})
        store->AddPrinted(id, 1, 1);
    store->PagePrinted(1, false);
    lock.rollback();
    EXPECT_EQ(
        committed(s("SELECT ID || ':' || STATUS FROM RECHNUNG WHERE ID BETWEEN 7001 AND 7003 ORDER BY ID")),
        (QVariantList{s("7001:9"), s("7002:1"), s("7003:9")}));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(store->ErrorText, boxes.first());
    // The record that failed must not be noted as printed either, so the rows of the printout skip
    // 7002 and go on with 7003.
    EXPECT_EQ(gedruckt(TDMExecFRStoreDruck::PrintoutID()), (QVariantList{7001, 7003}));
}

TEST_F(WriteBack, ARecordThatCannotBeNotedAsPrintedShowsItsMessageAndEndsThePage)
{
    execute("CREATE EXCEPTION KEIN_VERMERK 'Vermerk abgelehnt'");
    // The trigger refuses the printed row of 7002 only. Updating the invoice itself still works,
    // so the failure comes in the second half of writing a record.
    execute("CREATE TRIGGER REPORTS_PRINTED_TEST FOR REPORTS_PRINTED BEFORE INSERT AS BEGIN "
            "IF (NEW.REFID = 7002) THEN EXCEPTION KEIN_VERMERK; END");
    {
        // The inner block destroys the store, and its transaction with it, before the trigger and
        // the exception are dropped; objects still in use cannot be dropped reliably.
        std::unique_ptr<TDMExecFRStoreDruck> store(CreateDataModule<TDMExecFRStoreDruck>(nullptr));
        for (int id : {7001, 7002, 7003})
            store->AddPrinted(id, 1, 1);
        store->PagePrinted(1, false);
        store->CommitOwn();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().contains(s("7002"))) << boxes.first().toStdString();
        EXPECT_EQ(store->ErrorText, boxes.first());
    }
    execute("DROP TRIGGER REPORTS_PRINTED_TEST");
    execute("DROP EXCEPTION KEIN_VERMERK");
    // What was written before the failure stays written; the page ends there.
    EXPECT_EQ(
        committed(s("SELECT ID || ':' || STATUS FROM RECHNUNG WHERE ID BETWEEN 7001 AND 7003 ORDER BY ID")),
        (QVariantList{s("7001:9"), s("7002:9"), s("7003:1")}));
    // Invoice 7002 has its new status but no printed row, because the status is written before the
    // note. Invoice 7003 was not reached at all. A locked invoice, in the test before, does not
    // end the page like this.
    EXPECT_EQ(committed(s("SELECT REFID FROM REPORTS_PRINTED")), QVariantList{7001});
}

TEST_F(WriteBack, InAForeignTransactionItsOwnerIsModifiedAndCommits)
{
    std::unique_ptr<TDMModuleVater> owner(CreateDataModule<TDMModuleVater>());
    auto* trans = new TZPTransaction(owner.get());
    // Owner and store work in the same transaction here. The store does not own it, and that
    // decides who may commit.
    owner->SetTransaction(trans);
    QObject zuhoerer;
    TZPMessageSource source(&zuhoerer, bus.get());
    QList<QObject*> geaendert;
    // Collects who reports itself as modified with the value 1. The sender expected is the owner
    // and not the store, since the owner has to commit the change.
    source.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_MODIFIED && m.Value.toInt() == 1) geaendert << m.Sender;
    });
    auto* store = CreateDataModule<TDMExecFRStoreDruck>(owner.get());
    store->SetTransaction(trans);
    store->AddPrinted(7001, 1, 1);
    store->PagePrinted(1, false);
    // value(0) gives a null pointer for an empty list, so a missing message fails the check
    // without a crash.
    EXPECT_EQ(geaendert.value(0), owner.get());
    // CommitOwn has no effect in a foreign transaction: others still read status "1" until the
    // owner's transaction is committed two steps later.
    store->CommitOwn();
    EXPECT_EQ(committed(s("SELECT STATUS FROM RECHNUNG WHERE ID = 7001")), QVariantList{s("1")});
    trans->Commit();
    EXPECT_EQ(committed(s("SELECT STATUS FROM RECHNUNG WHERE ID = 7001")), QVariantList{s("9")});

    // Back in its own transaction it commits by itself.
    store->UseOwnTransaction();
    store->ResetPages();
    store->AddPrinted(7002, 1, 1);
    store->PagePrinted(1, true);
    store->CommitOwn();
    EXPECT_EQ(committed(s("SELECT STATUS FROM RECHNUNG WHERE ID = 7002")), QVariantList{s("A")});
}

TEST_F(WriteBack, OffersGetTheirPrintBitAndDunningsTheirPrintedMark)
{
    execute("DELETE FROM ANGEBOT WHERE ID = 7101");
    execute("DELETE FROM MAHNUNG WHERE ID = 7201");
    // The offer starts with print state 1 and is printed with 4. The bit is added to the ones
    // already set, 1 | 4 = 5, instead of replacing them.
    execute("INSERT INTO ANGEBOT (ID, DRUCKSTATUS) VALUES (7101, '1')");
    execute("INSERT INTO MAHNUNG (ID, KUNDE, GEDRUCKT) VALUES (7201, 'K1', 'N')");
    std::unique_ptr<TDMExecFRStoreDruck> store(CreateDataModule<TDMExecFRStoreDruck>(nullptr));
    store->ResetPages();
    store->SelectSQL(s("Angebot"));
    // For an offer the second value is the print bit and not an amount of money.
    store->AddPrinted(7101, 4, 1);
    store->PagePrinted(1, false);
    store->CommitOwn();
    EXPECT_EQ(committed(s("SELECT DRUCKSTATUS FROM ANGEBOT WHERE ID = 7101")), QVariantList{s("5")});

    store->ResetPages();
    store->SelectSQL(s("Mahnung"));
    // The dunning only changes its mark from 'N' to 'J', so 0 is enough as second value.
    store->AddPrinted(7201, 0, 1);
    store->PagePrinted(1, false);
    store->CommitOwn();
    EXPECT_EQ(committed(s("SELECT GEDRUCKT FROM MAHNUNG WHERE ID = 7201")), QVariantList{s("J")});
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM REPORTS_PRINTED WHERE REFID IN (7101, 7201)")),
              QVariantList{2});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

namespace {

// A completion 7301 with an open defect 7311 and a remedied one 7312; its appointment 7302; an
// appointment 7303 not done yet.
const char* const kTermine[] = {
    "DELETE FROM MANGEL WHERE ID IN (7311, 7312)",
    "DELETE FROM TERMIN WHERE ID IN (7302, 7303)",
    "DELETE FROM TERMINERLEDIGT WHERE ID = 7301",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, STATUSID, BEMERKUNG) VALUES (7301, 'O1', 11, 'alt')",
    "INSERT INTO TERMIN (ID, OBJEKT, ERLEDIGTID, STATUSID) VALUES (7302, 'O1', 7301, 11)",
    "INSERT INTO TERMIN (ID, OBJEKT, STATUSID) VALUES (7303, 'O1', 100)",
    "INSERT INTO MANGEL (ID, ERLEDIGTID, STATUS) VALUES (7311, 7301, 1)",
    "INSERT INTO MANGEL (ID, ERLEDIGTID, STATUS, BEHEBUNGSDATUM) VALUES (7312, 7301, 1, '01.02.2026')",
};

// The letters E, T and M keep completions, appointments and defects apart in one list. ORDER BY 1
// sorts by the whole text, so the expected lists run E, M, T. An empty remark reads as '-'.
QString termine()
{
    return s(
        "SELECT 'E' || ID || ':' || STATUSID || ':' || COALESCE(BEMERKUNG, '-') FROM TERMINERLEDIGT WHERE ID "
        "= 7301 UNION ALL SELECT 'T' || ID || ':' || STATUSID FROM TERMIN WHERE ID IN (7302, 7303) UNION ALL "
        "SELECT 'M' || ID || ':' || STATUS FROM MANGEL WHERE ID IN (7311, 7312) ORDER BY 1");
}

} // namespace

TEST_F(WriteBack, PrintedAppointmentsTakeTheLastStatusDefectStatusAndRemark)
{
    for (const char* sql : kTermine)
        execute(sql);
    std::unique_ptr<TDMExecFRStoreObjekt> store(CreateDataModule<TDMExecFRStoreObjekt>(nullptr));
    store->ResetPages();
    // The values do not stay with their appointment: status, defect status and remark of the last
    // AddTermin apply to the whole page. That is why 7302, added with 13, ends with 14.
    store->AddTermin(7302, 13, 2, 1, s("erste"));
    store->AddTermin(7303, s("14"), s("5"), 1, s("Mängelmitteilung an Kunde"));
    store->AddTermin(7304, 15, 6, 0, s("nicht gedruckt")); // page 0: only the values count
    store->AddTermin(7303, 14, 5, 1, s("Mängelmitteilung an Kunde"));
    // Page 0 gives no id to print, so 7304 is missing, while 7303 keeps both its entries and is
    // later noted twice.
    EXPECT_EQ(store->TerminIDs(1), (QList<int>{7302, 7303, 7303}));
    store->PagePrinted(1, false);
    store->CommitOwn();
    // Appointment 7302 belongs to completion 7301, so the completion takes the status and remark
    // and its open defect 7311 the defect status 5. Defect 7312 already has a remedy date and
    // stays at 1.
    EXPECT_EQ(committed(termine()), (QVariantList{s("E7301:14:Mängelmitteilung an Kunde"), s("M7311:5"),
                                                  s("M7312:1"), s("T7302:14"), s("T7303:14")}));
    EXPECT_EQ(committed(s("SELECT REFID FROM REPORTS_PRINTED ORDER BY REFID")),
              (QVariantList{7302, 7303, 7303}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(WriteBack, AnAppointmentThatCannotBeWrittenShowsItsMessageAndEndsThePage)
{
    for (const char* sql : kTermine)
        execute(sql);
    std::unique_ptr<TDMExecFRStoreObjekt> store(CreateDataModule<TDMExecFRStoreObjekt>(nullptr));
    store->ResetPages();
    // Both appointments carry a status that is no number, yet one box is expected: the first
    // failure, at 7303, ends the page before 7302 is tried.
    store->AddTermin(7303, s("abc"), 2, 1, s("Info"));
    store->AddTermin(7302, s("abc"), 2, 1, s("Info"));
    store->PagePrinted(1, false);
    store->CommitOwn();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(s("7303"))) << boxes.first().toStdString();
    EXPECT_TRUE(boxes.first().contains(s("'abc' ist kein gültiger Integerwert")))
        << boxes.first().toStdString();
    EXPECT_EQ(store->ErrorText, boxes.first());
    EXPECT_EQ(committed(termine()),
              (QVariantList{s("E7301:11:alt"), s("M7311:1"), s("M7312:1"), s("T7302:11"), s("T7303:100")}));
    // Nothing may be left of the failed appointment, neither a changed status nor a printed row.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM REPORTS_PRINTED")), QVariantList{0});
}

TEST_F(WriteBack, SetTerminInfoOnACompletionChangesOnlyItsOpenDefect)
{
    for (const char* sql : kTermine)
        execute(sql);
    struct Fall
    {
        const char* aufruf;
        QVariantList danach;
    };
    const QString lang(300, QLatin1Char('x'));
    // The cases build on each other, each starting from the state the one before left. A NULL
    // leaves the old value: the first call keeps the remark 'alt', the second the defect status 3.
    // The id may be the completion or its appointment, and both end with the same status.
    // Appointment 7303 has no completion, so its defect status 9 and its remark change nothing.
    const Fall faelle[] = {
        {"EXECUTE PROCEDURE SET_TERMININFO (7301, 16, 3, NULL)",
         {s("E7301:16:alt"), s("M7311:3"), s("M7312:1"), s("T7302:16"), s("T7303:100")}},
        {"EXECUTE PROCEDURE SET_TERMININFO (7302, 12, NULL, 'neu')",
         {s("E7301:12:neu"), s("M7311:3"), s("M7312:1"), s("T7302:12"), s("T7303:100")}},
        {"EXECUTE PROCEDURE SET_TERMININFO (7303, 104, 9, 'nicht erledigt')",
         {s("E7301:12:neu"), s("M7311:3"), s("M7312:1"), s("T7302:12"), s("T7303:104")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.aufruf);
        execute(f.aufruf);
        EXPECT_EQ(committed(termine()), f.danach);
    }
    // A remark of 300 characters is cut to 255 instead of making the procedure fail.
    temp->db().executeImmediate(
        QStringLiteral("EXECUTE PROCEDURE SET_TERMININFO (7301, 12, NULL, '%1')").arg(lang));
    EXPECT_EQ(committed(s("SELECT CHAR_LENGTH(BEMERKUNG) FROM TERMINERLEDIGT WHERE ID = 7301")),
              QVariantList{255});
}

// --- list actions

namespace {

// The dunning question answered with OK and the first level; how often it was shown.
class MahnungAntwort : public QWidget, public IMahnungDialog
{
public:
    // The count is static because the dialog is created through the window factory and the tests
    // never hold the object. It outlives a test, so ListAction sets it back to 0.
    static inline int gezeigt = 0;
    void BindModule(TDMMahnung*) override {}
    void SetFirma(data::DataSet*) override {}
    void SetSpesenEditable(bool) override {}
    void Init(const QString&, Currency, const QDate&) override {}
    // Answers at once without opening a window, as a real modal dialog would wait for a user.
    int ShowModal() override
    {
        ++gezeigt;
        return mrOk;
    }
    QDate MahnDatum() const override { return QDate(2026, 3, 1); }
    QVariant MahnstufeParam() const override { return s("1"); }
    Currency Spesen() const override { return Currency::fromInt(5); }
    Currency Zinsen() const override { return Currency(); }
};

// Builds the list a window would hand to StoreAll. The rows are filled by position, so the order
// of the columns is part of every caller's data; a shorter row leaves the remaining columns empty.
// The dunning id MID comes last for that reason.
std::unique_ptr<data::MemTable> liste(const QList<QVariantList>& rows)
{
    auto table = std::make_unique<data::MemTable>();
    table->FieldDefs().Add(s("ID"), data::FieldType::Integer);
    table->FieldDefs().Add(s("SALDO"), data::FieldType::Float);
    table->FieldDefs().Add(s("FIRMA"), data::FieldType::Integer);
    table->FieldDefs().Add(s("RK_SALDO"), data::FieldType::Currency);
    table->FieldDefs().Add(s("RECHNUNGART"), data::FieldType::String, 1);
    table->FieldDefs().Add(s("FAELLIG"), data::FieldType::Date);
    table->FieldDefs().Add(s("KUNDE"), data::FieldType::String, 10);
    table->FieldDefs().Add(s("MID"), data::FieldType::Integer);
    table->CreateDataSet();
    for (const QVariantList& row : rows)
        table->AppendRecord(row);
    return table;
}

} // namespace

// Adds an owner module for the stores and a dialog that answers by itself. The stores made through
// store() belong to owner, which is destroyed before the base takes the database down.
class ListAction : public WriteBack
{
public:
    void SetUp() override
    {
        WriteBack::SetUp();
        owner.reset(CreateDataModule<TDMModuleVater>());
        MahnungAntwort::gezeigt = 0;
        RegisterWindowClass(s("TDLGMahnung"), [](QWidget*) -> QWidget* { return new MahnungAntwort; });
    }
    void TearDown() override
    {
        UnregisterWindowClass(s("TDLGMahnung"));
        owner.reset();
        WriteBack::TearDown();
    }
    template <class T> T* store() { return CreateDataModule<T>(owner.get()); }
    std::unique_ptr<TDMModuleVater> owner;
};

TEST_F(ListAction, ARefusedCancellationRollsBackTheWholeList)
{
    // The booking on 7002 is what makes its cancellation fail, after 7001 was already handled.
    execute("INSERT INTO BUCHUNG (ID, RECHNUNG, HABENKTO, BRUTTO, BETRAG) VALUES (7901, 7002, 159, 10, 10)");
    auto* rechnung = store<TDMExecFRStoreRechnung>();
    auto list = liste({{7001, 10.5}, {7002, 20.5}, {7003, 30.5}});
    // The text set here beforehand is the one shown when the run fails.
    rechnung->ErrorText = s("Fehler beim Rechnung stornieren");
    EXPECT_FALSE(rechnung->StoreAll(list.get(), 10));
    EXPECT_EQ(boxes, QStringList{s("Fehler beim Rechnung stornieren")});
    EXPECT_EQ(
        committed(s("SELECT ID || ':' || STATUS FROM RECHNUNG WHERE ID BETWEEN 7001 AND 7003 ORDER BY ID")),
        (QVariantList{s("7001:1"), s("7002:1"), s("7003:1")}));
    // A failed run must also switch busy off again, or the owner would seem to be working for
    // good.
    EXPECT_FALSE(owner->Busy());
    execute("DELETE FROM BUCHUNG WHERE ID = 7901");
}

TEST_F(ListAction, MarkAndTakeOverRunOverTheListAndSwitchingBusyOffStopsAfterTheRow)
{
    auto* rechnung = store<TDMExecFRStoreRechnung>();
    auto list = liste({{7001, 10.5}, {7002, 20.5}});
    // Both actions happen in one run: the status becomes 9 with the list's amount as open amount,
    // and UEBERNOMMEN becomes 'J'. The amount comes from SALDO, for instance 10.5 read as 105.
    EXPECT_TRUE(rechnung->StoreAll(list.get(), 5));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(committed(s("SELECT ID || ':' || STATUS || ':' || CAST(RUECKSTAND * 10 AS INTEGER) || ':' || "
                          "UEBERNOMMEN FROM RECHNUNG WHERE ID BETWEEN 7001 AND 7003 ORDER BY ID")),
              (QVariantList{s("7001:9:105:J"), s("7002:9:205:J"), s("7003:1:0:N")}));

    auto more = liste({{7004, 1.0}, {7005, 2.0}, {7006, 3.0}});
    // The timer can fire only when StoreAll lets events through, which is after the first row.
    // Stopping this way is no failure: the result is true, 7004 stays written and 7005 and 7006
    // are left alone.
    QTimer::singleShot(0, owner.get(), [this] { TDMModuleVater::SetBusy(owner.get(), false); });
    EXPECT_TRUE(rechnung->StoreAll(more.get(), 1));
    EXPECT_EQ(
        committed(s("SELECT ID || ':' || STATUS FROM RECHNUNG WHERE ID BETWEEN 7004 AND 7006 ORDER BY ID")),
        (QVariantList{s("7004:9"), s("7005:1"), s("7006:1")}));
}

TEST_F(ListAction, DunningRowsAreCommittedOneByOne)
{
    execute("DELETE FROM MAHNUNG_RECHNUNG");
    execute("DELETE FROM MAHNUNG");
    execute("UPDATE RECHNUNG SET RECHNUNGART = NULL WHERE ID BETWEEN 7001 AND 7010");
    auto* mahnung = store<TDMExecFRStoreMahnung>();
    const QDate faellig(2026, 1, 24);
    // The second invoice is not there: its dunning fails after the first was committed.
    auto list = liste(
        {{7001, 0, 1, 10.5, QString(), faellig, s("K1")}, {7999, 0, 1, 5, QString(), faellig, s("K1")}});
    mahnung->ErrorText = s("Fehler beim Erstellen der Mahnung.");
    EXPECT_FALSE(mahnung->StoreAll(list.get(), 16));
    EXPECT_EQ(MahnungAntwort::gezeigt, 1);
    EXPECT_EQ(committed(s("SELECT RECHNUNGART FROM RECHNUNG WHERE ID = 7001")), QVariantList{s("1")});
    // The particular message comes first, then the general one set in ErrorText. Invoice 7001
    // keeps its dunning level although the run returned false, as its row was already committed.
    EXPECT_EQ(boxes, (QStringList{s("Fehler beim Mahnungen erstellen"), s("Fehler beim Erstellen der Mahnung.")}));

    // The dialog was answered for the module's first invoice only.
    auto weitere = liste({{7002, 0, 1, 20.5, QString(), faellig, s("K1")}});
    EXPECT_TRUE(mahnung->StoreAll(weitere.get(), 16));
    EXPECT_EQ(MahnungAntwort::gezeigt, 1);
    const QVariantList mid = committed(s("SELECT DISTINCT MAHNUNGID FROM RECHNUNG WHERE ID IN (7001, 7002)"));
    // One distinct id means that the invoice of the second run joined the dunning made in the
    // first.
    ASSERT_EQ(mid.size(), 1);

    // Cancelling the dunning takes its row out of the list and its invoices out of the dunning.
    auto mahnungen = liste({{0, 0, 1, 0, QString(), QDate(), s("K1"), mid.first()}});
    EXPECT_TRUE(mahnung->StoreAll(mahnungen.get(), 8));
    EXPECT_EQ(mahnungen->RecordCount(), 0);
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM MAHNUNG_RECHNUNG")), QVariantList{0});
    // The dunning itself remains as a record; only its links to the invoices are gone.
    EXPECT_EQ(
        committed(QStringLiteral("SELECT COUNT(*) FROM MAHNUNG WHERE ID = %1").arg(mid.first().toInt())),
        QVariantList{1});
}

TEST_F(ListAction, TheCustomersDunningMarks)
{
    execute("DELETE FROM KUNDE WHERE NUMMER IN ('M1', 'M2')");
    execute("INSERT INTO KUNDE (ID, NUMMER, MAHNTYP) VALUES (7501, 'M1', 3)");
    execute("INSERT INTO KUNDE (ID, NUMMER, MAHNTYP) VALUES (7502, 'M2', 1)");
    auto* mahnung = store<TDMExecFRStoreMahnung>();
    auto sperre = liste({{0, 0, 1, 0, QString(), QDate(), s("M1")}});
    // The customer is found by the number in KUNDE. The first action takes MAHNTYP from 3 to 0,
    // the second below from 1 to 2.
    EXPECT_TRUE(mahnung->StoreAll(sperre.get(), 32));
    auto diesmal = liste({{0, 0, 1, 0, QString(), QDate(), s("M2")}});
    EXPECT_TRUE(mahnung->StoreAll(diesmal.get(), 64));
    EXPECT_EQ(committed(s("SELECT MAHNTYP FROM KUNDE WHERE NUMMER IN ('M1', 'M2') ORDER BY NUMMER")),
              (QVariantList{0, 2}));
}

// A dunning that cannot be cancelled stays in the list; the last row that leaves it ends the run.
TEST_F(ListAction, CancelledDunningsLeaveTheListAndARefusedOneStays)
{
    execute("DELETE FROM MAHNUNG_RECHNUNG");
    execute("DELETE FROM MAHNUNG");
    execute("INSERT INTO MAHNUNG (ID, KUNDE, GEDRUCKT) VALUES (7601, 'K1', 'N')");
    execute("INSERT INTO MAHNUNG (ID, KUNDE, GEDRUCKT) VALUES (7602, 'K2', 'N')");
    execute("INSERT INTO MAHNUNG_RECHNUNG (MAHNUNGID, RECHNUNGID, SALDO) VALUES (7601, 7001, 10)");
    execute("INSERT INTO MAHNUNG_RECHNUNG (MAHNUNGID, RECHNUNGID, SALDO) VALUES (7602, 7002, 20)");
    // Another user is changing the first dunning's invoice row.
    auto other = temp->attachAnother();
    fb::Transaction lock(*other);
    lock.start();
    // The open change locks the link row of 7601, so that dunning cannot be cancelled while 7602
    // can.
    fb::testing::seenIn(*other, lock, s("UPDATE MAHNUNG_RECHNUNG SET SALDO = 11 WHERE MAHNUNGID = 7601"));
    auto* mahnung = store<TDMExecFRStoreMahnung>();
    auto list = liste(
        {{0, 0, 1, 0, QString(), QDate(), s("K1"), 7601}, {0, 0, 1, 0, QString(), QDate(), s("K2"), 7602}});
    // A refused dunning is reported in a box, but the run goes on to the next row and still
    // returns true, unlike a dunning that cannot be created.
    EXPECT_TRUE(mahnung->StoreAll(list.get(), 8));
    lock.rollback();
    EXPECT_EQ(boxes, QStringList{s("Mahnung kann nicht gelöscht werden")});
    ASSERT_EQ(list->RecordCount(), 1);
    list->First();
    EXPECT_EQ(list->FieldByName(s("MID"))->AsInteger(), 7601);
    EXPECT_EQ(committed(s("SELECT MAHNUNGID FROM MAHNUNG_RECHNUNG")), QVariantList{7601});
}
