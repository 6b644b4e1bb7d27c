/*
 * Gives each wizard test a fresh program environment over a database that outlives the single
 * test. SetUp redirects the registry, attaches the connection, creates the bus with its listener
 * and installs the catchers for dialogs; TearDown deletes the wizards first, while bus and
 * connection still exist. Tests open a wizard with openWizard, read the messages it sent through
 * recorded, and compare its list with oracle.
 */
#pragma once
// What the wizard tests share: one schema database per test binary with the rows of WizardTestParts,
// the program's global connection, the bus with a recorder, and the message boxes and filter
// messages caught instead of shown.
#include "shell/interfaces/tests/WizardTestParts.h"

#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/wizards/ReportSelection.h"

#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace wizardtest {

struct BusRecord
{
    int msg = 0;
    QVariant value;
    QObject* sender = nullptr;
};

// Created and filled on the first call, then shared by every later test in the binary, so rows
// changed by one test stay changed for the next.
inline schema::testing::SchemaTestDatabase& wizardDatabase()
{
    static auto db = [] {
        auto created = std::make_unique<schema::testing::SchemaTestDatabase>(QStringLiteral("wizard.fdb"));
        fillWizardTables(created->db());
        return created;
    }();
    return *db;
}

class WizardFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Redirected before the connection and the bus are created, so what they look up under
        // CurrentUser comes from the temporary folder.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(wizardDatabase().params());
        connection->DB().attach();
        mm = std::make_unique<TMMRuvexa>();
        listener = new TZPMessageSource(mm.get());
        listener->SetMessageHandler(mm->ZP());
        listener->SetOnMessage([this](TZPMessage& m) {
            // These two messages are left out of the record, so recorded returns nothing for them.
            if (m.Msg != MSG_OPTION_INIT && m.Msg != MSG_WINDOW_ACTIVATED)
                bus.push_back({m.Msg, m.Value, m.Sender});
        });
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
        SetFilterMessageFunction([this](const QString& text) { filterMessages << text; });
        ClearReportSelection();
        ReportPresetList().clear();
    }
    void TearDown() override
    {
        // A wizard that freed itself on closing has left a null QPointer here, and deleting null
        // does nothing.
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        // The handlers capture this fixture, so they must be gone before it is destroyed.
        SetFilterMessageFunction(nullptr);
        SetMessageDlgFunction(nullptr);
        mm.reset();
        connection.reset();
        ReportPresetList().clear();
    }

    // The wizard, constructed, with a report module over the select.
    template <class W> W* openWizard(const QString& select)
    {
        W* w = TFOVater::CreateForm<W>();
        windows << w;
        w->SetDataModule(CreateDataModule<ReportModule>(select));
        return w;
    }
    static ReportModule* reportOf(TFOBasis* w) { return dynamic_cast<ReportModule*>(w->GetDataModule()); }

    std::vector<BusRecord> recorded(int msg) const
    {
        std::vector<BusRecord> result;
        for (const BusRecord& r : bus)
            if (r.msg == msg) result.push_back(r);
        return result;
    }

    // Queries the database directly, past the wizard's data set and filter, and returns the first
    // column as the expected IDs.
    static QList<int> oracle(const QString& sql)
    {
        QList<int> ids;
        for (const QVariant& v : fb::testing::firstColumn(wizardDatabase().db(), sql))
            ids << v.toInt();
        return ids;
    }

    QTemporaryDir registryDir;
    RegisteredParts parts;
    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<TMMRuvexa> mm;
    TZPMessageSource* listener = nullptr;
    std::vector<BusRecord> bus;
    QStringList boxes;
    QStringList filterMessages;
    QList<QPointer<QWidget>> windows;
};

// The texts of a filter's conditions, in their order.
inline QStringList allConditionTexts(const TZPFilter& filter)
{
    QStringList texts;
    for (const TZPConditions::Condition& c : filter.Conditions().items())
        texts << c.text;
    return texts;
}

} // namespace wizardtest
