/*
 * Exports invoices, their service lines and the bookings of a range of years into three CSV files
 * named after one chosen name. Firm and years go into the filters of invoices and bookings, then
 * the invoice writer runs; after each record its hook walks the invoice's objects and adds their
 * service lines to the second writer. The booking writer follows, and all three are saved at the
 * end. Hooks that run when a dataset opens mark the money columns, and the field handler shared by
 * the writers formats by that mark. The run relies on the invoice dataset's position, so nothing
 * else may move it meanwhile.
 */
#include "reports/journal/DatenFRRechnungExport.h"

#include "components/files/ZPAsciiWriter.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/core/Currency.h"
#include "platform/data/Field.h"
#include "reports/journal/DatenFRBuchungExport.h"
#include "reports/journal/JournalSQL.h"

namespace {

// %1 takes the VAT columns and %2 the customer's name. The aliases B, AB and R come from
// JournalBuchungFrom, which the constructor appends, so both must agree on them.
const char* const kBuchungenSpalten =
    "B.DATUM, B.FIRMA, B.BUCHUNGSART, B.BELEGNR, B.TEXT, B.KUNDE, B.SOLLKTO, B.HABENKTO, B.SOLLNR, "
    "B.SOLLBEZ, "
    "B.HABENNR, B.HABENBEZ, %1, %2, B.BETRAG, B.UST, B.BRUTTO, B.RECHNUNG, AB.BEZEICHNUNG AS ADRESSBUCH, "
    "R.RENR, "
    "R.DATUM AS RECHDATUM, R.RECHNR, R.NETTOBETRAG AS RECHNETTOBETRAG, R.UST AS RECHUST, "
    "R.RECHNUNGSBETRAG AS RECHRECHNUNGSBETRAG";

const char* const kVerborgenMaster[] = {
    "UEBERNOMMEN", "RENR",          "OBJGEBMONAT",  "KUNDEVORNAME",   "KUNDENAME1",         "KUNDESTRASSE",
    "KUNDEHNR",    "KUNDEHNRTXT",   "PERSON",       "AKONTO",         "DRUCKRECHNUNG",      "MAHNUNG",
    "MAHNTYP",     "Saldo",         "Offen",        "OCRB",           "OCRBZahlbetrag",     "OCRBRechbetrag",
    "RechBankID",  "RechBankSWIFT", "RechBankIBAN", "RechBankSENDER", "RechBankEMPFAENGER", "Kundendaten",
    "TxtFaellig",  "Druckart"};

const char* const kVerborgenLeistung[] = {"ID",           "KENNZAHL",    "TARIFTYP",  "ISBRUTTO",
                                          "KEHRBUCH",     "HLPREIS",     "NLPREIS",   "MINDESTPREIS",
                                          "PARTEIID",     "TARIF",       "PROBE",     "EKPREIS",
                                          "EKNEBENPREIS", "MITARBEITER", "KEHRTAG",   "KehrungenImZeitraum",
                                          "Preistyp",     "EKSumme",     "StrKehrtag"};

// Columns holding money: the files write them as amounts to the cent.
const char* const kGeld[] = {"NETTOBETRAG",
                             "UST",
                             "RECHNUNGSBETRAG",
                             "EKSUMME",
                             "VERZUGSZINSEN",
                             "MAHNSPESEN",
                             "RUECKSTAND",
                             "OFFEN",
                             "ERLOES_SOLL",
                             "UST_SOLL",
                             "ERLOES_HABEN",
                             "UST_HABEN",
                             "BERICHTIGUNGSBETRAG",
                             "SOLL",
                             "HABEN",
                             "SALDO",
                             "BETRAG",
                             "BRUTTO",
                             "RECHNETTOBETRAG",
                             "RECHUST",
                             "RECHRECHNUNGSBETRAG",
                             "SUMME",
                             "PREIS",
                             "EINZELPREIS"};

// AWRechnungWriteFieldData later tests the flag set here. Names a dataset lacks and columns that
// are not float fields are passed over, so one list serves all three datasets.
void alsGeld(data::DataSet& ds)
{
    for (const char* name : kGeld)
        if (auto* f = dynamic_cast<data::FloatField*>(ds.FindField(QString::fromLatin1(name))))
            f->SetCurrency(true);
}

void verbergen(data::DataSet& ds, const char* const* namen, size_t anzahl)
{
    for (size_t i = 0; i < anzahl; ++i)
        if (data::Field* f = ds.FindField(QString::fromLatin1(namen[i]))) f->SetVisible(false);
    // Fields beginning with RK_ are hidden by their prefix, so a new column of that kind needs no
    // entry in a list.
    for (data::Field* f : ds.Fields())
        if (f->FieldName().startsWith(QLatin1String("RK_"), Qt::CaseInsensitive)) f->SetVisible(false);
}

TZPAsciiWriter* schreiber(QObject* owner, const char* name, TZPDataSet* ds)
{
    auto* w = new TZPAsciiWriter(owner);
    w->setObjectName(QString::fromLatin1(name));
    auto* quelle = new TZPDataSource(owner);
    quelle->SetDataSet(ds);
    w->SetDataSource(quelle);
    w->SetTrennFeld(QStringLiteral(";"));
    w->SetTrennSatz(QStringLiteral("(Return)"));
    w->SetTextmarker(true);
    return w;
}

} // namespace

