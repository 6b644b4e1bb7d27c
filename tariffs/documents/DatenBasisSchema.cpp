/*
 * Keeps invoice templates and their lines in the database and copies them in both directions
 * between a template and an invoice, order or offer. The constructor gives the inherited data sets
 * their SQL, calculated fields and event handlers, and the copy and update operations then work on
 * whichever rows of TAMaster and TALeistAbr are current. Fields are looked up by name and a
 * missing one is skipped, which lets one copy routine serve documents with different columns. The
 * calculated tariff prices of a line come from a look-up query and are what the price update
 * compares against. Money is moved as net amounts while a scope guard holds off the gross display.
 */
#include "tariffs/documents/DatenBasisSchema.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/DocumentTexts.h"
#include "platform/data/Field.h"
#include "platform/data/Variants.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/MessageEdit.h"
#include "tariffs/documents/ISchemaDlg.h"

#include <QWidget>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// Shared by the list and the refresh statement, so a re-read line has the same columns as a listed
// one. The text ends in a blank because a WHERE clause is appended directly. The left join keeps
// lines whose account is missing, with the KN columns null. The alias MASTERID is the name that
// the insert and update parameters use.
const QString kSchemaZeilenSpalten = QStringLiteral(
    "SELECT MP.ID, MP.MUSTERRECHNUNG AS MASTERID, MP.KONTONAME, MP.TARIF, MP.TARIFBEZ, MP.TARIFTYP, "
    "MP.ISBRUTTO, MP.DETAILTEXT, MP.RECHNUNGSTEXT, MP.HLPREIS, MP.NLPREIS, MP.MINDESTPREIS, MP.ANZAHL, "
    "MP.ZUSCHLAG, MP.STK, MP.GM, MP.EINHEITHL, MP.EINHEITNL, MP.LFDNR, MP.EKPREIS, MP.EKNEBENPREIS, "
    "KN.BEZEICHNUNG AS KontoBezeichnung, KN.NUMMER AS Kontonr, KN.KONTOART, KN.UST_PROZ FROM MUSTER_PREIS MP "
    "LEFT JOIN Kontoname KN ON MP.Kontoname=KN.ID ");

// The four prices the tariff comparison looks at, each with the computed field of the tariff's value.
struct TSchemaPreis
{
    // Column of the line that is stored and copied.
    const char* feld;
    // Calculated field holding the tariff's counterpart, filled in TALeistAbrCalcFields.
    const char* tarif;
};
// MINDESTPREIS is not in this table, so the loops over it neither copy nor update that price; the
// copy routines set it separately.
constexpr TSchemaPreis kSchemaPreise[] = {
    {"HLPREIS", "TarifHLPreis"},
    {"NLPREIS", "TarifNLPreis"},
    {"EKPREIS", "TarifEKPreis"},
    {"EKNEBENPREIS", "TarifEKNebenPreis"},
};
// Every money column of a line, as copied between documents.
const char* const kSchemaBetraege[] = {"HLPREIS", "NLPREIS", "MINDESTPREIS", "EKPREIS", "EKNEBENPREIS"};

// Null for a null data set as well as for an unknown name, so the helpers below need no checks of
// their own.
data::Field* msFeld(const data::DataSet* ds, const char* name)
{
    return ds ? ds->FindField(QString::fromLatin1(name)) : nullptr;
}

// A missing field and a null one both give an invalid or null variant, which toInt() turns into 0
// and toString() into an empty text.
QVariant msWert(const data::DataSet* ds, const char* name)
{
    const data::Field* f = msFeld(ds, name);
    return f ? f->Value() : QVariant();
}

// Does nothing when the field is missing. Copies rely on this to offer a column to documents that
// may not have it.
void msSetze(data::DataSet* ds, const char* name, const QVariant& value)
{
    if (data::Field* f = msFeld(ds, name)) f->SetValue(value);
}

