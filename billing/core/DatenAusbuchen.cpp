/*
 * Posts payments against invoices. A selection sets the master filter and puts the dataset on an
 * invoice; Buchen then resolves the ledger account, has AnalyseZahlung compare the payment with
 * the amounts of that row, and writes the bookings through DMBuchung. Where payment and balance
 * differ, ProposeDifferenz fills the difference fields and may show the difference dialog. These
 * fields carry the decision back to Buchen: Post false stops the posting, BucheDifferenz adds a
 * second booking. An invoice must be selected first, and Buchen itself calls no commit, so several
 * payments can share one transaction.
 */
#include "billing/core/DatenAusbuchen.h"

#include "billing/core/DatenBuchung.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"

#include <QWidget>
#include <cmath>

namespace {

// The account numbers are ids of KontoName. ProposeDifferenz swaps 162 for 168 and 154 for 169
// when the invoice carries no VAT.
constexpr int kKassa = 153;
constexpr int kSkonto = 154;
constexpr int kMahnspesen = 155;
constexpr int kKunden = 159;
constexpr int kBerichtigung = 162;
constexpr int kBerichtigungOhneUst = 168;
constexpr int kSkontoOhneUst = 169;
// The select of TAKassakonto repeats this 7 as a literal; the two must change together.
constexpr int kKassakontoArt = 7;
constexpr int kOptionErsteRechnung = 166;
constexpr int kOptionMahnspesenAusbuchen = 184;
constexpr int kOptionSkontoTage = 244;
// A longer text is first shortened by SetBuchungstext and, if still too long, handed over by
// Buchen in another field.
constexpr int kAusbuchenTextLaenge = 40;

// Shared by the select and the refresh, which append ORDER BY or WHERE; the blank at the end is
// needed for that. The left join keeps invoices without a dunning row, and COALESCE turns their
// dunning amounts into 0.
const QString kSpalten = QStringLiteral(
    "SELECT R.ID, R.JAHR, R.FIRMA, R.RECHNR, R.Zahlungsart, R.KUNDE, R.DATUM, R.RECHNUNGART, R.BANK, "
    "R.BANKEINZUG, R.NETTOBETRAG AS NETTO, R.UST, R.EKSumme, R.RENR, R.EXTRARECHNUNG, R.SAMMELRECHNUNG, "
    "R.RECHNUNGSBETRAG, R.TEXT, R.VERZUGSZINSEN, R.MAHNSPESEN, R.STATUS, R.DRUCKSTATUS, R.FAELLIG, "
    "R.VONMONAT, R.OBJGEBMONAT, R.BISMONAT, R.UEBERNOMMEN, R.SAMMELNR, R.KUNDEANREDE, "
    "u_Str2Name(R.KUNDETitel, R.KUNDEVorname, R.KUNDEName1) KUNDETitelName, R.KUNDENAME2, R.KUNDENAME3, "
    "R.KUNDEEMAIL, R.KUNDEEMAILPERMISSION, u_Str2Adresse(R.KUNDEStrasse, R.KUNDEHNR, R.KUNDEHNRTxt) "
    "KUNDEAdresse, R.KUNDEPLZ, R.KUNDEORT, R.KUNDESTAAT, R.FUSSTEXT, R.BEITEXT, R.SKONTO, R.RUECKSTAND, "
    "R.MahnungID, R.KUNDEBLZ, R.KUNDEKTONR, R.ERTRAGSGRUPPE, R.ERLOES_SOLL, R.UST_SOLL, R.BERICHTIGUNG, "
    "R.BERICHTIGUNGSBETRAG, R.ERLOES_HABEN, R.UST_HABEN, R.Offen AS RK_Offen, R.EINGANG, R.INKASSO, R.SOLL, "
    "R.HABEN, R.SALDO, R.RK_UST AS RKUST, R.RK_MAHNSPESEN, R.RK_VERZUGSZINSEN, "
    "u_Currency((SELECT Saldo FROM Get_RechSaldo (R.ID, R.Datum, 'N')))+R.Offen AS GesamtSaldo, "
    "COALESCE(M.GesamtSALDO, 0) AS MahnungSaldo, COALESCE(M.GesamtSpesen, 0) AS MahnungSpesen, "
    "COALESCE(M.GesamtVerzugszinsen, 0) AS MahnungZinsen "
    "FROM VW_Rechnung R LEFT JOIN Mahnung M ON R.MahnungID=M.ID ");

// Null for a missing dataset or field; the helpers below build on this, reading zero or an empty
// text and skipping the write.
data::Field* abFeld(const data::DataSet* ds, const char* name)
{
    return ds ? ds->FindField(QString::fromLatin1(name)) : nullptr;
}

// A money value of the row rounded to cents.
Currency abCent(const data::DataSet* ds, const char* name)
{
    const data::Field* f = abFeld(ds, name);
    // Rounding lets the amounts be compared with ==: a stored 119.9999999 counts as 120.00.
    return f && !f->IsNull() ? Currency::fromDouble(f->AsFloat()).round(2) : Currency();
}

// Not rounded, for percentages and for comparisons that bring their own tolerance.
double abZahl(const data::DataSet* ds, const char* name)
{
    const data::Field* f = abFeld(ds, name);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// Trimmed, so that blanks padding a column don't spoil a comparison with a literal such as "N".
QString abText(const data::DataSet* ds, const char* name)
{
    const data::Field* f = abFeld(ds, name);
    return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

void abSetze(data::DataSet& ds, const char* name, const QVariant& value)
{
    if (data::Field* f = abFeld(&ds, name)) f->SetValue(value);
}

Currency abs(Currency value)
{
    return value < Currency() ? -value : value;
}

// Largest difference, in either direction, that is booked without showing the dialog.
const Currency kAutoGrenze = Currency::fromInt(15);

} // namespace

TDMAusbuchenBasis::TDMAusbuchenBasis(QObject* owner) : TDMRechnungBasis(owner)
{
    setObjectName(QStringLiteral("DMAusbuchenBasis"));
    TAMaster->SetSelectSQL(kSpalten + QStringLiteral("ORDER BY R.JAHR, R.Firma, R.RECHNR"));
    // The same row and the same total balance as the select: a posting proposes the same difference
    // before and after it.
    TAMaster->SetRefreshSQL(kSpalten + QStringLiteral("WHERE R.ID = :OLD_ID"));
    TAMaster->SetDeleteSQL(QString());
    // TAMasterCalcFields fills these fields by name and passes over a name it can't find, so a
    // rename here must be made there too.
    for (const char* name : {"GesamtMahnBetrag", "Gesamtbetrag", "Skontoabzug", "Skontobetrag"})
        TAMaster->AddField<TZPCurrencyField>(QString::fromLatin1(name), data::FieldKind::Calculated);
    TAMaster->AddField<data::DateTimeField>(QStringLiteral("SkontoDatum"), data::FieldKind::Calculated);
    TAMaster->AddField<data::StringField>(QStringLiteral("FaelligTxt"), data::FieldKind::Calculated)
        ->SetSize(20);
    TAMaster->AddField<data::DateTimeField>(QStringLiteral("FaelligEingang"), data::FieldKind::Calculated);

    TABankkonto = new TZPDataSet(this);
    TABankkonto->setObjectName(QStringLiteral("TABankkonto"));
    // ID is the bank account, KONTO the ledger account behind it; GetBuchungskonto translates one
    // into the other. The inner join leaves out accounts whose bank code is not in Bank.
    TABankkonto->SetSelectSQL(QStringLiteral(
        "SELECT B.ID, B.Blz, B.KtoNr, B.Konto, Bank.SWIFT, Bank.Bankname FROM Bankkonto B JOIN Bank ON "
        "B.Blz=Bank.Blz WHERE B.Aktiv='J' ORDER BY B.Blz"));
    TABankkonto->AddField<data::StringField>(QStringLiteral("StrBankkonto"), data::FieldKind::Calculated)
        ->SetSize(140);
    TABankkonto->OnCalcFields = [](data::DataSet& ds) {
        abSetze(ds, "StrBankkonto",
                abText(&ds, "BLZ") + QStringLiteral(" - ") + abText(&ds, "KTONR") + QStringLiteral("  /  ") +
                    abText(&ds, "BANKNAME"));
    };
    TAKassakonto = new TZPDataSet(this);
    TAKassakonto->setObjectName(QStringLiteral("TAKassakonto"));
    TAKassakonto->SetSelectSQL(
        QStringLiteral("Select ID, Nummer, Bezeichnung FROM Kontoname where kontoart=7"));
    TAKassakonto->AddField<data::StringField>(QStringLiteral("StrKassakonto"), data::FieldKind::Calculated)
        ->SetSize(100);
    TAKassakonto->OnCalcFields = [](data::DataSet& ds) {
        abSetze(ds, "StrKassakonto",
                abText(&ds, "NUMMER") + QStringLiteral(" - ") + abText(&ds, "BEZEICHNUNG"));
    };
    // Holds accounts of every type, since it serves to look up the type and the VAT rate by id.
    TAKonten = new TZPDataSet(this);
    TAKonten->setObjectName(QStringLiteral("TAKonten"));
    TAKonten->SetSelectSQL(
        QStringLiteral("SELECT ID, Nummer, Bezeichnung, Kontoart, Ust_Proz FROM KontoName ORDER BY Nummer"));

    DMBuchung = new TDMBuchung(this);
    // The module is made with new and not through CreateDataModule, so this step has to be called
    // by hand.
    DMBuchung->AfterConstruction();
    // Bookings share the transaction of this module, so payment and difference are committed or
    // rolled back together.
    DMBuchung->SetTransaction(Transaction());
    for (TZPDataSet* liste : {TABankkonto, TAKassakonto, TAKonten})
        liste->SetTransaction(ReadTransaction());
}

// The interface pointers point into the windows and are cleared before these go. The windows are
// bound to this module, so they are destroyed here, while its datasets still exist.
TDMAusbuchenBasis::~TDMAusbuchenBasis()
{
    m_fehlbetrag = nullptr;
    m_ausbuchen = nullptr;
    m_fehlbetragWindow.reset();
    m_ausbuchenWindow.reset();
}

// The look-up lists follow the master to the new read transaction; a list that is null is skipped.
void TDMAusbuchenBasis::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMRechnungBasis::ApplyReadTransaction(Transaction);
    for (TZPDataSet* liste : {TABankkonto, TAKassakonto, TAKonten})
        if (liste) liste->SetTransaction(Transaction);
}

void TDMAusbuchenBasis::BindMasterFields()
{
    TDMRechnungBasis::BindMasterFields();
    // The cast passes over a column that is missing or is not a float field.
    for (const char* name : {"GESAMTSALDO", "MAHNUNGSALDO", "MAHNUNGSPESEN", "MAHNUNGZINSEN", "RK_OFFEN"})
        if (auto* betrag = dynamic_cast<data::FloatField*>(abFeld(TAMaster, name))) betrag->SetCurrency(true);
}

void TDMAusbuchenBasis::TAMasterCalcFields(data::DataSet& DataSet)
{
    // The base class goes first so that the fields it calculates are ready; Mahnbetrag, read
    // below, is not a column of kSpalten.
    TDMRechnungBasis::TAMasterCalcFields(DataSet);
    const Currency mahn = abCent(&DataSet, "MAHNUNGSALDO") + abCent(&DataSet, "MAHNUNGSPESEN") +
                          abCent(&DataSet, "MAHNUNGZINSEN");
    abSetze(DataSet, "GesamtMahnBetrag", mahn.toDouble());
    // Once something is credited to the invoice, the total is the rest still open; before that it
    // is Mahnbetrag.
    const Currency gesamt = abZahl(&DataSet, "HABEN") != 0
                                ? Currency::fromDouble(abZahl(&DataSet, "RK_OFFEN")).round(2)
                                : Currency::fromDouble(abZahl(&DataSet, "Mahnbetrag")).round(2);
    abSetze(DataSet, "Gesamtbetrag", gesamt.toDouble());
    const double skonto = abZahl(&DataSet, "SKONTO");
    const Currency betrag = Currency::fromDouble(abZahl(&DataSet, "RECHNUNGSBETRAG"));
    const data::Field* datum = abFeld(&DataSet, "DATUM");
    if (skonto > 0) {
        // With 120.00 and 3 % the deduction is 3.60 and the discounted amount 116.40. The last day
        // for it is the invoice date plus the days set in the option, so 10 March plus 14 days
        // gives 24 March.
        abSetze(DataSet, "Skontoabzug", (betrag * skonto).divided(qint64(100)).toDouble());
        abSetze(DataSet, "Skontobetrag", (betrag * (100 - skonto)).divided(qint64(100)).toDouble());
        if (datum && !datum->IsNull())
            abSetze(DataSet, "SkontoDatum", datum->AsDateTime().addDays(GetOptionInt(kOptionSkontoTage)));
        else
            abSetze(DataSet, "SkontoDatum", QVariant());
    } else {
        abSetze(DataSet, "Skontoabzug", QVariant());
        // Without a discount the full amount stands here, so AnalyseZahlung can't take a payment
        // below the invoice amount for a discounted one.
        abSetze(DataSet, "Skontobetrag", betrag.toDouble());
        abSetze(DataSet, "SkontoDatum", QVariant());
    }
    const data::Field* eingang = abFeld(&DataSet, "EINGANG");
    // One label and one date field serve two states: the due date while no receipt is recorded,
    // the date of receipt afterwards.
    if (!eingang || eingang->IsNull()) {
        abSetze(DataSet, "FaelligTxt", QStringLiteral("Fällig bis: "));
        const data::Field* faellig = abFeld(&DataSet, "FAELLIG");
        abSetze(DataSet, "FaelligEingang", faellig ? faellig->Value() : QVariant());
    } else {
        abSetze(DataSet, "FaelligTxt", QStringLiteral("Eingang am: "));
        abSetze(DataSet, "FaelligEingang", eingang->Value());
    }
}

// Replaces the whole filter by the conditions of the caller and returns whether a row was found.
// BeginUpdate and EndUpdate stay paired even when a condition throws, which is why the exception
// is caught and passed on.
bool TDMAusbuchenBasis::applyFilter(const std::function<void()>& Conditions, bool ErsteOffene)
{
    FLTMaster->BeginUpdate();
    try {
        FLTMaster->ClearConditions();
        Conditions();
        FLTMaster->SetActive(true);
    } catch (...) {
        FLTMaster->EndUpdate();
        throw;
    }
    FLTMaster->EndUpdate();
    if (!TAMaster->Active()) TAMaster->Open();
    const bool gefunden = !TAMaster->IsEmpty();
    if (gefunden && ErsteOffene) GotoErsteRechnung();
    return gefunden;
}

// The condition on R.JAHR also marks the filter as showing a single invoice; kundeWechseln tests
// for it.
bool TDMAusbuchenBasis::SelectRechnung(int Jahr, int Firma, int RechNr, bool ErsteOffene)
{
    return applyFilter(
        [&] {
            FLTMaster->SetEqualExprCondition(QStringLiteral("R.JAHR"), QString::number(Jahr));
            FLTMaster->SetEqualExprCondition(QStringLiteral("R.FIRMA"), QString::number(Firma));
            FLTMaster->SetEqualExprCondition(QStringLiteral("R.RECHNR"), QString::number(RechNr));
        },
        ErsteOffene);
}

bool TDMAusbuchenBasis::SelectKunde(const QString& Kunde, bool ErsteOffene)
{
    // Returns before the filter is touched, so the present selection stays.
    if (Kunde.isEmpty()) return false;
    QString nummer = Kunde;
    nummer.remove(u'\'');
    return applyFilter([&] { FLTMaster->SetEqualCondition(QStringLiteral("R.KUNDE"), nummer); }, ErsteOffene);
}

// Steps through the invoices of a customer. The first call after SelectRechnung widens the filter
// from one invoice to the customer; later calls find no R.JAHR condition and just move, without
// using Kunde. True means that the list has rows, not that the step reached another invoice.
bool TDMAusbuchenBasis::kundeWechseln(const QString& Kunde, int Schritt)
{
    bool gefunden = true;
    if (FLTMaster->IndexOfCondition(QStringLiteral("R.JAHR")) >= 0) {
        // The list of the customer's invoices, standing on the invoice shown before.
        const QVariant id = TAMaster->Active() && !TAMaster->IsEmpty()
                                ? TAMaster->FieldByName(QStringLiteral("ID"))->Value()
                                : QVariant();
        QString nummer = Kunde;
        nummer.remove(u'\'');
        FLTMaster->BeginUpdate();
        for (const char* name : {"R.JAHR", "R.FIRMA", "R.RECHNR"})
            FLTMaster->RemoveCondition(QString::fromLatin1(name));
        FLTMaster->SetEqualCondition(QStringLiteral("R.KUNDE"), nummer);
        FLTMaster->EndUpdate();
        if (!TAMaster->Active()) TAMaster->Open();
        // Back to the invoice shown before, so that the step counts from it and not from the top
        // of the list.
        if (id.isValid() && !id.isNull()) TAMaster->Locate(QStringLiteral("ID"), id);
        gefunden = !TAMaster->IsEmpty();
    }
    TAMaster->MoveBy(Schritt);
    return gefunden;
}

bool TDMAusbuchenBasis::NextRechnungKunde(const QString& Kunde)
{
    return kundeWechseln(Kunde, 1);
}

bool TDMAusbuchenBasis::PriorRechnungKunde(const QString& Kunde)
{
    return kundeWechseln(Kunde, -1);
}

// Moves back to the earliest of a run of equal, fully open invoices directly before the selected
// one. With three open invoices of 50.00 in a row and the third selected, it ends on the first; if
// the second is partly paid, it stays on the third.
void TDMAusbuchenBasis::GotoErsteRechnung()
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    const Currency betrag = abCent(TAMaster, "Gesamtbetrag");
    // Totals of up to 1.00 and invoices with a dunning balance keep their place.
    if (betrag <= Currency::fromInt(1) || !abCent(TAMaster, "MAHNUNGSALDO").isZero()) return;
    // The run of equal invoices is looked for among the customer's invoices.
    if (FLTMaster->IndexOfCondition(QStringLiteral("R.KUNDE")) < 0) {
        // Customer and id are read before the filter changes, because the current row may be
        // another one afterwards.
        const QString kunde = abText(TAMaster, "KUNDE");
        const QVariant id = TAMaster->FieldByName(QStringLiteral("ID"))->Value();
        FLTMaster->BeginUpdate();
        for (const char* name : {"R.JAHR", "R.FIRMA", "R.RECHNR"})
            FLTMaster->RemoveCondition(QString::fromLatin1(name));
        FLTMaster->SetEqualCondition(QStringLiteral("R.KUNDE"), kunde);
        FLTMaster->EndUpdate();
        TAMaster->Locate(QStringLiteral("ID"), id);
    }
    // One cent of tolerance: for a total of 50.00, at least 49.99 must still be open.
    const double grenze = betrag.toDouble() - 0.01;
    for (;;) {
        const int vorher = TAMaster->RecNo();
        TAMaster->Prior();
        // An unchanged row number after Prior means the start of the list; without this test the
        // loop would not end there.
        if (TAMaster->RecNo() == vorher) break;
        if (abCent(TAMaster, "Gesamtbetrag") != betrag || abZahl(TAMaster, "RK_OFFEN") < grenze) {
            // The row just reached doesn't belong to the run, so go back to the last one that did.
            TAMaster->Next();
            break;
        }
    }
}

