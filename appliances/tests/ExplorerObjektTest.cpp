// The explorer on a property that a clerk has just created: a new database from the schema with its base
// rows only, the property made and saved through the property input module, the explorer window opened
// and bound to that module the way the main window does it, and a flue with an appliance entered through
// the explorer's buttons and read back from the database.
#include "appliances/data/MessageNeuanlageFeuer.h"
#include "appliances/explorer/ExplorerClasses.h"
#include "appliances/explorer/FormAnlagenExplorer.h"
#include "appliances/explorer/FrameAnlagenExplorer.h"
#include "components/controls/ZPButton.h"
#include "components/grids/ZPTreeView.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/TNodeData.h"
#include "platform/registry/Registry.h"
#include "shell/app/TMF.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/interfaces/WindowFactory.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <memory>

namespace {

class ExplorerNeuesObjektTest : public ModuleDatabaseTest
{
public:
    QTemporaryDir registry;
    std::unique_ptr<QObject> owner;
    std::unique_ptr<TDMLoadDefault> loader;
    TDMObjektEingabe* objekt = nullptr;
    std::unique_ptr<TFOAnlagenExplorer> window;
    int archiviertBis = 0;
    QString nummer;

    void SetUp() override
    {
        Registry::setRootFolder(RegistryRoot::CurrentUser, registry.path().toStdString());
        ModuleDatabaseTest::SetUp();
        // The working year and the archive limit as a new database carries them.
        const int jahr = QDate::currentDate().year();
        SetOptionTextReader([jahr](int number) { return number == 1 ? QString::number(jahr) : QString(); });
        archiviertBis = GetArchivedUntilYear();
        SetArchivedUntilYear(
            committed(QStringLiteral("SELECT WERT FROM OPTIONS WHERE NAME = 'ARCHIVIERTBIS'"))
                .value(0)
                .toInt());
        loader = std::make_unique<TDMLoadDefault>(connection->DB());
        owner = std::make_unique<QObject>();
        objekt = CreateDataModule<TDMObjektEingabe>(owner.get());
        objekt->OpenDataSets();
    }
    // The clerk's new property, saved.
    void neuesObjekt()
    {
        objekt->NewRecord();
        nummer = NamedText(objekt->TAMaster, "NUMMER");
        objekt->TAObjekt->Edit();
        SetNamed(objekt->TAObjekt, "NAME1", QStringLiteral("Huber"));
        objekt->TAObjekt->Post();
        objekt->Save();
        QTest::qWait(150);
    }
    void TearDown() override
    {
        window.reset();
        owner.reset();
        loader.reset();
        SetArchivedUntilYear(archiviertBis);
        SetOptionTextReader(nullptr);
        ModuleDatabaseTest::TearDown();
        Registry::setRootFolder(RegistryRoot::CurrentUser, std::string());
    }

    // The explorer as the main window opens it for the object window: created, then given the property
    // module's transaction and master, then told so (event 116), then shown.
    void openExplorer()
    {
        window.reset(TFOVater::CreateForm<TFOAnlagenExplorer>(nullptr));
        window->ZPSource()->SetMessageHandler(bus.get());
        TWindowModule* own = window->GetDataModule();
        ASSERT_NE(own, nullptr);
        if (own->Transaction() != objekt->Transaction()) own->SetTransaction(objekt->Transaction());
        own->SetMasterModule(objekt);
        window->DoWindowEvent(116);
        window->show();
        QTest::qWait(150);
    }
    TZPTreeView* tree() const { return window->FRAnlagenexplorer()->TreeView(); }
    QTreeWidgetItem* node(int level)
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if (const TNodeData* d = TNodeData::FromNode(*it); d && d->Level == level) return *it;
        return nullptr;
    }
};

TEST_F(ExplorerNeuesObjektTest, AnExplorerOpenedAfterTheSaveShowsTheProperty)
{
    neuesObjekt();
    ASSERT_FALSE(nummer.isEmpty());
    ASSERT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM OBJEKT WHERE NUMMER = '%1'").arg(nummer))
                  .value(0)
                  .toInt(),
              1);
    openExplorer();
    ASSERT_NE(node(0), nullptr);
    EXPECT_EQ(TNodeData::FromNode(node(0))->Number, nummer);
}

