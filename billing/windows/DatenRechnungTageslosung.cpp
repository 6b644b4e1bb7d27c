/*
 * Keeps an in-memory table of the objects on a day list, works out what is due for them and turns
 * the ticked rows into invoices and cash entries. LoadObjekte fills MAObjekt from the day list.
 * ReadStateBytes can then lay the values of an interrupted run over those rows, so it needs them
 * loaded first. The two filter modes and the field change handlers keep price, billing tick, cash
 * tick and cash amount consistent, and m_laden switches that logic off while saved values are read
 * in. AbrechnenAlle bills the rows through AbrechnenObjekt, and WriteBackObjekte copies the
 * results to the day list.
 */
#include "billing/windows/DatenRechnungTageslosung.h"

#include "billing/core/DatenKontenBasis.h"
#include "billing/windows/FormTageslosung.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/BusyCursor.h"
#include "interfaces/CSVHandler.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "tariffs/engine/DatenPreise.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

namespace {

// Number of the option AbrechnenObjekt reads as the days added to the invoice date to get the due
// date.
constexpr int kOptionZahlungsfrist = 92;
// Below this the object has nothing to bill.
constexpr double kNichtsFaellig = 0.009;

// A null field counts as zero, so callers can add and compare amounts without testing for null
// first.
Currency geld(const data::DataSet* ds, const char* name)
{
    const QVariant wert = NamedValue(ds, name);
    return wert.isNull() ? Currency() : Currency::fromDouble(wert.toDouble());
}

// Null reads as false, so a tick that was never set counts as not ticked.
bool flag(const data::DataSet* ds, const char* name)
{
    return NamedValue(ds, name).toBool();
}

// An option that cannot be read gives 0 instead of stopping the run. For the payment period this
// makes the invoice due on the invoice date itself.
int optionGanz(int Nummer)
{
    try {
        return GetOptionInt(Nummer);
    } catch (const std::exception&) {
        return 0;
    }
}

// A value of the exchange file: trailing blanks and one pair of enclosing quotes removed.
QString dateiWert(QString Wert)
{
    while (!Wert.isEmpty() && Wert.back().unicode() <= 32)
        Wert.chop(1);
    // The length test keeps a lone quote character from being taken as both the opening and the
    // closing quote. A value such as "12,50" in quotes with a blank after it comes out as 12,50,
    // because the blank goes first and the quotes are then at the ends.
    if (Wert.size() >= 2 && (Wert.front() == u'"' || Wert.front() == u'\'') && Wert.back() == Wert.front())
        Wert = Wert.mid(1, Wert.size() - 2);
    return Wert;
}

// An amount as the exchange file writes it (decimal comma); false when it is none.
bool dateiGeld(const QString& Text, double& Wert)
{
    bool ok = false;
    const double d = QLocale(QLocale::German, QLocale::Austria).toDouble(Text.trimmed(), &ok);
    // Wert is written only on success, so a caller's variable keeps its earlier content when the
    // text is no amount. The finite test is needed because QLocale also accepts texts such as inf
    // and nan as numbers.
    if (ok && std::isfinite(d) && std::abs(d) < 1e12) Wert = d;
    return ok && std::isfinite(d) && std::abs(d) < 1e12;
}

} // namespace