// A text of more than 40 characters is cut to begin at "BelNr ", if it contains that: "Zahlung per
// Überweisung vom Kunden BelNr 12" has 43 characters and becomes "BelNr 12". Without the marker
// the text is kept whole.
void TDMAusbuchenBasis::SetBuchungstext(const QString& Text)
{
    m_text = Text;
    const int pos = Text.indexOf(QLatin1String("BelNr "));
    if (Text.size() > kAusbuchenTextLaenge && pos >= 0) m_text = Text.mid(pos);
}

// Sets the amount proposed by the next AusbuchenMitDialog; that call uses it up, and later ones
// propose the total balance again.
void TDMAusbuchenBasis::SetBetrag(Currency Betrag)
{
    m_betrag = Betrag;
    m_betragVorgegeben = true;
}

// Turns the chosen account into a ledger account. An id of a cash account is returned unchanged,
// and this is tried first; otherwise the id is taken as a bank account and its KONTO is returned.
// 0 means no account, and Buchen then posts nothing.
int TDMAusbuchenBasis::GetBuchungskonto(int Konto)
{
    if (Konto == kKassa) return kKassa;
    if (Konto == 0) return 0;
    if (!TAKonten->Active()) TAKonten->Open();
    if (TAKonten->Locate(QStringLiteral("ID"), Konto) &&
        TAKonten->FieldByName(QStringLiteral("KONTOART"))->AsInteger() == kKassakontoArt)
        return Konto;
    if (!TABankkonto->Active()) TABankkonto->Open();
    // An id found in neither list gives 0 without a message; a bank account that lacks a ledger
    // account is reported.
    if (!TABankkonto->Locate(QStringLiteral("ID"), Konto)) return 0;
    const data::Field* konto = TABankkonto->FieldByName(QStringLiteral("KONTO"));
    if (konto->IsNull() || konto->AsInteger() == 0) {
        MessageDlg(QStringLiteral("Für die angegebene Bankverbindung ist noch kein Buchhaltungskonto "
                                  "angelegt.\r\nLegen Sie unter \"Stammdaten/Allgemeine Daten\" ein "
                                  "Buchhaltungskonto an!"),
                   TMsgDlgType::Error, mbOK);
        return 0;
    }
    return konto->AsInteger();
}

