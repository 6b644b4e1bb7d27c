/*
 * Supplies the ledger view of one account: the bookings of a period and the matching sums, both
 * read from procedures that take the same five parameters. Scrolling the accounts and the period,
 * company and display setters only store state and start ZPTimer; its tick runs ApplyParams, which
 * works out the period, hands over the parameters and reopens the data sets when a value changed.
 * FLTBuchung narrows the bookings to one ledger side, while a chosen field and value filter them
 * record by record. Deleting a booking rereads bookings and sums at once. A descendant adds a
 * transaction of its own and a company data set.
 */
#include "billing/core/DatenBuchkonto.h"

#include "components/controls/ZPDBComponent.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/data/Field.h"
#include "shell/core/ApplicationException.h"

#include <exception>

namespace {

// Both statements must know every one of these names, because ApplyParams copies the values from
// TABuchung to TASaldo by walking this list.
const char* const kParameter[] = {"KONTO", "AUSWFIRMA", "VONDATUM", "BISDATUM", "TYP"};

// Only a missing or Null value counts as empty; the number 0 and an empty text are values.
bool leer(const QVariant& Value)
{
    return !Value.isValid() || Value.isNull();
}

} // namespace

TDMBuchkonto::TDMBuchkonto(QObject* owner) : TDMVaterMaster(owner), m_datum(QDate::currentDate())
{
    setObjectName(QStringLiteral("DMBuchkonto"));
    TAMaster->SetSelectSQL(QStringLiteral("SELECT id, Bezeichnung, Nummer, Kontoart, Ust_Proz "
                                          "FROM KontoName KN "
                                          "WHERE Aktiv='J' "
                                          "ORDER BY Nummer"));
    // The listener hears of the new account at once, but the bookings wait for the timer, so
    // several quick changes before the tick cost one reload.
    TAMaster->AfterScroll = [this](data::DataSet&) {
        if (OnKontoChanged) OnKontoChanged(this);
        restart();
    };

    // The procedure delivers its rows in ledger order; the outer join keeps it, as the procedure is the
    // outer stream. The invoice's street is cut to the 40 characters the address function takes.
    TABuchung = NamedDataSet(
        this, "TABuchung",
        QStringLiteral(
            "SELECT B.*, u_Str2Name(R.KundeTitel, R.KundeVorname, R.KundeName1) AS KundeTitelName, "
            "u_Str2Adresse(SUBSTRING(R.KundeStrasse FROM 1 FOR 40), R.KundeHnr, R.KundeHnrTxt) AS "
            "KundeAdresse "
            "FROM VWP_KONTOBUCHUNGEN(:KONTO, :AUSWFIRMA, :VONDATUM, :BISDATUM, :TYP) B "
            "LEFT JOIN Rechnung R ON R.ID = B.RECHNUNG"));
    TABuchung->AddField<data::StringField>(QStringLiteral("LieferantKunde"), data::FieldKind::Calculated)
        ->SetSize(80);
    // A booking without a customer shows its supplier; otherwise the name composed from the joined
    // invoice is shown.
    TABuchung->OnCalcFields = [](data::DataSet& ds) {
        const QVariant name = NamedText(ds, "KUNDE").trimmed().isEmpty() ? NamedValue(ds, "LIEFERANT")
                                                                         : NamedValue(ds, "KUNDETITELNAME");
        SetNamed(ds, "LieferantKunde", name);
    };
    // A record without the field, or with Null in it, is rejected; the rest must equal the value,
    // a partial match is not enough.
    TABuchung->OnFilterRecord = [this](data::DataSet& ds, bool& Accept) {
        const data::Field* field = ds.FindField(m_filterField);
        Accept = field && !field->IsNull() && field->Value() == m_filterValue;
    };

    FLTBuchung = new TZPFilter(this);
    FLTBuchung->setObjectName(QStringLiteral("FLTBuchung"));
    FLTBuchung->SetDataSet(TABuchung);
    FLTBuchung->SetActive(true);

    TASaldo = NamedDataSet(
        this, "TASaldo",
        QStringLiteral("SELECT * FROM VWP_KONTOSUMMEN(:KONTO, :AUSWFIRMA, :VONDATUM, :BISDATUM, :TYP)"));
    TASaldo->AddField<data::DateTimeField>(QStringLiteral("VonDatum"), data::FieldKind::Calculated);
    TASaldo->AddField<data::DateTimeField>(QStringLiteral("BisDatum"), data::FieldKind::Calculated);
    // The dates come from the set's own parameters, so the row names the period its sums were read
    // with.
    TASaldo->OnCalcFields = [this](data::DataSet& ds) {
        SetNamed(ds, "VonDatum", TASaldo->ParamByName(QStringLiteral("VONDATUM")).Value());
        SetNamed(ds, "BisDatum", TASaldo->ParamByName(QStringLiteral("BISDATUM")).Value());
    };

    SPDeleteBuchung = NamedQuery(this, "SPDeleteBuchung", QStringLiteral("DELETE FROM Buchung WHERE ID=:ID"));

    ZPTimer = new TZPTimer(this);
    ZPTimer->setObjectName(QStringLiteral("ZPTimer"));
    ZPTimer->SetInterval(ReloadDelay);
    ZPTimer->OnTimer = [this](QObject*) {
        // The tick runs in the event loop: nothing may escape into it.
        try {
            ApplyParams();
        } catch (const std::exception& e) {
            HandleApplicationException(e);
        }
    };
}

