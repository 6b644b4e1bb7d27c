/*
 * Turns the data sets of a definition into report data sets that a template can query, fill and
 * reopen. Each data set passes through CreateDataSet, which wires its events, and PrepareDataSet,
 * which adds the calculated fields the template asks for. Script calls arrive by name in
 * ExecuteUserFunction. Field names and parameter values come through two callbacks that SetEngine
 * connects to the report engine, so the engine has to be set before data sets are prepared if they
 * are to get those fields.
 */
#include "reports/engine/DatenLeseWSQReport.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/ClassRegistry.h"
#include "foundation/modules/TDMFIBVater.h"
#include "platform/data/Field.h"
#include "reports/engine/TDMREPEngineBasis.h"

#include <QPointer>

namespace {

bool sameFunction(const QString& name, const char* function)
{
    return name.compare(QLatin1String(function), Qt::CaseInsensitive) == 0;
}

// A script call with too few arguments yields an empty text here instead of an index error.
QString textParam(const QVariantList& params, int index)
{
    return index < params.size() ? params.at(index).toString() : QString();
}

// Status ids and the colours of their appointments in reports (blue-green-red byte order).
struct StatusColor
{
    int id;
    int color;
};
// The lowest byte is red: 0x0000FF is pure red, and 0x00FFFF has red and green full, which makes
// yellow.
constexpr StatusColor kStatusColors[] = {
    {101, 0x808000}, {103, 0x808000}, // teal
    {102, 0x808080},                  // grey
    {104, 0xC0C0C0},                  // silver
    {105, 0x00FFFF},                  // yellow
    {106, 0x0000FF},                  // red
};

} // namespace

TDMLeseWSQReport::TDMLeseWSQReport(QObject* owner) : TDMLeseWSQ(owner)
{
    setObjectName(QStringLiteral("DMLeseWSQReport"));
    UserFunctions = {
        {QStringLiteral("function GetDataSetValue(TableName, FieldName: String): Variant"),
         QStringLiteral("Gibt den Datasetvalue für die Tabelle und den Feldnamen zurück. Tabellenname wie im "
                        "Report !!")},
        {QStringLiteral("procedure SetDataSetValue(TableName, FieldName: String; Value: Variant)"),
         QStringLiteral("Setzt den Datasetvalue für die Tabelle und den Feldnamen auf den übergebenen Wert. "
                        "Tabellenname wie im Report !!")},
        {QStringLiteral("procedure RefreshParams"),
         QStringLiteral("Aktualisiert die Query-Parameter der Datasets")},
        {QStringLiteral("function GetStatusColor(ColorID: Integer): TColor"),
         QStringLiteral("Gibt für den Erledigungsstatus die zugeordnete Farbe zurück. Parameter: StatusID")},
    };
}

TDMLeseWSQReport::~TDMLeseWSQReport() = default;

TZPDataSet* TDMLeseWSQReport::CreateDataSet(const QString& Name)
{
    TZPDataSet* ds = TDMLeseWSQ::CreateDataSet(Name);
    // The template gives every parameter its value (RefreshParams); the reader's own parameter list
    // does not collect them.
    ds->BeforeOpen = nullptr;
    // The handler is looked up at each event, so OnCalcDataSet may be set or replaced after the
    // data set was created.
    ds->OnCalcFields = [this](data::DataSet& dataSet) {
        if (OnCalcDataSet) OnCalcDataSet(&dataSet);
    };
    return ds;
}

void TDMLeseWSQReport::PrepareDataSet(TZPDataSet* DataSet)
{
    if (!DataSet || DataSet->SelectSQL().trimmed().isEmpty()) return;
    // The column definitions are read from the query next, so an idle transaction is started
    // first.
    if (Transaction() && !Transaction()->isActive()) Transaction()->start();
    DataSet->FieldDefs().Update();
    // Persistent fields, so that the calculated ones below join the query's columns instead of
    // replacing them.
    DataSet->CreateFieldsForDefs();
    if (!OnGetCalcFieldNames) return;
    QStringList names;
    // The callback gets the name without its "TA" prefix: "TAKunden" asks for the fields of
    // "Kunden".
    OnGetCalcFieldNames(DataSet->objectName().mid(2), names);
    for (const QString& name : std::as_const(names)) {
        // A query column of the same name wins over the calculated field, and a name listed twice
        // adds one field.
        if (name.isEmpty() || DataSet->FindField(name)) continue;
        auto* field = DataSet->AddField<data::StringField>(name, data::FieldKind::Calculated);
        field->SetSize(255);
    }
}

