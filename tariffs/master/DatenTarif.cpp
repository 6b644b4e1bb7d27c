/*
 * Builds and drives the data side of the tariff window. The constructor wires the SQL, the lookup
 * lists and the events of the price rows; InitDetails adds the master select and applies the
 * filter. TAPreise follows the current row of TAMaster, and a price row passes through insert
 * defaults, the checks before its post and the remembering of its date. Filter setters store their
 * input in members, and ApplyTarifFilter rebuilds the conditions from those. Copying and pasting
 * prices go through the same posts, so the date and reset rules hold there too.
 */
#include "tariffs/master/DatenTarif.h"

#include "foundation/data/SqlClauses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPRecordHolder.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/prices/TariffVocabulary.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "shell/search/FrameKommaFilter.h"
#include "shell/windows/MessageEdit.h"

#include <QScopedValueRollback>

namespace {

// The year and gross options arrive through OptionChanged; the tariff filter option is picked out
// of the message in ZPSoruceMessage.
constexpr int kOptionJahr = 1;
constexpr int kOptionTarifFilter = 22;
constexpr int kOptionBrutto = 77;

// The amounts and the fields a pasted or copied price row carries.
const char* const kPreisWerte[] = {"TARIF",    "DATUM",      "PREISKLASSE",  "HAUPTBETRAG",    "NEBENBETRAG",
                                   "MINDESTBETRAG", "ZUSATZBETRAG", "OBJEKTBETRAG", "EINZELZUSCHLAG", "PREIS1",
                                   "PREIS2",   "PREIS3",     "PREIS4",       "TARIFTYP",       "GRUNDGESCHOSSE",
                                   "SORTNR",   "GESETZESTEXT", "GESETZESZUSATZ", "NAME"};

// Price fields a tariff type may leave unused; the main, additional and minimum amounts stay.
const char* const kResetbar[] = {"ZUSATZBETRAG", "OBJEKTBETRAG", "EINZELZUSCHLAG", "PREIS1",
                                 "PREIS2",       "PREIS3",       "PREIS4"};

// The money fields of a price row shown gross with option 77.
const char* const kBruttoFelder[] = {"HAUPTBETRAG",  "NEBENBETRAG", "MINDESTBETRAG", "ZUSATZBETRAG",
                                     "OBJEKTBETRAG", "PREIS1",      "PREIS2",        "PREIS3",
                                     "PREIS4"};

// Ends in a space and has no WHERE, so that the list select and the single-row refresh can each
// add their own. The left join keeps price rows whose class is not found.
const QString kPreiseSelect = QStringLiteral(
    "SELECT P.*, PK.NAME AS STRPREISKLASSE FROM TARIFPREIS P LEFT JOIN PREISKLASSE PK ON PK.ID = P.PREISKLASSE ");

TZPDataSet* listDataSet(QObject* owner, const char* name, const QString& sql)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(sql);
    return ds;
}

// Returns null when the column is absent. wert and setze build on that: a read then gives an
// invalid QVariant and a write does nothing, so rules can name columns a select may not carry.
data::Field* feld(const data::DataSet* ds, const char* name)
{
    return ds->FindField(QString::fromLatin1(name));
}

QVariant wert(const data::DataSet* ds, const char* name)
{
    const data::Field* f = feld(ds, name);
    return f ? f->Value() : QVariant();
}

void setze(data::DataSet* ds, const char* name, const QVariant& value)
{
    if (data::Field* f = feld(ds, name)) f->SetValue(value);
}

// The stored (net) value of a money field whatever it shows.
QVariant nettoWert(const data::Field* f)
{
    // A field in gross mode hands out the gross amount, so it is converted down before it is kept.
    // The field itself must exist, as the last line reads it unchecked.
    if (const auto* money = dynamic_cast<const TZPCurrencyField*>(f); money && money->Brutto() && !f->IsNull())
        return money->ChangeDown(f->AsFloat());
    return f->Value();
}

// Counterpart of nettoWert: the net amount is what travels between rows. A net 100 copied from a
// tariff at 20 % VAT and pasted into one at 10 % goes in as 110 when shown gross, and still means
// 100 net.
void setzeNetto(data::Field* f, const QVariant& netto)
{
    if (auto* money = dynamic_cast<TZPCurrencyField*>(f); money && money->Brutto() && !netto.isNull())
        f->SetValue(money->ChangeUp(netto.toDouble()));
    else
        f->SetValue(netto);
}

// DATUM may come as a date with time or as a plain date. An empty value gives an invalid QDate,
// which callers test with isValid.
QDate alsDatum(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return v.toDate();
}

} // namespace

QString QuoteTarifGruppen(const QString& Text)
{
    QStringList gruppen;
    for (const QString& teil : Text.split(u',')) {
        // The size test keeps a lone apostrophe from counting as both the opening and the closing
        // one. Example: the text 'A', B,, becomes 'A','B'.
        QString t = teil.trimmed();
        // The group frame sends each entry in apostrophes; those are the list's, not the group's.
        if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\'')) t = t.mid(1, t.size() - 2);
        // Catches blank entries and a bare pair of apostrophes alike. If nothing remains the
        // result is empty, and ApplyTarifFilter then sets no group condition.
        if (t.isEmpty()) continue;
        gruppen << queries::sqlQuoted(t);
    }
    return gruppen.join(u',');
}

