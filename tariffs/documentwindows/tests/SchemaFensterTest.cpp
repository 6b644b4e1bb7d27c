// The template windows on a schema database, through their widgets: the price warning and button as the
// grid paints the lines of one template and another, the price question's three answers, a new template
// without a name, the line tools without any template, closing over unsaved changes, the picker's two
// buttons, and both windows on the smallest screen.
#include "tariffs/documentwindows/FormSchema.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBCtrlGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/registry/Registry.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/MessageEdit.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "tariffs/documents/DatenBasisSchema.h"
#include "tariffs/documents/tests/SchemaTestFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString sf(const char* text)
{
    return QString::fromUtf8(text);
}

// Compared with the whole text of the message box, so the wording and the unusual \n\r order both
// have to match exactly.
const QString kPreisFrage = sf(
    "Sollen mit der Musterrechnung verknüpfte offene Aufträge mit aktualisiert werden?\n\rHINWEIS: Bei einer "
    "Aktualisierung werden die Preise der bereits angelegten aber noch nicht durchgeführten, bzw. "
    "verrechneten "
    "Aufträge ebenfalls aktualisiert\n\rJa=Preise werden aktualisiert");

// Runs the step on the modal window of the class once it shows.
template <class D> void beiModal(std::function<void(D*)> step)
{
    // Has to be called before the action that opens the window, since that action blocks in the
    // window's own event loop, where the timer then fires. The step is captured by value because
    // beiModal has returned by then.
    QTimer::singleShot(0, qApp, [step] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(dialog);
    });
}

// Opens the template window afresh for each test, standing on template 9601, with its own registry
// folder and its own TMM. The helpers move the window's datasets and then let the pending events
// run, because the warning follows from what the grid paints.
class SchemaFenster : public SchemaDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        SchemaDatabaseTest::SetUpTestSuite();
        // Remembers the folder in use before the first SetUp redirects it; TearDown puts it back
        // after each test.
        userRoot = QFileInfo(QString::fromStdString(Registry::rootFile(RegistryRoot::CurrentUser))).path();
    }
    static inline QString userRoot;

    QTemporaryDir registry;
    std::unique_ptr<TMM> mm;
    // Turns null by itself when the window is deleted, whether by schliessen or by its own close,
    // so both cases can be told from a window that is still open.
    QPointer<TFOSchema> window;

    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        // Widths and pages go to a registry of this test's own.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registry.path().toStdString());
        mm = std::make_unique<TMM>();
        SetOptionTextReader(GetOptionStr);
        SetOption(97, sf("N"), true);
        RegisterTariffDocumentWindowsClasses();
        oeffnen();
    }
    void oeffnen()
    {
        // Also called in mid-test after schliessen, to go on with a new window and a new module.
        // Everything has to be set up by then: options, registry folder and window classes.
        window = TFOVater::CreateForm<TFOSchema>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        layouttest::Settle();
        vorlage(9601);
    }
    // Closes the window without saving anything.
    void schliessen()
    {
        // A test may already have closed the window itself; then there is no module left to clean
        // up.
        if (!window) return;
        TDMSchemaDlg* dm = window->Modul();
        // Open edits are dropped first, then the transaction is rolled back, and the window goes
        // last because the module is reached through it. Whatever a test wrote through sql()
        // disappears with the rollback.
        dm->CancelEdits();
        if (dm->TransactionDlg->Active()) dm->TransactionDlg->Rollback();
        delete window.data();
    }
    void TearDown() override
    {
        // The window goes first, while the options, the TMM and the redirected registry it was
        // opened with still exist. The rest is undone after it, and the base class comes last.
        schliessen();
        UnregisterWindowClass(QStringLiteral("TFOSchema"));
        UnregisterWindowClass(QStringLiteral("TFOSchemaDlg"));
        SetOptionTextReader(nullptr);
        ClearOptions();
        mm.reset();
        Registry::setRootFolder(RegistryRoot::CurrentUser, userRoot.toStdString());
        SchemaDatabaseTest::TearDown();
    }

    TDMSchemaDlg* dm() { return window->Modul(); }
    void vorlage(int id)
    {
        ASSERT_TRUE(dm()->TAMaster->Locate(QStringLiteral("ID"), id));
        layouttest::Settle();
    }
    void zeile(int id)
    {
        ASSERT_TRUE(dm()->TALeistAbr->Locate(QStringLiteral("ID"), id));
        layouttest::Settle();
    }
    QColor schrift(const char* spalte)
    {
        // The grid's edit for the column shows the current line, so call zeile() or vorlage()
        // first to choose which line's colour is read.
        return window->ZeilenEdit(window->Spalte(sf(spalte)))->palette().color(QPalette::Text);
    }
    // True only if button and label are both on. For the opposite, the tests check the two
    // separately, since a negated warnt() would already pass with one of them off.
    bool warnt() { return window->BtnPreiseAkt->isEnabled() && window->LblPreiseAkt->isVisible(); }
    QVariantList sql(const QString& text)
    {
        // Runs in the window's own transaction, so it sees changes that are not committed yet;
        // committed() is the view from outside. The module is fetched on each call because
        // reopening the window replaces it.
        return fb::testing::seenIn(connection->DB(), *dm()->TransactionDlg, text);
    }
};

} // namespace