// A text of the template as the document takes it: an empty one leaves the field empty.
QVariant msText(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// While it lives, the money fields of the data sets show their stored net amounts: the gross display
// (option 97) converts what is read and written, and copies between documents and the comparison with
// the tariff work on what is stored. The display comes back however the step ends.
class TNettoAnzeige
{
public:
    // Collects just the fields that show currency at this moment. A nested guard on the same data
    // set therefore finds none, and the display returns when the outer one ends.
    explicit TNettoAnzeige(std::initializer_list<data::DataSet*> sets)
    {
        for (data::DataSet* ds : sets)
            for (const char* name : kSchemaBetraege)
                if (auto* f = dynamic_cast<data::FloatField*>(msFeld(ds, name)); f && f->ShowsCurrency()) {
                    f->SetCurrency(false);
                    m_felder.push_back(f);
                }
    }
    // Also runs when an exception leaves the scope, so a failed Post does not leave the fields on
    // net display.
    ~TNettoAnzeige()
    {
        for (data::FloatField* f : m_felder)
            f->SetCurrency(true);
    }
    // A copy would switch the display back on at its own end while the original still needs it
    // off.
    TNettoAnzeige(const TNettoAnzeige&) = delete;
    TNettoAnzeige& operator=(const TNettoAnzeige&) = delete;

private:
    // Not owned: the data sets must keep these fields alive until the guard is gone.
    std::vector<data::FloatField*> m_felder;
};

// Without a source field it writes a default amount instead of leaving the target as it was;
// passing nullptr is how the copies reset MINDESTPREIS.
void msBetrag(data::DataSet* ziel, const char* name, const data::Field* quelle)
{
    if (data::Field* f = msFeld(ziel, name)) f->SetAsCurrency(quelle ? quelle->AsCurrency() : Currency());
}

} // namespace