TDMTarif::TDMTarif(QObject* owner) : TDMMasterPerson(owner)
{
    setObjectName(QStringLiteral("DMTarif"));
    Eingabe = [](const QString& Label, QString& Value) { return InputQueryText(Label, Value); };
    // The proposed date of a first price row until the year option or a stored row replaces it.
    m_defaultDatum = QDate(QDate::currentDate().year(), 1, 1);

    SetTarifSpalten(TarifSpalten());
    // OLD_TARIFNR is the number as read from the database, so the right row is hit even if the
    // number was changed in the edit buffer.
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM TARIF WHERE TARIFNR = :OLD_TARIFNR"));
    TAMaster->BeforePost = [this](data::DataSet& ds) { TAMasterBeforePost(ds); };
    TAMaster->AfterOpen = [this](data::DataSet& ds) {
        // The times are minutes of work and never negative; a service repeats every 0 to 30 years,
        // as the service's own check has it.
        data::SetValueRanges(ds, {{"HAUPTZEIT", 0, 9999},
                                  {"NEBENZEIT", 0, 9999},
                                  {"SONDERZEIT", 0, 9999},
                                  {"SCHMUTZARBEIT", 0, 9999},
                                  {"JAHRESMODUS", 0, 30}});
        TAMasterAfterOpen(ds);
    };

    TAEingabe->SetSelectSQL(QStringLiteral("SELECT * FROM EINGABE WHERE TYP IN (40, 50) ORDER BY WERT"));

    // Links the two lists: SMPreise stands on TAMaster and supplies the :TARIFNR of the price
    // select below.
    SMPreise = new TZPDataSource(this);
    SMPreise->setObjectName(QStringLiteral("SMPreise"));
    SMPreise->SetDataSet(TAMaster);
    // CopyPreise relies on this order: with DATUM descending, the first row carries the newest
    // date.
    TAPreise = listDataSet(this, "TAPreise",
                           kPreiseSelect + QStringLiteral("WHERE TARIF=:TARIFNR ORDER BY DATUM DESC, PREISKLASSE ASC"));
    // Uses the same join as the list, so that a refreshed row also gets its STRPREISKLASSE.
    TAPreise->SetRefreshSQL(kPreiseSelect + QStringLiteral("WHERE P.ID = :ID"));
    // STRPREISKLASSE is left out here and in the update because it comes from the joined class
    // table, not from TARIFPREIS.
    TAPreise->SetInsertSQL(QStringLiteral(
        "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, TARIFTYP, GRUNDGESCHOSSE, HAUPTBETRAG, "
        "NEBENBETRAG, MINDESTBETRAG, ZUSATZBETRAG, OBJEKTBETRAG, PREIS1, PREIS2, PREIS3, PREIS4, EINZELZUSCHLAG, "
        "SORTNR, NAME, GESETZESTEXT, GESETZESZUSATZ) VALUES (:ID, :TARIF, :PREISKLASSE, :DATUM, :TARIFTYP, "
        ":GRUNDGESCHOSSE, :HAUPTBETRAG, :NEBENBETRAG, :MINDESTBETRAG, :ZUSATZBETRAG, :OBJEKTBETRAG, :PREIS1, "
        ":PREIS2, :PREIS3, :PREIS4, :EINZELZUSCHLAG, :SORTNR, :NAME, :GESETZESTEXT, :GESETZESZUSATZ)"));
    TAPreise->SetUpdateSQL(QStringLiteral(
        "UPDATE TARIFPREIS SET TARIF = :TARIF, PREISKLASSE = :PREISKLASSE, DATUM = :DATUM, TARIFTYP = :TARIFTYP, "
        "GRUNDGESCHOSSE = :GRUNDGESCHOSSE, HAUPTBETRAG = :HAUPTBETRAG, NEBENBETRAG = :NEBENBETRAG, "
        "MINDESTBETRAG = :MINDESTBETRAG, ZUSATZBETRAG = :ZUSATZBETRAG, OBJEKTBETRAG = :OBJEKTBETRAG, "
        "PREIS1 = :PREIS1, PREIS2 = :PREIS2, PREIS3 = :PREIS3, PREIS4 = :PREIS4, EINZELZUSCHLAG = "
        ":EINZELZUSCHLAG, SORTNR = :SORTNR, NAME = :NAME, GESETZESTEXT = :GESETZESTEXT, GESETZESZUSATZ = "
        ":GESETZESZUSATZ WHERE ID = :OLD_ID"));
    TAPreise->SetDeleteSQL(QStringLiteral("DELETE FROM TARIFPREIS WHERE ID = :OLD_ID"));
    TAPreise->KeyFromGenerator();
    TAPreise->SetDataSource(SMPreise);
    SRPreise = new TZPDataSource(this);
    SRPreise->setObjectName(QStringLiteral("SRPreise"));
    SRPreise->SetDataSet(TAPreise);
    BindStateChange(TAPreise);
    TAPreise->OnDeleteError = [this](data::DataSet& ds, const std::exception& e, data::DataAction& a) {
        OnDeleteError(ds, e, a);
    };
    // TAPreiseAfterInsert fills the defaults, TAPreiseBeforePost settles unused fields and the
    // date, and TAPreiseAfterPost remembers the date that was stored.
    TAPreise->AfterInsert = [this](data::DataSet& ds) { TAPreiseAfterInsert(ds); };
    TAPreise->BeforePost = [this](data::DataSet& ds) { TAPreiseBeforePost(ds); };
    TAPreise->AfterPost = [this](data::DataSet& ds) { TAPreiseAfterPost(ds); };
    // A price row needs its tariff in the database. Storing the tariff makes the price list follow it,
    // which would drop a row already being entered, so a tariff still being inserted is stored before
    // its first row is begun rather than when that row's post fails on the reference.
    TAPreise->BeforeInsert = [this](data::DataSet&) {
        if (TAMaster->Active() && TAMaster->State() == data::DataSetState::Insert) TAMaster->Post();
    };
    TAPreise->OnPostError = [this](data::DataSet& ds, const std::exception& e, data::DataAction& a) {
        TAPreisePostError(ds, e, a);
    };
    TAPreise->AfterOpen = [this](data::DataSet& ds) { bindMoneyFields(ds); };

    TAPreisklasse = listDataSet(this, "TAPreisklasse", QStringLiteral("SELECT * FROM PREISKLASSE ORDER BY ID"));
    SRPreisklasse = new TZPDataSource(this);
    SRPreisklasse->setObjectName(QStringLiteral("SRPreisklasse"));
    SRPreisklasse->SetDataSet(TAPreisklasse);

    TARoute = listDataSet(this, "TARoute", QStringLiteral("SELECT * FROM ROUTE ORDER BY KURZBEZEICHNUNG"));
    TARoute->SetInsertSQL(QStringLiteral(
        "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, PLANUNGSTYP, KEHRTAG) VALUES (:ID, :KURZBEZEICHNUNG, "
        ":PLANUNGSTYP, :KEHRTAG)"));
    // Writes the short name alone; planning type and sweep day keep what the insert gave them.
    TARoute->SetUpdateSQL(
        QStringLiteral("UPDATE ROUTE SET KURZBEZEICHNUNG = :KURZBEZEICHNUNG WHERE ID = :OLD_ID"));
    TARoute->KeyFromGenerator();
    // A route made from the window's lookup is a plain route with no sweep day yet.
    TARoute->OnNewRecord = [](data::DataSet& ds) {
        setze(&ds, "PLANUNGSTYP", 0);
        setze(&ds, "KEHRTAG", 0);
    };
    BindErrorEvents(TARoute);
    BindStateChange(TARoute);

    TAKontoName = listDataSet(this, "TAKontoName",
                              QStringLiteral("SELECT ID, NUMMER, BEZEICHNUNG, UST_PROZ FROM KontoName WHERE Kontoart=1 "
                                             "ORDER BY NUMMER"));
    TAFirma = listDataSet(this, "TAFirma",
                          QStringLiteral("SELECT F.ID, F.BEZEICHNUNG, P.TITELNAME FROM FIRMA F LEFT JOIN PERSONMITBANK P "
                                         "ON P.ID = F.PERSON ORDER BY F.BEZEICHNUNG"));
    TAMitarbeiter = listDataSet(this, "TAMitarbeiter",
                                QStringLiteral("SELECT M.ID, M.BEZEICHNUNG, P.TITELNAME FROM MITARBEITER M LEFT JOIN "
                                               "PERSONMITBANK P ON P.ID = M.PERSON ORDER BY M.BEZEICHNUNG"));
    TABearbStatus = listDataSet(this, "TABearbStatus",
                                QStringLiteral("SELECT ID, TYP, KURZ, BEZ, KURZ || ' - ' || BEZ AS ANZEIGE FROM "
                                               "BEARBSTATUS ORDER BY Typ, ID"));
    TABrennstoff = listDataSet(this, "TABrennstoff", QStringLiteral("SELECT * FROM BRENNSTOFF ORDER BY KENNUNG"));
    TATermintyp = listDataSet(this, "TATermintyp", QStringLiteral("SELECT ID, KATEGORIE FROM TERMINTYPEN"));
    TATarife = listDataSet(this, "TATarife", QStringLiteral("SELECT TARIFNR, NAME FROM TARIF ORDER BY TARIFNR"));

    SPDuplizieren = new TZPQuery(this);
    SPDuplizieren->setObjectName(QStringLiteral("SPDuplizieren"));
    SPDuplizieren->SetSQL(QStringLiteral("EXECUTE PROCEDURE DUPLIZIEREN_TARIF(:Alt, :Neu);"));
    SPCheckDatum = new TZPQuery(this);
    // MIN without grouping returns one row even when nothing matches, with a null in it.
    // GetPreisDatum reads that null as "no other row in this class".
    SPCheckDatum->setObjectName(QStringLiteral("SPCheckDatum"));
    SPCheckDatum->SetSQL(QStringLiteral("SELECT MIN(Datum) FROM TarifPreis WHERE Preisklasse=:Preisklasse AND "
                                        "Tarif=:Tarif AND ID<>:ID"));

    // Holds the values a new tariff takes over from the last one; NewRecord writes them into the
    // fresh row and then overrides some of them.
    SHTarif = new TZPRecordHolder(this);
    SHTarif->setObjectName(QStringLiteral("SHTarif"));
    SHTarif->SetFieldNames({QStringLiteral("TARIFTYP=0"), QStringLiteral("KONTONAME=150"),
                            QStringLiteral("KEHRBUCHDRUCK=J"), QStringLiteral("RECHDRUCK=J"),
                            QStringLiteral("HAUPTZEIT=0"), QStringLiteral("NEBENZEIT=0"),
                            QStringLiteral("KEHRSCHEMA=FFFFFFFFFFFF"), QStringLiteral("JAHRESMODUS=1"),
                            QStringLiteral("NAME")});
    SHTarif->SetDataSource(SRMaster);
}