TDMBuchkonto::~TDMBuchkonto() = default;

// Sharing one transaction lets the rereads after a deletion see the booking gone before anything
// is committed.
void TDMBuchkonto::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    TAMaster->SetTransaction(Transaction);
    TABuchung->SetTransaction(Transaction);
    TASaldo->SetTransaction(Transaction);
    SPDeleteBuchung->SetTransaction(Transaction);
}

// Null on purpose of the signature: this module draws no key for its master rows.
void TDMBuchkonto::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

void TDMBuchkonto::restart()
{
    ZPTimer->StartOnce();
}

void TDMBuchkonto::SetDatum(const QDate& Value)
{
    m_datum = Value;
    restart();
}

// The check comes before the assignment, so a refused value leaves the old period in place and
// starts no reload.
void TDMBuchkonto::SetZeitraum(int Value)
{
    if (Value < ZeitraumTag || Value > ZeitraumAlle)
        throw ERuVexaError(QStringLiteral("Ungültiger Zeitraum: %1").arg(Value));
    m_zeitraum = Value;
    restart();
}

// The company is only remembered here; it restricts the bookings while the AnzeigeFirma bit is
// set.
void TDMBuchkonto::SetFirma(const QVariant& Value)
{
    m_firma = leer(Value) ? QVariant() : Value;
    restart();
}

void TDMBuchkonto::SetAnzeige(int Value)
{
    m_anzeige = Value;
    restart();
}

// Gives the first and last day of the period around Datum. For 15.02.2024 the month gives 01.02.
// to 29.02.2024 and the year 01.01. to 31.12.2024. ZeitraumAlle ignores Datum and uses fixed wide
// bounds; the default branch serves the single day.
void TDMBuchkonto::Periode(const QDate& Datum, int Zeitraum, QDate& Von, QDate& Bis)
{
    switch (Zeitraum) {
    case ZeitraumMonat:
        Von = QDate(Datum.year(), Datum.month(), 1);
        Bis = QDate(Datum.year(), Datum.month(), Datum.daysInMonth());
        break;
    case ZeitraumJahr:
        Von = QDate(Datum.year(), 1, 1);
        Bis = QDate(Datum.year(), 12, 31);
        break;
    case ZeitraumAlle:
        Von = QDate(1900, 1, 1);
        Bis = QDate(2100, 12, 31);
        break;
    default:
        Von = Datum;
        Bis = Datum;
        break;
    }
}