TDMBasisSchema::TDMBasisSchema(QObject* owner) : TDMBasisRechnung(owner)
{
    setObjectName(QStringLiteral("DMBasisSchema"));
    // The order is appended to the inherited statement, which must therefore use the alias MR and
    // have no ORDER BY of its own.
    TAMaster->SetSelectSQL(TAMaster->SelectSQL() + QStringLiteral(" ORDER BY MR.BEZEICHNUNG"));

    // ID breaks ties, so lines with the same LFDNR keep a stable order.
    TALeistAbr->SetSelectSQL(kSchemaZeilenSpalten +
                             QStringLiteral("WHERE MP.Musterrechnung=:ID ORDER BY MP.LFDNR, MP.ID"));
    TALeistAbr->SetRefreshSQL(kSchemaZeilenSpalten + QStringLiteral("WHERE MP.ID = :OLD_ID"));
    // Writes just the columns of MUSTER_PREIS. The account columns of the select come from the
    // join and have no place here; a column added to the table has to be added to the select, the
    // insert and the update alike.
    TALeistAbr->SetInsertSQL(QStringLiteral(
        "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, ISBRUTTO, "
        "DETAILTEXT, RECHNUNGSTEXT, HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, EINHEITHL, "
        "EINHEITNL, LFDNR, EKPREIS, EKNEBENPREIS) VALUES (:ID, :MASTERID, :KONTONAME, :TARIF, :TARIFBEZ, "
        ":TARIFTYP, :ISBRUTTO, :DETAILTEXT, :RECHNUNGSTEXT, :HLPREIS, :NLPREIS, :MINDESTPREIS, :ANZAHL, "
        ":ZUSCHLAG, :STK, :GM, :EINHEITHL, :EINHEITNL, :LFDNR, :EKPREIS, :EKNEBENPREIS)"));
    TALeistAbr->SetUpdateSQL(QStringLiteral(
        "UPDATE MUSTER_PREIS SET MUSTERRECHNUNG = :MASTERID, KONTONAME = :KONTONAME, TARIF = :TARIF, "
        "TARIFBEZ "
        "= :TARIFBEZ, TARIFTYP = :TARIFTYP, ISBRUTTO = :ISBRUTTO, DETAILTEXT = :DETAILTEXT, RECHNUNGSTEXT = "
        ":RECHNUNGSTEXT, HLPREIS = :HLPREIS, NLPREIS = :NLPREIS, MINDESTPREIS = :MINDESTPREIS, ANZAHL = "
        ":ANZAHL, ZUSCHLAG = :ZUSCHLAG, STK = :STK, GM = :GM, EINHEITHL = :EINHEITHL, EINHEITNL = "
        ":EINHEITNL, "
        "LFDNR = :LFDNR, EKPREIS = :EKPREIS, EKNEBENPREIS = :EKNEBENPREIS WHERE ID = :OLD_ID"));
    // Creates one calculated field per table entry, so the names used in the comparison cannot
    // drift from those created here.
    for (const TSchemaPreis& p : kSchemaPreise)
        TALeistAbr->AddField<TZPCurrencyField>(QString::fromLatin1(p.tarif), data::FieldKind::Calculated);
    TALeistAbr->AddField<TZPCurrencyField>(QStringLiteral("TarifMindestPreis"), data::FieldKind::Calculated);
    TALeistAbr->AddField<data::IntegerField>(QStringLiteral("TarifTariftyp"), data::FieldKind::Calculated);
    // Replaces the handler instead of chaining it, since TALeistAbrAfterInsert calls the base's
    // version itself.
    TALeistAbr->AfterInsert = [this](data::DataSet& ds) { TALeistAbrAfterInsert(ds); };
    // While fields are calculated the data set reports that, not that it is inserting: the module keeps
    // track of a line being typed itself.
    TALeistAbr->BeforeInsert = [this](data::DataSet&) { m_zeileNeu = true; };
    TALeistAbr->AfterCancel = [this](data::DataSet&) { m_zeileNeu = false; };
    // The capture takes the handler set so far before the assignment replaces it. The flag is
    // cleared first, so that handler already sees the line as stored.
    TALeistAbr->AfterPost = [this, nachPost = TALeistAbr->AfterPost](data::DataSet& ds) {
        m_zeileNeu = false;
        if (nachPost) nachPost(ds);
    };
    // A scroll can be reported while the new line is still being inserted, so the flag falls only
    // once the data set is back in browse state.
    TALeistAbr->AfterScroll = [this, nachScroll = TALeistAbr->AfterScroll](data::DataSet& ds) {
        if (ds.State() == data::DataSetState::Browse) m_zeileNeu = false;
        if (nachScroll) nachScroll(ds);
    };

    SPCheckTarif = new TZPQuery(this);
    SPCheckTarif->setObjectName(QStringLiteral("SPCheckTarif"));
    // Sorting by date downwards and taking the first row gives the price in force: with rows dated
    // 1 January and 1 July, a look-up on 1 May returns the January one. The inner join means a
    // tariff without a suitable price row of class 0 returns nothing, as if it did not exist.
    SPCheckTarif->SetSQL(QStringLiteral(
        "SELECT First 1 T.TarifNr, TP.hauptbetrag, TP.Nebenbetrag, TP.Mindestbetrag, T.EKPreis, "
        "T.EKNebenPreis, TP.tariftyp FROM Tarif T JOIN TarifPREIS TP ON T.TarifNr=TP.Tarif AND "
        "TP.preisklasse=0 WHERE T.TarifNr=:TARIF AND TP.Datum<='now' ORDER BY TP.Datum DESC"));
    SPRefreshAuftrag = new TZPQuery(this);
    SPRefreshAuftrag->setObjectName(QStringLiteral("SPRefreshAuftrag"));
    SPRefreshAuftrag->SetSQL(QStringLiteral("EXECUTE PROCEDURE REFRESH_AUFTRAEGE(:ID)"));
    // Needed a second time because the two queries above did not exist while the base was
    // constructed.
    ApplyTransaction(Transaction());
}

TDMBasisSchema::~TDMBasisSchema() = default;

void TDMBasisSchema::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMBasisRechnung::ApplyTransaction(Transaction);
    // The pointers are null until the constructor has made the queries, hence the check.
    for (TZPQuery* q : {SPCheckTarif, SPRefreshAuftrag})
        if (q) q->SetTransaction(Transaction);
}

