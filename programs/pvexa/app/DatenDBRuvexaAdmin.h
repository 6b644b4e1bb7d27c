#pragma once

#include "shell/core/TDMDBRuvexa.h"

// The synchronisation program's connection: it runs unattended, so it logs in as the database owner
// (it manages the devices' rows and rights), never with the login dialog, and without an SQL role.
class TDMDBRuvexaAdmin : public TDMDBRuvexa
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMDBRuvexaAdmin)

public:
    explicit TDMDBRuvexaAdmin(QObject* owner = nullptr);
    ~TDMDBRuvexaAdmin() override;

    bool ApplyCredentials() override;
};