TDMTarif::~TDMTarif() = default;

// The selects are set here and not in the constructor because MasterSelect and MasterKey are
// virtual: during construction a derived module's versions would not be called yet.
void TDMTarif::InitDetails()
{
    TDMMasterPerson::InitDetails();
    // The sort order is added here instead of inside MasterSelect, so that the refresh text can
    // put its WHERE after the same select.
    TAMaster->SetSelectSQL(MasterSelect() + QStringLiteral(" ORDER BY TARIFNR"));
    TAMaster->SetRefreshSQL(MasterSelect() + QStringLiteral(" WHERE ") + MasterKey() + QStringLiteral(" = :TARIFNR"));
    ApplyTarifFilter();
}

// The inner join brings in UST_PROZ, from which TarifUstProz takes the VAT. It also means that a
// tariff whose KONTONAME matches no account does not appear in the list.
QString TDMTarif::MasterSelect() const
{
    return QStringLiteral("SELECT Tarif.*, KN.UST_PROZ FROM Tarif JOIN Kontoname KN ON Tarif.Kontoname=KN.ID");
}

// A name added here enters the insert and the update text together and is used as the parameter
// name too, so it must match the column. UST_PROZ is absent because it belongs to the account.
QStringList TDMTarif::TarifSpalten()
{
    return {QStringLiteral("TARIFNR"),        QStringLiteral("NAME"),          QStringLiteral("NAMEKEHRBUCH"),
            QStringLiteral("NAMERECH"),       QStringLiteral("NAME2"),         QStringLiteral("RECHTEXTTYP"),
            QStringLiteral("TARIFTYP"),       QStringLiteral("KONTONAME"),     QStringLiteral("FIRMA"),
            QStringLiteral("VERBUNDTARIF"),   QStringLiteral("EINHEITHL"),     QStringLiteral("EINHEITNL"),
            QStringLiteral("ALIQUOT"),        QStringLiteral("QUITTIERUNG"),   QStringLiteral("EXTRA"),
            QStringLiteral("VONRECHTS"),      QStringLiteral("VERWENDEMINDEST"), QStringLiteral("RECHDRUCK"),
            QStringLiteral("KEHRBUCHDRUCK"),  QStringLiteral("KEHRLISTENDRUCK"), QStringLiteral("KEHRSCHEMA"),
            QStringLiteral("JAHRESMODUS"),    QStringLiteral("KATEGORIE"),     QStringLiteral("GRUPPENTEXT"),
            QStringLiteral("FILTERNR"),       QStringLiteral("SORTIERUNG"),    QStringLiteral("AKTIVIERT"),
            QStringLiteral("FUERLEISTUNG"),   QStringLiteral("HAUPTZEIT"),     QStringLiteral("NEBENZEIT"),
            QStringLiteral("SONDERZEIT"),     QStringLiteral("SCHMUTZARBEIT"), QStringLiteral("ROUTENINDEX"),
            QStringLiteral("ROUTE"),          QStringLiteral("MITARBEITER"),   QStringLiteral("TERMINEVERGEBEN"),
            QStringLiteral("STATUSID"),       QStringLiteral("TERMINTYP"),     QStringLiteral("BRENNSTOFF"),
            QStringLiteral("FUERMOBILE"),     QStringLiteral("MOBILEPFLICHT"), QStringLiteral("FORMULAR"),
            QStringLiteral("KATART")};
}