// Kinds 11 and 12 give 1, everything else 0; Null becomes -1 first and so gives 0 too.
int TDMBuchkonto::KontoTyp(const QVariant& Kontoart)
{
    const int art = leer(Kontoart) ? -1 : Kontoart.toInt();
    return art == 11 || art == 12 ? 1 : 0;
}

// Returns true only when the parameter really changed, Null over Null being no change. ApplyParams
// relies on this to keep open data sets open.
bool TDMBuchkonto::setParam(TZPDataSet* DataSet, const char* Name, const QVariant& Value)
{
    fb::SqlVar& param = DataSet->ParamByName(QString::fromLatin1(Name));
    if (leer(Value)) {
        if (param.IsNull()) return false;
        param.Clear();
        return true;
    }
    if (Value.typeId() == QMetaType::QDate) {
        if (!param.IsNull() && param.AsDate() == Value.toDate()) return false;
        param.SetAsDate(Value.toDate());
        return true;
    }
    if (!param.IsNull() && param.Value() == Value) return false;
    param.SetValue(Value);
    return true;
}

void TDMBuchkonto::ApplyParams()
{
    // A direct call makes a pending tick superfluous, so it is dropped.
    ZPTimer->Stop();
    Periode(m_datum, m_zeitraum, m_vonDatum, m_bisDatum);

    // Without a current account KONTO goes over as Null and TYP as 0, which also replaces the
    // values of the account shown before.
    QVariant konto;
    int typ = 0;
    if (TAMaster->Active() && !TAMaster->IsEmpty()) {
        konto = NamedValue(TAMaster, "ID");
        typ = KontoTyp(NamedValue(TAMaster, "KONTOART"));
    }
    bool changed = setParam(TABuchung, "KONTO", konto);
    // setParam stands left of the || so that it runs each time; the other way round, the first
    // change would keep all later parameters from being set.
    changed = setParam(TABuchung, "TYP", typ) || changed;
    const bool firmaFilter = (m_anzeige & AnzeigeFirma) && !leer(m_firma);
    changed = setParam(TABuchung, "AUSWFIRMA", firmaFilter ? m_firma : QVariant()) || changed;
    changed = setParam(TABuchung, "VONDATUM", m_vonDatum) || changed;
    changed = setParam(TABuchung, "BISDATUM", m_bisDatum) || changed;
    // Copying from TABuchung keeps the sums on the same account, company and period as the
    // bookings.
    for (const char* name : kParameter)
        changed =
            setParam(TASaldo, name, TABuchung->ParamByName(QString::fromLatin1(name)).Value()) || changed;

    // Closed before the side condition changes, the bookings are opened once below, not twice.
    if (changed) {
        TABuchung->Close();
        TASaldo->Close();
    }
    // The text stays empty when both sides are wanted, and then no condition is set. With only the
    // AnzeigeHaben bit it becomes "H", with only AnzeigeSoll "S".
    QString seite;
    if (!(m_anzeige & AnzeigeSoll)) seite = QStringLiteral("H");
    if (!(m_anzeige & AnzeigeHaben)) seite = QStringLiteral("S");
    if (seite != m_seite) {
        m_seite = seite;
        FLTBuchung->BeginUpdate();
        try {
            FLTBuchung->ClearConditions();
            if (!seite.isEmpty()) FLTBuchung->SetEqualCondition(QStringLiteral("ISTSOLLHABEN"), seite);
        } catch (...) {
            // The failing path must end the update as well, or BeginUpdate would stay without its
            // counterpart.
            FLTBuchung->EndUpdate();
            throw;
        }
        FLTBuchung->EndUpdate();
    }
    if (!TABuchung->Active()) TABuchung->Open();
    if (!TASaldo->Active()) TASaldo->Open();
    // Reported after each completed run, even when no parameter changed and nothing was reopened.
    if (OnRefreshed) OnRefreshed(this);
}

