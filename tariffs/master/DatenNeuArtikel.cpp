/*
 * Turns typed values into an article, stored as one TARIF row and one TARIFPREIS row.
 * CreateArtikel gets a running transaction, sets a savepoint, converts the prices with Divisor and
 * runs the two inserts built in the constructor. Divisor depends on Brutto and on the account in
 * Konto, so both must be set before the call. SetCaller also belongs before it, since it decides
 * whose transaction takes the rows and which module is marked modified.
 */
#include "tariffs/master/DatenNeuArtikel.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMFIBVater.h"
#include "platform/data/Field.h"

#include <QDate>

namespace {

constexpr double kNeuArtikelStandardUst = 20.0;
// Limits the name in the price row only; the tariff row gets the designation uncut.
constexpr int kNeuArtikelPreisNameLaenge = 40;
const QString kNeuArtikelSavepoint = QStringLiteral("NEUARTIKEL");

TZPDataSet* neuArtikelListe(QObject* owner, const char* name, const QString& sql)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(sql);
    return ds;
}

// An empty text is stored as Null, so that empty designations and categories stay unset.
QVariant textOderNull(const QString& Text)
{
    return Text.isEmpty() ? QVariant() : QVariant(Text);
}

} // namespace

TDMNeuArtikel::TDMNeuArtikel(QObject* owner) : TDMModuleVater(owner)
{
    setObjectName(QStringLiteral("DMNeuArtikel"));
    TAKontoName = neuArtikelListe(this, "TAKontoName",
                                  QStringLiteral("SELECT ID, NUMMER, BEZEICHNUNG, UST_PROZ FROM KontoName "
                                                 "WHERE Kontoart=1 ORDER BY NUMMER"));
    TAEingabe = neuArtikelListe(this, "TAEingabe",
                                QStringLiteral("SELECT ID, WERT FROM EINGABE WHERE TYP=61 ORDER BY WERT"));

    SQLTarif = new TZPQuery(this);
    SQLTarif->setObjectName(QStringLiteral("SQLTarif"));
    // The columns from FUERLEISTUNG on have fixed values, the same for every article made here.
    // The named parameters are bound anew on each call of CreateArtikel.
    SQLTarif->SetSQL(QStringLiteral(
        "INSERT INTO TARIF (TARIFNR, TEXT, NAME, NAMEKEHRBUCH, NAMERECH, KATEGORIE, GRUPPENTEXT, TARIFTYP, "
        "KONTONAME, ARTIKELMATCHCODE, EKPREIS, EKNEBENPREIS, ARTTXT1, ARTTXT2, ARTTXT3, ORGTXT1, ORGTXT2, "
        "ORGTXT3, FUERLEISTUNG, KEHRBUCHDRUCK, KEHRLISTENDRUCK, RECHDRUCK, VERWENDEMINDEST, JAHRESMODUS, "
        "KEHRSCHEMA, ALIQUOT, QUITTIERUNG, VONRECHTS, TERMINEVERGEBEN, EXTRA, AKTIVIERT) VALUES (:TARIFNR, "
        ":TEXT, :NAME, :NAMEKEHRBUCH, :NAMERECH, :KATEGORIE, :GRUPPENTEXT, :TARIFTYP, :KONTONAME, "
        ":ARTIKELMATCHCODE, :EKPREIS, :EKNEBENPREIS, :ARTTXT1, :ARTTXT2, :ARTTXT3, :ORGTXT1, :ORGTXT2, "
        ":ORGTXT3, 'N', 'N', 'N', 'J', 'J', 0, 'FFFFFFFFFFFF', 'J', 'N', 'N', 'N', 'N', 'J')"));
    SQLPreis = new TZPQuery(this);
    SQLPreis->setObjectName(QStringLiteral("SQLPreis"));
    SQLPreis->SetSQL(QStringLiteral(
        "INSERT INTO TARIFPREIS (TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG, TARIFTYP, NAME, "
        "MINDESTBETRAG, ZUSATZBETRAG, OBJEKTBETRAG, PREIS1, PREIS2, PREIS3, EINZELZUSCHLAG, GRUNDGESCHOSSE) "
        "VALUES (:TARIF, :PREISKLASSE, :DATUM, :HAUPTBETRAG, :NEBENBETRAG, :TARIFTYP, :NAME, 0, 0, 0, 0, 0, 0, "
        "0, 0)"));
}

TDMNeuArtikel::~TDMNeuArtikel() = default;

void TDMNeuArtikel::SetCaller(TDMFIBVater* Module)
{
    m_caller = Module;
    // Passing null clears the caller but leaves the module on the transaction it already has.
    if (Module) SetTransaction(Module->Transaction());
}

TZPTransaction* TDMNeuArtikel::arbeitsTransaktion()
{
    // Shown without a caller, the dialog still works: in a transaction of its own that it commits.
    if (!Transaction()) SetTransaction(new TZPTransaction(this));
    TZPTransaction* t = Transaction();
    // A savepoint can be set only inside a running transaction, so it is started here if need be.
    t->ensureStarted();
    return t;
}

void TDMNeuArtikel::OpenDataSets()
{
    // The transaction has to be there before the base class opens the lists.
    arbeitsTransaktion();
    TDMModuleVater::OpenDataSets();
}

