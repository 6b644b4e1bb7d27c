// The invoice editing window on a schema database, bound to a template module, through its widgets: the
// column layout of the line grid, the line buttons per page, deleting with and without the question,
// the gross display, the margin percent, the tariff search, the rows with their detail texts, the entry
// marks of the look-ups and the widths kept for the user.
#include "billing/core/DatenBasisRechnung.h"
#include "billing/core/DatenRechnungBasis.h"
#include "billing/windows/FormBasisRechnung.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDBMemo.h"
#include "components/grids/ZPDBCtrlGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "components/richtext/FrameRichEdit.h"
#include "components/richtext/ZPRichEdit.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/registry/Registry.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormRichEdit.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "tariffs/master/FormTarifSuche.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString bft(const char* text)
{
    return QString::fromUtf8(text);
}

// Template 9501 has four lines: net 100.00, purchase 88.00, so the margin is 12 %. Template 9502 has a
// line without purchase price and no margin.
const char* const kFensterZeilen[] = {
    "INSERT INTO TARIF (TARIFNR, NAME, TARIFTYP, KONTONAME, NAMERECH) VALUES ('ART1', 'Rauchrohr', 5, 164, "
    "'Rohr')",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG) VALUES (9551, 'ART1', "
    "0, '01.01.2024', 30, 0)",
    "INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG, TEXT) VALUES (9501, 'Vorlage Fenster', 'Kopf')",
    "INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG) VALUES (9502, 'Ohne Marge')",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, "
    "NLPREIS, "
    "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, EKPREIS, EKNEBENPREIS) VALUES (9511, 9501, 164, "
    "'Kehrung', 5, 0, 40, 0, 0, 1, 0, 1, 0, 1, 30, 0)",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, "
    "NLPREIS, "
    "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, EKPREIS, EKNEBENPREIS) VALUES (9512, 9501, 164, "
    "'Überprüfung', 5, 0, 30, 0, 0, 1, 0, 1, 0, 2, 28, 0)",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, "
    "NLPREIS, "
    "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, EKPREIS, EKNEBENPREIS) VALUES (9513, 9501, 164, "
    "'Messung', 5, 0, 20, 0, 0, 1, 0, 1, 0, 3, 20, 0)",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, "
    "NLPREIS, "
    "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, EKPREIS, EKNEBENPREIS) VALUES (9514, 9501, 164, "
    "'Fahrt', 5, 0, 10, 0, 0, 1, 0, 1, 0, 4, 10, 0)",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, "
    "NLPREIS, "
    "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, EKPREIS, EKNEBENPREIS) VALUES (9521, 9502, 164, "
    "'Reinigung', 5, 0, 50, 0, 0, 1, 0, 1, 0, 1, 0, 0)",
};

// The window's module as the template window has one; it makes no documents here.
class FensterMuster : public TDMBasisRechnung
{
public:
    explicit FensterMuster(QObject* owner = nullptr) : TDMBasisRechnung(owner) {}
    int CreateFromVorlage(const QString&) override { return 0; }
};

