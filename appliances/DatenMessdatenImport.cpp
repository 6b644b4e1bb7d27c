/*
 * Passes a measurement file to an exchangeable reader and keeps the record being imported.
 * SetImportParams stores the parameters, ReadImportFile hands the module itself to the reader set
 * by SetLeser, and WriteMessung empties the record for the next one. Picker and reader belong to
 * the private part, so setting a new one frees the old.
 */
#include "appliances/DatenMessdatenImport.h"

#include "appliances/DatenMessdatenImportPicker.h"
#include "appliances/TCAEmission.h"
#include "foundation/TZPErrorLog.h"
#include "foundation/ZPDataSet.h"

struct TDMMessdatenImport::Private
{
    std::unique_ptr<IFeuerstaettePicker> picker;
    std::unique_ptr<IMessdatenLeser> leser;
};

TDMMessdatenImport::TDMMessdatenImport(QObject* owner) : TDMMaster(owner), d(std::make_unique<Private>())
{
    m_emission = new TCAEmission(this);
    ErrorLog = new TZPErrorLog(this);
}

// Defined here because Private is a complete type only in this file, and std::unique_ptr needs
// that to delete it.
TDMMessdatenImport::~TDMMessdatenImport() = default;

void TDMMessdatenImport::AfterConstruction()
{
    TDMMaster::AfterConstruction();
}

void TDMMessdatenImport::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMMaster::ApplyTransaction(Transaction);
}

void TDMMessdatenImport::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

bool TDMMessdatenImport::SetImportParams(const TMessParams& NewParams)
{
    Params = NewParams;
    // A negative Typ is refused, but the new parameters have already replaced the old ones.
    return Params.Typ >= 0;
}

void TDMMessdatenImport::RunImport() {}

QString TDMMessdatenImport::GetImportFile(int, const QString&)
{
    return {};
}

QString TDMMessdatenImport::ReadTreiber(const QString&)
{
    return QStringLiteral("*");
}

void TDMMessdatenImport::ReadImportFile(int Typ, const QString& Datei)
{
    // Without a reader the call does nothing.
    if (d->leser)
        d->leser->ReadImportFile(*this, Typ, Datei);
}

void TDMMessdatenImport::WriteMessung()
{
    ClearImportRecord();
}

bool TDMMessdatenImport::FindObjekt(QString&, const QString&, const QString&)
{
    return false;
}

bool TDMMessdatenImport::LocateFeuerstaette()
{
    return false;
}

bool TDMMessdatenImport::PickFeuerstaette()
{
    return false;
}

void TDMMessdatenImport::MarkMessungInKehrbuch(const QString&) {}

// The leading :: is needed: inside the class the plain name would find this method.
void TDMMessdatenImport::ClearImportRecord()
{
    ::ClearImportRecord(ImportRec);
}

void TDMMessdatenImport::TAMasterAfterInsert(data::DataSet&) {}

void TDMMessdatenImport::SetPicker(std::unique_ptr<IFeuerstaettePicker> Picker)
{
    d->picker = std::move(Picker);
}

void TDMMessdatenImport::SetLeser(std::unique_ptr<IMessdatenLeser> Leser)
{
    d->leser = std::move(Leser);
}

void TDMMessdatenImport::SetDefaultPicker(std::function<std::unique_ptr<IFeuerstaettePicker>()>) {}

void TDMMessdatenImport::SetDefaultLeser(std::function<std::unique_ptr<IMessdatenLeser>()>) {}