TDMFRRechnungExport::TDMFRRechnungExport(QObject* owner) : TDMFRRechnung(owner)
{
    setObjectName(QStringLiteral("DMFRRechnungExport"));
    // The handler already in place is copied and called first; a plain assignment would drop what
    // it does on opening. ID is made visible after the hiding, so it shows whatever ran before.
    const auto masterGeoeffnet = TAMaster->AfterOpen;
    TAMaster->AfterOpen = [this, masterGeoeffnet](data::DataSet& ds) {
        if (masterGeoeffnet) masterGeoeffnet(ds);
        verbergen(ds, kVerborgenMaster, std::size(kVerborgenMaster));
        if (data::Field* id = ds.FindField(QStringLiteral("ID"))) id->SetVisible(true);
        alsGeld(ds);
    };
    const auto leistungGeoeffnet = TALeistung->AfterOpen;
    TALeistung->AfterOpen = [leistungGeoeffnet](data::DataSet& ds) {
        if (leistungGeoeffnet) leistungGeoeffnet(ds);
        verbergen(ds, kVerborgenLeistung, std::size(kVerborgenLeistung));
        alsGeld(ds);
    };

    TABuchungen = new TZPDataSet(this);
    TABuchungen->setObjectName(QStringLiteral("TABuchungen"));
    TABuchungen->SetSelectSQL(
        QStringLiteral("SELECT ") +
        QString::fromLatin1(kBuchungenSpalten)
            .arg(JournalUstSpalten(QStringLiteral("SOLLHABEN")), QLatin1String(kKundeTitelName)) +
        QLatin1Char(' ') + JournalBuchungFrom() + QStringLiteral(" ORDER BY B.DATUM, B.ID"));
    TABuchungen->AfterOpen = [](data::DataSet& ds) { alsGeld(ds); };
    FLTBuchungen = new TZPFilter(this);
    FLTBuchungen->setObjectName(QStringLiteral("FLTBuchungen"));
    FLTBuchungen->SetDataSet(TABuchungen);

    TAAuswFirma = new TZPDataSet(this);
    TAAuswFirma->setObjectName(QStringLiteral("TAAuswFirma"));
    TAAuswFirma->SetSelectSQL(QStringLiteral(
        "SELECT F.BEZEICHNUNG, U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) AS NAME, P.BLZ, P.KTONR, P.IBAN "
        "FROM FIRMA F LEFT JOIN PERSON P ON P.ID = F.PERSON ORDER BY F.BEZEICHNUNG"));

    AWRechnung = schreiber(this, "AWRechnung", TAMaster);
    AWLeistung = schreiber(this, "AWLeistung", TALeistung);
    AWBuchungen = schreiber(this, "AWBuchungen", TABuchungen);
    // One handler formats the money for all three writers. Of the two record hooks below both
    // count progress, but only the invoice one feeds another writer.
    for (TZPAsciiWriter* w : {AWRechnung, AWLeistung, AWBuchungen})
        w->OnWriteFieldData = [this](data::Field* f, QString& r, bool& skip) {
            AWRechnungWriteFieldData(f, r, skip);
        };
    AWRechnung->AfterWriteRecord = [this](QObject*) { AWRechnungAfterWriteRecord(); };
    AWBuchungen->AfterWriteRecord = [this](QObject*) { AWBuchungenAfterWriteRecord(); };
    SaveDialog = StandardExportDialog();
    if (ReadTrans) ApplyReadTransaction(ReadTrans);
}

