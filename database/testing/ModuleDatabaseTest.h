#pragma once

#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// One database with the whole schema per test suite, the program's connection, error handler and bus
// per test, and message boxes answered by the test (answer) and written down (boxes): the fixture of
// the data modules' tests. Header-only, for test binaries that link foundation.
class ModuleDatabaseTest : public ::testing::Test
{
public:
    static inline std::unique_ptr<schema::testing::SchemaTestDatabase> temp;

    static void SetUpTestSuite() { temp = std::make_unique<schema::testing::SchemaTestDatabase>(); }
    static void TearDownTestSuite() { temp.reset(); }

    QTemporaryDir logDir;
    std::unique_ptr<TZPMessageHandler> bus;
    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<TDMErrorHandling> errors;
    QStringList boxes;
    int answer = mrOk;

    void SetUp() override
    {
        bus = std::make_unique<TZPMessageHandler>();
        SetProgramMessageHandler(bus.get());
        TDMErrorHandling::SetLogFolderFunction([this] { return logDir.path(); });
        errors.reset(CreateDataModule<TDMErrorHandling>());
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(temp->params());
        connection->DB().attach();
        errors->SetTransaction(&connection->Transaction());
        boxes.clear();
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return answer;
        });
    }
    void TearDown() override
    {
        SetMessageDlgFunction(nullptr);
        errors.reset();
        connection.reset();
        TDMErrorHandling::SetLogFolderFunction(nullptr);
        SetProgramMessageHandler(nullptr);
        bus.reset();
    }

    void execute(const char* sql) { temp->db().executeImmediate(QString::fromUtf8(sql)); }
    // What another user sees.
    QVariantList committed(const QString& sql)
    {
        auto reader = temp->attachAnother();
        return fb::testing::firstColumn(*reader, sql);
    }
};
