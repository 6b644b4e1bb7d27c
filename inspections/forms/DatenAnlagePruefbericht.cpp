/*
 * Narrows an object's appliances and measurements to the party, appliance and day a report page
 * names, and moves the cursors to the matching rows. The Locate methods set the three filter
 * variants and refilter the data sets, whose OnFilterRecord handlers read those variants; a null
 * variant lets every row through. The party narrows the appliances, while the appliance and the
 * day narrow the measurements. LocateFeuerstaette also clears the day, so LocateEmission has to
 * come after it when both are wanted.
 */
#include "inspections/forms/DatenAnlagePruefbericht.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/Field.h"

#include <QDate>
#include <QDateTime>

namespace {

// Text made only of blanks counts as empty too, but a number 0 does not, since its text is "0".
bool pbIsEmpty(const QVariant& v)
{
    return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
}

void pbOpen(TZPDataSet* ds)
{
    if (!ds->Active()) ds->Open();
}

// A new row takes these as its field defaults, before the appliance module fills it from the templates.
void pbDefaults(data::DataSet& ds, const std::initializer_list<std::pair<const char*, const char*>>& list)
{
    // A name the data set does not have is skipped. The inner quotes belong to the expression, so
    // '1' reaches the field with them while NULL goes bare.
    for (const auto& [name, expression] : list)
        if (data::Field* f = ds.FindField(QString::fromLatin1(name)))
            f->SetDefaultExpression(QString::fromLatin1(expression));
}

} // namespace

TDMAnlagePruefbericht::TDMAnlagePruefbericht(QObject* owner, TZPTransaction* Trans_,
                                             TZPTransaction* ReadTrans_)
    : TDMAnlage(owner, Trans_, ReadTrans_)
{
    setObjectName(QStringLiteral("DMAnlagePruefbericht"));
    // The form's object row has no working year: the object is read by its number alone.
    TAMaster->SetSelectSQL(
        QStringLiteral("SELECT O.*, K.PERSON FROM OBJEKT O LEFT JOIN KUNDE K ON K.NUMMER = "
                       "O.KUNDE WHERE O.Nummer=:Nummer"));

    TAFeuer->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { TAFeuerFilterRecord(ds, accept); };
    // Filtering is on from the start, but the filter variants begin as null, so nothing is hidden
    // until a Locate method sets one.
    TAFeuer->SetFiltered(true);
    TAEmission->OnFilterRecord = [this](data::DataSet& ds, bool& accept) {
        TAEmissionFilterRecord(ds, accept);
    };
    TAEmission->SetFiltered(true);

    // The handler already in place is kept and run first; assigning a new one without it would
    // drop the work it does on open. The defaults are set again on every open.
    const auto feuerOpened = TAFeuer->AfterOpen;
    TAFeuer->AfterOpen = [feuerOpened](data::DataSet& ds) {
        if (feuerOpened) feuerOpened(ds);
        pbDefaults(ds, {{"ANLAGENSTATUS", "'1'"},
                        {"BRENNSTOFFKENNUNG", "'0'"},
                        {"HDBBETRIEB", "'NULL'"},
                        {"KOORDINATEN1", "NULL"},
                        {"KOORDINATEN2", "NULL"},
                        {"KOORDINATEN3", "NULL"},
                        {"STOCKWERK", "NULL"},
                        {"PRUEFINTERVALL", "NULL"}});
    };
    const auto emissionOpened = TAEmission->AfterOpen;
    TAEmission->AfterOpen = [emissionOpened](data::DataSet& ds) {
        if (emissionOpened) emissionOpened(ds);
        pbDefaults(ds, {{"HDBSTATUS", "'NULL'"}});
    };
}

TDMAnlagePruefbericht::~TDMAnlagePruefbericht() = default;

void TDMAnlagePruefbericht::ZPSoruceMessage(TZPMessage&)
{
    // The form's owner tells the other windows what changed; nothing on the bus concerns this module.
}

void TDMAnlagePruefbericht::UpdateBrennstoffFilter()
{
    // The form sets the fuel kind itself, from what the page says.
}

void TDMAnlagePruefbericht::TAFeuerFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    // LocateWohnung fills ParteiFilter from the party's ID, the key that PARTEIID in the appliance
    // rows refers to.
    Accept = ParteiFilter.isNull() || NamedValue(DataSet, "PARTEIID") == ParteiFilter;
}

void TDMAnlagePruefbericht::TAEmissionFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    // Both conditions must hold. The day is compared without its time, so a measurement taken at
    // 14:30 still matches a filter for that day.
    Accept = (FeuerFilter.isNull() || NamedText(DataSet, "FEUERSTAETTE") == FeuerFilter.toString()) &&
             (DatumFilter.isNull() || NamedValue(DataSet, "DATUM").toDate() == DatumFilter.toDate());
}

// Changing a filter variant tells the data set nothing. Switching the filter off and on makes it
// test its rows again with the new values, so each change to a variant needs this call for the
// data set that reads it.
void TDMAnlagePruefbericht::refilter(TZPDataSet* DataSet)
{
    pbOpen(DataSet);
    DataSet->SetFiltered(false);
    DataSet->SetFiltered(true);
}