// A positive result means too little was paid. With a total balance of 130, an invoice total of
// 120 and a payment of 100, Saldo gives 30 and Rechnung 20; Mahnung returns the amount stored by
// ProposeDifferenz.
Currency TDMAusbuchenBasis::DifferenzFuer(TDiffBasis Basis) const
{
    switch (Basis) {
    case TDiffBasis::Saldo:
        return m_werte.GesamtSaldo - m_werte.Zahlung;
    case TDiffBasis::Rechnung:
        return m_werte.Gesamtbetrag - m_werte.Zahlung;
    case TDiffBasis::Mahnung:
        break;
    }
    return m_mahnDifferenz;
}

// Prepares the difference booking and decides whether the clerk has to confirm it. A Diff other
// than zero is taken as the amount and forces the basis Mahnung; with zero the amount is worked
// out from Basis.
void TDMAusbuchenBasis::ProposeDifferenz(TDiffBasis Basis, int Konto, bool Auto, Currency Diff)
{
    TFehlbetragVorschlag v;
    v.Einzahlung = m_werte.Zahlung;
    if (!Diff.isZero()) {
        v.MitMahnung = true;
        v.Basis = TDiffBasis::Mahnung;
        m_mahnDifferenz = Diff;
        v.Differenz = Diff;
    } else {
        v.Basis = Basis;
        v.Differenz = DifferenzFuer(Basis);
    }
    // The choice of basis matters only if the amounts behind it differ or a dunning amount is
    // involved.
    v.BasisSichtbar = m_werte.GesamtSaldo != m_werte.Gesamtbetrag || v.MitMahnung;
    BucheDifferenz = Auto;
    const bool gemahnt = !m_werte.Rechnungsart.isEmpty();
    // This comes before the VAT swap: a correction turned into 155 here is no longer changed to
    // 168 below.
    if (Konto == kBerichtigung && gemahnt) Konto = kMahnspesen;
    if (m_werte.Ust == 0) {
        if (Konto == kBerichtigung) Konto = kBerichtigungOhneUst;
        if (Konto == kSkonto) Konto = kSkontoOhneUst;
    }
    DiffKonto = Konto;
    DiffUstProz = 0;
    if (Konto != 0) {
        if (!TAKonten->Active()) TAKonten->Open();
        // The rate comes from the account and stays 0 if the account isn't found.
        if (TAKonten->Locate(QStringLiteral("ID"), Konto)) DiffUstProz = abZahl(TAKonten, "UST_PROZ");
    }
    DiffBuchungsart = QStringLiteral("eb");
    Differenz = v.Differenz;
    v.Konto = Konto;
    v.Zinsen = gemahnt;
    v.Skonto = !gemahnt && m_werte.Skonto != 0;
    Vorschlag = v;
    // Both conditions must hold: with Auto, 3.60 or -15.00 passes silently, while 15.01 opens the
    // dialog. The return leaves Post true and BucheDifferenz set.
    if (Auto && abs(Differenz) <= kAutoGrenze) return;
    ShowFehlbetrag();
}

