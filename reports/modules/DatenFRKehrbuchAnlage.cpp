/*
 * Lists the flues of the current object with their service lines and works out the month texts,
 * the sweep scheme and the last sweep for each row. TAFangLeistung takes the object from SRMaster,
 * but its year comes from the report selection message handled in ZPSoruceMessage. A template can
 * call UF_FilterFeuerstaette to hang the appliances on the current flue row, which makes TAFeuer
 * depend on SRFangLeistung.
 */
#include "reports/modules/DatenFRKehrbuchAnlage.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "shell/wizards/ReportSelection.h"

namespace {

// A flue without service lines still gives one row; a line without a sweep-book row of the year gives
// empty sweep-book columns.
const char* const kFangLeistungSQL =
    "SELECT R.BEZEICHNUNG AS FANGNR, R.OBJEKT, R.TYPBEZEICHNUNG, R.DURCHMESSER1, R.DURCHMESSER2, "
    "R.FANGHOEHE, R.FANGART, R.WAERMESCHUTZ, R.BEFEUERUNG, R.KEHRTUER, R.PUTZTUER, R.ZUGANG, R.NOTIZ, "
    "R.LAGE, R.FANGART_DRUCK, R.NEBENLUFT, R.EXPLOSION, R.BAUSTOFF, R.KONDENSATABLAUF, R.KOPFAUSBILDUNG, "
    "R.KLAPPEIMFANG, R.LAGEPUTZTUER, R.LAGEKEHRTUER, R.KEHRUNGVON, R.ANSCHLUSS, R.ANZAHL, R.WIRKFANGHOEHE, "
    "R.GRUPPE, R.FANGSYSTEM, R.SORTFANG, K.KBID, K.PLANLEISTUNG, K.JAHR, K.TARIF, K.KEHRUNG, "
    "K.MITARBEITER, K.PLANTAG, K.KEHRTAG, K.VERSUCHE, K.ERSCHWERNIS, K.BRENNSTOFF, K.STK, K.GM, "
    "K.PAUSCHALE, K.ZUSCHLAG, K.GEBZUSCHLAG, K.AKTIVIERT, PL.KEHRUNGPLAN, PL.FEUERSTAETTE, PL.KUNDE, "
    "PL.RECHNUNGSTEXT, PL.JAHRESMODUS, PL.JAHRNEXT, PL.PARTEIID, PL.LFDNR, PL.TEXT, PL.BEZEICHNUNG "
    "FROM RAUCHFANG R LEFT JOIN PLANLEISTUNG PL ON PL.OBJEKT = R.OBJEKT AND PL.RAUCHFANG = R.BEZEICHNUNG "
    "LEFT JOIN KEHRBUCH K ON PL.ID = K.PLANLEISTUNG AND K.JAHR = :JAHR "
    "WHERE R.Objekt=:Objekt";
// :FangNr matches the column FANGNR, the name under which the flue statement delivers
// R.BEZEICHNUNG. The condition therefore needs TAFeuer to hang on SRFangLeistung.
const char* const kFeuerZumFang = "(F.Rauchfang=:FangNr)";

} // namespace

TDMFRKehrbuchAnlage::TDMFRKehrbuchAnlage(QObject* owner) : TDMFRKehrbuch(owner)
{
    setObjectName(QStringLiteral("DMFRKehrbuchAnlage"));

    TAFangLeistung = new TZPDataSet(this);
    TAFangLeistung->setObjectName(QStringLiteral("TAFangLeistung"));
    TAFangLeistung->SetSelectSQL(QString::fromLatin1(kFangLeistungSQL));
    TAFangLeistung->SetDataSource(SRMaster);
    TAFangLeistung->OnCalcFields = [this](data::DataSet& ds) { TAFangLeistungCalcFields(ds); };
    {
        // The calculation handler finds these fields by name, and FieldByName is used for Schema
        // and LetzterKehrtag, so a renamed field must be changed there too.
        data::DataSet& ds = *TAFangLeistung;
        ds.AddField<data::IntegerField>(QStringLiteral("AnzahlKehrungen"), data::FieldKind::Calculated);
        for (int m = 1; m <= 12; ++m)
            ds.AddField<data::StringField>(QStringLiteral("Mon_%1").arg(m), data::FieldKind::Calculated)
                ->SetSize(8);
        // twelve month symbols with a blank after each quarter: 12 characters would lose the last quarter
        ds.AddField<data::StringField>(QStringLiteral("Schema"), data::FieldKind::Calculated)->SetSize(15);
        for (const char* name : {"LetzterKehrtag", "LetzterKehrmonat"})
            ds.AddField<data::StringField>(QString::fromLatin1(name), data::FieldKind::Calculated)
                ->SetSize(15);
        AddParteiRechenfelder(ds);
    }
    SRFangLeistung = new TZPDataSource(this);
    SRFangLeistung->setObjectName(QStringLiteral("SRFangLeistung"));
    SRFangLeistung->SetDataSet(TAFangLeistung);
    FLTFangLeistung = new TZPFilter(this);
    FLTFangLeistung->setObjectName(QStringLiteral("FLTFangLeistung"));
    FLTFangLeistung->SetDataSet(TAFangLeistung);
    FLTFangLeistung->SetActive(true);
    // The select text has no ORDER BY; the sequence of the flues comes from this order alone. Rows
    // with the same SORTFANG, such as several lines of one flue, have no fixed sequence among
    // themselves.
    ORDFangLeistung = new TZPOrder(this);
    ORDFangLeistung->setObjectName(QStringLiteral("ORDFangLeistung"));
    ORDFangLeistung->SetDataSet(TAFangLeistung);
    ORDFangLeistung->SetOrderText(QStringLiteral("R.SORTFANG"));
    ORDFangLeistung->SetActive(true);

    TAEigentuemer = new TZPDataSet(this);
    TAEigentuemer->setObjectName(QStringLiteral("TAEigentuemer"));
    TAEigentuemer->SetSelectSQL(QStringLiteral("SELECT * FROM Personendaten WHERE ID=:EigentuemerID"));
    // :EigentuemerID is taken from the current appliance, so the owner changes with the appliance
    // and not with the flue line.
    TAEigentuemer->SetDataSource(SRFeuer);
    SREigentuemer = new TZPDataSource(this);
    SREigentuemer->setObjectName(QStringLiteral("SREigentuemer"));
    SREigentuemer->SetDataSet(TAEigentuemer);
    SREigentuemer->SetEnabled(false);

    // The base constructor could not hand its transaction to a dataset made only here.
    if (ReadTrans) TAFangLeistung->SetTransaction(ReadTrans);
}