// Searches by designation first and by appliance number only if that fails. ParteiFilter stays as
// it is, so a party chosen earlier still limits the search. On a miss the measurements of all
// appliances and days are shown.
bool TDMAnlagePruefbericht::LocateFeuerstaette(const QVariant& Bezeichnung, const QVariant& Anlagennummer)
{
    FeuerFilter = QVariant();
    DatumFilter = QVariant();
    pbOpen(TAFeuer);
    bool found =
        !pbIsEmpty(Bezeichnung) && TAFeuer->Locate(QStringLiteral("BEZEICHNUNG"), Bezeichnung.toString());
    if (!found && !pbIsEmpty(Anlagennummer))
        found = TAFeuer->Locate(QStringLiteral("ANLAGENNUMMER"), Anlagennummer.toString());
    if (found) {
        // The designation comes from the row found, not from the argument: after a hit by number
        // the two may differ, and the measurements refer to the designation.
        FeuerFilter = NamedValue(*TAFeuer, "BEZEICHNUNG");
        refilter(TAEmission);
        // The result is ignored because an appliance without measurements still counts as found.
        TAEmission->Locate(QStringLiteral("FEUERSTAETTE"), FeuerFilter);
    } else {
        refilter(TAEmission);
    }
    return found;
}

// Leaves FeuerFilter in force, so after LocateFeuerstaette only that appliance's measurements can
// be found. With an empty Feuerstaette any measurement of the day will do.
bool TDMAnlagePruefbericht::LocateEmission(const QVariant& Feuerstaette, const QVariant& Datum)
{
    DatumFilter = Datum.isValid() && !Datum.isNull() ? QVariant(Datum.toDate()) : QVariant();
    refilter(TAEmission);
    // Without a day there is nothing to look for, but the refilter above has already lifted the
    // previous day's limit.
    if (DatumFilter.isNull()) return false;
    // Every row the filter lets through is of that day, so the appliance alone picks the row.
    const bool found = pbIsEmpty(Feuerstaette)
                           ? !TAEmission->IsEmpty()
                           : TAEmission->Locate(QStringLiteral("FEUERSTAETTE"), Feuerstaette.toString());
    if (found && !TAEmission->IsEmpty()) {
        if (pbIsEmpty(Feuerstaette)) TAEmission->First();
        pbOpen(TAFeuer);
        // Moves the appliance cursor to the one the measurement belongs to, so that both data sets
        // speak of the same appliance. FeuerFilter is not changed by this.
        TAFeuer->Locate(QStringLiteral("BEZEICHNUNG"), NamedValue(*TAEmission, "FEUERSTAETTE"));
    }
    return found;
}

// Finds the party by its running number and limits the appliances to it; an empty or unknown
// number shows the appliances of all parties again. The appliance and day filters are not touched.
bool TDMAnlagePruefbericht::LocateWohnung(const QVariant& LfdNr)
{
    ParteiFilter = QVariant();
    pbOpen(TAWohnung);
    const bool found = !pbIsEmpty(LfdNr) && TAWohnung->Locate(QStringLiteral("LFDNR"), LfdNr);
    if (found) {
        ParteiFilter = NamedValue(*TAWohnung, "ID");
        refilter(TAFeuer);
        TAFeuer->Locate(QStringLiteral("PARTEIID"), ParteiFilter);
    } else {
        refilter(TAFeuer);
    }
    return found;
}

void TDMAnlagePruefbericht::ClearFilters()
{
    // All three are cleared before the first refilter, because the measurement filter reads two of
    // them at once.
    ParteiFilter = QVariant();
    FeuerFilter = QVariant();
    DatumFilter = QVariant();
    pbOpen(TAMaster);
    pbOpen(TAWohnung);
    refilter(TAFeuer);
    refilter(TAEmission);
}

// Only looks the ID up and sets no filter, unlike LocateWohnung.
QVariant TDMAnlagePruefbericht::GetWohnungID(const QVariant& LfdNr)
{
    if (pbIsEmpty(LfdNr)) return QVariant();
    pbOpen(TAWohnung);
    const QVariant id = TAWohnung->Lookup(QStringLiteral("LFDNR"), LfdNr, QStringLiteral("ID"));
    return id.isValid() ? id : QVariant();
}

// Works through Locate, so a hit leaves TAMessgeraet on the device found.
QVariant TDMAnlagePruefbericht::messgeraetText(const char* KeyField, const QVariant& Key, bool AsNumber)
{
    if (pbIsEmpty(Key)) return QVariant();
    pbOpen(TAMessgeraet);
    if (!TAMessgeraet->Locate(QString::fromLatin1(KeyField), Key)) return QVariant();
    return AsNumber ? QVariant(NamedText(*TAMessgeraet, "NR")) : NamedValue(*TAMessgeraet, "NAME");
}

QVariant TDMAnlagePruefbericht::GetMessgeraetText(const QVariant& ID, bool AsNumber)
{
    return messgeraetText("ID", ID, AsNumber);
}

QVariant TDMAnlagePruefbericht::GetMessgeraetByNr(const QVariant& Nr, bool AsNumber)
{
    return messgeraetText("NR", Nr, AsNumber);
}

bool TDMAnlagePruefbericht::LocatePrueferID(const QVariant& ID)
{
    // The list is opened even for an empty key, which then gives false without a search.
    pbOpen(TAPruefer);
    return !pbIsEmpty(ID) && TAPruefer->Locate(QStringLiteral("ID"), ID);
}

bool TDMAnlagePruefbericht::LocatePrueferBezeichnung(const QVariant& Bezeichnung)
{
    pbOpen(TAPruefer);
    return !pbIsEmpty(Bezeichnung) && TAPruefer->Locate(QStringLiteral("BEZEICHNUNG"), Bezeichnung);
}

QString TDMAnlagePruefbericht::GetBrennstoffText(const QString& Kennung)
{
    pbOpen(TABrennstoff);
    // The whole list, whatever fuel kind the pick list shows at the moment.
    TABrennstoff->SetFiltered(false);
    const QVariant text = TABrennstoff->Lookup(QStringLiteral("KENNUNG"), Kennung, QStringLiteral("TEXT"));
    // Gives the pick list its fuel kind back once the text has been read.
    TABrennstoff->SetFiltered(true);
    return text.isNull() || !text.isValid() ? Kennung : text.toString();
}