int TDMBasisSchema::CreateFromVorlage(const QString&)
{
    return 0;
}

void TDMBasisSchema::BindMasterFields()
{
    TDMBasisRechnung::BindMasterFields();
    // A cleared name is stored as null rather than as an empty text; SaveAsSchema tests for both.
    if (auto* name = dynamic_cast<data::StringField*>(msFeld(TAMaster, "BEZEICHNUNG")))
        name->SetEmptyStrToNull(true);
}

void TDMBasisSchema::BindLeistAbrFields()
{
    TDMBasisRechnung::BindLeistAbrFields();
    if (auto* text = dynamic_cast<data::StringField*>(msFeld(TALeistAbr, "RECHNUNGSTEXT")))
        text->SetEmptyStrToNull(true);
}

void TDMBasisSchema::TALeistAbrAfterInsert(data::DataSet& DataSet)
{
    // The base goes first so that the values below override its defaults.
    TDMBasisRechnung::TALeistAbrAfterInsert(DataSet);
    // Without a current template MASTERID keeps what the base left there.
    if (TAMaster->Active() && !TAMaster->IsEmpty()) msSetze(&DataSet, "MASTERID", msWert(TAMaster, "ID"));
    msSetze(&DataSet, "TARIFTYP", 5);
}

// Runs the tariff query for each calculation of a line that has a tariff number, so it must leave
// SPCheckTarif closed and ready for the next line. A found tariff fills the six fields and returns
// early; otherwise the line's own values fill them.
void TDMBasisSchema::TALeistAbrCalcFields(data::DataSet& DataSet)
{
    if (!m_zeileNeu) {
        TDMBasisRechnung::TALeistAbrCalcFields(DataSet);
    } else {
        // A line being typed has no price yet, not even the one of the line it was started after.
        for (const char* name : {"Preis", "EKSumme"})
            if (data::Field* f = msFeld(&DataSet, name)) f->Clear();
    }
    const auto netto = [&DataSet](const char* name) { return GetNettoValue(msFeld(&DataSet, name)); };
    const auto setze = [&DataSet](const char* name, Currency value) {
        if (data::Field* f = msFeld(&DataSet, name)) f->SetAsCurrency(value);
    };
    const data::Field* tarif = msFeld(&DataSet, "TARIF");
    // On success CheckTarif leaves the query open on the found row, which is read below and then
    // closed.
    if (tarif && CheckTarif(tarif->AsString())) {
        const auto betrag = [this](const char* name) {
            const auto& v = SPCheckTarif->FieldByName(QString::fromLatin1(name));
            // A price missing in the tariff counts as the default amount, not as null.
            return v.IsNull() ? Currency() : Currency::fromDouble(v.AsDouble());
        };
        setze("TarifHLPreis", betrag("HAUPTBETRAG"));
        setze("TarifNLPreis", betrag("NEBENBETRAG"));
        setze("TarifMindestPreis", betrag("MINDESTBETRAG"));
        setze("TarifEKPreis", betrag("EKPREIS"));
        setze("TarifEKNebenPreis", betrag("EKNEBENPREIS"));
        msSetze(&DataSet, "TarifTariftyp", SPCheckTarif->FieldByName(QStringLiteral("TARIFTYP")).AsInteger());
        SPCheckTarif->Close();
        return;
    }
    // With the line's own net values on both sides the difference is zero, so
    // UpdatePreiseLautTarif leaves such a line's prices alone.
    setze("TarifHLPreis", netto("HLPREIS"));
    setze("TarifNLPreis", netto("NLPREIS"));
    setze("TarifMindestPreis", netto("MINDESTPREIS"));
    setze("TarifEKPreis", netto("EKPREIS"));
    setze("TarifEKNebenPreis", netto("EKNEBENPREIS"));
    msSetze(&DataSet, "TarifTariftyp", msWert(&DataSet, "TARIFTYP"));
}

