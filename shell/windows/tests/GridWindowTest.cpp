// The work-list window base with stand-ins of its report module, employee frame, grid frame and load
// wizard (a window with a page manager, made through the window factory), through its real widgets.
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/interfaces/tests/ModuleStandIns.h"
#include "shell/windows/FormBasisGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TFakeMitarbeiterFrame : public QFrame, public IMitarbeiterFrame
{
public:
    explicit TFakeMitarbeiterFrame(QWidget* parent)
        : QFrame(parent), source(new TZPDataSource(this)), edit(new TZPLookupEdit(this))
    {
        edit->SetLookupSource(source);
        edit->SetLookupField(s("BEZEICHNUNG"));
        (new QHBoxLayout(this))->addWidget(edit);
    }
    QWidget* FrameWidget() override { return this; }
    QString GetMitarbeiter() override { return code; }
    void SetMitarbeiter(const QString& Code) override { code = Code; }
    data::DataSource* SRMitarbeiter() override { return source; }
    TZPLookupEdit* EDMitarbeiter() override { return edit; }
    TZPDataSource* source;
    TZPLookupEdit* edit;
    QString code;
};

class TFakeLoadObjekte : public QFrame, public ILoadObjekteFrame
{
public:
    explicit TFakeLoadObjekte(QWidget* parent)
        : QFrame(parent), grid(new TZPXDBGrid(this)), source(new TZPDataSource(this))
    {
        grid->SetDataSource(source);
        (new QHBoxLayout(this))->addWidget(grid);
    }
    QWidget* FrameWidget() override { return this; }
    TZPXDBGrid* GridMaster() override { return grid; }
    data::DataSource* SRMaster() override { return source; }
    void OpenCurrentRecord() override { calls << s("OpenCurrentRecord"); }
    void SBAuswahlClick() override { calls << s("SBAuswahl"); }
    void SBEntfernenClick() override { calls << s("SBEntfernen"); }
    void BtnLocateClick() override { calls << s("BtnLocate"); }
    void BtnPoolClick() override { calls << s("BtnPool"); }
    void BtnPoolSelectedClick() override { calls << s("BtnPoolSelected"); }
    void BtnBackClick() override { calls << s("BtnBack"); }
    void BtnNextClick() override { calls << s("BtnNext"); }
    void BtnSerienbriefClick() override { calls << s("BtnSerienbrief"); }
    void BtnOutlookClick() override { calls << s("BtnOutlook"); }
    TZPXDBGrid* grid;
    TZPDataSource* source;
    QStringList calls;
};

int wizardsMade = 0;
QStringList pagesEntered;

// The load wizard: two pages under a page manager; while it shows, another employee is chosen in the
// window (as the wizard's own choices do), and it closes at once.
class TFakeLoadWizard : public TFOBasis
{
public:
    explicit TFakeLoadWizard(QWidget* owner) : TFOBasis(owner, QStringLiteral("WIZLoad"))
    {
        ++wizardsMade;
        pages = new QTabWidget(this);
        for (const char* name : {"TSBereich", "TSListe"}) {
            auto* page = new TTabSheet(pages);
            page->setObjectName(QString::fromLatin1(name));
            pages->addTab(page, QString::fromLatin1(name));
        }
        pm = new TZPPageManager(this);
        pm->SetPageOwner(pages);
        pm->OnPageEnter = [](QWidget* page) { pagesEntered << page->objectName(); };
        pages->setCurrentIndex(1);
    }
    QTabWidget* pages;
    TZPPageManager* pm;
};

class TTestArbeitsliste : public TFOBasisGrid
{
public:
    TTestArbeitsliste() : TFOBasisGrid(nullptr, QStringLiteral("FOTestArbeitsliste")) {}
    TFOBasis* CreateLoadWizard() override
    {
        return qobject_cast<TFOBasis*>(CreateWindowOfClass(s("TWIZTestLaden"), this));
    }
};