void TDMAusbuchenBasis::ShowFehlbetrag()
{
    IFehlbetragDialog* dialog = FehlbetragDialog();
    if (!dialog) {
        MessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                   TMsgDlgType::Information, mbOK);
        // Without a dialog nobody can decide on the difference, so the payment isn't posted
        // either.
        Post = false;
        BucheDifferenz = false;
        return;
    }
    dialog->Zeige(Vorschlag);
    const int ergebnis = dialog->ShowModal();
    // OK books payment and difference, No books the payment alone, any other answer books nothing.
    Post = ergebnis == mrOk || ergebnis == mrNo;
    BucheDifferenz = ergebnis == mrOk;
    DiffKonto = dialog->Konto();
    Differenz = dialog->Differenz();
    // The clerk may have picked another account, so the rate is looked up again. TAKonten must be
    // open by now; Buchen sees to that.
    DiffUstProz = 0;
    if (DiffKonto != 0 && TAKonten->Locate(QStringLiteral("ID"), DiffKonto))
        DiffUstProz = abZahl(TAKonten, "UST_PROZ");
    DiffBuchungsart = QStringLiteral("eb");
}

void TDMAusbuchenBasis::ReportFehler(const QString&)
{
    // Buchen checks Post after the analysis and stops.
    Post = false;
}