bool TDMBasisSchema::PreisWeichtAb(Currency Zeile, Currency Tarif)
{
    const Currency unterschied = Zeile - Tarif;
    // Scale is the number of raw units in 1.00, so a hundredth of it is one cent. 12.50 against
    // 12.49 differs by 0.01 and counts; 12.504 against 12.50 differs by 0.004 and does not. The
    // absolute value makes the direction irrelevant.
    return std::llabs(unterschied.raw()) >= Currency::fromRaw(Currency::Scale / 100).raw();
}

bool TDMBasisSchema::HasSchema()
{
    if (!TAMaster->Active()) TAMaster->Open();
    return !TAMaster->IsEmpty() && msWert(TAMaster, "ID").toInt() > 0;
}

bool TDMBasisSchema::CheckTarif(const QString& TarifNr)
{
    // Returns before touching the query, so an empty number costs no database access.
    if (TarifNr.isEmpty()) return false;
    SPCheckTarif->Close();
    SPCheckTarif->ParamByName(QStringLiteral("TARIF")).SetAsString(TarifNr);
    SPCheckTarif->ExecQuery();
    // The number is compared again in code because SQL may treat texts as equal that are not
    // identical, such as ones differing in trailing blanks.
    const bool gefunden =
        !SPCheckTarif->Eof() && SPCheckTarif->FieldByName(QStringLiteral("TARIFNR")).AsString() == TarifNr;
    // Only a hit leaves the result open; the caller then reads it and has to close it.
    if (!gefunden) SPCheckTarif->Close();
    return gefunden;
}

void TDMBasisSchema::ApplySchema(data::DataSet* Kopf, data::DataSet* Zeilen, Currency Zuschlag,
                                 const QString& Objekt, const QVariant& ID)
{
    if (!HasSchema()) return;
    {
        // The window lives in this inner block and is destroyed before the copying starts, on the
        // early returns too.
        std::unique_ptr<QWidget> fenster(CreateWindowOfClass(QStringLiteral("TFOSchemaDlg"), nullptr));
        auto* picker = dynamic_cast<ISchemaDlg*>(fenster.get());
        if (!picker) {
            MessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                       TMsgDlgType::Information, mbOK);
            return;
        }
        // The picker works on this module, so the choice is passed on as the current row of
        // TAMaster, which the code below reads.
        picker->SetSchemaModule(this);
        if (picker->ShowModal() != mrOk) return;
    }
    if (!Kopf->Active()) Kopf->Open();
    if (Kopf->Locate(QStringLiteral("ID"), ID)) {
        Kopf->Edit();
        // Each text is read from the template, but its placeholders are resolved against the
        // document's header, which must already stand on the located row.
        for (const char* name : {"TEXT", "FUSSTEXT", "BEITEXT"})
            msSetze(Kopf, name, msText(ReplaceObjektPlaceholders(*Kopf, msWert(TAMaster, name).toString())));
        msSetze(Kopf, "SKONTO", msWert(TAMaster, "SKONTO"));
        msSetze(Kopf, "ERTRAGSGRUPPE", msWert(TAMaster, "ERTRAGSGRUPPE"));
        msSetze(Kopf, "MUSTERRECHNUNGID", msWert(TAMaster, "ID"));
        Kopf->Post();
    }
    if (!TALeistAbr->Active()) TALeistAbr->Open();
    // AppendPosition reads the current template line, so the loop's cursor is its input.
    for (TALeistAbr->First(); !TALeistAbr->Eof(); TALeistAbr->Next())
        AppendPosition(Zeilen, ID, Zuschlag, Objekt);
}