// A line of the template whose prices are behind the tariff lights the button and the warning; a line
// without difference of the same template keeps them; another template clears them; another page too.
TEST_F(SchemaFenster, TheWarningBelongsToTheTemplatePainted)
{
    // The warning depends on the page, so the test makes sure it starts on the one with the lines.
    ASSERT_EQ(window->PageControl->currentWidget(), window->TSEinzelpositionen);
    zeile(9611);
    EXPECT_TRUE(warnt());
    EXPECT_EQ(schrift("LblHLPreis"), QApplication::palette().color(QPalette::Text)); // 0.009 counts as equal
    EXPECT_EQ(schrift("LblNLPreis"), QColor(Qt::red));
    EXPECT_EQ(schrift("LblEKPreis"), QColor(Qt::blue));
    EXPECT_EQ(schrift("LblEKNebenPreis"), QColor(Qt::red));
    EXPECT_TRUE(layouttest::SaveScreenshot(window.data(), sf("Musterrechnungen-Warnung")));

    // The colour belongs to the line and goes back to normal here, while the warning belongs to
    // the template and stays on.
    zeile(9612);
    EXPECT_EQ(schrift("LblNLPreis"), QApplication::palette().color(QPalette::Text));
    EXPECT_TRUE(warnt());

    vorlage(9602);
    EXPECT_FALSE(window->BtnPreiseAkt->isEnabled());
    EXPECT_FALSE(window->LblPreiseAkt->isVisible());

    // Lights the warning again first; otherwise the check after the page change would pass merely
    // because template 9602 had cleared it.
    vorlage(9601);
    EXPECT_TRUE(warnt());
    window->PageControl->setCurrentWidget(window->TSTexte);
    layouttest::Settle();
    EXPECT_FALSE(window->BtnPreiseAkt->isEnabled());
    EXPECT_FALSE(window->LblPreiseAkt->isVisible());
}

// Cancel changes nothing; No updates the template's lines only; Yes also the open orders linked to it.
TEST_F(SchemaFenster, ThePriceQuestionsThreeAnswers)
{
    struct Fall
    {
        // The reply to the question, then the expected NLPREIS of the template line and of the
        // linked order's line, both in thousandths: 4.99 reads as 4990 and 5 as 5000.
        int antwort;
        const char* vorlage;
        const char* auftrag;
    };
    for (const Fall& f :
         {Fall{mrCancel, "4990", "1000"}, Fall{mrNo, "5000", "1000"}, Fall{mrYes, "5000", "5000"}}) {
        SCOPED_TRACE(f.antwort);
        // An open order linked to template 9601, with a work line priced at 1. Both rows live in
        // the window's transaction and go with the rollback in schliessen, so each round can
        // insert the same IDs again.
        sql(sf("INSERT INTO AUFTRAG (ID, OBJEKT, MUSTERRECHNUNGID) VALUES (9731, 'MSO1', 9601)"));
        sql(sf(
            "INSERT INTO ARBEIT (ID, AUFTRAGID, TARIF, HLPREIS, NLPREIS) VALUES (9732, 9731, 'MS1', 1, 1)"));
        zeile(9611);
        ASSERT_TRUE(warnt());
        // Boxes from earlier rounds are dropped, so the list compared below holds just this
        // round's question.
        boxes.clear();
        answer = f.antwort;
        QTest::mouseClick(window->BtnPreiseAkt, Qt::LeftButton);
        layouttest::Settle();
        EXPECT_EQ(boxes, QStringList{kPreisFrage});
        // Multiplying and casting to an integer avoids comparing fractions: an untouched 4.99
        // comes back as exactly 4990.
        EXPECT_EQ(sql(sf("SELECT CAST(NLPREIS * 1000 AS INTEGER) FROM MUSTER_PREIS WHERE ID = 9611"))
                      .value(0)
                      .toString(),
                  sf(f.vorlage));
        EXPECT_EQ(
            sql(sf("SELECT CAST(NLPREIS * 1000 AS INTEGER) FROM ARBEIT WHERE ID = 9732")).value(0).toString(),
            sf(f.auftrag));
        // Undoes the price update of this round, so that the next answer again starts from 4.99
        // and a lit warning.
        schliessen();
        oeffnen();
    }
}

