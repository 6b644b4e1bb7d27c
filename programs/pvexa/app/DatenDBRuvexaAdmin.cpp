/*
 * Puts the owner's user and password in place before the base class applies the credentials, so
 * that its login uses them.
 */
#include "programs/pvexa/app/DatenDBRuvexaAdmin.h"

#include "foundation/system/ServiceAccount.h"

TDMDBRuvexaAdmin::TDMDBRuvexaAdmin(QObject* owner) : TDMDBRuvexa(owner)
{
    setObjectName(QStringLiteral("DMDBRuvexaAdmin"));
}

TDMDBRuvexaAdmin::~TDMDBRuvexaAdmin() = default;

bool TDMDBRuvexaAdmin::ApplyCredentials()
{
    SetUserAndPassword(GetOwnerUser(), GetOwnerPassword());
    return TDMDBRuvexa::ApplyCredentials();
}
