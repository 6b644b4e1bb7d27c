/*
 * Lets a test prepare rows by SQL, change them through a data module and then read what was really
 * committed. SetUp installs process-wide hooks for messages, log folder, configured land and
 * message boxes, some of which point into the fixture object itself, so TearDown must take them
 * back before the object dies. The helpers exec and execAll write through the test database's own
 * connection, while committed opens a further one for its reading.
 */
#pragma once

// A fresh database per test with the program's connection, error module and message boxes that answer
// as the test says and note their texts.
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/masterdata/DatenAllgemein.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>



class AllgemeinFixture : public ::testing::Test
{
public:
    std::unique_ptr<schema::testing::SchemaTestDatabase> temp;
    QTemporaryDir logDir;
    TZPMessageHandler bus;
    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<TDMErrorHandling> errors;
    QStringList boxes;
    // Read at the moment a box is shown, so a test may change it between two actions.
    int answer = mrYes;

    void SetUp() override
    {
        temp = std::make_unique<schema::testing::SchemaTestDatabase>();
        SetProgramMessageHandler(&bus);
        TDMErrorHandling::SetLogFolderFunction([this] { return logDir.path(); });
        errors.reset(CreateDataModule<TDMErrorHandling>());
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(temp->params());
        connection->DB().attach();
        // The error module keeps working on a transaction that belongs to connection, which ties
        // the lifetimes of the two together.
        errors->SetTransaction(&connection->Transaction());
        SetConfiguredLand(0);
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return answer;
        });
    }
    void TearDown() override
    {
        SetMessageDlgFunction(nullptr);
        // Order matters: the error module was given the connection's transaction, so it goes
        // first, then the connection, and last the database it is attached to.
        errors.reset();
        connection.reset();
        TDMErrorHandling::SetLogFolderFunction(nullptr);
        SetProgramMessageHandler(nullptr);
        SetConfiguredLand(-1);
        temp.reset();
    }

    void exec(const char* sql) { temp->db().executeImmediate(QString::fromUtf8(sql)); }
    // Statements run in the order given, so a row has to come after the rows it refers to.
    void execAll(std::initializer_list<const char*> sqls)
    {
        for (const char* sql : sqls) exec(sql);
    }
    // What another user sees: only committed work.
    QVariantList committed(const char* sql)
    {
        // A new attachment for each call starts from the state committed at that moment and is
        // closed again on return.
        auto reader = temp->attachAnother();
        return fb::testing::firstColumn(*reader, QString::fromUtf8(sql));
    }
    std::unique_ptr<TDMAllgemein> module()
    {
        return std::unique_ptr<TDMAllgemein>(CreateDataModule<TDMAllgemein>());
    }
    static data::Field* f(data::DataSet* ds, const char* name) { return ds->FieldByName(QString::fromLatin1(name)); }
};

