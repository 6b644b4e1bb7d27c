// The loading window bases with a stand-in of the day-list module (ten objects in a memory table) and
// the real object list frame: the walk over selected rows, also when a recording neither records nor
// moves the list or asks to stop, cancelled exchange file dialogs, the state filter's mapping, the
// row colours and a cancelled save question before a load.
#include "components/controls/ZPButton.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "shell/interfaces/ILoadObjekteModule.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/interfaces/tests/ModuleStandIns.h"
#include "shell/loadlist/FormBasisLoadDetailObjekte.h"
#include "shell/loadlist/FrameGridLoadObjekte.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

// Goes through UTF-8 because some of the expected texts hold umlauts, such as "Liste für
// VexaGeselle".
QString ls(const char* text)
{
    return QString::fromUtf8(text);
}

// The day-list module: ten objects L01 to L10 with their state; what the window asked is written down.
class TLoadModule : public TDMFR, public ILoadObjekteModule
{
public:
    TLoadModule()
    {
        objekte = new data::MemTable(this);
        objekte->setObjectName(ls("MAObjekt"));
        objekte->FieldDefs().Add(ls("OBJEKT"), data::FieldType::String, 10);
        objekte->FieldDefs().Add(ls("GEKEHRT"), data::FieldType::Integer);
        objekte->CreateDataSet();
        // The number is padded with zeros to two digits, so 1 gives L01 and 10 gives L10. Each
        // object starts in state 0, which has no colour of its own.
        for (int i = 1; i <= 10; ++i)
            objekte->AppendRecord({QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')), 0});
        // Appending leaves the last record current; the tests count on starting at L01.
        objekte->First();
    }
    data::DataSet* ObjektTable() override { return objekte; }
    data::DataSet* LeistungTable() override { return nullptr; }
    data::DataSet* EvidenzTable() override { return nullptr; }
    // With no employee list the save handler finds no name, which is why the proposed file name in
    // the dialog test begins with the underscore.
    data::DataSet* MitarbeiterListe() override { return nullptr; }
    data::DataSet* MasterQuery() override { return nullptr; }
    // Notes the question before answering, so a refused load still shows up in calls.
    bool PrepareTagesliste(bool MitTerminen) override
    {
        calls << (MitTerminen ? ls("Prepare(true)") : ls("Prepare(false)"));
        return prepareAnswer;
    }
    void LoadTagesliste(const QString& M, const QDate& D) override
    {
        calls << ls("LoadTagesliste ") + M + u' ' + D.toString(Qt::ISODate);
    }
    void LoadExtern(const QString& F) override { calls << ls("LoadExtern ") + F; }
    void SaveExtern(const QString& F) override { calls << ls("SaveExtern ") + F; }
    void LoadAktuellesObjekt() override { calls << ls("LoadAktuellesObjekt"); }
    void DoChanged() override { calls << ls("DoChanged"); }
    void SetGekehrtFilter(bool A, int V) override { filters << qMakePair(A, V); }
    void SetMitarbeiter(const QString&) override {}
    void SetDatum(const QDateTime&) override {}
    void SetOnChange(std::function<void(QObject*)>) override {}
    void SetOnObjektScrolled(std::function<void(QObject*)>) override {}
    bool GetAbbruch() const override { return false; }
    void SetAbbruch(bool) override {}
    bool IsExternGeladen() const override { return false; }
    int GetListenNr() const override { return 0; }

    data::MemTable* objekte;
    QStringList calls;
    QList<QPair<bool, int>> filters;
    bool prepareAnswer = true;
};

// How the recording behaves: records and moves on, leaves the row as it was, or asks to stop.
enum class TVerhalten
{
    Weiter,
    Stehen,
    Abbrechen
};

class TTestLoadWindow : public TFOBasisLoadDetailObjekte
{
public:
    TTestLoadWindow() : TFOBasisLoadDetailObjekte(nullptr, ls("FOTestLoad")) {}
    void CheckEingabe(int Kind) override
    {
        data::DataSet* ds = GetLoadModule()->ObjektTable();
        // Written down before any of the behaviours branches off, so besucht also lists objects
        // that are left unrecorded.
        besucht << ds->FieldByName(ls("OBJEKT"))->AsString();
        // Asks to stop on the second object of a run: that object is listed as visited but its
        // state is not written. Because it goes by the size of besucht, the list has to be emptied
        // before each run.
        if (verhalten == TVerhalten::Abbrechen && besucht.size() == 2) {
            RunAbbrechen = true;
            return;
        }
        if (verhalten == TVerhalten::Stehen) return;
        ds->Edit();
        // The stored state is one above the kind: 3, refused, is stored as 4, which the grid shows
        // in dark red.
        ds->FieldByName(ls("GEKEHRT"))->SetValue(Kind + 1);
        ds->Post();
        // Moves the list on by itself, as a recording may do, so the walk over selected rows
        // cannot rely on the cursor staying where it was.
        ds->Next();
    }
    QStringList besucht;
    TVerhalten verhalten = TVerhalten::Weiter;
};

class LoadWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the window is created: its list frame is made through this
        // registration, and the tests need GridFrame to find the real one.
        RegisterLoadObjekteGrid();
        window = TFOVater::CreateForm<TTestLoadWindow>();
        window->SetDataModule(&module);
        window->show();
    }
    void TearDown() override
    {
        // The window goes first, while the module, a member of the fixture, is still alive: the
        // window's destructor calls it to take back the callbacks.
        delete window;
        UnregisterLoadObjekteGrid();
    }
    // A failed ASSERT_TRUE leaves only this helper, so the calling test goes on with the cursor
    // wherever it was.
    void gehe(const char* nr) { ASSERT_TRUE(module.objekte->Locate(ls("OBJEKT"), ls(nr))); }
    QString aktuell() { return module.objekte->FieldByName(ls("OBJEKT"))->AsString(); }
    void waehle(std::initializer_list<const char*> nummern)
    {
        // Selecting works on the current row, so each number is looked up first. The cursor ends
        // on the last number given, and tests that need another position call gehe afterwards.
        for (const char* nr : nummern) {
            gehe(nr);
            window->FRGrid()->GridMaster()->SetCurrentRowSelected(true);
        }
    }