// Takes a copy of the amounts of the current row, so that the rules in AnalyseZahlung work on
// fixed values rounded to cents.
TZahlungsWerte TDMAusbuchenBasis::ZahlungsWerte(Currency Zahlung, const QDate& Datum) const
{
    TZahlungsWerte w;
    w.Zahlung = Zahlung.round(2);
    w.GesamtSaldo = abCent(TAMaster, "GESAMTSALDO");
    w.Rechnungsbetrag = abCent(TAMaster, "RECHNUNGSBETRAG");
    w.MahnungSaldo = abCent(TAMaster, "MAHNUNGSALDO");
    w.MahnungSpesen = abCent(TAMaster, "MAHNUNGSPESEN");
    w.MahnungZinsen = abCent(TAMaster, "MAHNUNGZINSEN");
    w.Skontobetrag = abCent(TAMaster, "Skontobetrag");
    w.Offen = abCent(TAMaster, "RK_OFFEN");
    w.Gesamtbetrag = abCent(TAMaster, "Gesamtbetrag");
    // True if the dunning asks for fees or interest and some of either is already booked on the
    // invoice.
    w.SpesenGebucht = w.MahnungSpesen + w.MahnungZinsen > Currency() &&
                      abCent(TAMaster, "RK_MAHNSPESEN") + abCent(TAMaster, "RK_VERZUGSZINSEN") > Currency();
    // Nothing paid so far: the open amount reaches the invoice amount, give or take a cent.
    w.Unberuehrt = abZahl(TAMaster, "RK_OFFEN") >= abZahl(TAMaster, "RECHNUNGSBETRAG") - 0.01;
    w.Datum = Datum;
    const data::Field* skontoDatum = abFeld(TAMaster, "SkontoDatum");
    // Without a date the value stays invalid, and AnalyseZahlung then sees no discount period.
    if (skontoDatum && !skontoDatum->IsNull()) w.SkontoDatum = skontoDatum->AsDateTime().date();
    w.MahnspesenAusbuchen = GetOptionStr(kOptionMahnspesenAusbuchen).trimmed();
    w.Rechnungsart = abText(TAMaster, "RECHNUNGART");
    w.Ust = abZahl(TAMaster, "UST");
    w.Skonto = abZahl(TAMaster, "SKONTO");
    return w;
}