// The object window opens the explorer beside it before the clerk makes the property.
TEST_F(ExplorerNeuesObjektTest, ASavedNewPropertyShowsItsNodeAndTakesAFlueWithAnAppliance)
{
    openExplorer();
    neuesObjekt();
    ASSERT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM OBJEKT WHERE NUMMER = '%1'").arg(nummer))
                  .value(0)
                  .toInt(),
              1);
    QTreeWidgetItem* wurzel = node(0);
    ASSERT_NE(wurzel, nullptr) << "der Explorer zeigt das gespeicherte Objekt nicht";

    window->FRAnlagenexplorer()->TBFang->click();
    QTreeWidgetItem* fang = node(2);
    ASSERT_NE(fang, nullptr) << "kein Rauchfang angelegt";
    tree()->SetSelected(fang);

    // The clerk answers the fuel question: gas.
    bool gefragt = false;
    QTimer::singleShot(0, [&gefragt] {
        if (auto* frage = qobject_cast<TMSNeuanlageFeuer*>(QApplication::activeModalWidget())) {
            gefragt = true;
            frage->Choice(2)->setChecked(true);
            frage->BtnOK()->click();
        }
    });
    window->FRAnlagenexplorer()->TBFeuer->click();
    EXPECT_TRUE(gefragt);
    ASSERT_NE(node(3), nullptr) << "keine Feuerstätte angelegt";

    objekt->Save();
    const QVariantList faenge =
        committed(QStringLiteral("SELECT BEZEICHNUNG FROM RAUCHFANG WHERE OBJEKT = '%1'").arg(nummer));
    EXPECT_EQ(faenge, QVariantList{QStringLiteral("1")}) << "Rauchfänge des Objekts";
    const QVariantList feuer = committed(
        QStringLiteral(
            "SELECT TRIM(BEZEICHNUNG) || '/' || TRIM(RAUCHFANG) || '/' || BRENNSTOFFART FROM FEUERSTAETTE "
            "WHERE OBJEKT = '%1'")
            .arg(nummer));
    EXPECT_EQ(feuer, QVariantList{QStringLiteral("1/1/G")});
}

// The same through the main window: the object window asks it for the explorer with its property module,
// or the clerk picks "Anlagenexplorer" in the menu.
class ExplorerHauptfensterTest : public ExplorerNeuesObjektTest
{
public:
    std::unique_ptr<TMMRuvexa> mm;
    QPointer<TMF> mf;

    void SetUp() override
    {
        ExplorerNeuesObjektTest::SetUp();
        RegisterApplianceExplorerClasses();
        mm = std::make_unique<TMMRuvexa>();
        mf = new TMF;
    }
    void TearDown() override
    {
        delete mf.data();
        mm.reset();
        UnregisterWindowClass(QStringLiteral("TFOAnlagenExplorer"));
        // The module's bus again, as the fixture left it.
        SetProgramMessageHandler(bus.get());
        ExplorerNeuesObjektTest::TearDown();
    }
    // What the object window sends when the explorer panel is switched on.
    void objektfensterFragt()
    {
        TZPMessage m;
        m.Msg = MSG_OPEN_ANLAGENEXPLORER;
        m.Value = 1;
        m.Data = static_cast<QObject*>(objekt);
        ProgramMessageHandler()->Dispatch(m);
    }
    TFOAnlagenExplorer* explorer() const { return mf->findChild<TFOAnlagenExplorer*>(); }
    QTreeWidgetItem* wurzel() const
    {
        TFOAnlagenExplorer* w = explorer();
        if (!w) return nullptr;
        for (QTreeWidgetItemIterator it(w->FRAnlagenexplorer()->TreeView()); *it; ++it)
            if (const TNodeData* d = TNodeData::FromNode(*it); d && d->Level == 0) return *it;
        return nullptr;
    }
};

TEST_F(ExplorerHauptfensterTest, TheObjectWindowsRequestShowsTheSavedProperty)
{
    neuesObjekt();
    objektfensterFragt();
    QTest::qWait(150);
    ASSERT_NE(explorer(), nullptr);
    ASSERT_NE(wurzel(), nullptr);
    EXPECT_EQ(TNodeData::FromNode(wurzel())->Number, nummer);
}

TEST_F(ExplorerHauptfensterTest, TheExplorerOpenedFromTheMenuFollowsTheObjectWindowOnceItAsks)
{
    mf->MenuItem(QStringLiteral("MENAnlagenexplorer"))->trigger();
    QTest::qWait(150);
    ASSERT_NE(explorer(), nullptr);
    neuesObjekt();
    objektfensterFragt();
    QTest::qWait(150);
    ASSERT_NE(wurzel(), nullptr);
    EXPECT_EQ(TNodeData::FromNode(wurzel())->Number, nummer);
}

} // namespace

// The property window closes (saving or discarding) while the explorer stays open: the explorer no longer
// shows that property and keeps a transaction of its own, so that nothing is made that no window saves.
TEST_F(ExplorerNeuesObjektTest, ClosingThePropertyWindowLeavesTheExplorerEmptyAndUsable)
{
    neuesObjekt();
    openExplorer();
    ASSERT_NE(node(0), nullptr);
    TWindowModule* own = window->GetDataModule();
    delete objekt;
    objekt = nullptr;
    EXPECT_NE(own->Transaction(), nullptr);
    EXPECT_EQ(node(0), nullptr) << "the property of the closed window";
    window->FRAnlagenexplorer()->TBFang->click();
    EXPECT_EQ(node(2), nullptr);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM RAUCHFANG WHERE OBJEKT = '%1'").arg(nummer))
                  .value(0)
                  .toInt(),
              0);
}