// Gives null both when no component has that name and when the one found is not a data set.
data::DataSet* TDMLeseWSQReport::dataSetOf(const QString& TableName)
{
    return qobject_cast<data::DataSet*>(FindModuleComponent(this, QStringLiteral("TA") + TableName));
}

// True means that the name was recognised, not that a data set was found. Result is assigned only
// by the two functions; the two procedures leave it as it came in.
bool TDMLeseWSQReport::ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Result)
{
    if (sameFunction(Name, "GetDataSetValue")) {
        // an unknown table leaves the result unassigned; an unknown field raises into the script
        if (data::DataSet* ds = dataSetOf(textParam(Params, 0)))
            Result = ds->FieldByName(textParam(Params, 1))->Value();
        return true;
    }
    if (sameFunction(Name, "SetDataSetValue")) {
        // A missing third argument arrives as an invalid variant, because value() does not fail on
        // a short list.
        if (data::DataSet* ds = dataSetOf(textParam(Params, 0)))
            ds->FieldByName(textParam(Params, 1))->SetValue(Params.value(2));
        return true;
    }
    if (sameFunction(Name, "RefreshParams")) {
        RefreshParams();
        return true;
    }
    if (sameFunction(Name, "GetStatusColor")) {
        Result = GetStatusColor(Params.value(0).toInt());
        return true;
    }
    return false;
}

void TDMLeseWSQReport::RefreshParams()
{
    if (!OnGetParamValue) return;
    for (TZPDataSet* ds : findChildren<TZPDataSet*>(Qt::FindDirectChildrenOnly)) {
        fb::SqlVarList& params = ds->Params();
        for (int i = 0; i < params.Count(); ++i) {
            // Declared anew for each parameter, so a callback that assigns nothing leaves an empty
            // value and not the one of the parameter before.
            QVariant value;
            OnGetParamValue(params[i].Name(), value);
            params[i].SetValue(value);
        }
        // Reopened only after all its parameters are set, so the query runs once and with a
        // consistent set of values.
        if (ds->Active()) ReopenDataSet(ds);
    }
}

int TDMLeseWSQReport::GetStatusColor(int StatusId)
{
    for (const StatusColor& c : kStatusColors)
        if (c.id == StatusId) return c.color;
    return 0;
}

void TDMLeseWSQReport::LoadDefinition(const QString& Definition, const QString& OwnerName, bool /*KeepOpen*/)
{
    // the reader opens the data sets of a new definition in any case
    LoadWSQ(OwnerName, Definition);
}

void TDMLeseWSQReport::ReopenDataSets()
{
    for (TZPDataSet* ds : findChildren<TZPDataSet*>(Qt::FindDirectChildrenOnly))
        if (ds->Active()) ReopenDataSet(ds);
}

void TDMLeseWSQReport::SetEngine(TDMREPEngineBasis* Engine)
{
    // Without an engine RefreshParams returns at once and the parameters keep the values they
    // have.
    if (!Engine) {
        OnGetCalcFieldNames = nullptr;
        OnGetParamValue = nullptr;
        return;
    }
    // The callbacks may outlive the engine. The guarded pointer turns null when it is destroyed;
    // after that no extra field names are supplied and parameters are set to an empty value.
    QPointer<TDMREPEngineBasis> engine(Engine);
    OnGetCalcFieldNames = [engine](const QString& name, QStringList& list) {
        if (engine) list = engine->GetCategoryVariables(name);
    };
    OnGetParamValue = [engine](const QString& name, QVariant& value) {
        value = engine ? engine->GetReportVariable(name) : QVariant();
    };
}

void TDMLeseWSQReport::SetOnCalcDataSet(std::function<void(const QString& DataSetName)> Handler)
{
    if (!Handler) {
        OnCalcDataSet = nullptr;
        return;
    }
    OnCalcDataSet = [handler = std::move(Handler)](data::DataSet* dataSet) {
        // The handler gets the full object name including "TA", unlike OnGetCalcFieldNames, which
        // gets it without.
        handler(dataSet->objectName());
    };
}

void RegisterReportDataReader()
{
    ClassRegistry<TReportDataReaderCreator>::Register(
        QStringLiteral("TDMLeseWSQReport"),
        [](QObject* owner, TZPTransaction* readTransaction) -> IReportDataReader* {
            auto* reader = CreateDataModule<TDMLeseWSQReport>(owner);
            // Without a read transaction the reader keeps the one it was constructed with.
            if (readTransaction) reader->SetTransaction(readTransaction);
            return reader;
        });
}