// For the columns TARIFNR and NAME this gives "INSERT INTO TARIF (TARIFNR, NAME) VALUES (:TARIFNR,
// :NAME)" and "UPDATE TARIF SET TARIFNR = :TARIFNR, NAME = :NAME WHERE TARIFNR = :OLD_TARIFNR".
// The old number in the WHERE lets a tariff be renumbered.
void TDMTarif::SetTarifSpalten(const QStringList& Spalten)
{
    QStringList werte, zuweisungen;
    for (const QString& spalte : Spalten) {
        werte << QLatin1Char(':') + spalte;
        zuweisungen << spalte + QStringLiteral(" = :") + spalte;
    }
    TAMaster->SetInsertSQL(QStringLiteral("INSERT INTO TARIF (") + Spalten.join(QStringLiteral(", ")) +
                           QStringLiteral(") VALUES (") + werte.join(QStringLiteral(", ")) + QLatin1Char(')'));
    TAMaster->SetUpdateSQL(QStringLiteral("UPDATE TARIF SET ") + zuweisungen.join(QStringLiteral(", ")) +
                           QStringLiteral(" WHERE TARIFNR = :OLD_TARIFNR"));
}

// Carries the table name because the select reads from two tables.
QString TDMTarif::MasterKey() const
{
    return QStringLiteral("Tarif.TARIFNR");
}