double TDMNeuArtikel::UstProzent(const QVariant& KontoID)
{
    if (KontoID.isNull() || !KontoID.isValid()) return kNeuArtikelStandardUst;
    if (!TAKontoName->Active()) TAKontoName->Open();
    // The list may be in use as a pick list, so its current row is remembered and restored after
    // the search.
    const QVariant alt = TAKontoName->FieldByName(QStringLiteral("ID"))->Value();
    double ust = kNeuArtikelStandardUst;
    if (TAKontoName->Locate(QStringLiteral("ID"), KontoID)) {
        const data::Field* f = TAKontoName->FieldByName(QStringLiteral("UST_PROZ"));
        // Only a Null rate falls back to the default. A stored rate of 0 is used, which makes the
        // divisor 1.
        if (!f->IsNull()) ust = f->AsFloat();
    }
    // With an empty list there is no row to go back to.
    if (!alt.isNull()) TAKontoName->Locate(QStringLiteral("ID"), alt);
    return ust;
}

double TDMNeuArtikel::Divisor()
{
    // With 20 percent the divisor is 1.2, so a typed 120 is stored as 100. Net prices are divided
    // by 1 and stay as typed.
    return Brutto ? 1.0 + UstProzent(Konto) / 100.0 : 1.0;
}

// Categories and article texts are passed in falling order, 3 before 1. They are all strings, so
// swapped arguments would compile and land in the wrong columns.
bool TDMNeuArtikel::CreateArtikel(const QString& Nummer, const QString& Bezeichnung, const QString& Kategorie3,
                                  const QString& Kategorie2, const QString& Kategorie1, const QString& ArtTxt3,
                                  const QString& ArtTxt2, const QString& ArtTxt1, double EKPreis, double VKPreis,
                                  const QString& Text)
{
    TZPTransaction* trans = nullptr;
    // Tells the handler below whether there is a savepoint to return to. If getting the
    // transaction or setting the savepoint fails, only the message follows.
    bool savepoint = false;
    try {
        trans = arbeitsTransaktion();
        // Both rows or neither: a price row that fails must not leave its tariff in the caller's work.
        trans->savepoint(kNeuArtikelSavepoint);
        savepoint = true;
        const double divisor = Divisor();
        // An empty number is no article number; Null makes the insert refuse it.
        const QVariant nummer = textOderNull(Nummer.trimmed());

        SQLTarif->Close();
        auto tp = [this](const char* name, const QVariant& v) {
            SQLTarif->ParamByName(QString::fromLatin1(name)).SetValue(v);
        };
        // One number fills the tariff number, the match code and the group text, and it links the
        // price row through TARIF.
        tp("TARIFNR", nummer);
        tp("ARTIKELMATCHCODE", nummer);
        tp("GRUPPENTEXT", nummer);
        tp("TEXT", textOderNull(Text));
        tp("NAME", textOderNull(Bezeichnung));
        tp("NAMEKEHRBUCH", textOderNull(Bezeichnung));
        tp("NAMERECH", textOderNull(Bezeichnung));
        tp("KATEGORIE", QStringLiteral("Artikel"));
        tp("TARIFTYP", 5);
        tp("KONTONAME", Konto.isValid() ? Konto : QVariant());
        // The purchase price is converted with the same divisor as the selling price, so Brutto
        // applies to both.
        tp("EKPREIS", EKPreis / divisor);
        tp("EKNEBENPREIS", 0.0);
        tp("ARTTXT1", textOderNull(ArtTxt1));
        tp("ARTTXT2", textOderNull(ArtTxt2));
        tp("ARTTXT3", textOderNull(ArtTxt3));
        tp("ORGTXT1", textOderNull(Kategorie1));
        tp("ORGTXT2", textOderNull(Kategorie2));
        tp("ORGTXT3", textOderNull(Kategorie3));
        SQLTarif->ExecQuery();

        // Runs after the tariff insert, because the price row refers to the tariff by its number.
        SQLPreis->Close();
        auto pp = [this](const char* name, const QVariant& v) {
            SQLPreis->ParamByName(QString::fromLatin1(name)).SetValue(v);
        };
        pp("TARIF", nummer);
        pp("PREISKLASSE", 0);
        // An article created in July thus has a price for the whole calendar year, not just from
        // the day of its creation.
        pp("DATUM", QDate(QDate::currentDate().year(), 1, 1));
        pp("HAUPTBETRAG", VKPreis / divisor);
        pp("NEBENBETRAG", 0.0);
        pp("TARIFTYP", 5);
        // Cut first and then tested for empty, so a missing designation is stored as Null here as
        // well.
        pp("NAME", textOderNull(Bezeichnung.left(kNeuArtikelPreisNameLaenge)));
        SQLPreis->ExecQuery();
        // Gives up the savepoint but keeps both rows in the transaction; they become permanent
        // only with its commit.
        trans->releaseSavepoint(kNeuArtikelSavepoint);
    } catch (const std::exception&) {
        if (savepoint) {
            try {
                // Undoes the work since the savepoint and leaves what the transaction held before.
                // The release then removes the savepoint, whose name the next call uses again.
                trans->rollbackToSavepoint(kNeuArtikelSavepoint);
                trans->releaseSavepoint(kNeuArtikelSavepoint);
            } catch (const std::exception&) {
                // The statement's own failure is what the user is told about.
            }
        }
        // The duplicate number is only a guess offered to the user: any standard exception from
        // the block above ends here.
        MessageDlg(QStringLiteral("Artikel konnte nicht angelegt werden !\r\n(Tarifnummer bereits vorhanden ?)"),
                   TMsgDlgType::Error, mbOK);
        return false;
    }
    // Reached only on success. m_caller is a QPointer and turns null when the caller is destroyed;
    // the module then marks itself.
    if (m_caller)
        m_caller->SetModified(true);
    else
        SetModified(true);
    return true;
}
