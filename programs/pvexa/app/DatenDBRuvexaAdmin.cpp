#include "programs/pvexa/app/DatenDBRuvexaAdmin.h"

#include "foundation/system/ServiceAccount.h"

TDMDBRuvexaAdmin::TDMDBRuvexaAdmin(QObject* owner) : TDMDBRuvexa(owner)
{
    setObjectName(QStringLiteral("DMDBRuvexaAdmin"));
}

TDMDBRuvexaAdmin::~TDMDBRuvexaAdmin() = default;

bool TDMDBRuvexaAdmin::ApplyCredentials()
{
    SetUserAndPassword(GetServiceUser(), GetServicePassword());
    return TDMDBRuvexa::ApplyCredentials();
}