// The new template's name is asked; without one no row stays.
TEST_F(SchemaFenster, ANewTemplateNeedsAName)
{
    const QString anzahl = sf("SELECT COUNT(*) FROM MUSTERRECHNUNG");
    const int vorher = sql(anzahl).value(0).toInt();
    // Queued before the click, which returns only after the name window has closed.
    beiModal<TMSEdit>([](TMSEdit* d) {
        d->EDKennung()->setText(QString());
        d->BtnOK()->click();
    });
    QTest::mouseClick(window->BtnNeu, Qt::LeftButton);
    layouttest::Settle();
    EXPECT_EQ(sql(anzahl).value(0).toInt(), vorher);
    // The row count alone would miss a new row that is begun in the dataset but not posted.
    EXPECT_NE(dm()->TAMaster->State(), data::DataSetState::Insert);

    // The counterpart with a name shows that the button does create a row, so the unchanged count
    // above is due to the empty name.
    beiModal<TMSEdit>([](TMSEdit* d) {
        d->EDKennung()->setText(sf("Rauchfang neu"));
        d->BtnOK()->click();
    });
    QTest::mouseClick(window->BtnNeu, Qt::LeftButton);
    layouttest::Settle();
    EXPECT_EQ(
        sql(sf("SELECT COUNT(*) FROM MUSTERRECHNUNG WHERE BEZEICHNUNG = 'Rauchfang neu'")).value(0).toInt(),
        1);
}

