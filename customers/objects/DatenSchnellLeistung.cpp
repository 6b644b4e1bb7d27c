#include "customers/objects/DatenSchnellLeistung.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/DelimitedFields.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "platform/data/Field.h"

namespace {

const QString kSchnellLeer = QStringLiteral("FFFFFFFFFFFF");

const char* const kSchnellParameter[] = {
    "OBJEKT", "RAUCHFANG", "FEUERSTAETTE", "KUNDE", "PARTEIID", "AKTIVIERT", "JAHRESMODUS", "JAHRNEXT",
    "KEHRUNGPLAN", "KBID", "TARIF", "JAHR", "STK", "GM", "ZUSCHLAG", "GEBZUSCHLAG", "PAUSCHALE", "KEHRUNG",
    "KEHRINFO", "MITARBEITER", "PLANTAG", "KEHRTAG", "VERSUCHE", "LFDNR", "ERSCHWERNIS", "BRENNSTOFF", "TEXT",
    "RECHNUNGSTEXT", "BEZEICHNUNG", "EXTRA"};

QString schnellCall(const char* procedure, bool update)
{
    QStringList args;
    for (const char* p : kSchnellParameter) args << u':' + QString::fromLatin1(p);
    if (update) {
        // the update takes flue and appliance before the property
        args.swapItemsAt(0, 1);
        args.swapItemsAt(1, 2);
    }
    return QStringLiteral("EXECUTE PROCEDURE %1 %2").arg(QString::fromLatin1(procedure), args.join(QStringLiteral(", ")));
}

// The items of one property and year; ":KBID" narrows it to one row for the refresh.
QString schnellSelect(const QString& where)
{
    return QStringLiteral(
               "SELECT K.KBID, K.PLANLEISTUNG, P.OBJEKT, P.KUNDE, K.TARIF, K.JAHR, K.STK, K.GM, K.ZUSCHLAG, K.PAUSCHALE, "
               "K.GEBZUSCHLAG, K.KEHRUNG, P.KEHRUNGPLAN, P.PARTEIID, P.RAUCHFANG, P.FEUERSTAETTE, K.AKTIVIERT, "
               "P.JAHRESMODUS, P.JAHRNEXT, P.EXTRA, OJR.VONMONAT, OJR.ABRMONAT, OJR.OBJGEBMONAT, OJ.ALIQUOT, "
               "OJ.JAHRESABSCHLUSS, OJ.PAUSCHALBETRAG, K.MITARBEITER, K.PLANTAG, K.KEHRTAG, K.VERSUCHE, K.KEHRINFO, "
               "P.LFDNR, K.ERSCHWERNIS, K.BRENNSTOFF, P.TEXT, P.BEZEICHNUNG, "
               "f_GetAnzahlKehrungen(K.KEHRUNG) AS ANZAHLKEHRUNGEN, P.SORTFANG, P.SORTFEUER, P.GELOESCHT, "
               "P.RECHNUNGSTEXT, W.WGSNR, W.STIEGE, W.GESCHOSS, W.KUNDE AS PARTEIKUNDE, W.SORTWGSNR, "
               "T.GRUPPENTEXT AS TG_BEZEICHNUNG, KN.UST_PROZ, T.TARIFTYP, 1 AS TERMINTYP "
               "FROM PLANLEISTUNG P "
               "JOIN OBJEKT_JAHR OJ ON OJ.OBJEKT = P.OBJEKT "
               "JOIN KEHRBUCH K ON K.PLANLEISTUNG = P.ID AND K.JAHR = OJ.JAHR "
               "LEFT JOIN OBJEKT_JAHR_RECH OJR ON OJR.ID = OJ.ID "
               "LEFT JOIN PARTEI W ON W.ID = P.PARTEIID "
               "LEFT JOIN TARIF T ON T.TARIFNR = K.TARIF "
               "LEFT JOIN KONTONAME KN ON KN.ID = T.KONTONAME ") +
           where;
}

bool schnellEditing(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

} // namespace

TDMSchnellLeistung::TDMSchnellLeistung(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMSchnellLeistung"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Trans"));
    ReadTrans = new TZPTransaction(this);
    ReadTrans->setObjectName(QStringLiteral("ReadTrans"));

    TAMaster->SetSelectSQL(schnellSelect(QStringLiteral(
        "WHERE P.OBJEKT = :OBJEKT AND OJ.JAHR = :JAHR AND K.AKTIVIERT = 'J' ORDER BY P.LFDNR, K.KBID")));
    TAMaster->SetRefreshSQL(schnellSelect(QStringLiteral("WHERE K.KBID = :KBID")));
    TAMaster->SetInsertSQL(schnellCall("Insert_Leistung", false));
    TAMaster->SetUpdateSQL(schnellCall("Update_Leistung", true));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM Kehrbuch WHERE KBID=:KBID"));
    for (int m = 1; m <= 12; ++m)
        TAMaster->AddField<data::BooleanField>(QStringLiteral("KZ%1").arg(m), data::FieldKind::Calculated);
    TAMaster->AddField<data::BooleanField>(QStringLiteral("KehrungDurchfuehren"), data::FieldKind::Calculated);
    TAMaster->OnCalcFields = [this](data::DataSet& ds) { CalcFields(ds); };
    TAMaster->AfterInsert = [this](data::DataSet& ds) { TAMasterAfterInsert(ds); };
    TAMaster->BeforeEdit = [this](data::DataSet& ds) { m_kehrungVorher = NamedText(ds, "KEHRUNG"); };
    OnMasterAfterOpen = [this](data::DataSet&) { BindFields(); };
    BindErrorEvents(TAMaster);
    BindStateChange(TAMaster);

    TATarif = new TZPDataSet(this);
    TATarif->setObjectName(QStringLiteral("TATarif"));
    TATarif->SetSelectSQL(QStringLiteral(
        "SELECT T.TARIFNR, T.GRUPPENTEXT, T.NAME, T.NAMEKEHRBUCH, T.EKPREIS, T.EKNEBENPREIS, T.KONTONAME, T.FIRMA, "
        "T.MITARBEITER, T.TARIFTYP, T.HAUPTZEIT, T.NEBENZEIT, T.SONDERZEIT, T.SCHMUTZARBEIT, T.VERWENDEMINDEST, "
        "T.EINHEITHL, T.EINHEITNL, T.KATEGORIE, T.NAMERECH, T.TEXT, T.ARTTXT1, T.ARTTXT2, T.ARTTXT3, T.KEHRSCHEMA, "
        "T.JAHRESMODUS, T.EXTRA, T.BRENNSTOFF, "
        "(SELECT HAUPTBETRAG FROM VWP_AktPreis(T.TarifNr, NULL)) AS HAUPTBETRAG, "
        "(SELECT NEBENBETRAG FROM VWP_AktPreis(T.TarifNr, NULL)) AS NEBENBETRAG, KN.NUMMER AS KONTONUMMER, "
        "KN.BEZEICHNUNG AS KONTOBEZEICHNUNG, KN.UST_PROZ "
        "FROM TARIF T "
        "LEFT JOIN KONTONAME KN ON KN.ID = T.KONTONAME "
        "WHERE T.AKTIVIERT = 'J' ORDER BY T.TARIFNR"));
    TABrennstoff = new TZPDataSet(this);
    TABrennstoff->setObjectName(QStringLiteral("TABrennstoff"));
    TABrennstoff->SetSelectSQL(QStringLiteral("SELECT KENNUNG, TEXT FROM BRENNSTOFF ORDER BY KENNUNG"));
    TAErschwernis = new TZPDataSet(this);
    TAErschwernis->setObjectName(QStringLiteral("TAErschwernis"));
    TAErschwernis->SetSelectSQL(QStringLiteral("SELECT KENNUNG, TEXT FROM ERSCHWERNIS ORDER BY KENNUNG"));

    m_jahr = ReadOptionInt(1);
    SetReadTransaction(ReadTrans);
    SetTransaction(Trans);
}

