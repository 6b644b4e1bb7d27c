/*
 * Imports a supplier's article list into TARIF, together with discount groups and prices. Text
 * from the file is converted by ConvertValue; amounts lose their VAT there. Posting an article
 * then takes two steps around the write: before it, the discount group's short name is resolved to
 * an ID, creating the group if needed, and the prices are set aside in members; after it, those
 * prices go into TARIFPREIS under the article's number. The price members therefore belong to the
 * article just being posted and carry nothing from one article to the next.
 */
#include "tariffs/master/DatenCSVImportArtikel.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"
#include "tariffs/master/ArtikelImportRegeln.h"
#include "tariffs/master/Rabattgruppen.h"

#include <stdexcept>

namespace {

// The TARIF columns a file may assign, in the order the schema editor lists them; the joined discount
// group and the current price follow.
const char* const kImportTarifSpalten[] = {
    "TARIFNR", "NAME2",  "EINHEITHL", "EINHEITNL", "NAME",    "NAMEKEHRBUCH", "KATEGORIE", "NAMERECH",
    "GRUPPENTEXT", "FILTERNR", "ARTIKELMATCHCODE", "EKPREIS", "EKNEBENPREIS", "BESTELLMENGE", "LAGERMENGE",
    "LAGERBAR", "LAGERORT", "ZUSCHLAG", "EAN", "PALMENGE", "GEWICHT", "TEXT", "TEXTINTERN", "ORGTXT1",
    "ORGTXT2", "ORGTXT3", "ARTTXT1", "ARTTXT2", "ARTTXT3"};
const char* const kImportZusatzFelder[] = {"RABATTGRUPPE", "RABATT", "DATUM", "HAUPTBETRAG", "NEBENBETRAG"};
// What a new article starts with before the file's values.
const char* const kImportVorgabeSpalten[] = {
    "KEHRBUCHDRUCK", "KEHRLISTENDRUCK", "RECHDRUCK", "VERWENDEMINDEST", "JAHRESMODUS", "KEHRSCHEMA", "ALIQUOT",
    "QUITTIERUNG", "VONRECHTS", "TERMINEVERGEBEN", "EXTRA", "AKTIVIERT", "TARIFTYP", "KONTONAME",
    "FUERLEISTUNG", "FUERMOBILE", "ROUTENINDEX", "LIEFERID", "RABATTID"};

// The one list behind the SELECT, INSERT and UPDATE of the articles, so that field names and
// parameters agree. ID is missing because the statements treat it separately.
QStringList importSchreibSpalten()
{
    QStringList spalten;
    for (const char* s : kImportTarifSpalten) spalten << QString::fromLatin1(s);
    for (const char* s : kImportVorgabeSpalten) spalten << QString::fromLatin1(s);
    return spalten;
}

// Tells whether a record is open for editing and could be cancelled; a null data set counts as not
// editing.
bool importEditing(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

// Names the fields whose values are read as prices containing VAT. The discount percentage is not
// among them and stays as the file has it.
bool istBetragsFeld(const QString& name)
{
    for (const char* f : {"EKPREIS", "EKNEBENPREIS", "HAUPTBETRAG", "NEBENBETRAG"})
        if (name.compare(QString::fromLatin1(f), Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

TDMCSVImportArtikel::TDMCSVImportArtikel(QObject* owner) : TDMCSVImportBasis(owner)
{
    setObjectName(QStringLiteral("DMCSVImportArtikel"));
    const QStringList spalten = importSchreibSpalten();
    QStringList select;
    for (const QString& s : spalten) select << QStringLiteral("T.") + s;
    // The group, discount and price columns come from joins and appear in neither the INSERT nor
    // the UPDATE. They only carry values to the handlers around the post, which store them in
    // their own tables. The LEFT JOINs keep articles that have no group or no price.
    TAMaster->SetSelectSQL(
        QStringLiteral("SELECT %1, T.ID, R.KURZBEZEICHNUNG AS RABATTGRUPPE, R.BEZEICHNUNG AS RABATTBEZEICHNUNG, "
                       "R.RABATT, AP.DATUM, AP.HAUPTBETRAG, AP.NEBENBETRAG FROM TARIF T "
                       "LEFT JOIN RABATTGRUPPE R ON R.ID = T.RABATTID "
                       "LEFT JOIN VWP_AKTPREIS(T.TARIFNR, NULL) AP ON AP.TARIF IS NOT NULL ORDER BY T.TARIFNR")
            .arg(select.join(QStringLiteral(", "))));
    QStringList params;
    for (const QString& s : spalten) params << u':' + s;
    TAMaster->SetInsertSQL(QStringLiteral("INSERT INTO TARIF (ID, %1) VALUES (:ID, %2)")
                               .arg(spalten.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    QStringList sets;
    for (const QString& s : spalten)
        if (s != u"TARIFNR") sets << s + QStringLiteral(" = :") + s;
    // The number is the key the file is matched by: an update never changes it.
    TAMaster->SetUpdateSQL(
        QStringLiteral("UPDATE TARIF SET %1 WHERE TARIFNR = :OLD_TARIFNR").arg(sets.join(QStringLiteral(", "))));
    TAMaster->KeyFromGenerator();
    BindErrorEvents(TAMaster);
    TAMaster->OnNewRecord = [this](data::DataSet& ds) { TAMasterNewRecord(ds); };
    TAMaster->BeforePost = [this](data::DataSet& ds) { TAMasterBeforePost(ds); };
    TAMaster->AfterPost = [this](data::DataSet& ds) { TAMasterAfterPost(ds); };

    TAPreise = new TZPDataSet(this);
    TAPreise->setObjectName(QStringLiteral("TAPreise"));
    // The newest price comes first, and TAMasterAfterPost relies on that: it looks at the first
    // row only.
    TAPreise->SetSelectSQL(QStringLiteral(
        "SELECT * FROM TARIFPREIS WHERE Tarif=:TARIFNR AND Preisklasse=0 ORDER BY Datum DESC"));
    TAPreise->SetInsertSQL(QStringLiteral(
        "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG, TARIFTYP) VALUES (:ID, "
        ":TARIF, :PREISKLASSE, :DATUM, :HAUPTBETRAG, :NEBENBETRAG, :TARIFTYP)"));
    TAPreise->SetUpdateSQL(QStringLiteral(
        "UPDATE TARIFPREIS SET TARIF = :TARIF, PREISKLASSE = :PREISKLASSE, DATUM = :DATUM, HAUPTBETRAG = "
        ":HAUPTBETRAG, NEBENBETRAG = :NEBENBETRAG, TARIFTYP = :TARIFTYP WHERE ID = :OLD_ID"));
    TAPreise->KeyFromGenerator();
    // Opened per article by the import.
    TAPreise->SetTag(1);
    BindErrorEvents(TAPreise);

    TARabattgruppen = new TZPDataSet(this);
    TARabattgruppen->setObjectName(QStringLiteral("TARabattgruppen"));
    TARabattgruppen->SetSelectSQL(QStringLiteral("SELECT * FROM RABATTGRUPPE ORDER BY KURZBEZEICHNUNG"));
    SetRabattgruppeSQL(TARabattgruppen);
    BindErrorEvents(TARabattgruppen);
    // Limits the groups to one supplier; setRabattLieferant sets it before a group is looked up.
    FLTRabatt = new TZPFilter(this);
    FLTRabatt->setObjectName(QStringLiteral("FLTRabatt"));
    FLTRabatt->SetDataSet(TARabattgruppen);

    TAAdrBuch = CreateAdressbuchListe(this);
    SRAdrBuch = new TZPDataSource(this);
    SRAdrBuch->setObjectName(QStringLiteral("SRAdrBuch"));
    SRAdrBuch->SetDataSet(TAAdrBuch);
    // Again, now that the article's data sets exist.
    SetTransaction(Trans);
}

TDMCSVImportArtikel::~TDMCSVImportArtikel() = default;

// Uses the data sets without checking them, so it may run only after the constructor has created
// all three.
void TDMCSVImportArtikel::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMCSVImportBasis::ApplyTransaction(Transaction);
    TAPreise->SetTransaction(Transaction);
    TARabattgruppen->SetTransaction(Transaction);
    TAAdrBuch->SetTransaction(Transaction);
}

// Leaves out the columns that are filled by defaults or by the handlers, such as KONTONAME,
// LIEFERID and RABATTID, so the list does not offer them for assignment.
QStringList TDMCSVImportArtikel::ImportFields()
{
    QStringList felder;
    for (const char* s : kImportTarifSpalten) felder << QString::fromLatin1(s);
    for (const char* s : kImportZusatzFelder) felder << QString::fromLatin1(s);
    return felder;
}

void TDMCSVImportArtikel::ConvertValue(const QString& FieldName, const QString& CsvValue, QVariant& Value)
{
    if (FieldName.compare(QStringLiteral("TARIFNR"), Qt::CaseInsensitive) == 0) {
        // Existing articles are matched by this number, so it needs the firm's format before any
        // comparison.
        Value = artikelimport::FormatArtikelNr(ArtikelNrFormat, CsvValue);
        return;
    }
    if (istBetragsFeld(FieldName)) {
        // Has to precede the conversion: a blank text is no number and would be rejected below,
        // whereas here it means that no amount is given and becomes null.
        if (CsvValue.trimmed().isEmpty()) {
            Value = QVariant();
            return;
        }
        // With 20 percent VAT, "1.200,00" becomes 1000.
        const std::optional<double> netto = artikelimport::BetragOhneUst(CsvValue, UstProzent);
        // The import base skips the record and names the line with this reason.
        if (!netto)
            throw data::EDatabaseError(
                QStringLiteral("„%1“ ist kein gültiger Betrag.").arg(CsvValue.trimmed()));
        Value = *netto;
        return;
    }
    Value = CsvValue;
}

// The date from which imported prices apply: the one set for the import or, without a valid one,
// today.
QDate TDMCSVImportArtikel::gueltigAb() const
{
    return Gueltig.isValid() ? Gueltig : QDate::currentDate();
}

// Fills the columns a file cannot assign, which would otherwise stay null in the INSERT. LIEFERID
// and RABATTID are not set here, because TAMasterBeforePost determines them.
void TDMCSVImportArtikel::TAMasterNewRecord(data::DataSet& DataSet)
{
    auto set = [&DataSet](const char* name, const QVariant& v) {
        DataSet.FieldByName(QString::fromLatin1(name))->SetValue(v);
    };
    for (const char* jn : {"KEHRBUCHDRUCK", "KEHRLISTENDRUCK", "VERWENDEMINDEST", "QUITTIERUNG", "VONRECHTS",
                           "TERMINEVERGEBEN", "FUERLEISTUNG", "FUERMOBILE"})
        set(jn, QStringLiteral("N"));
    for (const char* jn : {"RECHDRUCK", "ALIQUOT", "EXTRA", "AKTIVIERT"}) set(jn, QStringLiteral("J"));
    set("JAHRESMODUS", 0);
    set("KEHRSCHEMA", QStringLiteral("FFFFFFFFFFFF"));
    set("TARIFTYP", 0);
    set("KONTONAME", 164);
    set("ROUTENINDEX", QVariant());
}

void TDMCSVImportArtikel::setRabattLieferant(const QVariant& ID)
{
    // Skips filtering again while the supplier stays the same. The separate flag is needed because
    // a null ID equals the member's initial value, and the first call would otherwise pass for
    // already filtered.
    if (m_rabattGefiltert && m_rabattLieferant == ID && TARabattgruppen->Active()) return;
    SetRabattLieferantFilter(FLTRabatt, ID);
    if (!TARabattgruppen->Active()) TARabattgruppen->Open();
    // Remembered only after filtering and opening have succeeded, so a call that failed is
    // repeated in full the next time.
    m_rabattLieferant = ID;
    m_rabattGefiltert = true;
}

void TDMCSVImportArtikel::TAMasterBeforePost(data::DataSet& DataSet)
{
    // Set on every post, so an existing article that the file updates also moves to the supplier
    // of this import.
    DataSet.FieldByName(QStringLiteral("LIEFERID"))->SetValue(LieferID);
    const QString gruppe = DataSet.FieldByName(QStringLiteral("RABATTGRUPPE"))->AsString().trimmed();
    // Without a group name the article keeps the RABATTID it has.
    if (!gruppe.isEmpty()) {
        setRabattLieferant(LieferID);
        // The short name is searched after the supplier filter is set. A group that is found keeps
        // its own percentage; the file's RABATT only goes into a newly created group, with 0 when
        // it is null.
        if (!TARabattgruppen->Locate(QStringLiteral("KURZBEZEICHNUNG"), gruppe)) {
            TARabattgruppen->Append();
            TARabattgruppen->FieldByName(QStringLiteral("KURZBEZEICHNUNG"))->SetAsString(gruppe);
            TARabattgruppen->FieldByName(QStringLiteral("LIEFERID"))->SetValue(LieferID);
            const data::Field* rabatt = DataSet.FieldByName(QStringLiteral("RABATT"));
            TARabattgruppen->FieldByName(QStringLiteral("RABATT"))->SetValue(rabatt->IsNull() ? 0.0 : rabatt->AsFloat());
            try {
                TARabattgruppen->Post();
            } catch (...) {
                // Takes the group set out of insert mode before passing the error on, so the next
                // article finds it usable.
                TARabattgruppen->Cancel();
                throw;
            }
        }
        // Positions on the group whether it was there before or has just been posted. If the
        // filtered set does not show it, the article gets a null RABATTID.
        const bool gefunden = TARabattgruppen->Locate(QStringLiteral("KURZBEZEICHNUNG"), gruppe);
        DataSet.FieldByName(QStringLiteral("RABATTID"))
            ->SetValue(gefunden ? TARabattgruppen->FieldByName(QStringLiteral("ID"))->Value() : QVariant());
    }
    const data::Field* datum = DataSet.FieldByName(QStringLiteral("DATUM"));
    // A price already dated to the valid-from day needs no new row, and a main amount of 0 tells
    // TAMasterAfterPost so. The secondary amount may keep its old value, because it is not read in
    // that case.
    if (!datum->IsNull() && datum->AsDateTime().date() == gueltigAb()) {
        m_hauptbetrag = 0.0;
    } else {
        m_hauptbetrag = DataSet.FieldByName(QStringLiteral("HAUPTBETRAG"))->AsFloat();
        m_nebenbetrag = DataSet.FieldByName(QStringLiteral("NEBENBETRAG"))->AsFloat();
    }
}

void TDMCSVImportArtikel::TAMasterAfterPost(data::DataSet& DataSet)
{
    // The main amount alone decides: when it is 0 no price is written, whatever the secondary
    // amount is.
    if (m_hauptbetrag == 0.0) return;
    const QString nummer = DataSet.FieldByName(QStringLiteral("TARIFNR"))->AsString();
    const QDate gueltig = gueltigAb();
    try {
        // Opens the prices again only for another article; the parameter still holds the number
        // they were last opened for.
        if (!TAPreise->Active() || TAPreise->ParamByName(QStringLiteral("TARIFNR")).Value().toString() != nummer) {
            TAPreise->Close();
            TAPreise->ParamByName(QStringLiteral("TARIFNR")).SetValue(nummer);
            TAPreise->Open();
        }
        TAPreise->First();
        // Prices from 1 June replace a newest row of 1 July, which is dated back to 1 June below.
        // If the newest row is of 1 May, it stays as history and a new row is added.
        if (!TAPreise->Eof() && TAPreise->FieldByName(QStringLiteral("DATUM"))->AsDateTime().date() >= gueltig)
            TAPreise->Edit();
        else
            TAPreise->Append();
        TAPreise->FieldByName(QStringLiteral("TARIF"))->SetAsString(nummer);
        TAPreise->FieldByName(QStringLiteral("PREISKLASSE"))->SetValue(0);
        TAPreise->FieldByName(QStringLiteral("DATUM"))->SetValue(gueltig);
        TAPreise->FieldByName(QStringLiteral("HAUPTBETRAG"))->SetValue(m_hauptbetrag);
        TAPreise->FieldByName(QStringLiteral("NEBENBETRAG"))->SetValue(m_nebenbetrag);
        TAPreise->FieldByName(QStringLiteral("TARIFTYP"))->SetValue(0);
        TAPreise->Post();
    } catch (...) {
        // The error may come from opening the set, when there is nothing to cancel, hence the
        // check. It is thrown on so that the caller learns of the failed price.
        if (importEditing(TAPreise)) TAPreise->Cancel();
        throw;
    }
}

// Stays empty when nothing failed, so a caller can test the text itself. Otherwise it gives the
// count, then the article numbers if there are any, and the failed lines at the end.
QString TDMCSVImportArtikel::FailureReport() const
{
    if (FailedCount() == 0) return {};
    QString report = QStringLiteral("%1 Artikel konnten nicht gespeichert werden und wurden übersprungen.")
                         .arg(FailedCount());
    if (!FailedKeys().isEmpty())
        report += QStringLiteral("\r\nDie ersten Artikelnummern: ") + FailedKeys().join(QStringLiteral(", "));
    return report + FailedLinesReport();
}