bool TDMTarif::Editing(const data::DataSet* DataSet)
{
    return DataSet->State() == data::DataSetState::Edit || DataSet->State() == data::DataSetState::Insert;
}

// The same placeholder that NewRecord stores and Save refuses.
void TDMTarif::GetNewNummer(QVariant& Nummer)
{
    Nummer = QStringLiteral("?");
}

data::DataSet* TDMTarif::GetMasterDataSet()
{
    return TAMaster;
}

// ---- filter

void TDMTarif::SetAktivFilter(int Mode)
{
    m_aktivModus = Mode;
    ApplyTarifFilter();
}

void TDMTarif::SetLeistungFilter(int Mode)
{
    m_leistungModus = Mode;
    ApplyTarifFilter();
}

void TDMTarif::SetFilterNummern(const QString& Text)
{
    // Normalised before it is kept, since ApplyTarifFilter puts this text into the IN list without
    // quotes.
    m_filterNummern = NormalizedFilterList(Text);
    ApplyTarifFilter();
}

void TDMTarif::SetTarifGruppen(const QString& Text)
{
    m_tarifGruppen = QuoteTarifGruppen(Text);
    ApplyTarifFilter();
}

// Rebuilds the conditions from the members each time, so the setters may be called in any order
// and an input that was emptied leaves no old condition behind.
void TDMTarif::ApplyTarifFilter()
{
    FLTMaster->BeginUpdate();
    try {
        FLTMaster->ClearConditions();
        if (!m_filterNummern.isEmpty())
            FLTMaster->AddNamedCondition(QStringLiteral("FILTERNR"),
                                         QStringLiteral("(FILTERNR IN (") + m_filterNummern + QStringLiteral("))"));
        if (!m_tarifGruppen.isEmpty())
            FLTMaster->AddNamedCondition(QStringLiteral("TARIFGRUPPE"),
                                         QStringLiteral("(GRUPPENTEXT IN (") + m_tarifGruppen + QStringLiteral("))"));
        // Modes other than 0 and 1 add no condition, which is how 2 comes to mean both. With the
        // members' starting values the list opens with active tariffs, for services or not.
        const auto jn = [this](const char* feldName, int mode) {
            if (mode == 1 || mode == 0)
                FLTMaster->SetEqualCondition(QString::fromLatin1(feldName),
                                             mode == 1 ? QStringLiteral("J") : QStringLiteral("N"));
        };
        jn("AKTIVIERT", m_aktivModus);
        jn("FUERLEISTUNG", m_leistungModus);
        FLTMaster->SetActive(true);
    } catch (...) {
        // Balances BeginUpdate when building a condition fails. The EndUpdate of the normal path
        // stands outside the try block, so an error raised by it does not lead to a second call.
        FLTMaster->EndUpdate();
        throw;
    }
    FLTMaster->EndUpdate();
}

// ---- tariff rows

void TDMTarif::TAMasterBeforePost(data::DataSet& DataSet)
{
    // A new tariff is stored at once with the last tariff's name only as a proposal: the sweep-book and
    // invoice texts follow the name the clerk keeps, when the tariff is stored after that, not the last
    // tariff's name.
    if (m_vorlageSpeichern) return;
    // The texts fill in a chain, so the order counts: name to sweep book, then sweep book to
    // invoice. With NAME "Kehrung" and both others empty, both become "Kehrung"; with the
    // sweep-book text "K1" already there, the invoice gets "K1". Texts that are filled stay, so a
    // later rename does not reach them.
    data::Field* name = feld(&DataSet, "NAME");
    data::Field* kehrbuch = feld(&DataSet, "NAMEKEHRBUCH");
    data::Field* rech = feld(&DataSet, "NAMERECH");
    if (name && kehrbuch && !name->AsString().isEmpty() && kehrbuch->AsString().isEmpty())
        kehrbuch->SetValue(name->Value());
    if (kehrbuch && rech && !kehrbuch->AsString().isEmpty() && rech->AsString().isEmpty())
        rech->SetValue(kehrbuch->Value());
}

// Leaves a stored tariff numbered "?" behind, which must get a real number before Save; otherwise
// Save deletes it.
void TDMTarif::NewRecord()
{
    TAMaster->Insert();
    SHTarif->RestoreToDataSet(TAMaster);
    // These assignments come after the restore on purpose: account, number, times and the two
    // flags start fresh whatever the last tariff had.
    setze(TAMaster, "KONTONAME", 150);
    setze(TAMaster, "TARIFNR", QStringLiteral("?"));
    setze(TAMaster, "HAUPTZEIT", 0);
    setze(TAMaster, "NEBENZEIT", 0);
    setze(TAMaster, "AKTIVIERT", QStringLiteral("J"));
    // A tariff made here is one the office bills services with: left Null it would be neither for
    // services nor not, and no property could ever take it. Articles come from the article dialog and
    // the import, which say "N".
    setze(TAMaster, "FUERLEISTUNG", QStringLiteral("J"));
    // Makes TAMasterBeforePost skip its name chain during this one post. The rollback clears the
    // flag even if Post throws, so later posts fill the texts again.
    const QScopedValueRollback<bool> vorlage(m_vorlageSpeichern, true);
    TAMaster->Post();
}