TDMFRKehrbuchAnlage::~TDMFRKehrbuchAnlage() = default;

void TDMFRKehrbuchAnlage::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMFRKehrbuch::ApplyReadTransaction(Transaction);
    if (TAFangLeistung) TAFangLeistung->SetTransaction(Transaction);
}

void TDMFRKehrbuchAnlage::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMFRKehrbuch::ZPSoruceMessage(Mess);
    // the year of the flue lines follows every year selection, whoever it was meant for
    if (Mess.Msg != MSG_REPORT_SELECTION) return;
    // The payload is a list of name and value: ("Jahr", 2026) sets :JAHR to 2026. A shorter list
    // or another name leaves the earlier year in place.
    const QVariantList werte = Mess.Value.toList();
    if (werte.size() < 2 || werte.at(0).toString().compare(QStringLiteral("JAHR"), Qt::CaseInsensitive) != 0)
        return;
    TAFangLeistung->ParamByName(QStringLiteral("JAHR")).SetValue(werte.at(1));
}

bool TDMFRKehrbuchAnlage::ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val)
{
    if (Name.compare(QLatin1String("UF_FilterFeuerstaette"), Qt::CaseInsensitive) == 0) {
        // Mode 3 is answered completely here. With another mode the dataset is only closed, and
        // the base class does the rest on the closed dataset.
        if (GetParamStr(Params, 0, false) == u"3") {
            // the appliances connected to the flue of the current flue line
            TAFeuer->Close();
            FLTFeuer->RemoveCondition(QStringLiteral("ZUR_LEISTUNG"));
            FLTFeuer->SetCondition(QStringLiteral("ZUM_FANG"), QString::fromLatin1(kFeuerZumFang), true);
            // The source is changed while TAFeuer is closed and before it opens again, because
            // :FangNr has its value only in the rows of SRFangLeistung.
            TAFeuer->SetDataSource(SRFangLeistung);
            FLTFeuer->Apply();
            TAFeuer->Open();
            return true;
        }
        TAFeuer->Close();
    }
    return TDMFRKehrbuch::ExecuteUserFunction(Name, Params, Val);
}

void TDMFRKehrbuchAnlage::TAFangLeistungCalcFields(data::DataSet& DataSet)
{
    const data::Field* kehrung = DataSet.FindField(QStringLiteral("KEHRUNG"));
    // The added F marks guarantee at least twelve characters even for a null KEHRUNG. A text of 4
    // characters becomes 16 long, and left(12) below keeps the 4 and eight F; a full text of 12 is
    // kept unchanged.
    const QString k = (kehrung ? kehrung->AsString() : QString()) + QStringLiteral("FFFFFFFFFFFF");
    FillMonatsTexte(DataSet, k);

    // HK is a column of the object, not of the flue line, so it is read from the master; a closed
    // master, a missing field or a null counts as 0.
    const data::Field* hk = TAMaster->Active() ? TAMaster->FindField(QStringLiteral("HK")) : nullptr;
    const data::Field* mitarbeiter = DataSet.FindField(QStringLiteral("MITARBEITER"));
    DataSet.FieldByName(QStringLiteral("Schema"))
        ->SetValue(FormatKehrschema(k.left(12), mitarbeiter ? mitarbeiter->AsString() : QString(),
                                    hk && !hk->IsNull() ? hk->AsInteger() : 0));

    // Emptied first, so that a row for which letzteKehrung finds nothing shows no day.
    DataSet.FieldByName(QStringLiteral("LetzterKehrtag"))->Clear();
    const TReportSelection& auswahl = ReportSelection();
    // Only a month from 1 to 12 is passed on: 7 stays 7, while 13 or -1 becomes 0.
    letzteKehrung(DataSet, auswahl.Monat >= 1 && auswahl.Monat <= 12 ? auswahl.Monat : 0);

    parteiFelder(DataSet);
}
