/*
 * Loads the appointments of a day, or a single one by key, with conditions and order put together
 * at run time, and separately a summary of the working time. A day load runs in three steps:
 * PrepareLoad opens a filter update and sets employee and route, the caller adds the date
 * condition, and FinishLoad ends the update, fills :Datum and opens the query. LoadTerminById does
 * all this itself. LoadKehrzeiten is not part of any load and has to be called on its own. Two
 * program options act on the results: extra minutes per object in the summary and the sort order
 * of the list.
 */
#include "planning/employeecalendar/DatenLadeTagestermine.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"

#include <QRegularExpression>
#include <QTime>

namespace {

// The inner joins drop an appointment whose object has no Objekt_Jahr row for the appointment's
// year, or no occupant with address and town; only the route may be missing. The view name
// followed by the alias T is the text that ltWithView exchanges, so it must keep this form.
const char* const kTagesSelect =
    "SELECT T.ID, T.Mitarbeiter, T.Datum, T.Objekt, T.Durchgefuehrt, T.StatusID, T.Zeit, T.Termintyp, "
    "T.Bezeichnung, T.Text, T.Reminder, T.VonZeit, T.BisZeit, R.KURZBEZEICHNUNG ROUTEKURZ, R.ROUTENNAME, "
    "u_Str2SuchName(P.Titel, P.Vorname, P.Name1) TitelName, u_Str2Adresse(A.Strasse, P.HNR, P.HNRTxt) "
    "Adresse, "
    "Ort.PLZ, Ort.Ort, O.Kehrbuch, O.Kunde, A.Strasse, P.HNR, P.HNRTXT, P.Tel1, P.Tel2, P.Tel3 "
    "FROM VW_Termin T JOIN Objekt_Jahr O ON T.Objekt=O.Objekt AND O.Jahr=T.Jahr JOIN person P ON "
    "O.Bewohner=P.ID JOIN Adresse A ON P.Adresse=A.ID JOIN Ort ON A.Ort=Ort.ID LEFT JOIN Route R ON "
    "O.Route=R.ID";

constexpr int kOptionWegzeit = 59;
constexpr int kOptionSortierung = 210;

// Null, invalid and empty text count as empty; the number 0 does not, since its text is "0".
bool ltIsEmpty(const QVariant& value)
{
    return value.isNull() || !value.isValid() || value.toString().isEmpty();
}

// The view the SELECT reads: open appointments or the done ones, whatever case the text has.
QString ltWithView(const QString& sql, bool done)
{
    // Both patterns include the alias, so VW_Termin does not match inside VW_TerminErledigt, and
    // the conditions written with T. fit either view. Both directions are needed because the
    // SELECT still carries the view of the previous load.
    static const QRegularExpression open(QStringLiteral("\\bVW_Termin T\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression erledigt(QStringLiteral("\\bVW_TerminErledigt T\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString text = sql;
    if (done)
        text.replace(open, QStringLiteral("VW_TerminErledigt T"));
    else
        text.replace(erledigt, QStringLiteral("VW_Termin T"));
    return text;
}

} // namespace

TDMLadeTagesTermine::TDMLadeTagesTermine(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMLadeTagesTermine"));
    TAMaster->SetSelectSQL(QString::fromLatin1(kTagesSelect));
    // Writes columns of the appointment only; names, addresses and route in the list come from
    // joined tables and are for display.
    TAMaster->SetUpdateSQL(
        QStringLiteral("UPDATE TERMIN SET DATUM = :DATUM, ZEIT = :ZEIT, REMINDER = :REMINDER, MITARBEITER = "
                       ":MITARBEITER, BEZEICHNUNG = :BEZEICHNUNG, TEXT = :TEXT WHERE ID = :OLD_ID"));
    TAMaster->AddField<data::TimeField>(QStringLiteral("Uhrzeit"), data::FieldKind::Calculated)
        ->SetDisplayFormat(QStringLiteral("hh:nn"));
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { TAMasterCalcFields(ds); };
    // The formats are set at each opening, when the DATUM field can be looked up in the data set.
    TAMaster->AfterOpen = [this](data::DataSet& ds) {
        // The day list shows the times of its appointments: the program's date fields would cut them.
        if (auto* f = dynamic_cast<TZPDateField*>(ds.FindField(QStringLiteral("DATUM"))))
            f->SetWithTime(true);
        if (auto* datum = dynamic_cast<data::DateTimeField*>(ds.FindField(QStringLiteral("DATUM"))))
            datum->SetDisplayFormat(QStringLiteral("dddd, dd. mmmm yyyy"));
        TAMasterAfterOpen(ds);
    };
    BindErrorEvents(TAMaster);

    TAKehrzeit = NamedDataSet(
        this, "TAKehrzeit",
        QStringLiteral("SELECT KZ.AnzahlObjekte, KZ.Wegzeit, KZ.Kehrzeit, KZ.Wegzeit+KZ.Kehrzeit Arbeitszeit "
                       "FROM Get_Kehrzeit(:OBJEKT, NULL, NULL, :Datum, NULL, :Mitarbeiter, :Route, "
                       ":StatusErledigt) KZ"));
    TAKehrzeit->AddField<data::IntegerField>(QStringLiteral("Gesamtzeit"), data::FieldKind::Calculated)
        ->SetDisplayFormat(QStringLiteral("0 min"));
    // Six characters are enough for totals of 100 hours and more, such as "100:00".
    TAKehrzeit->AddField<data::StringField>(QStringLiteral("AnzeigeZeit"), data::FieldKind::Calculated)
        ->SetSize(6);
    TAKehrzeit->OnCalcFields = [this](data::DataSet& ds) { TAKehrzeitCalcFields(ds); };
    TAKehrzeit->AfterOpen = [](data::DataSet& ds) {
        for (const char* name : {"WEGZEIT", "KEHRZEIT", "ARBEITSZEIT"})
            if (auto* f = dynamic_cast<data::NumericField*>(ds.FindField(QString::fromLatin1(name))))
                f->SetDisplayFormat(QStringLiteral("0 min"));
    };
    TAKehrzeit->SetTag(1);

    ORDMaster = new TZPOrder(this);
    ORDMaster->setObjectName(QStringLiteral("ORDMaster"));
    // The order fields are SQL names with table aliases, which the database has to sort by, not
    // the client.
    ORDMaster->SetUseLocalSorting(false);
    ORDMaster->SetDataSet(TAMaster);

    // Both options are read before SetOrder, which already uses m_sortierung.
    m_extraMinuten = ReadOptionInt(kOptionWegzeit);
    m_sortierung = ReadOptionInt(kOptionSortierung);
    SetOrder();
}

TDMLadeTagesTermine::~TDMLadeTagesTermine() = default;

void TDMLadeTagesTermine::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    TAMaster->SetTransaction(Transaction);
    TAKehrzeit->SetTransaction(Transaction);
}

void TDMLadeTagesTermine::OptionChanged(int Number, const QVariant& Value)
{
    TDMVaterMaster::OptionChanged(Number, Value);
    if (Number == kOptionWegzeit) {
        // Text that is no number gives 0, that is, no extra minutes.
        m_extraMinuten = Value.toString().trimmed().toInt();
        // The minutes enter only through the calculated fields, so an open summary has to be
        // refreshed to show the new total.
        if (TAKehrzeit->Active()) TAKehrzeit->Refresh();
    } else if (Number == kOptionSortierung) {
        m_sortierung = Value.toString().trimmed().toInt();
        // Passes the new order to ORDMaster at once, without waiting for the next load.
        SetOrder();
    }
}

void TDMLadeTagesTermine::GetNewNummer(QVariant& Nummer)
{
    // The day list never creates appointments.
    Nummer = QVariant();
}

// Leaves the filter update open on purpose: each caller has to add its date condition and then
// call FinishLoad, which ends it. The conditions of the previous load are cleared first, or they
// would narrow this one.
void TDMLadeTagesTermine::PrepareLoad(const QVariant& Mitarbeiter, const QVariant& Route, bool Done)
{
    TAMaster->Close();
    FLTMaster->BeginUpdate();
    FLTMaster->ClearConditions();
    TAMaster->SetSelectSQL(ltWithView(TAMaster->SelectSQL(), Done));
    // An empty employee sets no condition, so the appointments of all employees come.
    if (!ltIsEmpty(Mitarbeiter))
        FLTMaster->SetEqualCondition(QStringLiteral("T.MITARBEITER"), Mitarbeiter.toString());
    if (!Route.isNull() && Route.isValid()) {
        FLTMaster->SetEqualCondition(QStringLiteral("O.ROUTE"), Route.toString());
        // A load by route is limited to type 1, so other kinds of appointments on the route do not
        // appear.
        FLTMaster->SetEqualCondition(QStringLiteral("T.TERMINTYP"), QStringLiteral("1"));
    }
}

// Second half of a load begun by PrepareLoad. Returns whether at least one appointment was found.
bool TDMLadeTagesTermine::FinishLoad(const QVariant& Objekt, const QDateTime& Datum, bool OnlyOpen)
{
    if (!Objekt.isNull() && Objekt.isValid())
        FLTMaster->SetEqualCondition(QStringLiteral("T.OBJEKT"), Objekt.toString());
    if (OnlyOpen)
        FLTMaster->SetCondition(QStringLiteral("T.ErledigtID"), QStringLiteral("(T.ErledigtID IS NULL)"),
                                true);
    FLTMaster->SetActive(true);
    FLTMaster->EndUpdate();
    TAMaster->Close();
    // :Datum exists only through the date condition, since the basic SELECT has no parameter. It
    // can therefore be filled only after EndUpdate has brought the conditions into the query.
    TAMaster->ParamByName(QStringLiteral("DATUM")).SetValue(Datum);
    TAMaster->Open();
    return !TAMaster->IsEmpty();
}

// DayRange takes precedence over StripTime; with neither, CompareDate decides in the database.
// DayRange covers 24 hours from the given moment: for 5 March 14:30 with TruncDate it is the whole
// of 5 March, without it the time from 14:30 to 14:30 on 6 March.
bool TDMLadeTagesTermine::LoadTermine(const QVariant& Objekt, const QVariant& Mitarbeiter,
                                      const QDateTime& Datum, const QVariant& Route, bool DayRange,
                                      bool OnlyOpen, bool Done, bool TruncDate, bool StripTime)
{
    PrepareLoad(Mitarbeiter, Route, Done);
    const QDateTime tag = TruncDate ? QDateTime(Datum.date(), QTime(0, 0)) : Datum;
    QString bedingung;
    if (DayRange)
        bedingung = QStringLiteral("(T.Datum>=:Datum AND T.Datum<:Datum+1)");
    else if (StripTime)
        bedingung = QStringLiteral("(u_StripTime(T.Datum) = :Datum)");
    else
        bedingung = QStringLiteral("(CompareDate(T.Datum,:Datum)=1)");
    FLTMaster->SetCondition(QStringLiteral("DATUM"), bedingung, true);
    return FinishLoad(Objekt, tag, OnlyOpen);
}

// Uses the moment as given, without cutting its time. Without DayRange only appointments at
// exactly this date and time match.
bool TDMLadeTagesTermine::LoadTermineExact(const QVariant& Objekt, const QVariant& Mitarbeiter,
                                           const QDateTime& Datum, const QVariant& Route, bool DayRange,
                                           bool OnlyOpen, bool Done)
{
    PrepareLoad(Mitarbeiter, Route, Done);
    FLTMaster->SetCondition(QStringLiteral("DATUM"),
                            DayRange ? QStringLiteral("(T.Datum>=:Datum AND T.Datum<:Datum+1)")
                                     : QStringLiteral("(T.Datum=:Datum)"),
                            true);
    return FinishLoad(Objekt, Datum, OnlyOpen);
}

// Needs both the key and the matching employee: a null employee finds nothing, since a comparison
// with NULL is never true in SQL. PrepareLoad is not involved, so the query reads the view that
// the last load left in the SELECT, at first the one for open appointments.
bool TDMLadeTagesTermine::LoadTerminById(int TerminID, const QVariant& Mitarbeiter)
{
    TAMaster->Close();
    FLTMaster->BeginUpdate();
    FLTMaster->ClearConditions();
    FLTMaster->SetCondition(QStringLiteral("TERMINID"), QStringLiteral("(T.ID=:TerminID)"), true);
    FLTMaster->SetCondition(QStringLiteral("MITARBEITER"), QStringLiteral("(T.MITARBEITER=:Mitarbeiter)"),
                            true);
    FLTMaster->SetActive(true);
    FLTMaster->EndUpdate();
    TAMaster->Close();
    TAMaster->ParamByName(QStringLiteral("TERMINID")).SetValue(TerminID);
    TAMaster->ParamByName(QStringLiteral("MITARBEITER")).SetValue(Mitarbeiter);
    TAMaster->Open();
    return !TAMaster->IsEmpty();
}

void TDMLadeTagesTermine::LoadKehrzeiten(const QVariant& Objekt, const QVariant& Mitarbeiter,
                                         const QDateTime& Datum, const QVariant& Route, bool OnlyOpen,
                                         bool Done)
{
    // The summary is an aid beside the list: a day whose times cannot be read still shows its
    // appointments, so an error here must not stop the loading.
    try {
        // Closed before anything can fail, so that an error does not leave the times of an earlier
        // day standing.
        TAKehrzeit->Close();
        TAKehrzeit->ParamByName(QStringLiteral("DATUM")).SetValue(Datum);
        TAKehrzeit->ParamByName(QStringLiteral("OBJEKT")).SetValue(Objekt);
        // Empty text is turned into NULL for employee and route, while the object is passed as it
        // comes.
        TAKehrzeit->ParamByName(QStringLiteral("MITARBEITER"))
            .SetValue(ltIsEmpty(Mitarbeiter) ? QVariant() : Mitarbeiter);
        TAKehrzeit->ParamByName(QStringLiteral("ROUTE")).SetValue(ltIsEmpty(Route) ? QVariant() : Route);
        // Done wins over OnlyOpen: 2 for done, 1 for open only, 0 for neither.
        TAKehrzeit->ParamByName(QStringLiteral("STATUSERLEDIGT")).SetValue(Done ? 2 : OnlyOpen ? 1 : 0);
        TAKehrzeit->Open();
    } catch (...) {
    }
}

void TDMLadeTagesTermine::SetOrder()
{
    // A broken order must not keep the list from loading; it stays in its previous order.
    try {
        ORDMaster->BeginUpdate();
        // The inner block exists for EndUpdate, which has to follow BeginUpdate on the error path
        // too; the error then goes on to the outer block, which ends it.
        try {
            ORDMaster->ClearOrder();
            // Date and time always come first, so the fields chosen below only order appointments
            // that start at the same moment. An option value outside 0 to 3 leaves the date as the
            // only key.
            ORDMaster->AddOrderField(QStringLiteral("T.Datum"));
            QStringList felder;
            switch (m_sortierung) {
            case 0:
                felder = {QStringLiteral("T.OBJEKT")};
                break;
            case 1:
                felder = {QStringLiteral("O.KEHRBUCH"), QStringLiteral("T.OBJEKT")};
                break;
            case 2:
                felder = {QStringLiteral("O.KUNDE"), QStringLiteral("T.OBJEKT")};
                break;
            case 3:
                felder = {QStringLiteral("Ort.PLZ"), QStringLiteral("A.STRASSE"), QStringLiteral("P.HNR"),
                          QStringLiteral("P.HNRTXT")};
                break;
            default:
                break;
            }
            for (const QString& feld : felder)
                ORDMaster->AddOrderField(feld);
            ORDMaster->SetActive(true);
        } catch (...) {
            ORDMaster->EndUpdate();
            throw;
        }
        ORDMaster->EndUpdate();
    } catch (...) {
    }
}

// Shows the time from DATUM when its hour is not 0. Otherwise VONZEIT is used, a number with the
// hours in front of two minute digits: 830 gives 830 / 100 = 8 and 830 % 100 = 30, so 08:30. If
// that is null too, 00:00 is shown.
void TDMLadeTagesTermine::TAMasterCalcFields(data::DataSet& DataSet)
{
    const QDateTime datum = NamedValue(DataSet, "DATUM").toDateTime();
    QTime zeit;
    if (datum.time().hour() != 0) {
        zeit = QTime(datum.time().hour(), datum.time().minute());
    } else {
        const QVariant von = NamedValue(DataSet, "VONZEIT");
        if (!von.isNull())
            zeit = QTime(von.toInt() / 100, von.toInt() % 100);
        else
            zeit = QTime(0, 0);
    }
    // A number that is no time of day, such as 875 with its 75 minutes, leaves the field null.
    SetNamed(DataSet, "Uhrzeit", zeit.isValid() ? QVariant(zeit) : QVariant());
}

// With 95 minutes of work, 5 objects and 4 extra minutes each, the total is 95 + 5 * 4 = 115,
// shown as "01:55". Null values count as 0.
void TDMLadeTagesTermine::TAKehrzeitCalcFields(data::DataSet& DataSet)
{
    const int gesamt = NamedValue(DataSet, "ARBEITSZEIT").toInt() +
                       NamedValue(DataSet, "ANZAHLOBJEKTE").toInt() * m_extraMinuten;
    SetNamed(DataSet, "Gesamtzeit", gesamt);
    SetNamed(DataSet, "AnzeigeZeit",
             QStringLiteral("%1:%2")
                 .arg(gesamt / 60, 2, 10, QLatin1Char('0'))
                 .arg(gesamt % 60, 2, 10, QLatin1Char('0')));
}

void RegisterTDMLadeTagesTermine()
{
    RegisterModuleClass(QStringLiteral("TDMLadeTagesTermine"), [](QObject* owner) -> TDMModuleVater* {
        auto* m = CreateDataModule<TDMLadeTagesTermine>(owner);
        // With a suitable owner the list reads in that owner's transaction and so sees its
        // uncommitted changes.
        if (auto* vater = qobject_cast<TDMFIBVater*>(owner))
            if (vater->Transaction()) m->SetTransaction(vater->Transaction());
        return m;
    });
}