void TDMTarif::Save()
{
    // Posting comes first so that a number just typed into the row counts in the check below.
    PostEdits();
    if (TAMaster->Active() && !TAMaster->IsEmpty() && wert(TAMaster, "TARIFNR").toString().trimmed() == u"?") {
        MessageDlg(QStringLiteral("Tarifnummer ? ist nicht erlaubt! - Änderung wird nicht gespeichert!"),
                   TMsgDlgType::Error, mbOK);
        // Removes the placeholder row; the base Save is not reached on this path.
        TAMaster->Delete();
        return;
    }
    TDMMasterPerson::Save();
}

// The order follows the references: a route is stored before the tariff that may name it, and the
// tariff before its price rows. If one post throws, the lists after it stay unposted.
void TDMTarif::PostEdits()
{
    SetErrorSeen(false);
    for (data::DataSet* ds : {static_cast<data::DataSet*>(TAEingabe), static_cast<data::DataSet*>(TARoute),
                              static_cast<data::DataSet*>(TAMaster), static_cast<data::DataSet*>(TAPreise)})
        if (ds->Active() && Editing(ds)) ds->Post();
}

// ---- price rows

QVariant TDMTarif::AktuellePreisklasse() const
{
    // Reads the current position of TAPreisklasse, so code that moves through that list also
    // changes the class proposed for the next price row. Without classes the answer is 0.
    if (TAPreisklasse->Active() && !TAPreisklasse->IsEmpty()) return wert(TAPreisklasse, "ID");
    return 0;
}

void TDMTarif::TAPreiseAfterInsert(data::DataSet& DataSet)
{
    setze(&DataSet, "PREISKLASSE", AktuellePreisklasse());
    setze(&DataSet, "DATUM", m_defaultDatum);
    setze(&DataSet, "GRUNDGESCHOSSE", 0);
    setze(&DataSet, "TARIF", wert(TAMaster, "TARIFNR"));
    // The row keeps its own copy of the type; ResetUnusedPreisFelder reads it from the row, not
    // from the tariff.
    setze(&DataSet, "TARIFTYP", wert(TAMaster, "TARIFTYP"));
}

void TDMTarif::ResetUnusedPreisFelder(data::DataSet& Preis)
{
    const int typ = wert(&Preis, "TARIFTYP").toInt();
    QStringList benutzt;
    // Collects the field names the type shows in its price columns. They are put in upper case
    // because the comparison with kResetbar is case-sensitive.
    for (int spalte = 1; spalte <= 10; ++spalte) benutzt << GetTarifPreisFeld(typ, spalte).toUpper();
    // A type that uses PREIS1 but not PREIS2 gets 0 in PREIS2, even if a copied row brought an
    // amount along.
    for (const char* name : kResetbar)
        if (!benutzt.contains(QString::fromLatin1(name))) setze(&Preis, name, 0);
}

// The date moves when no other row of this tariff and class exists and it lies after 1 January of
// the working year. With 2024 as working year, a first row of 15 March 2024 becomes 1 January
// 2024, while one of 15 November 2023 stays. Editing the sole row of a class counts as a first row
// too, as its own ID is left out of the search.
QDateTime TDMTarif::GetPreisDatum(data::DataSet& Preis)
{
    const QDate datum = alsDatum(wert(&Preis, "DATUM"));
    SPCheckDatum->Close();
    SPCheckDatum->ParamByName(QStringLiteral("Preisklasse")).SetValue(wert(&Preis, "PREISKLASSE"));
    SPCheckDatum->ParamByName(QStringLiteral("Tarif")).SetValue(wert(&Preis, "TARIF"));
    // A new row has its key from the generator already; without one nothing can be the row itself.
    const QVariant id = wert(&Preis, "ID");
    // A null here would make ID<>:ID match no row in SQL, and every row would look like the first
    // of its class.
    SPCheckDatum->ParamByName(QStringLiteral("ID")).SetValue(id.isNull() ? QVariant(-1) : id);
    SPCheckDatum->ExecQuery();
    const bool ersteZeile = SPCheckDatum->Eof() || SPCheckDatum->Fields(0).IsNull();
    SPCheckDatum->Close();
    // Until the year option has supplied a value, m_jahr is 0 and the calendar year stands in.
    const QDate neujahr(m_jahr > 0 ? m_jahr : QDate::currentDate().year(), 1, 1);
    if (ersteZeile && datum.isValid() && datum > neujahr) return QDateTime(neujahr, QTime(0, 0));
    return QDateTime(datum, QTime(0, 0));
}