TDMFRRechnungExport::~TDMFRRechnungExport() = default;

void TDMFRRechnungExport::fortschritt(const QString& Text, int Prozent)
{
    if (OnProgress) OnProgress(Text, Prozent);
}

void TDMFRRechnungExport::AWRechnungWriteFieldData(data::Field* Field, QString& Result, bool&)
{
    auto* zahl = dynamic_cast<data::FloatField*>(Field);
    // Nulls and fields without the money mark leave Result as it came. A marked 1234.5 is written
    // with two decimals and with neither symbol nor thousands separator.
    if (!zahl || !zahl->ShowsCurrency() || Field->IsNull()) return;
    Result =
        Currency::fromDouble(Field->AsFloat(), 2).format(2, Currency::Symbol::None, Currency::Grouping::None);
}

// Runs while TAMaster stands on the invoice just written. An invoice with two objects calls
// WriteRecords twice, and one without objects adds no service lines.
void TDMFRRechnungExport::AWRechnungAfterWriteRecord()
{
    // the service lines of the invoice just written follow it in their own file, object by object
    if (!TAObjekt->Active()) TAObjekt->Open();
    for (TAObjekt->First(); !TAObjekt->Eof(); TAObjekt->Next())
        AWLeistung->WriteRecords();
    ++m_rechnungen;
    // The percentage is a whole-number division, so invoice 3 of 8 reports 37. A count of 0
    // reports 100 and avoids dividing by zero.
    fortschritt(QStringLiteral("Rechnungen für Jahr ") +
                    TAMaster->FieldByName(QStringLiteral("JAHR"))->AsString(),
                m_anzahlRechnungen > 0 ? m_rechnungen * 100 / m_anzahlRechnungen : 100);
}

void TDMFRRechnungExport::AWBuchungenAfterWriteRecord()
{
    ++m_buchungen;
    // The year reported is that of the booking's date, even when the range was chosen by the
    // invoice's year.
    const QDateTime datum = TABuchungen->FieldByName(QStringLiteral("DATUM"))->AsDateTime();
    fortschritt(QStringLiteral("Buchungen für Jahr ") + QString::number(datum.date().year()),
                m_anzahlBuchungen > 0 ? m_buchungen * 100 / m_anzahlBuchungen : 100);
}