void TDMBasisSchema::AppendPosition(data::DataSet* Zeilen, const QVariant& ID, Currency Zuschlag,
                                    const QString& Objekt)
{
    if (!Zeilen->Active()) Zeilen->Open();
    // Looks up its fields once, here, so the target is opened before it. It lives until the
    // function returns and thus covers the Post as well.
    TNettoAnzeige netto({Zeilen, TALeistAbr});
    Zeilen->Append();
    if (msFeld(Zeilen, "OBJEKT")) msSetze(Zeilen, "OBJEKT", msText(Objekt));
    // The same ID is offered to all three link columns, and those the document's lines do not have
    // are skipped.
    for (const char* name : {"RECHNUNG", "ANGEBOTID", "AUFTRAGID"})
        msSetze(Zeilen, name, ID);
    msSetze(Zeilen, "KONTONAME", msWert(TALeistAbr, "KONTONAME"));
    // The rate is rounded to a whole number, 7.6 becoming 8. A null rate leaves what inserting the
    // line has set.
    if (const data::Field* ust = msFeld(TALeistAbr, "UST_PROZ"); ust && !ust->IsNull())
        msSetze(Zeilen, "UST_PROZ", int(std::lround(ust->AsFloat())));
    for (const char* name : {"TARIF", "TARIFBEZ", "TARIFTYP", "DETAILTEXT", "RECHNUNGSTEXT", "STK", "GM",
                             "ANZAHL", "EINHEITHL", "EINHEITNL", "LFDNR"})
        msSetze(Zeilen, name, msWert(TALeistAbr, name));
    for (const TSchemaPreis& p : kSchemaPreise)
        msBetrag(Zeilen, p.feld, msFeld(TALeistAbr, p.feld));
    msBetrag(Zeilen, "MINDESTPREIS", nullptr);
    // A surcharge passed in wins over the template's: with 3.00 in the template, passing 5.00
    // gives 5.00 and passing zero gives 3.00.
    if (data::Field* zuschlag = msFeld(Zeilen, "ZUSCHLAG"))
        zuschlag->SetAsCurrency(!Zuschlag.isZero() ? Zuschlag
                                                   : GetNettoValue(msFeld(TALeistAbr, "ZUSCHLAG")));
    if (data::Field* kehrbuch = msFeld(Zeilen, "KEHRBUCH")) kehrbuch->Clear();
    Zeilen->Post();
}

void TDMBasisSchema::SaveAsSchema(TDMBasisRechnung* Quelle)
{
    if (!TAMaster->Active()) TAMaster->Open();
    // The row is appended before the name is asked because the dialog edits the field of this
    // pending row; Cancel then discards it without a trace in the table.
    TAMaster->Append();
    data::Field* name = TAMaster->FieldByName(QStringLiteral("BEZEICHNUNG"));
    // A name of blanks only counts as no name.
    if (!EditFieldValue(name) || name->IsNull() || name->AsString().trimmed().isEmpty()) {
        TAMaster->Cancel();
        return;
    }
    data::DataSet* kopf = Quelle->TAMaster;
    for (const char* feld : {"TEXT", "FUSSTEXT", "BEITEXT", "ERTRAGSGRUPPE"})
        msSetze(TAMaster, feld, msWert(kopf, feld));
    const QString bezeichnung = name->AsString();
    // Posted before the lines are copied, since each new line takes its MASTERID from the current
    // template row.
    TAMaster->Post();
    SetModified(true);
    data::DataSet* zeilen = Quelle->TALeistAbr;
    if (!zeilen->Active()) zeilen->Open();
    if (!TALeistAbr->Active()) TALeistAbr->Open();
    for (zeilen->First(); !zeilen->Eof(); zeilen->Next())
        AddSchemaZeile(zeilen);
    MessageDlg(QStringLiteral("Musterrechnung \"") + bezeichnung +
                   QStringLiteral("\" wurde ordnungsgemäß angelegt!"),
               TMsgDlgType::Information, mbOK);
}