bool TDMBuchkonto::LocateKonto(const QVariant& ID)
{
    if (!TAMaster->Active()) TAMaster->Open();
    return TAMaster->Locate(QStringLiteral("ID"), ID);
}

// Reads again with the parameters already set and leaves pending changes to the timer. The record
// position is kept only if the bookings were open before.
void TDMBuchkonto::Reload()
{
    if (!TAMaster->Active()) TAMaster->Open();
    TRecordPosition position;
    const bool offen = TABuchung->Active();
    if (offen) SaveRecordPosition(TABuchung, position);
    TABuchung->Close();
    TABuchung->Open();
    if (offen) RestoreRecordPosition(TABuchung, position);
    TASaldo->Close();
    TASaldo->Open();
}

// Does nothing without a current booking that has a key. The key is read before the statement
// runs, and a failing statement leaves by exception before the rereads, the notification and the
// modified mark.
void TDMBuchkonto::DeleteBuchung()
{
    if (!TABuchung->Active() || TABuchung->IsEmpty()) return;
    const QVariant id = NamedValue(TABuchung, "ID");
    if (leer(id)) return;
    SPDeleteBuchung->Close();
    try {
        SPDeleteBuchung->ParamByName(QStringLiteral("ID")).SetValue(id);
        SPDeleteBuchung->ExecQuery();
    } catch (...) {
        SPDeleteBuchung->Close();
        throw;
    }
    SPDeleteBuchung->Close();
    // The balances change with the booking: the footers must not go on showing the deleted amount.
    TRecordPosition position;
    SaveRecordPosition(TABuchung, position);
    TABuchung->Close();
    TABuchung->Open();
    RestoreRecordPosition(TABuchung, position);
    TASaldo->Close();
    TASaldo->Open();
    if (OnBuchungDeleted) OnBuchungDeleted(this);
    SetModified(true);
}

// All three parts are needed: with the switch on but no value yet, all rows stay visible instead
// of every record being rejected.
bool TDMBuchkonto::Filtering() const
{
    return m_filterActive && !leer(m_filterValue) && !m_filterField.isEmpty();
}

void TDMBuchkonto::applyFilter()
{
    // Switched off first, so that a new field or value filters anew.
    TABuchung->SetFiltered(false);
    if (Filtering()) TABuchung->SetFiltered(true);
}

// The three filter setters may be called in any order, as each applies the whole filter again.
void TDMBuchkonto::SetFilterField(const QString& Name)
{
    m_filterField = Name;
    applyFilter();
}

void TDMBuchkonto::SetFilterValue(const QVariant& Value)
{
    m_filterValue = Value;
    applyFilter();
}

void TDMBuchkonto::SetFilterActive(bool Value)
{
    m_filterActive = Value;
    applyFilter();
}

// ---------------------------------------------------------------------------------------------------

TDMBuchkontoBeleg::TDMBuchkontoBeleg(QObject* owner) : TDMBuchkonto(owner)
{
    setObjectName(QStringLiteral("DMBuchkontoBeleg"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    TAFirma = NamedDataSet(this, "TAFirma", QStringLiteral("SELECT Bezeichnung FROM Firma"));
}

TDMBuchkontoBeleg::~TDMBuchkontoBeleg() = default;

void TDMBuchkontoBeleg::AfterConstruction()
{
    // A repeated call must not set the transaction again. It is set before the inherited step, so
    // that step already finds it.
    if (Constructed()) return;
    SetTransaction(Trans);
    TDMBuchkonto::AfterConstruction();
}

// TAFirma is unknown to the base class and has to be given the transaction here.
void TDMBuchkontoBeleg::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMBuchkonto::ApplyTransaction(Transaction);
    TAFirma->SetTransaction(Transaction);
}