class BasisRechnungFenster : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kFensterZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
        userRoot = QFileInfo(QString::fromStdString(Registry::rootFile(RegistryRoot::CurrentUser))).path();
    }
    static void TearDownTestSuite() { ModuleDatabaseTest::TearDownTestSuite(); }
    static inline QString userRoot;

    QTemporaryDir registry;
    std::unique_ptr<TMM> mm;
    std::unique_ptr<FensterMuster> dm;
    std::unique_ptr<TFOBasisRechnung> window;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // Widths and pages go to a registry of this test's own.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registry.path().toStdString());
        mm = std::make_unique<TMM>();
        SetOptionTextReader(GetOptionStr);
        SetOption(97, bft("N"), true);
        dm.reset(CreateDataModule<FensterMuster>());
        open();
    }
    void open()
    {
        window.reset(TFOVater::CreateForm<TFOBasisRechnung>());
        window->SetDataModule(dm.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        layouttest::Settle();
        ASSERT_TRUE(dm->TAMaster->Locate(bft("ID"), 9501));
        layouttest::Settle();
    }
    void TearDown() override
    {
        window.reset();
        dm->CancelEdits();
        if (dm->Trans->Active()) dm->Trans->Rollback();
        dm.reset();
        SetOptionTextReader(nullptr);
        ClearOptions();
        mm.reset();
        Registry::setRootFolder(RegistryRoot::CurrentUser, userRoot.toStdString());
        ModuleDatabaseTest::TearDown();
    }

    TRechnungSpalte* spalte(const char* name) { return window->Spalte(bft(name)); }
    QWidget* edit(const char* name) { return window->ZeilenEdit(spalte(name)); }
    int zeilen() { return dm->TALeistAbr->RecordCount(); }
    QString zeile(const char* feld) { return dm->TALeistAbr->FieldByName(bft(feld))->AsString(); }
    void seite(QWidget* page)
    {
        window->PageControl->setCurrentWidget(page);
        layouttest::Settle();
    }
    // A right click on the caption, then the entry of its menu.
    void spaltenMenue(TRechnungSpalte* sp, const char* eintrag)
    {
        QTest::mouseClick(sp, Qt::RightButton, {}, QPoint(3, 3));
        auto* menu = window->findChild<QMenu*>(bft("PMSpalten"));
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text() == bft(eintrag)) a->trigger();
        menu->close();
    }
};

} // namespace