// Runs for typed, copied and pasted rows alike, so a row may be stored under an earlier date than
// the one it was given.
void TDMTarif::TAPreiseBeforePost(data::DataSet& DataSet)
{
    SetErrorSeen(false);
    ResetUnusedPreisFelder(DataSet);
    const QDateTime datum = GetPreisDatum(DataSet);
    setze(&DataSet, "DATUM", datum);
}

void TDMTarif::TAPreiseAfterPost(data::DataSet& DataSet)
{
    const QDate datum = alsDatum(wert(&DataSet, "DATUM"));
    if (datum.isValid()) {
        // Takes the date as stored, after a possible move to 1 January, as the proposal for the
        // next row. From then on the year option no longer changes the proposal.
        m_defaultDatum = datum;
        m_defaultAusZeile = true;
    }
}

void TDMTarif::TAPreisePostError(data::DataSet& DataSet, const std::exception& E, data::DataAction& Action)
{
    try {
        // The base handler decides first; the question about a duplicate date appears if it
        // throws. Cancel drops the row and ends the post with Abort, while OK passes the same
        // exception on to whoever called Post.
        OnPostError(DataSet, E, Action);
    } catch (...) {
        if (MessageDlg(QStringLiteral("Zum angegebenen Datum ist bereits ein Datensatz angelegt.\n\r"
                                      "Geben Sie ein anderes Datum oder eine andere Preisklasse an!"),
                       TMsgDlgType::Warning, mbOK | mbCancel) == mrCancel) {
            DataSet.Cancel();
            Action = data::DataAction::Abort;
            return;
        }
        throw;
    }
}

// More than a test: a hit leaves TAPreise standing on the row found, and CopyPreise and
// PastePreise go on to read or edit that row. The search uses midnight because GetPreisDatum
// stores dates without a time of day.
bool TDMTarif::hatPreisZeile(const QVariant& Klasse, const QDate& Datum)
{
    QVariantList key{Klasse, QDateTime(Datum, QTime(0, 0))};
    return TAPreise->Locate(QStringLiteral("PREISKLASSE;DATUM"), QVariant(key));
}

void TDMTarif::CopyPreisToKlassen()
{
    if (Editing(TAPreise)) TAPreise->Post();
    if (!TAPreise->Active() || TAPreise->IsEmpty()) return;
    QVariantMap werte;
    // Taken before the first append, which moves the list off the source row. ID is not among the
    // names, so the copies keep their own generated keys.
    for (const char* name : kPreisWerte) werte.insert(QString::fromLatin1(name), nettoWert(feld(TAPreise, name)));
    const QDate datum = alsDatum(werte.value(QStringLiteral("DATUM")));
    TAPreisklasse->First();
    QVariantList klassen;
    for (; !TAPreisklasse->Eof(); TAPreisklasse->Next()) klassen << wert(TAPreisklasse, "ID");
    for (const QVariant& klasse : klassen) {
        // Also skips the class of the source row, which has a row at this date already.
        if (hatPreisZeile(klasse, datum)) continue;
        // The insert defaults set by TAPreiseAfterInsert are overwritten by the copied values that
        // follow.
        TAPreise->Append();
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            if (data::Field* f = TAPreise->FindField(it.key())) setzeNetto(f, it.value());
        // Must come after the loop, because the copied values include the class of the source row.
        setze(TAPreise, "PREISKLASSE", klasse);
        // For a class that had no rows yet, the date rule applies here: a copy dated after 1
        // January of the working year is stored as 1 January.
        TAPreise->Post();
    }
    TAPreise->FullRefresh();
}

bool TDMTarif::CopyPreise()
{
    if (Editing(TAPreise)) TAPreise->Post();
    // Emptied before the checks, so that a copy that finds nothing does not leave old prices ready
    // to paste.
    for (TTarifPreisSlot& slot : m_clipboard) slot = TTarifPreisSlot();
    if (!TAPreise->Active() || TAPreise->IsEmpty()) return false;
    TAPreise->First();
    const QDate datum = alsDatum(wert(TAPreise, "DATUM"));
    bool gefuellt = false;
    int i = 0;
    // The slot number follows the position of the class, not the number of hits. If the first and
    // third class have a row at the newest date and the second has not, slots 0 and 2 are filled
    // and 1 stays empty. Older rows are not taken in its place.
    for (TAPreisklasse->First(); !TAPreisklasse->Eof() && i < kClipboardSlots; TAPreisklasse->Next(), ++i) {
        if (!hatPreisZeile(wert(TAPreisklasse, "ID"), datum)) continue;
        TTarifPreisSlot& slot = m_clipboard[size_t(i)];
        for (const char* name : kPreisWerte)
            slot.Werte.insert(QString::fromLatin1(name), nettoWert(feld(TAPreise, name)));
        slot.Gefuellt = true;
        gefuellt = true;
    }
    return gefuellt;
}

