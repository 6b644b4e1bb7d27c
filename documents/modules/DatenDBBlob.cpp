/*
 * Chooses the database for document contents and publishes the connection through a global
 * pointer. The name comes from the program setting, or else from the main connection, whose
 * parameters are taken over in both cases.
 */
#include "documents/modules/DatenDBBlob.h"

#include "foundation/data/ConnectionGlobals.h"
#include "platform/firebird/Database.h"

TDMDBBlob* DMDBBlob = nullptr;

TDMDBBlob::TDMDBBlob(QObject* owner) : TDMDBConnect(owner)
{
    setObjectName(QStringLiteral("DMDBBlob"));
    // The first instance keeps the pointer; a later one neither replaces nor clears it.
    if (!DMDBBlob) DMDBBlob = this;
    BeforeConnect();
}

TDMDBBlob::~TDMDBBlob()
{
    if (DMDBBlob == this) DMDBBlob = nullptr;
}

void TDMDBBlob::BeforeConnect()
{
    if (Connected()) return;
    TDMDBConnect* main = TDMDBConnect::Global();
    if (main == this) main = nullptr;
    QString name = GetProgramSettingStr(QStringLiteral("BLOBDATA")).trimmed();
    // "*" is the settings' mark of a key that the ini does not give
    if (name == QLatin1String("*")) name.clear();
    if (name.isEmpty() && main)
        name = main->DatabaseName().isEmpty() ? main->DB().params().database : main->DatabaseName();
    SetDatabaseName(name);
    if (main) DBParams() = main->DBParams();
}