    TLoadModule module;
    TTestLoadWindow* window = nullptr;
};

TEST_F(LoadWindowTest, TheListIsTheRealObjectListBoundToTheModulesObjects)
{
    ASSERT_NE(window->GridFrame(), nullptr);
    EXPECT_EQ(window->FRGrid()->SRMaster()->DataSet(), module.objekte);
    EXPECT_EQ(window->SRObjekt->DataSet(), module.objekte);
    // The clicks go to the real buttons, so this covers the connections as well. The arrows leave
    // no entry in calls, since they move the table directly.
    window->GridFrame()->BtnNext()->click();
    EXPECT_EQ(aktuell(), ls("L02"));
    window->GridFrame()->BtnBack()->click();
    EXPECT_EQ(aktuell(), ls("L01"));
    window->GridFrame()->BtnAktualisieren()->click();
    window->BtnLoadObjekt->click();
    EXPECT_EQ(module.calls, (QStringList{ls("DoChanged"), ls("LoadAktuellesObjekt")}));
}

TEST_F(LoadWindowTest, WithOneSelectedRowOnlyTheCurrentObjectIsRecorded)
{
    // One selected row does not start a run. The cursor stands on L02 while L04 is selected, so
    // only L02 is recorded, and the recording's own step then leaves the list on L03.
    waehle({"L04"});
    gehe("L02");
    window->BtnCancel->click();
    EXPECT_EQ(window->besucht, QStringList{ls("L02")});
    EXPECT_EQ(aktuell(), ls("L03")) << "the recording moved the list on";
}

TEST_F(LoadWindowTest, TheWalkVisitsEachSelectedRowOnceInListOrderWhateverTheRecordingDoes)
{
    const struct
    {
        TVerhalten Verhalten;
        QStringList Besucht;
    } faelle[] = {
        {TVerhalten::Weiter, {ls("L02"), ls("L05"), ls("L09")}},
        // A recording that neither records nor moves the list must not keep the walk on its row.
        {TVerhalten::Stehen, {ls("L02"), ls("L05"), ls("L09")}},
        {TVerhalten::Abbrechen, {ls("L02"), ls("L05")}},
    };
    for (const auto& fall : faelle) {
        window->besucht.clear();
        // All cases share one window, so rows selected in the previous pass would otherwise still
        // count.
        window->FRGrid()->GridMaster()->ClearSelection();
        window->verhalten = fall.Verhalten;
        // Selected from the bottom up, so a walk in order of selection would give L09, L05, L02
        // and fail against the expected list order.
        waehle({"L09", "L05", "L02"});
        // L07 is not among the selected rows, so finding it current afterwards shows that the
        // position was put back and not just left at the end of the walk.
        gehe("L07");
        window->BtnVerweigert->click();
        EXPECT_EQ(window->besucht, fall.Besucht);
        EXPECT_EQ(aktuell(), ls("L07")) << "the position comes back";
    }
}