TDMRechnungTageslosung::TDMRechnungTageslosung(QObject* owner) : TDMRechnungObjekt(owner)
{
    setObjectName(QStringLiteral("DMRechnungTageslosung"));
    // Null when the owner is not the takings window. KontenChanged tests for this, so the module
    // also works without a window.
    m_fenster = qobject_cast<TFOTageslosung*>(owner);

    MAObjekt = new TZPMemoryData(this);
    MAObjekt->setObjectName(QStringLiteral("MAObjekt"));
    const auto text = [this](const char* name, int size, const char* label) {
        auto* f = MAObjekt->AddField<data::StringField>(QString::fromLatin1(name));
        f->SetSize(size);
        if (label) f->SetDisplayLabel(QString::fromUtf8(label));
        return f;
    };
    const auto ganz = [this](const char* name) {
        return MAObjekt->AddField<data::IntegerField>(QString::fromLatin1(name));
    };
    // The kind defaults to a stored field. BetragRECH passes Calculated instead, which means
    // MAObjektCalcFields supplies its value and nothing else should write it.
    const auto betrag = [this](const char* name, const char* label,
                               data::FieldKind kind = data::FieldKind::Data) {
        auto* f = MAObjekt->AddField<data::CurrencyField>(QString::fromLatin1(name), kind);
        f->SetDisplayLabel(QString::fromUtf8(label));
        return f;
    };
    const auto jaNein = [this](const char* name) {
        return MAObjekt->AddField<data::BooleanField>(QString::fromLatin1(name));
    };
    text("NUMMER", 10, "Objekt");
    ganz("PID");
    text("KEHRBUCH", 20, "Kehrblatt");
    text("TITELNAME", 255, "Name");
    text("ADRESSE", 255, "Adresse");
    ganz("ZAHLUNGSART");
    ganz("MODUS");
    betrag("MONPR", "Betrag");
    data::Field* akonto = betrag("Akonto", "Akonto");
    betrag("BetragKASSA", "Bezahlt");
    betrag("BetragREST", "Rückstand");
    data::Field* kassiert = jaNein("Kassiert");
    data::Field* verrechnen = jaNein("Verrechnen");
    text("KUNDE", 10, nullptr);
    MAObjekt->AddField<data::SmallintField>(QStringLiteral("FIRMA"));
    text("SAMMELNR", 10, nullptr);
    MAObjekt->AddField<data::StringField>(QStringLiteral("Zart"), data::FieldKind::Calculated)->SetSize(10);
    betrag("BetragRECH", "Verrechnen", data::FieldKind::Calculated);
    text("BelegNr", 40, "BelegNr");
    ganz("EintragNr");
    jaNein("IstAbgerechnet");
    text("KehrMitarbeiter", 1, nullptr);
    ganz("Monat");
    betrag("BetragDATEI", "Bezahlt laut Datei");
    MAObjekt->FieldByName(QStringLiteral("Zart"))->SetDisplayLabel(QStringLiteral("ZArt"));
    kassiert->SetDisplayLabel(QStringLiteral("Kassa"));
    verrechnen->SetDisplayLabel(QStringLiteral("Verrechnen"));

    // The three field handlers depend on each other: ticking Kassiert can tick Verrechnen,
    // unticking Verrechnen unticks Kassiert, and the cash amount follows from Kassiert or Akonto.
    MAObjekt->OnCalcFields = [this](data::DataSet& ds) { MAObjektCalcFields(ds); };
    kassiert->OnChange = [this](data::Field& f) { MAObjektKassiertChange(f); };
    verrechnen->OnChange = [this](data::Field& f) { MAObjektVerrechnenChange(f); };
    akonto->OnChange = [this](data::Field& f) { MAObjektAkontoChange(f); };
    MAObjekt->AfterScroll = [this](data::DataSet& ds) { MAObjektAfterScroll(ds); };

    TAMitarbeiter = new TZPDataSet(this);
    TAMitarbeiter->setObjectName(QStringLiteral("TAMitarbeiter"));
    TAMitarbeiter->SetSelectSQL(
        QStringLiteral("SELECT BEZEICHNUNG, ERLOESKONTO, KASSAKONTO FROM MITARBEITER"));
}

TDMRechnungTageslosung::~TDMRechnungTageslosung() = default;

// The position of a text is its mode number, which regel and UpdateObjekt use as a plain integer.
// Inserting or reordering entries here means changing the cases in regel as well.
const QStringList& TDMRechnungTageslosung::FilterTexte()
{
    static const QStringList texte = {
        QStringLiteral("Individuell"),
        QStringLiteral("Alle"),
        QStringLiteral("Keinen"),
        QStringLiteral("Nur Barzahler"),
        QStringLiteral("Nur Erlagscheinkunden"),
        QStringLiteral("Nur Bankeinzugskunden"),
        QStringLiteral("Nur Monatliche"),
    };
    return texte;
}

