#pragma once

// What the program puts around a tariff module: the message bus, the working year 2026 as the only
// option set, the error module with a log folder of its own and the connection to the suite's database.
// Built in SetUp and dropped in TearDown, so that no test sees another's bus or connection.
#include "foundation/ProgramMessages.h"
#include "foundation/ProgramValues.h"
#include "foundation/TDMDBConnect.h"
#include "foundation/TDMErrorHandling.h"
#include "foundation/TZPMessageHandler.h"
#include "platform/firebird/Database.h"

#include <QTemporaryDir>
#include <memory>

class TarifProgrammUmgebung
{
public:
    explicit TarifProgrammUmgebung(const fb::ConnectionParams& params) : bus(std::make_unique<TZPMessageHandler>())
    {
        SetProgramMessageHandler(bus.get());
        SetOptionTextReader([](int n) { return n == 1 ? QStringLiteral("2026") : QString(); });
        TDMErrorHandling::SetLogFolderFunction([this] { return logDir.path(); });
        errors.reset(CreateDataModule<TDMErrorHandling>());
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(params);
        connection->DB().attach();
        errors->SetTransaction(&connection->Transaction());
    }
    ~TarifProgrammUmgebung()
    {
        errors.reset();
        connection.reset();
        TDMErrorHandling::SetLogFolderFunction(nullptr);
        SetOptionTextReader(nullptr);
        SetProgramMessageHandler(nullptr);
        bus.reset();
    }
    TarifProgrammUmgebung(const TarifProgrammUmgebung&) = delete;
    TarifProgrammUmgebung& operator=(const TarifProgrammUmgebung&) = delete;

    QTemporaryDir logDir;
    std::unique_ptr<TZPMessageHandler> bus;
    std::unique_ptr<TDMErrorHandling> errors;
    std::unique_ptr<TDMDBConnect> connection;
};