// Every line edit stands under its caption; a hidden column hides its edit and takes it out of the tab
// order, the others move up; "Alle Felder sichtbar" shows hidden columns at 15, not their old width.
TEST_F(BasisRechnungFenster, TheLineEditsFollowTheColumnCaptions)
{
    auto pruefen = [this](const char* fall) {
        int summe = 0;
        for (TRechnungSpalte* sp : window->Spalten()) {
            QWidget* e = window->ZeilenEdit(sp);
            ASSERT_NE(e, nullptr) << sp->objectName().toStdString();
            EXPECT_EQ(e->objectName(), bft("DB") + sp->objectName().mid(3));
            EXPECT_EQ(e->x(), sp->x()) << fall << " " << sp->objectName().toStdString();
            EXPECT_EQ(e->width(), sp->Breite()) << fall << " " << sp->objectName().toStdString();
            EXPECT_EQ(e->isVisibleTo(window->GridLeistAbr), sp->Breite() > 0) << fall;
            summe += sp->Breite();
        }
        EXPECT_EQ(window->DBDetailtext->width(), summe) << fall;
    };
    pruefen("gebaut");
    EXPECT_EQ(edit("LblZuschlag")->focusPolicy(), Qt::StrongFocus);
    const int zuschlag = spalte("LblZuschlag")->Breite();
    ASSERT_GT(zuschlag, 15);

    spaltenMenue(spalte("LblZuschlag"), "Feld verbergen");
    EXPECT_EQ(window->RightClickedSpalte(), spalte("LblZuschlag"));
    EXPECT_EQ(spalte("LblZuschlag")->Breite(), 0);
    EXPECT_EQ(edit("LblZuschlag")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(edit("LblStk")->x(), spalte("LblTarifbez")->x() + spalte("LblTarifbez")->Breite());
    pruefen("verborgen");

    spaltenMenue(spalte("LblStk"), "Alle Felder sichtbar");
    EXPECT_EQ(spalte("LblZuschlag")->Breite(), 15);
    EXPECT_EQ(edit("LblZuschlag")->focusPolicy(), Qt::StrongFocus);
    // A read-only column keeps its own setting.
    EXPECT_EQ(edit("LblPreis")->focusPolicy(), Qt::ClickFocus);
    pruefen("alle sichtbar");
}

// The purchase total and margin show only while a purchase column does.
TEST_F(BasisRechnungFenster, PurchaseTotalsShowWithAPurchaseColumn)
{
    EXPECT_TRUE(window->PAEinkauf->isVisible());
    EXPECT_TRUE(window->PADB->isVisible());
    window->HideColumn(spalte("LblEKPreis"));
    EXPECT_TRUE(window->PAEinkauf->isVisible());
    window->HideColumn(spalte("LblEKNebenPreis"));
    EXPECT_FALSE(window->PAEinkauf->isVisible());
    EXPECT_FALSE(window->PADB->isVisible());
    window->ShowAllColumns();
    EXPECT_TRUE(window->PAEinkauf->isVisible());
    EXPECT_TRUE(window->PADB->isVisible());
}

// The margin percent: nothing for 0, else in parentheses with a percent sign; on the window for a
// template with a margin of 12 % and one without purchase prices (margin 100 %).
TEST_F(BasisRechnungFenster, TheMarginPercentShowsInParentheses)
{
    const struct
    {
        const char* text;
        const char* gezeigt;
    } faelle[] = {{"0", ""}, {"", ""}, {"12", "(12%)"}, {"12,5", "(12,5%)"}, {"100", "(100%)"}};
    for (const auto& f : faelle)
        EXPECT_EQ(TFOBasisRechnung::DBProzText(bft(f.text)), bft(f.gezeigt)) << f.text;
    EXPECT_EQ(window->DBDBProz->text(), bft("(12%)"));
    ASSERT_TRUE(dm->TAMaster->Locate(bft("ID"), 9502));
    EXPECT_EQ(window->DBDBProz->text(), bft("(100%)"));
}

// The data sources and buttons of each page.
TEST_F(BasisRechnungFenster, EachPageActivatesItsDataSourcesAndButtons)
{
    seite(window->TSBuchungen);
    EXPECT_TRUE(window->SRMaster->Active());
    EXPECT_TRUE(window->SRBuchung->Active());
    EXPECT_FALSE(window->SRLeistAbr->Active());
    for (QWidget* w :
         {static_cast<QWidget*>(window->BtnZeileNeu), static_cast<QWidget*>(window->BtnZeileLoeschen),
          static_cast<QWidget*>(window->BtnNachOben), static_cast<QWidget*>(window->BtnNachUnten),
          static_cast<QWidget*>(window->GridLeistAbr)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(window->BtnBuchungStorno->isEnabled());
    EXPECT_TRUE(window->BtnBuchen->isEnabled());

    seite(window->TSTexte);
    EXPECT_TRUE(window->SREingabe->Active());
    EXPECT_TRUE(dm->TAEingabe->Active());
    EXPECT_FALSE(window->BtnZeileNeu->isEnabled());
    EXPECT_FALSE(window->BtnBuchen->isEnabled());

    seite(window->TSEinzelpositionen);
    for (TZPDataSource* src : {window->SRMaster, window->SRLeistAbr, window->SRTarif, window->SRKontoName})
        EXPECT_TRUE(src->Active()) << src->objectName().toStdString();
    EXPECT_FALSE(window->SRBuchung->Active());
    EXPECT_TRUE(dm->TALeistAbr->Active());
    EXPECT_TRUE(dm->TATarif->Active());
    EXPECT_TRUE(window->BtnZeileNeu->isEnabled());
    EXPECT_TRUE(window->GridLeistAbr->isEnabled());
    EXPECT_FALSE(window->BtnBuchungStorno->isEnabled());
}

// On "Buchungen" F12 and F6 do nothing: no search, no line.
TEST_F(BasisRechnungFenster, OnTheBookingsPageF12SearchesNothing)
{
    seite(window->TSBuchungen);
    bool gesucht = false;
    // A search shown would wait for an answer: the test notes it and closes it.
    QTimer::singleShot(0, [this, &gesucht] {
        if (window->TarifSuche()->isVisible()) {
            gesucht = true;
            window->TarifSuche()->BtnCancelClick();
        }
    });
    QTest::keyClick(window.get(), Qt::Key_F12);
    QTest::keyClick(window.get(), Qt::Key_F6);
    layouttest::Settle();
    EXPECT_FALSE(gesucht);
    EXPECT_FALSE(window->TarifSuche()->isVisible());
    seite(window->TSEinzelpositionen);
    EXPECT_EQ(zeilen(), 4);
}

// F12 on "Einzelpositionen": the tariff chosen in the search becomes a new line.
TEST_F(BasisRechnungFenster, TheTariffChosenInTheSearchBecomesALine)
{
    QTimer::singleShot(0, [this] {
        TFOTarifSuche* suche = window->TarifSuche();
        if (!suche->isVisible()) return;
        QTest::keyClicks(suche->EDNr, bft("ART1"));
        QTest::qWait(0);
        suche->BtnOKClick();
    });
    QTest::keyClick(window.get(), Qt::Key_F12);
    layouttest::Settle();
    EXPECT_EQ(zeilen(), 5);
    EXPECT_EQ(zeile("TARIF"), bft("ART1"));
    EXPECT_EQ(zeile("TARIFBEZ"), bft("Rauchrohr"));
}

// Option 99 off deletes at once; on, it asks, and Cancel keeps the line.
TEST_F(BasisRechnungFenster, DeletingALineAsksOnlyWithOption99)
{
    const struct
    {
        const char* option;
        int antwort;
        QStringList fragen;
        int danach;
    } faelle[] = {{"N", mrOk, {}, 3},
                  {"J", mrCancel, {bft("Zeile löschen ?")}, 4},
                  {"J", mrOk, {bft("Zeile löschen ?")}, 3}};
    for (const auto& f : faelle) {
        dm->TALeistAbr->Close();
        window->UpdatePage();
        ASSERT_EQ(zeilen(), 4);
        SetOption(99, bft(f.option), true);
        boxes.clear();
        answer = f.antwort;
        QTest::mouseClick(window->BtnZeileLoeschen, Qt::LeftButton);
        EXPECT_EQ(boxes, f.fragen) << f.option;
        EXPECT_EQ(zeilen(), f.danach) << f.option;
        // Deleted lines are deleted only in the module's transaction.
        dm->Trans->Rollback();
    }
}

// A double click on the panel switches option 97, its text and the prices shown.
TEST_F(BasisRechnungFenster, TheGrossPanelSwitchesTheDisplayedPrices)
{
    ASSERT_TRUE(dm->TALeistAbr->Locate(bft("ID"), 9511));
    EXPECT_EQ(window->LblPreiseBrutto->text(), bft("Preise netto"));
    EXPECT_EQ(dm->TALeistAbr->FieldByName(bft("HLPREIS"))->AsFloat(), 40.0);
    QTest::mouseDClick(window->LblPreiseBrutto, Qt::LeftButton);
    EXPECT_EQ(GetOptionStr(97), bft("J"));
    EXPECT_EQ(window->LblPreiseBrutto->text(), bft("Preise BRUTTO"));
    EXPECT_EQ(window->LblPreiseBrutto->palette().color(QPalette::WindowText), QColor(Qt::red));
    ASSERT_TRUE(dm->TALeistAbr->Locate(bft("ID"), 9511));
    EXPECT_DOUBLE_EQ(dm->TALeistAbr->FieldByName(bft("HLPREIS"))->AsFloat(), 48.0);
    QTest::mouseDClick(window->LblPreiseBrutto, Qt::LeftButton);
    EXPECT_EQ(GetOptionStr(97), bft("N"));
    EXPECT_EQ(window->LblPreiseBrutto->text(), bft("Preise netto"));
    EXPECT_NE(window->LblPreiseBrutto->palette().color(QPalette::WindowText), QColor(Qt::red));
}

// With the detail texts shown a row is 80 high and the text editable; without, 20 and disabled; the
// rows fill the grid below the captions.
TEST_F(BasisRechnungFenster, TheDetailTextToggleSetsRowHeightAndCount)
{
    const int hoehe = window->GridLeistAbr->parentWidget()->height() - window->PASpalten->height();
    EXPECT_EQ(window->GridLeistAbr->PanelHeight(), 20);
    EXPECT_EQ(window->GridLeistAbr->RowCount(), hoehe / 20);
    EXPECT_FALSE(window->DBDetailtext->isEnabled());
    QTest::mouseClick(window->BtnZusatztexte, Qt::LeftButton);
    EXPECT_EQ(window->GridLeistAbr->PanelHeight(), 80);
    EXPECT_EQ(window->GridLeistAbr->RowCount(), hoehe / 80);
    EXPECT_TRUE(window->DBDetailtext->isEnabled());
    QTest::mouseClick(window->BtnZusatztexte, Qt::LeftButton);
    EXPECT_EQ(window->GridLeistAbr->PanelHeight(), 20);
    EXPECT_FALSE(window->DBDetailtext->isEnabled());
}

// Entering the number marks the description as coming from the tariff list; entering the description
// marks it only for a new line without tariff or an empty description.
TEST_F(BasisRechnungFenster, EnteringAFieldPlacesItsLookUpAndSetsTheMark)
{
    ASSERT_TRUE(dm->TALeistAbr->Locate(bft("ID"), 9511));
    layouttest::Settle();
    dm->AutoFill = false;
    edit("LblTarifnr")->setFocus();
    layouttest::Settle();
    EXPECT_TRUE(dm->AutoFill);
    EXPECT_TRUE(window->FCTarifNr->isVisible());
    EXPECT_EQ(window->FCTarifNr->geometry(), edit("LblTarifnr")->geometry());

    edit("LblTarifbez")->setFocus();
    layouttest::Settle();
    EXPECT_FALSE(dm->AutoFill) << "eine Zeile mit Bezeichnung";
    EXPECT_TRUE(window->FCTarifName->isVisible());

    edit("LblKontonr")->setFocus();
    layouttest::Settle();
    EXPECT_TRUE(window->FCKonto->isVisible());

    QTest::mouseClick(window->BtnZeileNeu, Qt::LeftButton);
    layouttest::Settle();
    ASSERT_EQ(dm->TALeistAbr->State(), data::DataSetState::Insert);
    dm->AutoFill = false;
    edit("LblTarifbez")->setFocus();
    layouttest::Settle();
    EXPECT_TRUE(dm->AutoFill) << "eine neue Zeile ohne Tarif";
    dm->TALeistAbr->Cancel();
}

// The widths of the columns and the page come back when the window is opened again.
TEST_F(BasisRechnungFenster, StoredWidthsComeBackAfterReopening)
{
    TRechnungSpalte* bez = spalte("LblTarifbez");
    const int alt = bez->Breite();
    // The user drags the caption's right edge 30 pixels to the left.
    const QPoint kante(bez->width() - 2, 5);
    QTest::mousePress(bez, Qt::LeftButton, {}, kante);
    QMouseEvent move(QEvent::MouseMove, QPointF(kante - QPoint(30, 0)),
                     bez->mapToGlobal(QPointF(kante - QPoint(30, 0))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bez, &move);
    QTest::mouseRelease(bez, Qt::LeftButton, {}, kante - QPoint(30, 0));
    ASSERT_EQ(bez->Breite(), alt - 30);
    EXPECT_EQ(edit("LblTarifbez")->width(), alt - 30);
    window->HideColumn(spalte("LblGM"));
    seite(window->TSTexte);
    window->close();
    window.reset();

    open();
    EXPECT_EQ(spalte("LblTarifbez")->Breite(), alt - 30);
    EXPECT_EQ(edit("LblTarifbez")->width(), alt - 30);
    EXPECT_EQ(spalte("LblGM")->Breite(), 0);
    EXPECT_FALSE(edit("LblGM")->isVisibleTo(window->GridLeistAbr));
    EXPECT_EQ(window->PageControl->currentWidget(), window->TSTexte);
}

// "Formatierter Zusatztext" opens the rich-text window "Formatierbaren Text eingeben" on the detail text
// of the invoice lines; it is made once and kept.
TEST_F(BasisRechnungFenster, FormattedTextEditsTheDetailTextOfTheLines)
{
    RegisterFormRichEdit();
    struct Unregister
    {
        ~Unregister() { UnregisterWindowClass(QStringLiteral("TFORichEdit")); }
    } unregister;
    QTest::mouseClick(window->BtnFormatText, Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{});
    auto* rich = qobject_cast<TFORichEdit*>(window->RichEdit());
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->windowTitle(), bft("Formatierbaren Text eingeben"));
    EXPECT_TRUE(rich->isVisible());
    EXPECT_EQ(rich->SRMaster()->DataSet(), dm->TALeistAbr);
    EXPECT_EQ(rich->FRRichEdit1()->Editor()->DataField(), bft("DETAILTEXT"));
    rich->close();
    QTest::mouseClick(window->BtnFormatText, Qt::LeftButton);
    EXPECT_EQ(window->RichEdit(), rich);
    EXPECT_TRUE(rich->isVisible());
    rich->hide();
}

// Moving a line down exchanges its position with the next one's.
TEST_F(BasisRechnungFenster, MovingALineExchangesItsPosition)
{
    ASSERT_TRUE(dm->TALeistAbr->Locate(bft("ID"), 9512));
    QTest::mouseClick(window->BtnNachUnten, Qt::LeftButton);
    EXPECT_EQ(zeile("ID"), bft("9512"));
    EXPECT_EQ(zeile("LFDNR"), bft("3"));
    ASSERT_TRUE(dm->TALeistAbr->Locate(bft("ID"), 9513));
    EXPECT_EQ(zeile("LFDNR"), bft("2"));
}

// The window fits the smallest screen on every page; the screenshot shows the lines.
TEST_F(BasisRechnungFenster, TheWindowFitsTheSmallScreen)
{
    for (QWidget* page :
         {window->TSAbrechnung, window->TSTexte, window->TSBuchungen, window->TSEinzelpositionen}) {
        seite(page);
        EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList()) << page->objectName().toStdString();
    }
    ASSERT_EQ(zeilen(), 4);
    EXPECT_TRUE(layouttest::SaveScreenshot(window.get(), bft("Rechnung-Einzelpositionen")));
}

namespace {

// An invoice module as the invoice windows have one; it makes no documents here.
class FensterRechnung : public TDMRechnungBasis
{
public:
    explicit FensterRechnung(QObject* owner = nullptr) : TDMRechnungBasis(owner) {}
    int CreateFromVorlage(const QString&) override { return 0; }
};

} // namespace

// Bound to an invoice module, the window takes its header, lines, tariffs, accounts and revenue groups,
// and its pages switch them as on a template.
TEST_F(BasisRechnungFenster, AnInvoiceModuleIsBoundLikeATemplate)
{
    std::unique_ptr<FensterRechnung> rechnung(CreateDataModule<FensterRechnung>());
    window->SetDataModule(rechnung.get());
    EXPECT_EQ(window->Rechnung(), rechnung.get());
    EXPECT_EQ(window->SRMaster->DataSet(), rechnung->TAMaster);
    EXPECT_EQ(window->SRLeistAbr->DataSet(), rechnung->TALeistAbr);
    EXPECT_EQ(window->SRTarif->DataSet(), rechnung->TATarif);
    EXPECT_EQ(window->SRKontoName->DataSet(), rechnung->TAKontoName);
    EXPECT_EQ(window->SREingabe->DataSet(), rechnung->TAEingabe);
    EXPECT_TRUE(rechnung->TAMaster->Active());
    EXPECT_TRUE(rechnung->TATarif->Active());
    seite(window->TSBuchungen);
    EXPECT_FALSE(window->SRLeistAbr->Active());
    EXPECT_FALSE(window->BtnZeileNeu->isEnabled());
    seite(window->TSTexte);
    EXPECT_TRUE(rechnung->TAEingabe->Active());
    window->SetDataModule(nullptr);
    rechnung->CancelEdits();
    if (rechnung->Trans->Active()) rechnung->Trans->Rollback();
}

// A revenue group typed into "Ertragsgruppe (zur Statistik)" that the list lacks is added to the list at
// once, as the next fixed value of its kind, and becomes the document's group.
TEST_F(BasisRechnungFenster, ARevenueGroupTypedIntoTheLookUpIsAddedAndChosen)
{
    seite(window->TSTexte);
    TZPDBLookupCombo* gruppe = window->DBErtragsgruppe;
    ASSERT_TRUE(gruppe->isVisible());
    gruppe->InnerEdit()->setFocus();
    layouttest::Settle();
    QTest::keyClicks(gruppe->InnerEdit(), bft("Wartungsvertrag"));
    QTest::keyClick(gruppe->InnerEdit(), Qt::Key_Tab);
    layouttest::Settle();
    EXPECT_EQ(committed(bft("SELECT NAME || '/' || WERT || '/' || TYPWERT FROM FIX WHERE TYP = 3")),
              (QVariantList{bft("Wartungsvertrag/1/300001")}));
    EXPECT_EQ(gruppe->Text(), bft("Wartungsvertrag"));
    EXPECT_EQ(dm->TAMaster->FieldByName(bft("ERTRAGSGRUPPE"))->AsInteger(), 300001);
    execute("DELETE FROM FIX WHERE TYP = 3");
}