TDMSchnellLeistung::~TDMSchnellLeistung() = default;

void TDMSchnellLeistung::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    if (TAMaster) TAMaster->SetTransaction(Transaction);
}

void TDMSchnellLeistung::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyReadTransaction(Transaction);
    if (TATarif) TATarif->SetTransaction(Transaction);
}

void TDMSchnellLeistung::GetNewNummer(QVariant& Nummer)
{
    Nummer = NewID();
}

void TDMSchnellLeistung::PostEdits()
{
    if (schnellEditing(TAMaster)) TAMaster->Post();
}

void TDMSchnellLeistung::OpenObjekt(const QString& Objekt, const QString& Kunde, const QString& Mitarbeiter,
                                    const QDate& Datum)
{
    m_objekt = Objekt;
    m_kunde = Kunde;
    m_mitarbeiter = Mitarbeiter;
    m_tagMonat = Datum.isValid() ? DateToTagMonat(Datum) : QString();
    m_jahr = ReadOptionInt(1);
    TAMaster->Close();
    TAMaster->ParamByName(QStringLiteral("OBJEKT")).SetAsString(Objekt);
    TAMaster->ParamByName(QStringLiteral("JAHR")).SetAsInteger(m_jahr);
    TAMaster->Open();
    for (TZPDataSet* ds : {TATarif, TABrennstoff, TAErschwernis}) {
        ds->Close();
        ds->Open();
    }
}