// BisJahr stands before VonJahr in the parameter list, so check the order at a call: swapped years
// give a range that runs backwards. Without a dialog function or a chosen name it returns before a
// filter is touched.
void TDMFRRechnungExport::ExportRechnungen(const QString& Firma, bool NachDatum, int BisJahr, int VonJahr)
{
    if (!SaveDialog) return;
    const QString name =
        SaveDialog(QStringLiteral("ACL-Exportdatei"), QStringLiteral("CSV-Datei|*.csv"), 1, QString());
    if (name.isEmpty()) return;
    TBusyCursor warten;
    const QString firma = Firma.trimmed();
    for (TZPFilter* f : {FLTMaster, FLTBuchungen})
        f->BeginUpdate();
    // Both filters change between BeginUpdate and EndUpdate. The catch ends the update before
    // passing the error on, or the filters would stay held after a failure. Clearing comes first,
    // so conditions from an earlier run don't narrow this one.
    try {
        for (TZPFilter* f : {FLTMaster, FLTBuchungen})
            f->ClearConditions();
        // An empty firm sets no condition and so takes in all firms.
        if (!firma.isEmpty()) {
            FLTMaster->SetEqualCondition(QStringLiteral("R.FIRMA"), firma);
            FLTBuchungen->SetEqualCondition(QStringLiteral("B.FIRMA"), firma);
        }
        if (NachDatum) {
            // The end carries a time so that rows dated during the last day still count: 2022 to
            // 2023 gives 1.1.2022 to 31.12.2023 23:59:59.
            const QString von = QStringLiteral("1.1.") + QString::number(VonJahr);
            const QString bis =
                QStringLiteral("31.12.") + QString::number(BisJahr) + QStringLiteral(" 23:59:59");
            FLTMaster->SetRangeCondition(QStringLiteral("R.DATUM"), von, bis);
            FLTBuchungen->SetRangeCondition(QStringLiteral("B.DATUM"), von, bis);
        } else {
            // the bookings by the year of their invoice: those without one drop out
            FLTMaster->SetRangeCondition(QStringLiteral("R.JAHR"), QString::number(VonJahr),
                                         QString::number(BisJahr));
            FLTBuchungen->SetRangeCondition(QStringLiteral("R.JAHR"), QString::number(VonJahr),
                                            QString::number(BisJahr));
        }
        for (TZPFilter* f : {FLTMaster, FLTBuchungen})
            f->SetActive(true);
    } catch (...) {
        for (TZPFilter* f : {FLTMaster, FLTBuchungen})
            f->EndUpdate();
        throw;
    }
    for (TZPFilter* f : {FLTMaster, FLTBuchungen})
        f->EndUpdate();

    // Opening comes after the filters are set, and the counts after the opening, since they are
    // the base of the progress percentage and must cover just the filtered rows.
    if (!TAMaster->Active()) TAMaster->Open();
    TAMaster->First();
    if (!TAObjekt->Active()) TAObjekt->Open();
    if (!TALeistung->Active()) TALeistung->Open();
    if (!TABuchungen->Active()) TABuchungen->Open();
    m_rechnungen = m_buchungen = 0;
    m_anzahlRechnungen = TAMaster->RecordCount();
    m_anzahlBuchungen = TABuchungen->RecordCount();

    // The service file needs its name and heading before the invoice writer runs, because that run
    // fills it through the hook; AWLeistung has no Execute of its own. Export.csv leads to
    // Export_RechPos.csv, Export_Rechnung.csv and Export_Buchung.csv.
    AWLeistung->SetFilename(ExportBegleitdatei(name, QStringLiteral("_RechPos")));
    AWLeistung->WriteFieldNames();
    AWRechnung->SetFilename(ExportBegleitdatei(name, QStringLiteral("_Rechnung")));
    AWRechnung->Execute();
    AWBuchungen->SetFilename(ExportBegleitdatei(name, QStringLiteral("_Buchung")));
    AWBuchungen->Execute();

    fortschritt(QStringLiteral("Dateien schreiben"), 100);
    // Saving waits until all three writers are filled. An exception from one save skips the later
    // ones and the closing message.
    AWRechnung->SaveToFile();
    AWLeistung->SaveToFile();
    AWBuchungen->SaveToFile();
    fortschritt(QStringLiteral("Fertig"), 100);
    MessageDlg(QStringLiteral("Dateien wurden erstellt!"), TMsgDlgType::Information);
}