// A report module with an employee list and a list of properties; Save is counted.
class TArbeitslisteModule : public TDMFRObjekt
{
public:
    TArbeitslisteModule()
    {
        TAMaster = new data::MemTable(this);
        TAMaster->setObjectName(s("TAMaster"));
        TAMaster->FieldDefs().Add(s("OBJEKT"), data::FieldType::String, 10);
        TAMaster->CreateDataSet();
        TAMaster->AppendRecord({s("1001")});
        TAMitarbeiter = new data::MemTable(this);
        TAMitarbeiter->setObjectName(s("TAMitarbeiter"));
        TAMitarbeiter->FieldDefs().Add(s("BEZEICHNUNG"), data::FieldType::String, 1);
        TAMitarbeiter->CreateDataSet();
        for (const char* code : {"A", "B", "C"})
            TAMitarbeiter->AppendRecord({QString::fromLatin1(code)});
        TAMitarbeiter->First();
    }
    void Save() override { ++saves; }
    data::MemTable* TAMaster;
    data::MemTable* TAMitarbeiter;
    int saves = 0;
};

class GridWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wizardsMade = 0;
        pagesEntered.clear();
        RegisterShellPart<IMitarbeiterFrame>(
            s("TFRMitarbeiter"), [](QWidget* parent) { return new TFakeMitarbeiterFrame(parent); });
        RegisterShellPart<ILoadObjekteFrame>(s("TFRGridLoadObjekte"),
                                             [](QWidget* parent) { return new TFakeLoadObjekte(parent); });
        RegisterWindowClass(s("TWIZTestLaden"), [](QWidget* owner) -> QWidget* {
            auto* wizard = new TFakeLoadWizard(owner);
            return wizard;
        });
        window = TFOVater::CreateForm<TTestArbeitsliste>();
        window->SetDataModule(&module);
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override
    {
        delete window.data();
        UnregisterWindowClass(s("TWIZTestLaden"));
        RegisterShellPart<IMitarbeiterFrame>(s("TFRMitarbeiter"), {});
        RegisterShellPart<ILoadObjekteFrame>(s("TFRGridLoadObjekte"), {});
    }

    TFakeMitarbeiterFrame* Mitarbeiter() const
    {
        return static_cast<TFakeMitarbeiterFrame*>(window->FRMitarbeiter());
    }
    TFakeLoadObjekte* Grid() const { return static_cast<TFakeLoadObjekte*>(window->FRGrid()); }

    // Clicks "Arbeitsliste laden"; the wizard picks employee "C" while it shows and closes.
    void Laden()
    {
        QTimer::singleShot(0, window, [this] {
            Mitarbeiter()->SetMitarbeiter(s("C"));
            if (TFOBasis* wizard = window->LoadWizard()) wizard->close();
        });
        window->TBLaden()->click();
    }

    TArbeitslisteModule module;
    QPointer<TTestArbeitsliste> window;
};

} // namespace

TEST_F(GridWindowTest, BindingTheReportModuleBindsGridAndEmployees)
{
    EXPECT_EQ(Grid()->source->DataSet(), module.TAMaster);
    EXPECT_EQ(Mitarbeiter()->source->DataSet(), module.TAMitarbeiter);
    EXPECT_EQ(Grid()->grid->LayoutSection(), s("Ruvexa\\BasisLoadObjekte"));
    EXPECT_GE(Grid()->FrameWidget()->minimumWidth(), 316);
    EXPECT_EQ(Mitarbeiter()->edit->toolTip(), s("Mitarbeiter der Tagesliste"));
    const QList<TZPGridColumn> columns = TFOBasisGrid::GridColumns();
    ASSERT_EQ(columns.size(), 68);
    QStringList shown;
    for (const TZPGridColumn& c : columns)
        if (c.Visible) shown << c.FieldName + QLatin1Char('=') + c.Title;
    EXPECT_EQ(shown, (QStringList{s("MITARBEITER=Ges"), s("OBJEKT=Objekt"), s("TITELNAME=Name"),
                                  s("ADRESSE=Adresse"), s("KEHRBUCH=Kehrbuch"), s("MonPr=Preis")}));
    EXPECT_FALSE(window->TBSave()->isEnabled());
}

