// The seams to higher subsystems: the notes module that every master module with its own transactions
// owns, made by class name, and dialogs that are not there yet.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "customers/persons/INotizModule.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/master/DatenMasterEdit.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// What a test registers in place of the documents subsystem's notes module.
class TFakeNotiz : public TDMVaterMaster, public INotizModule
{
public:
    using TDMVaterMaster::TDMVaterMaster;
    // Left empty because the tests insert no record that would need a number.
    void GetNewNummer(QVariant&) override {}
    // Counts the calls, so a test can see whether the host passed its own PostEdits on.
    void PostEdits() override { ++posts; }
    void MoveNotizToText(data::DataSet*) override {}
    void SetFilterOffene(bool Offene) override { offene = Offene; }
    void AddSelectLines(const QString& Condition, const QString&) override { conditions << Condition; }

    int posts = 0;
    bool offene = false;
    QStringList conditions;
};

// The master module that owns the notes module in these tests. Apart from the number it behaves as
// its base class does.
class TDMHost : public TDMMasterEdit
{
public:
    using TDMMasterEdit::TDMMasterEdit;
    void GetNewNummer(QVariant&) override {}
};

// A dialog of a higher subsystem as this subsystem calls it.
class IFakeDialog
{
public:
    virtual ~IFakeDialog() = default;
    // The interface is not itself a QWidget, so callers reach the window, and with it the parent,
    // through this method.
    virtual QWidget* Widget() = 0;
};

class TFakeDialog : public QWidget, public IFakeDialog
{
public:
    using QWidget::QWidget;
    QWidget* Widget() override { return this; }
};

// Registrations last beyond a single test, so TearDown takes both names out again. The tests
// without a notes module or dialog rely on finding nothing registered when they start.
class NeighbourSeamsTest : public CustomerDatabaseTest
{
public:
    void TearDown() override
    {
        UnregisterModuleClass(QStringLiteral("TDMNotiz"));
        // An empty function in place of the factory removes the entry.
        RegisterNeighbour<IFakeDialog>(QStringLiteral("TFOFake"), {});
        CustomerDatabaseTest::TearDown();
    }
};

TEST_F(NeighbourSeamsTest, RegisteredNotesModuleFollowsTheMasterAndIsPostedWithIt)
{
    // Registered before the host is created, so the class name is known whenever the host makes
    // its notes module.
    RegisterModuleClass(QStringLiteral("TDMNotiz"),
                        [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TFakeNotiz>(owner); });
    // The host has no owner and belongs to the pointer. The notes module is its QObject child and
    // is destroyed with it.
    std::unique_ptr<TDMHost> host(CreateDataModule<TDMHost>());
    auto* notes = NeighbourModule<INotizModule>(host->NotizModule());
    ASSERT_NE(notes, nullptr);
    // The cast is valid because the factory above creates nothing but TFakeNotiz.
    auto* fake = static_cast<TFakeNotiz*>(notes);
    EXPECT_EQ(fake->parent(), host.get());
    // The notes follow the host's current record through its master data set, and since both share
    // one transaction, their changes are committed or rolled back together.
    EXPECT_EQ(fake->MSMaster->DataSet(), host->TAMaster);
    EXPECT_EQ(fake->Transaction(), host->Transaction());

    host->PostEdits();
    EXPECT_EQ(fake->posts, 1);
    notes->SetFilterOffene(true);
    EXPECT_TRUE(fake->offene);
}

TEST_F(NeighbourSeamsTest, WithoutNotesModuleTheMasterWorksAlone)
{
    std::unique_ptr<TDMHost> host(CreateDataModule<TDMHost>());
    // Nothing is registered under TDMNotiz at this point, so the host has to cope with a null
    // module, also when it posts.
    EXPECT_EQ(host->NotizModule(), nullptr);
    EXPECT_NO_THROW(host->PostEdits());
    // A registered class that does not offer the interface is not handed out.
    RegisterModuleClass(QStringLiteral("TDMNotiz"),
                        [](QObject* owner) -> TDMModuleVater* { return new TDMModuleVater(owner); });
    QObject owner;
    // The factory does create a module here, but one without INotizModule, so the caller gets
    // null.
    EXPECT_EQ(CreateNeighbourModule<INotizModule>(QStringLiteral("TDMNotiz"), &owner), nullptr);
    // The factory gave the module this owner. No child may remain, so the module that was turned
    // down has to be deleted again.
    EXPECT_TRUE(owner.children().isEmpty());
}

TEST_F(NeighbourSeamsTest, MissingDialogSaysItIsNotAvailable)
{
    QWidget parent;
    // With no factory for the name, the caller gets null and the user one message.
    EXPECT_EQ(CreateNeighbour<IFakeDialog>(QStringLiteral("TFOFake"), &parent), nullptr);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar.")});

    RegisterNeighbour<IFakeDialog>(QStringLiteral("TFOFake"),
                                   [](QWidget* p) -> IFakeDialog* { return new TFakeDialog(p); });
    IFakeDialog* dialog = CreateNeighbour<IFakeDialog>(QStringLiteral("TFOFake"), &parent);
    ASSERT_NE(dialog, nullptr);
    // The dialog becomes a child of the given parent and is destroyed with it, so the test does
    // not delete it.
    EXPECT_EQ(dialog->Widget()->parent(), &parent);
    // Still the one message from the first call; a dialog that exists opens without any.
    EXPECT_EQ(boxes.size(), 1);
}

} // namespace