// Compares without regard to case or outer blanks, so " alle " gives 1. An unknown text gives -1,
// which regel answers with false; it is not the same as mode 0, which leaves the ticks alone.
int TDMRechnungTageslosung::FilterModus(const QString& Text)
{
    const QStringList& texte = FilterTexte();
    for (int i = 0; i < texte.size(); ++i)
        if (texte.at(i).compare(Text.trimmed(), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Cuts at the first dot after the last slash of either kind, so dots in folder names do not count
// and a double extension goes completely: "a.b/liste.alt.csv" becomes "a.b/liste". A name without
// a dot is returned unchanged.
QString TDMRechnungTageslosung::StateBasis(const QString& FileName)
{
    const qsizetype slash = qMax(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\'));
    const qsizetype punkt = FileName.indexOf(u'.', slash + 1);
    return punkt < 0 ? FileName : FileName.left(punkt);
}

// ---- loading and writing back

void TDMRechnungTageslosung::LoadObjekte(data::DataSet& Objekte)
{
    if (!MAObjekt->Active()) MAObjekt->Open();
    MAObjekt->EmptyTable();
    const data::Bookmark zeile = Objekte.GetBookmark();
    Objekte.DisableControls();
    try {
        for (Objekte.First(); !Objekte.Eof(); Objekte.Next())
            AddObjekt(Objekte);
    } catch (...) {
        if (Objekte.BookmarkValid(zeile)) Objekte.GotoBookmark(zeile);
        Objekte.EnableControls();
        throw;
    }
    if (Objekte.BookmarkValid(zeile)) Objekte.GotoBookmark(zeile);
    Objekte.EnableControls();
    MAObjekt->First();
}

// Appends one row from the current row of the source. The order matters: the customer keys are set
// before the balance is looked up, and the balance before UpdateObjekt, whose cash tick adds it to
// the price.
void TDMRechnungTageslosung::AddObjekt(data::DataSet& Quelle)
{
    const auto wert = [&Quelle](const char* name) { return NamedValue(Quelle, name); };
    MAObjekt->Append();
    SetNamed(MAObjekt, "NUMMER", wert("OBJEKT"));
    SetNamed(MAObjekt, "KehrMitarbeiter", wert("KEHRMITARBEITER"));
    SetNamed(MAObjekt, "KUNDE", wert("KUNDE"));
    SetNamed(MAObjekt, "FIRMA", wert("FIRMA"));
    SetNamed(MAObjekt, "SAMMELNR", wert("SAMMELNR"));
    SetNamed(MAObjekt, "PID", wert("PO_ID"));
    SetNamed(MAObjekt, "KEHRBUCH", wert("KEHRBUCH"));
    SetNamed(MAObjekt, "TITELNAME", wert("TITELNAME"));
    SetNamed(MAObjekt, "ADRESSE", wert("ADRESSE"));
    // The customer's payment type is a one-character text in the database.
    const QVariant zart = wert("ZAHLUNGSART");
    // A null payment type stays null, so the Zart column remains empty for it instead of showing
    // "Rech", which is the text for 0.
    SetNamed(MAObjekt, "ZAHLUNGSART",
             zart.isNull() ? QVariant() : QVariant(zart.toString().trimmed().toInt()));
    SetNamed(MAObjekt, "MODUS", wert("MODUS"));
    SetNamed(MAObjekt, "EintragNr", wert("EINTRAGNR"));
    SetNamed(MAObjekt, "Monat", wert("MONAT"));
    // Reads KUNDE, FIRMA and SAMMELNR back from the new row, so these three must already be filled
    // in above.
    SetNamed(MAObjekt, "BetragREST",
             GetFaelligesSaldo(NamedText(MAObjekt, "KUNDE"), NamedValue(MAObjekt, "FIRMA").toInt(),
                               NamedValue(MAObjekt, "SAMMELNR"))
                 .toDouble());
    SetNamed(MAObjekt, "BelegNr", QString());
    UpdateObjekt(true);
    MAObjekt->Post();
}

// Matches rows by object number. Objects the day list does not contain are skipped, and rows
// removed by ReadStateBytes leave their day list entry as it is.
void TDMRechnungTageslosung::WriteBackObjekte(data::DataSet& Objekte)
{
    if (!MAObjekt->Active()) return;
    // Posts an edit still open in the grid first, so that the user's last change is copied as
    // well.
    if (MAObjekt->State() != data::DataSetState::Browse) MAObjekt->Post();
    // Pairs of source field in MAObjekt and target field in the day list. A target the day list
    // does not have is passed over. BetragRECH is calculated here but is written to the day list
    // as an ordinary value.
    static const char* const kFelder[][2] = {
        {"MONPR", "MONPR"},       {"BetragKASSA", "BetragKASSA"}, {"BetragREST", "BetragREST"},
        {"Kassiert", "Kassiert"}, {"Verrechnen", "VERrechnen"},   {"BetragRECH", "BetragRECH"},
        {"BelegNr", "BelegNr"},   {"EintragNr", "EintragNr"},
    };
    const data::Bookmark zeile = MAObjekt->GetBookmark();
    for (MAObjekt->First(); !MAObjekt->Eof(); MAObjekt->Next()) {
        if (!Objekte.Locate(QStringLiteral("OBJEKT"), NamedValue(MAObjekt, "NUMMER"))) continue;
        Objekte.Edit();
        for (const auto& f : kFelder)
            if (data::Field* ziel = Objekte.FindField(QString::fromLatin1(f[1]))) {
                QVariant wert = NamedValue(MAObjekt, f[0]);
                // The day list keeps shorter vouchers: what the takings billed must still reach it.
                if (ziel->DataType() == data::FieldType::String && ziel->Size() > 0 && !wert.isNull())
                    wert = wert.toString().left(ziel->Size());
                ziel->SetValue(wert);
            }
        Objekte.Post();
    }
    if (MAObjekt->BookmarkValid(zeile)) MAObjekt->GotoBookmark(zeile);
}

// ---- the state file of an interrupted run

void TDMRechnungTageslosung::LoadStateFile(const QString& FileName, int EintragNr)
{
    ReadStateFile(StateBasis(FileName) + QStringLiteral(".vx1"), EintragNr);
}

void TDMRechnungTageslosung::ReadStateFile(const QString& FileName, int EintragNr)
{
    // A day list that never saved its exchange files has no interrupted run to restore.
    QFile datei(FileName);
    if (!datei.exists()) return;
    if (!datei.open(QIODevice::ReadOnly))
        throw ERuVexaError(
            QStringLiteral("Die Datei %1 kann nicht gelesen werden:\n%2").arg(FileName, datei.errorString()));
    ReadStateBytes(datei.readAll(), EintragNr);
}

// Lays saved values over the loaded rows, matching OBJEKT to NUMMER. EintragNr is the recording
// run to restore; with 0 or less the loop does not start and the rows stay as loaded.
void TDMRechnungTageslosung::ReadStateBytes(const QByteArray& Bytes, int EintragNr)
{
    // While this is set, the Kassiert and Verrechnen handlers and RecalcAll do nothing. Otherwise
    // setting a tick from the file would overwrite the cash amount just read from it. It has to be
    // reset on both ways out.
    m_laden = true;
    try {
        if (!MAObjekt->Active()) MAObjekt->Open();
        TCSVHandler leser;
        leser.SetTrennzeichen(u';');
        leser.OpenBytes(Bytes);
        QStringList kopf;
        for (const QString& name : leser.Input().FieldNames())
            kopf << dateiWert(name.trimmed()).toLower();
        // Finds a column by name regardless of case. A missing column reads as an empty text,
        // which the steps below treat as no value.
        const auto spalte = [&](const char* name) {
            const int i = int(kopf.indexOf(QString::fromLatin1(name).toLower()));
            return i < 0 ? QString() : dateiWert(leser.Input().GetFieldValueByIndex(i));
        };
        for (leser.First(); EintragNr > 0 && !leser.Eof(); leser.Next()) {
            const QString objekt = spalte("OBJEKT");
            if (objekt.isEmpty() || !MAObjekt->Locate(QStringLiteral("NUMMER"), objekt)) continue;
            // The entry number of the loaded row decides whether it stays, and the one in the file
            // decides whether its values are used. With run 7, a row loaded with 5 is deleted,
            // while a row loaded with 7 whose file line says 6 stays but takes nothing from the
            // file.
            if (NamedValue(MAObjekt, "EintragNr").toInt() != EintragNr) {
                // The object was handled in an earlier recording run of the day list.
                MAObjekt->Delete();
                continue;
            }
            if (spalte("EintragNr").trimmed() != QString::number(EintragNr)) continue;
            MAObjekt->Edit();
            double d = 0;
            // The price is zero now but was above zero when the file was saved, which marks the
            // object as billed in the meantime. AbrechnenAlle then passes it over even if the file
            // ticks Verrechnen again.
            if (geld(MAObjekt, "MONPR").isZero() && dateiGeld(spalte("MONPR"), d) && d > 0)
                SetNamed(MAObjekt, "IstAbgerechnet", true);
            if (const QString kassa = spalte("BetragKASSA"); !kassa.isEmpty() && dateiGeld(kassa, d)) {
                SetNamed(MAObjekt, "BetragKASSA", d);
                // Keeps the file's amount apart from BetragKASSA, so that unticking and ticking
                // Kassiert later brings this amount back instead of the computed sum.
                SetNamed(MAObjekt, "BetragDATEI", d);
            }
            if (const QString rest = spalte("BetragREST"); !rest.isEmpty() && dateiGeld(rest, d))
                SetNamed(MAObjekt, "BetragREST", d);
            // An empty value leaves the tick as loaded. Otherwise "Wahr" in exactly this spelling
            // sets it and a different text clears it.
            for (const char* name : {"Kassiert", "VERrechnen"})
                if (const QString wert = spalte(name); !wert.isEmpty())
                    SetNamed(MAObjekt, name, wert == QLatin1String("Wahr"));
            // 40 is the size given to the BelegNr field in the constructor.
            SetNamed(MAObjekt, "BelegNr", spalte("BelegNr").left(40));
            MAObjekt->Post();
        }
    } catch (...) {
        m_laden = false;
        // Drops the half-filled row. Rows posted before the error keep the values they took from
        // the file.
        if (MAObjekt->Active()) MAObjekt->Cancel();
        throw;
    }
    m_laden = false;
}

// ---- computing the rows

bool TDMRechnungTageslosung::regel(int Modus) const
{
    const int zart = NamedValue(MAObjekt, "ZAHLUNGSART").toInt();
    switch (Modus) {
    case 1:
        return true;
    case 2:
        return false;
    case 3:
        return zart == 2;
    case 4:
        return zart == 0;
    case 5:
        return zart == 1;
    case 6:
        return NamedValue(MAObjekt, "MODUS").toInt() == 1;
    default:
        return false;
    }
}

// Expects the current row to be in edit or insert state and leaves posting to the caller. It works
// from price to billing tick to cash tick, because each step relies on the one before.
void TDMRechnungTageslosung::UpdateObjekt(bool MitPreis)
{
    SetNamed(MAObjekt, "IstAbgerechnet", false);
    if (MitPreis) {
        // When Nachholung is set, one month applies to the whole list; otherwise the row's own
        // month does. AbrechnenObjekt picks the month the same way, so the invoice covers the
        // period priced here.
        Preise->SetBisMonat(Nachholung ? Monat : NamedValue(MAObjekt, "Monat").toInt());
        Currency netto, ust, brutto;
        Preise->CalcObjekt(NamedText(MAObjekt, "NUMMER"), netto, ust, brutto);
        SetNamed(MAObjekt, "MONPR", brutto.toDouble());
    }
    // A price of 0.00 clears both ticks, whatever the filter modes say, while 0.01 is already
    // enough to be billed.
    if (geld(MAObjekt, "MONPR").toDouble() < kNichtsFaellig) {
        SetNamed(MAObjekt, "Verrechnen", false);
        SetNamed(MAObjekt, "Kassiert", false);
        return;
    }
    // Mode 0 ("Individuell") keeps the tick the user set. Any other mode overwrites it on each
    // recalculation.
    if (m_abrechnenModus != 0) SetNamed(MAObjekt, "Verrechnen", regel(m_abrechnenModus));
    // A row that is not billed must leave here before the cash rule runs. Setting Kassiert to true
    // would make its change handler tick Verrechnen again.
    if (!flag(MAObjekt, "Verrechnen")) {
        SetNamed(MAObjekt, "Kassiert", false);
        return;
    }
    if (m_eingangModus != 0) SetNamed(MAObjekt, "Kassiert", regel(m_eingangModus));
}

// Prices every row again and applies the current filter modes. An open edit is posted first, and
// the row the user was on is restored at the end or after an error.
void TDMRechnungTageslosung::RecalcAll()
{
    if (m_laden || !MAObjekt->Active()) return;
    if (MAObjekt->State() != data::DataSetState::Browse) MAObjekt->Post();
    TBusyCursor busy;
    const data::Bookmark zeile = MAObjekt->GetBookmark();
    MAObjekt->DisableControls();
    const auto zurueck = [&] {
        if (MAObjekt->BookmarkValid(zeile)) MAObjekt->GotoBookmark(zeile);
        MAObjekt->EnableControls();
    };
    try {
        for (MAObjekt->First(); !MAObjekt->Eof(); MAObjekt->Next()) {
            MAObjekt->Edit();
            UpdateObjekt(true);
            MAObjekt->Post();
        }
    } catch (...) {
        MAObjekt->Cancel();
        zurueck();
        throw;
    }
    zurueck();
}

// The mode is remembered even while the table is closed, and LoadObjekte then applies it to the
// rows it adds.
void TDMRechnungTageslosung::SetAbrechnenFilter(int Modus)
{
    m_abrechnenModus = Modus;
    if (MAObjekt->Active()) RecalcAll();
}

// Affects only rows that are to be billed. With mode 3, billed rows of payment type 2 get the cash
// tick and billed rows of other types lose it.
void TDMRechnungTageslosung::SetEingangFilter(int Modus)
{
    m_eingangModus = Modus;
    if (MAObjekt->Active()) RecalcAll();
}

// ---- handlers

void TDMRechnungTageslosung::MAObjektCalcFields(data::DataSet& DataSet)
{
    // The amount to bill is the price while Verrechnen is ticked and 0 otherwise, so it follows
    // the tick without being stored.
    SetNamed(DataSet, "BetragRECH", flag(&DataSet, "Verrechnen") ? geld(&DataSet, "MONPR").toDouble() : 0.0);
    static const QString kArten[] = {QStringLiteral("Rech"), QStringLiteral("Einzug"), QStringLiteral("Bar")};
    const QVariant zart = NamedValue(DataSet, "ZAHLUNGSART");
    // -1 stands for a missing payment type. The range test below then yields an empty text and
    // keeps the array index between 0 and 2.
    const int art = zart.isNull() ? -1 : zart.toInt();
    SetNamed(DataSet, "Zart", art >= 0 && art <= 2 ? kArten[art] : QString());
}

// Cash can be taken only for a billed row, so ticking Kassiert ticks Verrechnen too. The amount is
// the one from the state file if it is above zero, otherwise arrears plus price: 20 and 50 give
// 70, but with 45 from the file it is 45. Unticking sets it to 0.
void TDMRechnungTageslosung::MAObjektKassiertChange(data::Field&)
{
    if (m_laden) return;
    if (flag(MAObjekt, "Kassiert") && !flag(MAObjekt, "Verrechnen")) SetNamed(MAObjekt, "Verrechnen", true);
    if (flag(MAObjekt, "Kassiert") && flag(MAObjekt, "Verrechnen")) {
        const Currency datei = geld(MAObjekt, "BetragDATEI");
        SetNamed(
            MAObjekt, "BetragKASSA",
            (datei > Currency() ? datei : geld(MAObjekt, "BetragREST") + geld(MAObjekt, "MONPR")).toDouble());
    } else {
        SetNamed(MAObjekt, "BetragKASSA", 0.0);
    }
}

void TDMRechnungTageslosung::MAObjektVerrechnenChange(data::Field&)
{
    if (m_laden) return;
    // Clearing Kassiert runs its own change handler, which also sets the cash amount back to 0.
    if (!flag(MAObjekt, "Verrechnen")) SetNamed(MAObjekt, "Kassiert", false);
}

// The cash expected with an advance is the arrears plus the advance: 20 open and 100 entered give
// 120. The price of the row plays no part here.
void TDMRechnungTageslosung::MAObjektAkontoChange(data::Field&)
{
    SetNamed(MAObjekt, "BetragKASSA", (geld(MAObjekt, "BetragREST") + geld(MAObjekt, "Akonto")).toDouble());
}

void TDMRechnungTageslosung::MAObjektAfterScroll(data::DataSet&)
{
    // Without a transaction the employee table cannot be read, so scrolling changes no accounts
    // until one is assigned.
    if (MAObjekt->IsEmpty() || !Transaction()) return;
    MitarbeiterKonten();
}

// Sets the accounts of the employee named in the current row. The employee table is opened on
// first use and then stays open. An empty or unknown code changes nothing, and an account that is
// null or not above zero leaves the one set before.
void TDMRechnungTageslosung::MitarbeiterKonten()
{
    if (!TAMitarbeiter->Active()) {
        TAMitarbeiter->SetTransaction(Transaction());
        if (!Transaction()->Active()) Transaction()->StartTransaction();
        TAMitarbeiter->Open();
    }
    const QString kennung = NamedText(MAObjekt, "KehrMitarbeiter");
    if (kennung.isEmpty() || !TAMitarbeiter->Locate(QStringLiteral("BEZEICHNUNG"), kennung)) return;
    const QVariant erloese = NamedValue(TAMitarbeiter, "ERLOESKONTO");
    const QVariant kassa = NamedValue(TAMitarbeiter, "KASSAKONTO");
    if (!erloese.isNull() && erloese.toInt() > 0) DMKonten->SetSollKonto(erloese.toInt());
    if (!kassa.isNull() && kassa.toInt() > 0) DMKonten->SetHabenKonto(kassa.toInt());
    KontenChanged();
}

// Runs the base class handling first, then shows the account names in the window, with a general
// text where an account has no name.
void TDMRechnungTageslosung::KontenChanged()
{
    TDMRechnungObjekt::KontenChanged();
    if (m_fenster)
        m_fenster->SetKontenTexte(DMKonten->SollKontoName.isEmpty() ? QStringLiteral("Standarderlöskonto")
                                                                    : DMKonten->SollKontoName,
                                  DMKonten->HabenKontoName.isEmpty() ? QStringLiteral("Kassakonto")
                                                                     : DMKonten->HabenKontoName);
}

// ---- billing

void TDMRechnungTageslosung::AbrechnenAlle()
{
    if (!MAObjekt->Active()) return;
    if (MAObjekt->State() != data::DataSetState::Browse) MAObjekt->Post();
    TBusyCursor busy;
    for (MAObjekt->First(); !MAObjekt->Eof(); MAObjekt->Next()) {
        // Skips rows marked as billed by an earlier run, so that they do not get a second invoice.
        if (flag(MAObjekt, "Verrechnen") && !flag(MAObjekt, "IstAbgerechnet")) AbrechnenObjekt();
        // Lets the window repaint during a long run. Other pending events are delivered here too,
        // so handlers can run between two objects.
        QCoreApplication::processEvents();
    }
}

// Bills the current row, either as an advance or as a normal invoice, and then distributes the
// cash taken. False means that no invoice was made or that distributing the cash reported failure.
bool TDMRechnungTageslosung::AbrechnenObjekt()
{
    MitarbeiterKonten();
    const QDateTime tag(Rechnungsdatum, QTime(0, 0));
    const QDateTime faellig = tag.addDays(optionGanz(kOptionZahlungsfrist));
    const int bisMonat = Nachholung ? Monat : NamedValue(MAObjekt, "Monat").toInt();
    const bool kassiert = flag(MAObjekt, "Kassiert");
    const bool verrechnen = flag(MAObjekt, "Verrechnen");
    const Currency akonto = geld(MAObjekt, "Akonto");
    const Currency kassa = geld(MAObjekt, "BetragKASSA");
    const int kreis = GetRechnungskreis(kassiert);
    // Both are left over from the previous object and are reset before its successor's invoices
    // are made.
    Teilrechnung = false;
    RechnungsListe.clear();

    // Less cash than the arrears is no advance: the object is billed as usual then.
    Currency vorschuss;
    // An entered Akonto is used as it stands; otherwise the advance is the cash beyond the
    // arrears. With AkontoZahlung set and 20 in arrears, 120 in cash gives an advance of 100,
    // while 15 gives -5 and leads to the normal invoice below.
    if ((AkontoZahlung || akonto > Currency()) && verrechnen && kassa > Currency())
        vorschuss = akonto.isZero() ? kassa - geld(MAObjekt, "BetragREST") : akonto;
    bool erstellt = false;
    if (vorschuss > Currency()) {
        erstellt = CreateAkontoRechnung(*MAObjekt, bisMonat, vorschuss, tag, faellig,
                                        NamedValue(MAObjekt, "FIRMA").toInt(), kreis);
    } else {
        if (!verrechnen || geld(MAObjekt, "MONPR") <= Currency()) return false;
        erstellt = CreateRechnung(*MAObjekt, bisMonat, Currency(), tag, faellig, false, kreis);
    }
    if (erstellt) SetModified(true);
    // Reopened with this object's number even when no invoice was made, so TAMaster stands on the
    // object of the current row afterwards.
    TAMaster->Close();
    TAMaster->ParamByName(QStringLiteral("NUMMER")).SetValue(NamedText(MAObjekt, "NUMMER"));
    TAMaster->Open();
    // Cash is distributed only after an invoice was made, with Kassiert ticked and an amount above
    // zero. In the other cases the result just tells whether there is an invoice.
    if (!erstellt || !kassiert || kassa <= Currency()) return erstellt;
    return KassaVerteilen(kassa, NamedText(MAObjekt, "BelegNr"), Rechnungsdatum);
}
