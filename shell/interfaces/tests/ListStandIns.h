#pragma once
// What the list-window tests share: a stand-in selection grid frame (the program's grid over its own
// data source) and a stand-in filter dialog that writes the condition list the test gives it, both
// registered under their class names for the life of a RegisteredListParts, and a customer database.
#include "components/grids/ZPDBGrid.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ZPDataSource.h"
#include "shell/interfaces/ShellParts.h"

#include <QFrame>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace listtest {

class TFakeAuswahlGrid : public QFrame, public IAuswahlGridFrame
{
public:
    explicit TFakeAuswahlGrid(QWidget* parent)
        : QFrame(parent), grid(new TZPXDBGrid(this)), source(new TZPDataSource(this))
    {
        source->setObjectName(QStringLiteral("SRMaster"));
        grid->SetDataSource(source);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(grid);
    }
    QWidget* FrameWidget() override { return this; }
    TZPXDBGrid* GridMaster() override { return grid; }
    data::DataSource* SRMaster() override { return source; }
    void OpenCurrentRecord() override {}
    void SBAuswahlClick() override {}
    void SBEntfernenClick() override {}
    void BtnLocateClick() override {}
    void BtnPoolClick() override {}
    void BtnPoolSelectedClick() override {}
    TZPXDBGrid* grid;
    TZPDataSource* source;
};

class TFakeFilterDialog : public QWidget, public IFilterDialog
{
public:
    explicit TFakeFilterDialog(QWidget* parent) : QWidget(parent, Qt::Window) {}
    QWidget* DialogWidget() override { return this; }
    void SetList(QStringList* List) override { list = List; }
    void SetFieldNames(const QStringList& Names) override { fieldNames = Names; }
    void SetApplyHook(std::function<void()> Hook) override { apply = std::move(Hook); }
    void SetFieldNameHook(std::function<QString(const QString&)> Hook) override { resolve = std::move(Hook); }
    // The user's apply: the dialog writes the list, then runs the hook.
    void Apply(const QStringList& lines)
    {
        *list = lines;
        apply();
    }
    QStringList* list = nullptr;
    QStringList fieldNames;
    std::function<void()> apply;
    std::function<QString(const QString&)> resolve;
};

// One schema database for the list tests, with three customers (NUMMER 100 to 102, SUCHCODE MAIER,
// HUBER, BERGER) and the object O1 of customer 100. Tests work in a transaction they roll back.
inline schema::testing::SchemaTestDatabase& listDatabase()
{
    static auto db = [] {
        auto created = std::make_unique<schema::testing::SchemaTestDatabase>(QStringLiteral("listen.fdb"));
        for (const char* sql : {"INSERT INTO KUNDE (ID, NUMMER, SUCHCODE) VALUES (1, '100', 'MAIER')",
                                "INSERT INTO KUNDE (ID, NUMMER, SUCHCODE) VALUES (2, '101', 'HUBER')",
                                "INSERT INTO KUNDE (ID, NUMMER, SUCHCODE) VALUES (3, '102', 'BERGER')",
                                "INSERT INTO OBJEKT (ID, NUMMER, KUNDE) VALUES (1, 'O1', '100')"})
            created->db().executeImmediate(QString::fromLatin1(sql));
        return created;
    }();
    return *db;
}

// Registers both stand-ins while it lives.
struct RegisteredListParts
{
    RegisteredListParts()
    {
        RegisterShellPart<IAuswahlGridFrame>(QStringLiteral("TFRAuswahlGrid"),
                                             [](QWidget* parent) { return new TFakeAuswahlGrid(parent); });
        RegisterShellPart<IFilterDialog>(QStringLiteral("TFOFilter"),
                                         [](QWidget* parent) { return new TFakeFilterDialog(parent); });
    }
    ~RegisteredListParts()
    {
        RegisterShellPart<IAuswahlGridFrame>(QStringLiteral("TFRAuswahlGrid"), {});
        RegisterShellPart<IFilterDialog>(QStringLiteral("TFOFilter"), {});
    }
    RegisteredListParts(const RegisteredListParts&) = delete;
    RegisteredListParts& operator=(const RegisteredListParts&) = delete;
};

} // namespace listtest