void TDMAusbuchenBasis::AnalyseZahlung(Currency Zahlung, const QDate& Datum)
{
    AnalyseZahlung(ZahlungsWerte(Zahlung, Datum));
}

// A chain of rules in which the first match decides, so their order is part of the logic: later
// rules rely on what earlier ones have ruled out. A plain return posts the payment alone;
// ProposeDifferenz adds a difference or asks.
void TDMAusbuchenBasis::AnalyseZahlung(const TZahlungsWerte& Werte)
{
    Post = true;
    BucheDifferenz = false;
    m_werte = Werte;
    m_mahnDifferenz = Currency();
    const Currency P = Werte.Zahlung;
    const Currency G = Werte.GesamtSaldo;
    const Currency R = Werte.Rechnungsbetrag;
    const Currency MS = Werte.MahnungSaldo;
    const Currency MF = Werte.MahnungSpesen;
    const Currency MZ = Werte.MahnungZinsen;
    const Currency SK = Werte.Skontobetrag;
    const Currency O = Werte.Offen;
    const Currency zehnCent = Currency::fromDouble(0.10);
    const bool spesenGebucht = Werte.SpesenGebucht;
    const bool unberuehrt = Werte.Unberuehrt;
    // The last day of the discount period still counts.
    const bool vorSkontoDatum = Werte.SkontoDatum.isValid() && Werte.Datum <= Werte.SkontoDatum;
    const QString& option184 = Werte.MahnspesenAusbuchen;
    const Currency keine;
    using B = TDiffBasis;

    if (P == G) return;
    // The dunned balance is paid exactly, but not the fees. With fees of 5 and interest of 1
    // already booked, option "2" proposes 6.00 without asking if within the limit, "3" asks, and
    // any other value leaves them open.
    if (P == MS && P > keine && unberuehrt) {
        if (!spesenGebucht) return;
        if (option184 == QLatin1String("2")) return ProposeDifferenz(B::Mahnung, kMahnspesen, true, MF + MZ);
        if (option184 == QLatin1String("3")) return ProposeDifferenz(B::Mahnung, kMahnspesen, false, MF + MZ);
        return;
    }
    // The payment covers the dunned balance and some or all of the charges. Take a balance of 120,
    // charges of 6 and a payment of 124: with charges not yet booked the difference is -4, the
    // part paid on top; with charges booked it is 2, the part still missing.
    if (unberuehrt && MS > keine && MS < P && P <= MS + MF + MZ) {
        if (!spesenGebucht) return ProposeDifferenz(B::Mahnung, kMahnspesen, true, MS - P);
        if (P == MS + MF + MZ) return;
        return ProposeDifferenz(B::Mahnung, kMahnspesen, false, MS - P + MF + MZ);
    }
    if (P == R) {
        // The invoice amount is paid, but the dunning asked for more; the option decides about the
        // rest as above.
        if (MS > P && G >= P) {
            if (option184 == QLatin1String("2"))
                return ProposeDifferenz(B::Rechnung, kMahnspesen, true, keine);
            if (option184 == QLatin1String("3"))
                return ProposeDifferenz(B::Rechnung, kMahnspesen, false, keine);
            return;
        }
        // A payment equal to the invoice amount still needs a decision if it exceeds the total
        // balance or if more than 10 cents of the invoice were settled before.
        if (G < P || O < P - zehnCent) return ProposeDifferenz(B::Saldo, kBerichtigung, false, keine);
        return;
    }
    if (G < P) return ProposeDifferenz(B::Saldo, kBerichtigung, false, keine);
    // The payment is now below the total balance, and the nearer amount decides. With a dunned
    // balance of 100, a total of 130 and a payment of 110 the distances are 10 and 20, so the
    // basis is Rechnung; a tie goes to Saldo.
    if (MS < P) {
        if (abs(P - MS) < abs(P - G)) return ProposeDifferenz(B::Rechnung, kBerichtigung, false, keine);
        return ProposeDifferenz(B::Saldo, kBerichtigung, false, keine);
    }
    // From here on the dunned balance is not below the payment. An exact match on an untouched
    // invoice was handled above, so a positive payment arriving here settles one that is partly
    // paid.
    if (MS == P && !P.isZero()) return;
    if (P.isZero() && MS.isZero()) return ProposeDifferenz(B::Rechnung, kBerichtigung, false, keine);
    // More than the invoice amount but less than both balances: the gap is proposed as dunning
    // charges.
    if (R < P) return ProposeDifferenz(B::Rechnung, kMahnspesen, false, keine);
    if (MS < G) {
        if (spesenGebucht) return ProposeDifferenz(B::Rechnung, kBerichtigung, false, keine);
        // The payment is below the invoice amount here, so R - P is not zero and ProposeDifferenz
        // takes it as the given amount.
        return ProposeDifferenz(B::Mahnung, kBerichtigung, false, R - P);
    }
    // In time and high enough, the discount needs no question up to the limit. If one of the two
    // is missing, the discount is still proposed but the clerk has to confirm it.
    if (vorSkontoDatum && SK <= P) return ProposeDifferenz(B::Rechnung, kSkonto, true, keine);
    if (vorSkontoDatum) return ProposeDifferenz(B::Rechnung, kSkonto, false, keine);
    if (SK <= P) return ProposeDifferenz(B::Rechnung, kSkonto, false, keine);
    // No discount applies; again the basis nearer to the payment is proposed.
    if (abs(P - G) < abs(P - R)) return ProposeDifferenz(B::Saldo, kBerichtigung, false, keine);
    if (spesenGebucht) return ProposeDifferenz(B::Rechnung, kBerichtigung, false, keine);
    ProposeDifferenz(B::Mahnung, kBerichtigung, false, R - P);
}