TEST_F(GridWindowTest, LoadWizardIsMadeOnceAndTheEmployeeShownAgain)
{
    Mitarbeiter()->SetMitarbeiter(s("A"));
    Laden();
    EXPECT_EQ(wizardsMade, 1);
    ASSERT_NE(window->LoadWizard(), nullptr);
    EXPECT_EQ(window->LoadWizard()->GetDataModule(), &module);
    EXPECT_EQ(Mitarbeiter()->GetMitarbeiter(), s("A"));
    // The wizard starts on its first page, whose entry handling ran.
    auto* wizard = static_cast<TFakeLoadWizard*>(window->LoadWizard());
    EXPECT_EQ(wizard->pages->currentIndex(), 0);
    EXPECT_EQ(pagesEntered, QStringList{s("TSBereich")});

    Laden();
    EXPECT_EQ(wizardsMade, 1);
    EXPECT_EQ(Mitarbeiter()->GetMitarbeiter(), s("A"));

    // A wizard destroyed elsewhere is forgotten and made anew.
    delete window->LoadWizard();
    EXPECT_EQ(window->LoadWizard(), nullptr);
    Laden();
    EXPECT_EQ(wizardsMade, 2);
}

TEST_F(GridWindowTest, F2SavesWhileTheButtonIsDisabled)
{
    ASSERT_FALSE(window->TBSave()->isEnabled());
    QTest::keyClick(window, Qt::Key_F2);
    EXPECT_EQ(module.saves, 1);
    EXPECT_FALSE(window->TBSave()->isEnabled());
}

TEST_F(GridWindowTest, ModifiedMessageOfAnyModuleReevaluatesTheSaveButton)
{
    fb::testing::TempDatabase temp(s("gridwindow.fdb"));
    auto* tr = new TZPTransaction(temp.db(), &module);
    module.SetTransaction(tr);
    tr->StartTransaction();
    tr->MarkUpdatesPending();
    TDMModuleVater other;
    TZPMessage mess;
    mess.Msg = MSG_MODIFIED;
    mess.Sender = &other;
    window->ZPSourceMessage(mess);
    EXPECT_TRUE(window->TBSave()->isEnabled());

    window->TBSave()->click();
    EXPECT_EQ(module.saves, 1);
    EXPECT_FALSE(window->TBSave()->isEnabled());
    tr->Rollback();
    window->ZPSourceMessage(mess);
    EXPECT_FALSE(window->TBSave()->isEnabled());
    module.SetTransaction(nullptr);
}

TEST_F(GridWindowTest, FunctionKeys)
{
    Mitarbeiter()->edit->SetText(s("B"));
    window->EDDatum()->SetDate(QDate(2026, 3, 2));
    QTest::keyClick(window, Qt::Key_F9);
    ASSERT_EQ(module.Tageslisten.size(), 1);
    EXPECT_EQ(module.Tageslisten[0], qMakePair(s("B"), QDate(2026, 3, 2)));
    EXPECT_FALSE(module.TAMaster->Active());

    QTest::keyClick(window, Qt::Key_F11);
    EXPECT_EQ(Grid()->calls, QStringList{s("OpenCurrentRecord")});

    QTest::keyClick(window, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(module.TAMitarbeiter->FieldByName(s("BEZEICHNUNG"))->AsString(), s("B"));
    QTest::keyClick(window, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(module.TAMitarbeiter->FieldByName(s("BEZEICHNUNG"))->AsString(), s("C"));
    QTest::keyClick(window, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(module.TAMitarbeiter->FieldByName(s("BEZEICHNUNG"))->AsString(), s("B"));
}

TEST_F(GridWindowTest, ForwardingHandlersReachTheFrame)
{
    window->FRGridSBAuswahlClick();
    window->FRGridSBEntfernenClick();
    window->FRGridBtnLocateClick();
    window->FRGridBtnPoolClick();
    window->FRGridBtnPoolSelectedClick();
    window->FRGridBtnBackClick();
    window->FRGridBtnNextClick();
    window->FRGridBtnSerienbriefClick();
    window->FRGridBtnOutlookClick();
    EXPECT_EQ(Grid()->calls, (QStringList{s("SBAuswahl"), s("SBEntfernen"), s("BtnLocate"), s("BtnPool"),
                                          s("BtnPoolSelected"), s("BtnBack"), s("BtnNext"),
                                          s("BtnSerienbrief"), s("BtnOutlook")}));
}

TEST_F(GridWindowTest, DayListNeedsTheObjectReportModule)
{
    TDMFR plain;
    window->SetDataModule(&plain);
    QTest::keyClick(window, Qt::Key_F9);
    EXPECT_TRUE(module.Tageslisten.isEmpty());
    window->SetDataModule(nullptr);
}