TEST_F(LoadWindowTest, CancelledFileDialogsHandNothingToTheModule)
{
    QStringList vorschlaege;
    // Replaces the whole dialog function including its filter translation, so the filter arrives
    // in its raw form with bars.
    window->SaveDialog = [&](const QString&, const QString& Ext, const QString& Filter,
                             const QString& Vorschlag) {
        vorschlaege << Ext << Filter << Vorschlag;
        return QString();
    };
    window->OpenDialog = [](const QString&, const QString&, const QString&, const QString&) {
        return QString();
    };
    window->EDDatum()->SetDate(QDate(2026, 4, 3));
    window->BtnSaveExtern->click();
    window->BtnExternLaden->click();
    EXPECT_TRUE(module.calls.isEmpty()) << module.calls.join(u'|').toStdString();
    EXPECT_EQ(vorschlaege, (QStringList{ls(".vx1"), ls("Liste für VexaGeselle|*.vx1|Alle Dateien (*.*)|*.*"),
                                        ls("_04_03")}));
    // The same click with a name instead of an empty answer shows that the silence before came
    // from the cancelling and not from a dead button.
    window->OpenDialog = [](const QString&, const QString&, const QString&, const QString&) {
        return ls("/tmp/liste.vx1");
    };
    window->BtnExternLaden->click();
    EXPECT_EQ(module.calls, QStringList{ls("LoadExtern /tmp/liste.vx1")});
}

TEST_F(LoadWindowTest, TheStateFilterSwitchesOffAtTheFirstItemAndFiltersTheStateOneBelowTheIndex)
{
    EXPECT_EQ(window->CBFilter->count(), 7);
    // The values are index minus one: 3 asks for state 2, 6 for state 5 and 1 for state 0, while 0
    // switches the filter off with -1. Each index differs from the one before, since a combo box
    // reports no change when the same index is set again.
    for (int index : {3, 0, 6, 1})
        window->CBFilter->setCurrentIndex(index);
    EXPECT_EQ(module.filters, (QList<QPair<bool, int>>{{true, 2}, {false, -1}, {true, 5}, {true, 0}}));
}

TEST_F(LoadWindowTest, TheDayListLoadStopsWhenTheSaveQuestionIsCancelled)
{
    // Both ways of loading are refused; the day load would leave a LoadTagesliste entry if it went
    // on.
    module.prepareAnswer = false;
    window->TBDatLadenClick();
    window->TBLadenClick();
    EXPECT_EQ(module.calls, (QStringList{ls("Prepare(true)"), ls("Prepare(false)")}));
    module.prepareAnswer = true;
    module.calls.clear();
    window->EDDatum()->SetDate(QDate(2026, 11, 28));
    window->TBDatLadenClick();
    // The two blanks are intended: the employee code between them is empty.
    EXPECT_EQ(module.calls, (QStringList{ls("Prepare(true)"), ls("LoadTagesliste  2026-11-28")}));
}

TEST_F(LoadWindowTest, RowsAreColouredByTheirRecordingState)
{
    const struct
    {
        int Gekehrt;
        QColor Farbe;
    } faelle[] = {{1, InactiveCaptionColor()}, {2, ActiveCaptionColor()}, {3, QColor(Qt::red)},
                  {4, QColor(0x80, 0, 0)},     {5, QColor(Qt::blue)},     {0, QColor(Qt::black)}};
    for (const auto& fall : faelle) {
        // Writes each state into the same current record, which is the one the paint handler
        // reads.
        module.objekte->Edit();
        module.objekte->FieldByName(ls("GEKEHRT"))->SetValue(fall.Gekehrt);
        module.objekte->Post();
        // The text colour starts black so that state 0, which sets no colour, can be told by black
        // coming back unchanged.
        QColor hinten, schrift(Qt::black);
        window->GridFrame()->GridMasterPaintColumnCell(0, hinten, schrift);
        EXPECT_EQ(schrift, fall.Farbe) << fall.Gekehrt;
    }
}

} // namespace