void TDMBasisSchema::AddSchemaZeile(data::DataSet* Quelle)
{
    // Both sides go to net display, so amounts pass from document to template without conversion.
    TNettoAnzeige netto({Quelle, TALeistAbr});
    TALeistAbr->Append();
    // Unlike a plain copy through msWert, a field the source lacks is left alone, so the insert
    // default stays, for example tariff type 5.
    for (const char* name : {"KONTONAME", "TARIF", "TARIFBEZ", "TARIFTYP", "DETAILTEXT", "STK", "GM",
                             "ZUSCHLAG", "ANZAHL", "EINHEITHL", "EINHEITNL", "LFDNR"})
        if (const data::Field* f = msFeld(Quelle, name)) msSetze(TALeistAbr, name, f->Value());
    for (const TSchemaPreis& p : kSchemaPreise)
        msBetrag(TALeistAbr, p.feld, msFeld(Quelle, p.feld));
    msBetrag(TALeistAbr, "MINDESTPREIS", nullptr);
    TALeistAbr->Post();
}

void TDMBasisSchema::GetSchemaListe(TSchemaListe& Liste, int Ertragsgruppe, const QString& Filter)
{
    Liste.clear();
    // Keeps bound controls from following the cursor through the list. Enabling them again is done
    // on both the normal and the exception path, as each disable needs its counterpart.
    TAMaster->DisableControls();
    try {
        if (!TAMaster->Active()) TAMaster->Open();
        for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next()) {
            // A template without a revenue group reads as 0, so it appears when 0 is asked for and
            // is skipped for any other group.
            if (Ertragsgruppe != 0 && msWert(TAMaster, "ERTRAGSGRUPPE").toInt() != Ertragsgruppe) continue;
            const QString name = msWert(TAMaster, "BEZEICHNUNG").toString();
            if (!Filter.isEmpty() && !name.contains(Filter, Qt::CaseSensitive)) continue;
            Liste << TSchemaEintrag{name, msWert(TAMaster, "ID").toInt()};
        }
    } catch (...) {
        TAMaster->EnableControls();
        throw;
    }
    TAMaster->EnableControls();
}

void TDMBasisSchema::UpdatePreiseLautTarif()
{
    if (!TALeistAbr->Active()) TALeistAbr->Open();
    // Stored amounts are compared and written here; with the gross display on, the tariff's net
    // price would be converted on writing.
    TNettoAnzeige netto({TALeistAbr});
    for (TALeistAbr->First(); !TALeistAbr->Eof(); TALeistAbr->Next()) {
        TALeistAbr->Edit();
        for (const TSchemaPreis& p : kSchemaPreise) {
            data::Field* zeile = msFeld(TALeistAbr, p.feld);
            const data::Field* tarif = msFeld(TALeistAbr, p.tarif);
            if (!zeile || !tarif) continue;
            // Taken as a value before the line is changed, since writing a field can cause the
            // calculated fields to be computed again.
            const Currency tarifPreis = tarif->AsCurrency();
            // A line at 10.00 with a tariff price of 12.00 becomes 12.00, while 12.004 against
            // 12.00 stays as it is.
            if (PreisWeichtAb(GetNettoValue(zeile), tarifPreis)) zeile->SetAsCurrency(tarifPreis);
        }
        TALeistAbr->Post();
    }
}

void TDMBasisSchema::RefreshAuftraege()
{
    // Uses the current template, so TAMaster must stand on the one whose orders are meant.
    SPRefreshAuftrag->ParamByName(QStringLiteral("ID")).SetValue(msWert(TAMaster, "ID"));
    SPRefreshAuftrag->ExecQuery();
    SetModified(true);
}

// ---- TDMSchema, TDMSchemaDlg

TDMSchema::TDMSchema(QObject* owner) : TDMBasisSchema(owner)
{
    setObjectName(QStringLiteral("DMSchema"));
}

// The transaction is created as a child of the module, which therefore frees it. It is set for
// reading and for writing, so the window's reads also see its changes that are not yet committed.
TDMSchemaDlg::TDMSchemaDlg(QObject* owner) : TDMSchema(owner)
{
    setObjectName(QStringLiteral("DMSchemaDlg"));
    TransactionDlg = new TZPTransaction(this);
    TransactionDlg->setObjectName(QStringLiteral("TransactionDlg"));
    SetReadTransaction(TransactionDlg);
    SetTransaction(TransactionDlg);
}