// Posts one payment on the selected invoice. False means that no account was found, the clerk
// cancelled or an error was reported.
bool TDMAusbuchenBasis::Buchen(int Konto, Currency Zahlung, const QDate& Datum)
{
    if (!TAKonten->Active()) TAKonten->Open();
    Buchungskonto = GetBuchungskonto(Konto);
    if (Buchungskonto == 0) return false;
    try {
        AnalyseZahlung(Zahlung, Datum);
        // Nothing has been written up to here, so a cancelled dialog leaves no booking behind.
        if (!Post) return false;
        DMBuchung->Firma = TAMaster->FieldByName(QStringLiteral("FIRMA"))->Value();
        DMBuchung->BelegNr = abText(TAMaster, "RENR");
        DMBuchung->Buchungstext = Buchungstext;
        DMBuchung->Buchungsdatum = QDateTime(Datum, QTime(0, 0));
        DMBuchung->Kunde = abText(TAMaster, "KUNDE");
        if (m_text.size() <= kAusbuchenTextLaenge) {
            DMBuchung->SetText(m_text);
        } else {
            // A text over the limit goes into Buchungstext and replaces the value assigned above,
            // so this has to come after that assignment.
            DMBuchung->SetText(QString());
            DMBuchung->Buchungstext = m_text;
        }
        // A warning only; the posting goes on.
        if (abText(TAMaster, "RECHNUNGART") == QLatin1String("I"))
            MessageDlg(QStringLiteral("Achtung: Inkassorechnung wird ausgebucht!\r\nRechNr:  ") +
                           abText(TAMaster, "RENR"),
                       TMsgDlgType::Warning, mbOK);
        const QVariant rechnung = TAMaster->FieldByName(QStringLiteral("ID"))->Value();
        // The difference is booked before the payment, both against the customer account and the
        // same invoice.
        if (BucheDifferenz)
            DMBuchung->BucheKunde(DiffKonto, kKunden, rechnung, DiffBuchungsart, Differenz, DiffUstProz,
                                  true);
        DMBuchung->BucheKunde(Buchungskonto, kKunden, rechnung, QStringLiteral("zz"), Zahlung, 0, true);
        SetModified(true);
        // Reads the row again with its new balance, so that a further payment on it is compared
        // with what is left.
        TAMaster->Refresh();
    } catch (const ERuVexaError& e) {
        MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
        return false;
    } catch (const std::exception& e) {
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
        return false;
    }
    // Runs after a successful posting and outside the try block, so its own errors reach the
    // caller.
    if (OnAfterBuchen) OnAfterBuchen(this);
    return true;
}