void TDMSchnellLeistung::BindFields()
{
    // Written through procedures that decide what a missing value means.
    for (data::Field* f : TAMaster->Fields()) f->SetRequired(false);
    if (data::Field* f = TAMaster->FindField(QStringLiteral("TARIF")))
        f->OnChange = [this](data::Field& field) { TARIFChange(field); };
    if (data::Field* f = TAMaster->FindField(QStringLiteral("KEHRUNG")))
        f->OnChange = [this](data::Field& field) { KEHRUNGChange(field); };
    if (auto* f = dynamic_cast<TZPCurrencyField*>(TAMaster->FindField(QStringLiteral("PAUSCHALE")))) {
        f->OnGetUstProz = [this](double& v) {
            if (TAMaster->Active() && !NamedIsNull(TAMaster, "UST_PROZ")) v = NamedValue(TAMaster, "UST_PROZ").toDouble();
            else OnGetUstProz(v);
        };
        f->SetBrutto(m_brutto);
    }
}

int TDMSchnellLeistung::AppointmentMonth() const
{
    return m_tagMonat.size() == 4 ? m_tagMonat.mid(2, 2).toInt() : 0;
}

void TDMSchnellLeistung::TAMasterAfterInsert(data::DataSet& DataSet)
{
    SetNamed(DataSet, "OBJEKT", m_objekt);
    SetNamed(DataSet, "KUNDE", m_kunde);
    SetNamed(DataSet, "KBID", NewID());
    SetNamed(DataSet, "AKTIVIERT", QStringLiteral("J"));
    SetNamed(DataSet, "KEHRUNGPLAN", kSchnellLeer);
    SetNamed(DataSet, "KEHRUNG", kSchnellLeer);
    SetNamed(DataSet, "JAHR", m_jahr);
    SetNamed(DataSet, "JAHRNEXT", m_jahr);
    SetNamed(DataSet, "STK", 1);
    SetNamed(DataSet, "GM", 0);
    SetNamed(DataSet, "MITARBEITER", QString(12, QLatin1Char(' ')));
    m_kehrungVorher = kSchnellLeer;
}