TEST_F(SchemaFenster, WithoutAnyTemplateTheLineToolsAreDisabled)
{
    const QList<QWidget*> werkzeuge{window->BtnBezeichnung,   window->BtnLoeschen,    window->BtnZeileNeu,
                                    window->BtnZeileLoeschen, window->BtnNachUnten,   window->BtnNachOben,
                                    window->BtnNummerieren,   window->BtnZusatztexte, window->BtnFormatText,
                                    window->BtnExplorer,      window->BtnTarifSuche,  window->BtnNeuArtikel,
                                    window->GridLeistAbr};
    // Checked while a template exists, so that the disabled state below can only come from its
    // removal.
    for (QWidget* w : werkzeuge)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // The SQL goes around TAMaster, which would keep the rows it has loaded. Closing it leaves no
    // current template, and SyncControls then sets the tools by that state.
    sql(sf("DELETE FROM MUSTERRECHNUNG"));
    dm()->TAMaster->Close();
    window->SyncControls();
    for (QWidget* w : werkzeuge)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

// Unsaved changes: Cancel keeps the window with them, No closes and discards them.
TEST_F(SchemaFenster, ClosingOverUnsavedChangesAsks)
{
    // Post writes the change into the window's transaction without committing it, which is what
    // UpdatesPending reports.
    dm()->TAMaster->Edit();
    dm()->TAMaster->FieldByName(sf("TEXT"))->SetValue(sf("geändert"));
    dm()->TAMaster->Post();
    ASSERT_TRUE(dm()->UpdatesPending());

    answer = mrCancel;
    EXPECT_FALSE(window->close());
    layouttest::Settle();
    EXPECT_EQ(boxes, QStringList{sf("Änderungen nicht gespeichert!\n\rJetzt speichern ?")});
    // The window must have survived Cancel, as the following lines go through it.
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(dm()->UpdatesPending());
    // Cancel has not rolled anything back: the changed text can still be read inside the
    // transaction.
    EXPECT_EQ(sql(sf("SELECT TEXT FROM MUSTERRECHNUNG WHERE ID = 9601")), QVariantList{sf("geändert")});

    answer = mrNo;
    boxes.clear();
    EXPECT_TRUE(window->close());
    // The closed window is deleted by a deferred delete, which does not run without an event loop,
    // so it is sent by hand. Only then does the pointer turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_EQ(boxes, QStringList{sf("Änderungen nicht gespeichert!\n\rJetzt speichern ?")});
    // Read from outside the window's transaction, which is gone with the window; the old text
    // shows that No has saved nothing.
    EXPECT_EQ(committed(sf("SELECT TEXT FROM MUSTERRECHNUNG WHERE ID = 9601")),
              QVariantList{sf("Kopf für [ObjektName]")});
}

// The picker opens on the lines of the current template without its tools and warning; "Schema
// verwenden" answers OK, "Kein Schema" Cancel.
TEST_F(SchemaFenster, ThePickersTwoButtons)
{
    // The picker works on a module handed to it. This one is declared outside the loop, so it
    // outlives both pickers, and it is positioned on the template whose lines they show.
    std::unique_ptr<TDMSchema> modul(CreateDataModule<TDMSchema>());
    modul->OpenAll();
    ASSERT_TRUE(modul->TAMaster->Locate(QStringLiteral("ID"), 9601));
    struct Fall
    {
        const char* knopf;
        int ergebnis;
    };
    for (const Fall& f : {Fall{"BtnSchemaVerwenden", mrOk}, Fall{"BtnKeinSchema", mrCancel}}) {
        std::unique_ptr<QWidget> fenster(CreateWindowOfClass(QStringLiteral("TFOSchemaDlg"), nullptr));
        auto* picker = dynamic_cast<TFOSchemaDlg*>(fenster.get());
        ASSERT_NE(picker, nullptr);
        picker->SetSchemaModule(modul.get());
        // Deliberately the wrong page, so that finding the line page in the open picker proves
        // that opening switches to it.
        picker->PageControl->setCurrentWidget(picker->TSTexte);
        bool gesehen = false;
        // Capturing by reference works here because ShowModal below runs the step before any of
        // these locals go out of scope.
        beiModal<TFOSchemaDlg>([&](TFOSchemaDlg* d) {
            gesehen = true;
            layouttest::Settle();
            EXPECT_TRUE(d->windowTitle().startsWith(sf("Schema auswählen")));
            EXPECT_EQ(d->PageControl->currentWidget(), d->TSEinzelpositionen);
            EXPECT_FALSE(d->BtnZeileNeu->isVisible());
            EXPECT_FALSE(d->BtnPreiseAkt->isVisible());
            EXPECT_FALSE(d->LblPreiseAkt->isVisible());
            EXPECT_TRUE(d->BtnSchemaVerwenden->isDefault());
            for (TZPBitBtn* b : {d->BtnSchemaVerwenden, d->BtnKeinSchema}) {
                // The caption must fit with 8 pixels to spare: a text 100 pixels wide needs a
                // button of at least 108. The next check keeps the button's right edge inside the
                // window.
                EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 8)
                    << b->text().toStdString();
                EXPECT_LE(b->mapTo(d, QPoint(b->width(), 0)).x(), d->width()) << b->text().toStdString();
            }
            EXPECT_EQ(layouttest::LayoutFaults(d), QStringList());
            if (f.ergebnis == mrOk) EXPECT_TRUE(layouttest::SaveScreenshot(d, sf("Schema-auswaehlen")));
            // The click comes last because it ends the modal loop and so decides the result
            // ShowModal returns.
            d->findChild<TZPBitBtn*>(sf(f.knopf))->click();
        });
        EXPECT_EQ(picker->ShowModal(), f.ergebnis) << f.knopf;
        EXPECT_TRUE(gesehen);
        // The picker is only hidden after the answer, not deleted; the unique_ptr still owns it.
        EXPECT_FALSE(picker->isVisible());
    }
    modul->CancelEdits();
    if (modul->Trans->Active()) modul->Trans->Rollback();
}

// On the smallest screen on every page; the placement is stored under the window's own name.
TEST_F(SchemaFenster, TheWindowFitsTheSmallScreen)
{
    // Each page is brought to the front and settled before it is measured, since the layout of a
    // page in the background need not be up to date.
    for (QWidget* page : {window->TSTexte, window->TSEinzelpositionen}) {
        window->PageControl->setCurrentWidget(page);
        layouttest::Settle();
        EXPECT_EQ(layouttest::LayoutFaults(window.data()), QStringList()) << page->objectName().toStdString();
    }
    // These two pages exist in the window but have no visible tab here, which is why the loop
    // above leaves them out.
    EXPECT_FALSE(window->PageControl->isTabVisible(window->PageControl->indexOf(window->TSAbrechnung)));
    EXPECT_FALSE(window->PageControl->isTabVisible(window->PageControl->indexOf(window->TSBuchungen)));
    // The stored name is the class name without its leading T: TFOSchema is kept under FOSchema.
    EXPECT_TRUE(window->FormStoragePath().endsWith(sf("\\FOSchema")))
        << window->FormStoragePath().toStdString();
    EXPECT_TRUE(window->windowTitle().startsWith(sf("Musterrechnungen verwalten")));
}