bool TDMAusbuchenBasis::AusbuchenMitDialog(int Jahr, int Firma, int RechNr)
{
    IAusbuchenDialog* dialog = AusbuchenDialog();
    if (!dialog) {
        MessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                   TMsgDlgType::Information, mbOK);
        return false;
    }
    if (!TABankkonto->Active()) TABankkonto->Open();
    if (!SelectRechnung(Jahr, Firma, RechNr, false)) return false;
    // The invoice is taken over before the amount is read, so that the proposal rests on the row
    // as it stands afterwards.
    if (abText(TAMaster, "UEBERNOMMEN") == QLatin1String("N")) TakeOverRechnung();
    const Currency betrag = m_betragVorgegeben ? m_betrag : abCent(TAMaster, "GESAMTSALDO");
    m_betragVorgegeben = false;
    const bool banken = !TABankkonto->IsEmpty();
    // The bank used last is proposed, unless the invoice has been printed with a bank of its own.
    QVariant bank = LastBankkonto;
    const data::Field* rechBank = abFeld(TAMaster, "BANK");
    if (banken && rechBank && !rechBank->IsNull() && abZahl(TAMaster, "DRUCKSTATUS") > 0)
        bank = rechBank->Value();
    dialog->Vorbereiten(QDate::currentDate(), betrag, banken, bank, LastKassakonto);
    if (dialog->ShowModal() != mrOk) return false;

    Currency zahlung;
    // Amount and date are checked before anything is posted; bad input ends with a message.
    if (!Currency::tryParse(dialog->BetragText(), &zahlung)) {
        MessageDlg(QStringLiteral("\"%1\" ist kein gültiger Betrag. Es wurde nichts gebucht.")
                       .arg(dialog->BetragText()),
                   TMsgDlgType::Error, mbOK);
        return false;
    }
    const QDate datum = dialog->Datum();
    if (!datum.isValid()) {
        MessageDlg(QStringLiteral("Das Buchungsdatum ist kein gültiges Datum. Es wurde nichts gebucht."),
                   TMsgDlgType::Error, mbOK);
        return false;
    }
    int konto = 0;
    if (dialog->Bank()) {
        // No bank chosen gives 0, which makes Buchen return false; no cash account chosen falls
        // back to 153.
        konto = dialog->BankID().isNull() ? 0 : dialog->BankID().toInt();
        LastBankkonto = dialog->BankID();
    } else {
        konto = dialog->KassaID().isNull() ? kKassa : dialog->KassaID().toInt();
        LastKassakonto = konto;
    }
    const QString beleg = dialog->Beleg().trimmed();
    // The document number goes in front, behind the marker that SetBuchungstext looks for.
    SetBuchungstext(beleg.isEmpty() ? dialog->Text()
                                    : QStringLiteral("BelNr ") + beleg + u' ' + dialog->Text());
    return Buchen(konto, zahlung, datum);
}

// The window is made by class name on first use and kept, so the module is bound to it once. The
// result is null if the window can't be made or doesn't offer the interface; callers must test for
// that.
IFehlbetragDialog* TDMAusbuchenBasis::FehlbetragDialog()
{
    if (!m_fehlbetragWindow) {
        m_fehlbetragWindow.reset(CreateWindowOfClass(QStringLiteral("TFODlgBuchungFehlbetrag"), nullptr));
        m_fehlbetrag = dynamic_cast<IFehlbetragDialog*>(m_fehlbetragWindow.get());
        if (m_fehlbetrag) m_fehlbetrag->BindModule(this);
    }
    return m_fehlbetrag;
}

// Made and kept in the same way as the difference dialog, with the same null result.
IAusbuchenDialog* TDMAusbuchenBasis::AusbuchenDialog()
{
    if (!m_ausbuchenWindow) {
        m_ausbuchenWindow.reset(CreateWindowOfClass(QStringLiteral("TDLGAusbuchen"), nullptr));
        m_ausbuchen = dynamic_cast<IAusbuchenDialog*>(m_ausbuchenWindow.get());
        if (m_ausbuchen) m_ausbuchen->BindModule(this);
    }
    return m_ausbuchen;
}

TDMAusbuchen::TDMAusbuchen(QObject* owner) : TDMAusbuchenBasis(owner)
{
    setObjectName(QStringLiteral("DMAusbuchen"));
}