void TDMSchnellLeistung::TARIFChange(data::Field& Sender)
{
    if (TAMaster->State() != data::DataSetState::Insert) return;
    if (!TATarif->Active()) TATarif->Open();
    // a tariff that is not in the active list leaves the row as it is
    if (!TATarif->Locate(QStringLiteral("TARIFNR"), Sender.AsString())) return;
    // a tariff without a schedule plans nothing rather than blanking the row's schedule
    QString schema = NamedText(TATarif, "KEHRSCHEMA");
    if (schema.trimmed().isEmpty()) schema = kSchnellLeer;
    SetNamed(TAMaster, "KEHRUNGPLAN", schema);
    SetNamed(TAMaster, "KEHRUNG", schema);
    SetNamed(TAMaster, "JAHRESMODUS", NamedValue(TATarif, "JAHRESMODUS"));
    SetNamed(TAMaster, "EXTRA", NamedValue(TATarif, "EXTRA"));
    SetNamed(TAMaster, "BRENNSTOFF", NamedValue(TATarif, "BRENNSTOFF"));
    const int m = AppointmentMonth();
    if (m >= 1 && m <= 12 && NamedText(TAMaster, "KEHRUNG") == kSchnellLeer)
        SetNamed(TAMaster, "KEHRUNG", SetMonatsZeichen(kSchnellLeer, QLatin1Char('T'), m));
}

void TDMSchnellLeistung::KEHRUNGChange(data::Field& Sender)
{
    const QString neu = Sender.AsString();
    const QString vorher = m_kehrungVorher.leftJustified(12, QLatin1Char('F'));
    m_kehrungVorher = neu;
    const int m = AppointmentMonth();
    if (m < 1 || m > 12) return;
    const bool einfuegen = TAMaster->State() == data::DataSetState::Insert;
    if (neu.size() < m || neu.at(m - 1) != QLatin1Char('T')) return;
    if (!einfuegen && vorher.at(m - 1) != QLatin1Char('F')) return;
    SetNamed(TAMaster, "PLANTAG", SetField(NamedText(TAMaster, "PLANTAG"), m_tagMonat, QLatin1Char('+'), m));
    const QChar letter = m_mitarbeiter.isEmpty() ? QLatin1Char(' ') : m_mitarbeiter.at(0);
    QString ma = NamedText(TAMaster, "MITARBEITER");
    SetNamed(TAMaster, "MITARBEITER", SetMonatsZeichen(ma, letter, m));
}

void TDMSchnellLeistung::CalcFields(data::DataSet& DataSet)
{
    SetMonatsKZ(DataSet, NamedText(DataSet, "KEHRUNG").leftJustified(12, QLatin1Char('F')));
    SetNamed(DataSet, "KehrungDurchfuehren",
             !m_tagMonat.isEmpty() && NamedText(DataSet, "PLANTAG").contains(m_tagMonat));
}

bool ToggleKehrungMonat(data::DataSet& DataSet, int Monat)
{
    if (Monat < 1 || Monat > 12 || !DataSet.Active() || DataSet.IsEmpty()) return false;
    QString kehrung = NamedText(DataSet, "KEHRUNG").leftJustified(12, QLatin1Char('F'));
    const QChar c = kehrung.at(Monat - 1);
    if (c == QLatin1Char('F')) kehrung[Monat - 1] = QLatin1Char('T');
    else if (c == QLatin1Char('T')) kehrung[Monat - 1] = QLatin1Char('F');
    else return false;
    if (!schnellEditing(&DataSet)) DataSet.Edit();
    SetNamed(DataSet, "KEHRUNG", kehrung);
    DataSet.Post();
    return true;
}

void TDMSchnellLeistung::OptionChanged(int Number, const QVariant& Value)
{
    TDMVaterMaster::OptionChanged(Number, Value);
    if (Number != 97) return;
    m_brutto = Value.toString().trimmed() == QLatin1String("J");
    if (auto* f = dynamic_cast<TZPCurrencyField*>(TAMaster->FindField(QStringLiteral("PAUSCHALE")))) f->SetBrutto(m_brutto);
}