// The clipboard is left filled, so the same prices can be pasted into several tariffs one after
// another.
void TDMTarif::PastePreise()
{
    for (const TTarifPreisSlot& slot : m_clipboard) {
        if (!slot.Gefuellt) continue;
        const QVariant klasse = slot.Werte.value(QStringLiteral("PREISKLASSE"));
        const QDate datum = alsDatum(slot.Werte.value(QStringLiteral("DATUM")));
        // The edit works on the right row because the search has just moved the list to it.
        if (hatPreisZeile(klasse, datum))
            TAPreise->Edit();
        else
            TAPreise->Insert();
        for (auto it = slot.Werte.cbegin(); it != slot.Werte.cend(); ++it) {
            // An inserted row already has its TARIF from TAPreiseAfterInsert, and an edited one
            // keeps its own.
            if (it.key() == u"TARIF") continue; // the row belongs to the current tariff
            if (data::Field* f = TAPreise->FindField(it.key())) setzeNetto(f, it.value());
        }
        TAPreise->Post();
    }
}

void TDMTarif::Duplizieren()
{
    QString neu;
    if (!Eingabe || !Eingabe(QStringLiteral("Neue Tarifnummer"), neu)) return;
    neu = neu.trimmed();
    try {
        // The procedure works in the database and cannot see edit buffers, so open edits are
        // stored first.
        PostEdits();
        SPDuplizieren->Close();
        SPDuplizieren->ParamByName(QStringLiteral("Alt")).SetValue(wert(TAMaster, "TARIFNR"));
        SPDuplizieren->ParamByName(QStringLiteral("Neu")).SetValue(neu);
        SPDuplizieren->ExecQuery();
        // The copy was made past the data sets, so the module is marked as changed by hand. The
        // list must be read again before the new number can be located.
        SetModified(true);
        TAMaster->FullRefresh();
        TAMaster->Locate(QStringLiteral("TARIFNR"), neu);
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Fehler beim Duplizieren: Tarifnummer schon vorhanden?"), TMsgDlgType::Error,
                   mbOK);
    }
}

// ---- options, messages, gross display

void TDMTarif::bindMoneyFields(data::DataSet& DataSet)
{
    for (const char* name : kBruttoFelder)
        if (auto* money = dynamic_cast<TZPCurrencyField*>(feld(&DataSet, name))) {
            // The rate is asked for through this callback instead of being stored in the field, so
            // it follows the current tariff.
            money->OnGetUstProz = [this](double& v) { TarifUstProz(v); };
            money->SetBrutto(m_brutto);
        }
    // Has to follow the loop, which has just given PREIS1 and PREIS2 the general gross setting.
    // With gross off, nettoWert and setzeNetto pass these two through unconverted.
    if (ReadFederalState() == 6) {
        // In Burgenland the first extra price is a percentage and the second a plain number.
        if (auto* p1 = dynamic_cast<TZPCurrencyField*>(feld(&DataSet, "PREIS1"))) {
            p1->SetBrutto(false);
            p1->SetCurrency(false);
            p1->SetAttachString(QStringLiteral("%"));
        }
        if (auto* p2 = dynamic_cast<TZPCurrencyField*>(feld(&DataSet, "PREIS2"))) {
            p2->SetBrutto(false);
            p2->SetCurrency(false);
            p2->SetAttachString(QString());
        }
    }
}

void TDMTarif::TarifUstProz(double& Value) const
{
    const data::Field* ust = TAMaster->Active() ? feld(TAMaster, "UST_PROZ") : nullptr;
    // A closed list, a missing column or a null rate counts as 0 percent.
    Value = ust && !ust->IsNull() ? ust->AsFloat() : 0;
}

void TDMTarif::SetBruttoAnzeige(bool Brutto)
{
    // A row being entered is stored while the old display mode still holds, because its amounts
    // were typed in that mode.
    if (TAPreise->Active() && Editing(TAPreise)) TAPreise->Post();
    m_brutto = Brutto;
    // With the price list closed the flag alone is kept; the AfterOpen handler applies it when the
    // list opens.
    if (TAPreise->Active()) {
        bindMoneyFields(*TAPreise);
        TAPreise->FullRefresh();
    }
}

void TDMTarif::OptionChanged(int Number, const QVariant& Value)
{
    TDMMasterPerson::OptionChanged(Number, Value);
    if (Number == kOptionJahr) {
        bool ok = false;
        const int jahr = Value.toString().trimmed().toInt(&ok);
        // Text that is not a positive whole number is ignored and the previous year stays. "2024"
        // sets the working year to 2024 and, while no row has supplied a date yet, proposes 1
        // January 2024.
        if (ok && jahr > 0) {
            m_jahr = jahr;
            if (!m_defaultAusZeile) m_defaultDatum = QDate(jahr, 1, 1);
        }
    } else if (Number == kOptionBrutto) {
        // Values that start with a capital J switch to gross; others, the empty one included,
        // switch to net.
        SetBruttoAnzeige(Value.toString().trimmed().startsWith(u'J'));
    }
}

void TDMTarif::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMMasterPerson::ZPSoruceMessage(Mess);
    // A payload that cannot be read, or one for another option, leaves the filter as it is.
    if (Mess.Msg == MSG_OPTION_CHANGED) {
        TOptionPayload option;
        if (ReadOptionPayload(Mess.Value, option) && option.Number == kOptionTarifFilter)
            SetFilterNummern(option.Value.toString());
    } else if (Mess.Msg == MSG_TARIFGRUPPE) {
        SetTarifGruppen(Mess.Value.toString());
    }
}
