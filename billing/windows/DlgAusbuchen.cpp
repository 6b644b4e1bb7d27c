/*
 * Two modal dialogs around the posting of an invoice: one gathers date, counter account, voucher,
 * text and amount, the other shows a payment that leaves a difference and lets the user choose how
 * to treat it. Both only collect input; the caller reads it through the getters after ShowModal.
 * For each, BindModule comes first, then Vorbereiten or Zeige to fill the fields. The account
 * lists belong to the bound module, and a chosen account is the current row of its list, so moving
 * that row elsewhere changes what the getters return.
 */
#include "billing/windows/DlgAusbuchen.h"

#include "billing/windows/FrameKontoname.h"
#include "billing/windows/FrameRechnung.h"
#include "components/controls/ZPButton.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/Field.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Limit in both directions for an editable difference, itself excluded: 10.00 and -10.00 stay
// locked, 10.01 and -10.01 can be edited.
const Currency kEditierbarAb = Currency::fromInt(10);

// The look-up over an account list: it shows the list's text field, and the account chosen is the list's
// current row.
TZPLookupEdit* kontoLookup(QWidget* parent, const char* name, TZPDataSource* source,
                           const QStringList& spalten)
{
    auto* lookup = new TZPLookupEdit(parent);
    lookup->setObjectName(QString::fromLatin1(name));
    lookup->SetLookupSource(source);
    // The name serves twice, as object name and as the field searched, so renaming the widget
    // would also change the look-up.
    lookup->SetLookupField(QString::fromLatin1(name));
    lookup->SetColumnStrings(spalten);
    lookup->SetMustFind(true);
    return lookup;
}

// Opens the list and stands the look-up on the account with that ID (an empty box when there is none).
void waehle(TZPLookupEdit* Box, const QVariant& ID)
{
    data::DataSet* liste = Box->LookupDataSet();
    if (!liste) return;
    if (!liste->Active()) liste->Open();
    // Locate moves the list's current row, which gewaehlt later reads; RefreshText then brings the
    // box in line with that row. Without a match only the text is emptied, and the list may still
    // stand on some row.
    if (!ID.isNull() && liste->Locate(QStringLiteral("ID"), ID))
        Box->RefreshText();
    else
        Box->SetText(QString());
}

// Null when the list is missing, closed or empty, or when the box is blank. The blank test is
// needed because the list has a current row even when nothing was chosen.
QVariant gewaehlt(const TZPLookupEdit* Box)
{
    data::DataSet* liste = Box->LookupDataSet();
    if (!liste || !liste->Active() || liste->IsEmpty() || Box->Text().trimmed().isEmpty()) return QVariant();
    return liste->FieldByName(QStringLiteral("ID"))->Value();
}

} // namespace

TDLGAusbuchen::TDLGAusbuchen(QWidget* owner) : TDLGBasis(owner, QStringLiteral("DLGAusbuchen"))
{
    setWindowTitle(QStringLiteral("Rechnung ausbuchen"));
    QWidget* oben = PAOben();
    auto* grid = new QGridLayout(oben);
    auto* hinweis = new QLabel(
        QStringLiteral("Drücken Sie OK, um die selektierte Rechnung mit folgenden Parametern auszubuchen:"),
        oben);
    hinweis->setWordWrap(true);
    grid->addWidget(hinweis, 0, 0, 1, 2);
    EDDatum = new TZPDateEdit(oben);
    EDDatum->setObjectName(QStringLiteral("EDDatum"));
    EDDatum->installEventFilter(this);
    grid->addWidget(new QLabel(QStringLiteral("Buchungsdatum: "), oben), 1, 0);
    grid->addWidget(EDDatum, 1, 1);

    auto* gegen = new QGroupBox(QStringLiteral("Gegenkonto "), oben);
    gegen->setObjectName(QStringLiteral("RGGegenkonto"));
    auto* gegenLayout = new QGridLayout(gegen);
    RBBank = new QRadioButton(QStringLiteral("Bank"), gegen);
    RBBank->setObjectName(QStringLiteral("RBBank"));
    RBKassa = new QRadioButton(QStringLiteral("Kassa"), gegen);
    RBKassa->setObjectName(QStringLiteral("RBKassa"));
    // Set before the handler is connected; the call at the end of the constructor shows the
    // matching look-up instead.
    RBKassa->setChecked(true);
    SRBankkonto = new TZPDataSource(this);
    SRBankkonto->setObjectName(QStringLiteral("SRBankkonto"));
    SRKassakonto = new TZPDataSource(this);
    SRKassakonto->setObjectName(QStringLiteral("SRKassakonto"));
    CBBank = kontoLookup(gegen, "StrBankkonto", SRBankkonto, {QStringLiteral("StrBankkonto;300")});
    CBKassa = kontoLookup(gegen, "StrKassakonto", SRKassakonto,
                          {QStringLiteral("NUMMER;70"), QStringLiteral("BEZEICHNUNG;230")});
    for (TZPLookupEdit* box : {CBBank, CBKassa})
        box->setMinimumWidth(300);
    gegenLayout->addWidget(RBBank, 0, 0);
    gegenLayout->addWidget(RBKassa, 0, 1);
    gegenLayout->addWidget(CBBank, 1, 0, 1, 2);
    gegenLayout->addWidget(CBKassa, 2, 0, 1, 2);
    grid->addWidget(gegen, 2, 0, 1, 2);
    // One connection covers both directions: the two buttons share a parent and exclude each
    // other, so choosing cash also toggles the bank button.
    connect(RBBank, &QRadioButton::toggled, this, [this] { gegenkonto(); });

    EDBeleg = new QLineEdit(oben);
    EDBeleg->setObjectName(QStringLiteral("EDBeleg"));
    EDBeleg->setMaxLength(20);
    EDText = new QLineEdit(oben);
    EDText->setObjectName(QStringLiteral("EDText"));
    EDText->setMaxLength(30);
    EDBetrag = new QLineEdit(oben);
    EDBetrag->setObjectName(QStringLiteral("EDBetrag"));
    EDBetrag->setAlignment(Qt::AlignRight);
    // Rows 0 to 2 hold the hint, the date and the counter account. The three edits take rows 3 to
    // 5, which leaves row 6 to stretch.
    int row = 3;
    for (auto [caption, edit] :
         {std::pair{"Beleg", EDBeleg}, std::pair{"Buchungstext", EDText}, std::pair{"Betrag:", EDBetrag}}) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), oben), row, 0);
        grid->addWidget(edit, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    gegenkonto();
}

// Attaches the module's two account lists, or detaches them on null. It has to run before
// Vorbereiten, which selects the accounts only when a module is bound.
void TDLGAusbuchen::BindModule(TDMAusbuchenBasis* Module)
{
    m_module = Module;
    SRBankkonto->SetDataSet(Module ? Module->TABankkonto : nullptr);
    SRKassakonto->SetDataSet(Module ? Module->TAKassakonto : nullptr);
}

// Shows the look-up that fits the radio buttons. Each switch back to cash selects m_kassa again,
// so a cash account picked by hand before switching to bank is replaced by the prepared one.
void TDLGAusbuchen::gegenkonto()
{
    const bool bank = RBBank->isChecked();
    CBBank->setVisible(bank);
    CBKassa->setVisible(!bank);
    // The cash list is read only while it is shown, and stands on the account used last.
    if (!bank && m_module) waehle(CBKassa, m_kassa);
}

// Resets the dialog for one posting, always starting on cash; BankMoeglich only decides whether
// the user may switch to bank.
void TDLGAusbuchen::Vorbereiten(const QDate& Datum, Currency Betrag, bool BankMoeglich,
                                const QVariant& BankID, int KassaID)
{
    EDDatum->SetDate(Datum);
    EDBetrag->setText(Betrag.format(2, Currency::Symbol::None));
    EDBeleg->clear();
    EDText->clear();
    // Stored before the radio button changes, since its toggled handler runs gegenkonto, which
    // reads this value.
    m_kassa = KassaID;
    if (m_module) waehle(CBBank, BankID);
    RBBank->setEnabled(BankMoeglich);
    RBKassa->setChecked(true);
    // Called directly as well, because no toggled signal comes when cash was selected already.
    gegenkonto();
}

int TDLGAusbuchen::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    return ShowAndWait();
}

void TDLGAusbuchen::showEvent(QShowEvent* event)
{
    TDLGBasis::showEvent(event);
    EDDatum->setFocus();
}

// Watches the date box for Ctrl+Up (next day) and Ctrl+Down (previous day); from 31 January,
// Ctrl+Up gives 1 February. Returning true keeps the key from the date box, which would otherwise
// handle it too. Other keys go on to the base class.
bool TDLGAusbuchen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EDDatum && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & Qt::ControlModifier) {
            if (key->key() == Qt::Key_Up) {
                EDDatum->SetDate(EDDatum->Date().addDays(1));
                return true;
            }
            if (key->key() == Qt::Key_Down) {
                EDDatum->SetDate(EDDatum->Date().addDays(-1));
                return true;
            }
        }
    }
    return TDLGBasis::eventFilter(watched, event);
}

bool TDLGAusbuchen::Bank() const
{
    return RBBank->isChecked();
}

// Reads the bank list whichever radio button is on, so the caller has to ask Bank() to know
// whether this or KassaID() applies.
QVariant TDLGAusbuchen::BankID() const
{
    return gewaehlt(CBBank);
}

QVariant TDLGAusbuchen::KassaID() const
{
    return gewaehlt(CBKassa);
}

QDate TDLGAusbuchen::Datum() const
{
    return EDDatum->Date();
}

// The amount exactly as typed, neither parsed nor checked; that is left to the caller.
QString TDLGAusbuchen::BetragText() const
{
    return EDBetrag->text();
}

QString TDLGAusbuchen::Beleg() const
{
    return EDBeleg->text();
}

QString TDLGAusbuchen::Text() const
{
    return EDText->text();
}

// Builds the dialog and adds a third button to the two of the base class. The invoice frames stay
// empty until BindModule gives them a data set.
TFODlgBuchungFehlbetrag::TFODlgBuchungFehlbetrag(QWidget* owner)
    : TDLGBasis(owner, QStringLiteral("FODlgBuchungFehlbetrag"))
{
    setWindowTitle(QStringLiteral("Buchung - Fehlbetrag"));
    QWidget* oben = PAOben();
    auto* grid = new QGridLayout(oben);
    FRAnschrift = new TFRRechnungsanschrift(oben);
    FRParameter = new TFRRechnungsparameter(oben);
    FRBetrag = new TFRRechnungsbetrag(oben);
    FRZinsen = new TFRZinsen(oben);
    FRSkonto = new TFRSkonto(oben);
    grid->addWidget(FRAnschrift, 0, 0);
    grid->addWidget(FRParameter, 0, 1);
    grid->addWidget(FRBetrag, 1, 0);
    grid->addWidget(FRZinsen, 1, 1);
    grid->addWidget(FRSkonto, 2, 1);

    auto* werte = new QGridLayout();
    LblEinzahlung = new QLabel(oben);
    LblEinzahlung->setObjectName(QStringLiteral("LblEinzahlung"));
    LblSaldo = new QLabel(oben);
    LblSaldo->setObjectName(QStringLiteral("LblSaldo"));
    werte->addWidget(new QLabel(QStringLiteral("Einzahlung:"), oben), 0, 0);
    werte->addWidget(LblEinzahlung, 0, 1);
    werte->addWidget(new QLabel(QStringLiteral("Saldo:"), oben), 1, 0);
    werte->addWidget(LblSaldo, 1, 1);
    grid->addLayout(werte, 2, 0);

    RGBasis = new QGroupBox(QStringLiteral("Differenz zu "), oben);
    RGBasis->setObjectName(QStringLiteral("RGBasis"));
    auto* basisLayout = new QHBoxLayout(RGBasis);
    Basis = new QButtonGroup(this);
    const char* namen[] = {"Saldo", "Rechnung", "Mahnung"};
    // The index becomes the button's ID and is converted to and from TDiffBasis, so the order of
    // the names must match the values of that enum.
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(namen[i]), RGBasis);
        button->setObjectName(QStringLiteral("RB") + QString::fromLatin1(namen[i]));
        basisLayout->addWidget(button);
        Basis->addButton(button, i);
    }
    RBMahnung = qobject_cast<QRadioButton*>(Basis->button(2));
    grid->addWidget(RGBasis, 3, 0, 1, 2);
    // idClicked reports clicks by the user but not setChecked, so Zeige can preselect a basis
    // without its proposed difference being recalculated.
    connect(Basis, &QButtonGroup::idClicked, this, [this] { UpdateDifferenz(); });

    FRKonto = new TFRKontoname(oben, QStringLiteral("FRKonto"));
    FRKonto->SetCaption(QStringLiteral("Differenz verbuchen auf Konto "));
    grid->addWidget(FRKonto, 4, 0, 1, 2);
    auto* differenz = new QHBoxLayout();
    EDDifferenz = new QLineEdit(oben);
    EDDifferenz->setObjectName(QStringLiteral("EDDifferenz"));
    EDDifferenz->setAlignment(Qt::AlignRight);
    differenz->addWidget(new QLabel(QStringLiteral("Differenz"), oben));
    differenz->addWidget(EDDifferenz);
    LblMeldung = new QLabel(oben);
    LblMeldung->setObjectName(QStringLiteral("LblMeldung"));
    differenz->addWidget(LblMeldung, 1);
    grid->addLayout(differenz, 5, 0, 1, 2);
    grid->setRowStretch(6, 1);

    BtnSpeichern()->setText(QStringLiteral("Buchen"));
    BtnSpeichern()->setToolTip(QStringLiteral(
        "Bucht den Differenzbetrag auf das angegebene Konto, dh. das Saldo des Kunden wird ausgeglichen"));
    BtnEsc()->setText(QStringLiteral("Abbruch"));
    BtnEsc()->setToolTip(QStringLiteral("Keine Buchung durchführen"));
    BtnNurZahlung = new TZPBitBtn(PAButton());
    BtnNurZahlung->setObjectName(QStringLiteral("BtnNurZahlung"));
    BtnNurZahlung->setText(QStringLiteral("Nur Zahlungseingang verbuchen"));
    BtnNurZahlung->setToolTip(QStringLiteral("Restbetrag oder Gutschrift bleibt offen"));
    BtnNurZahlung->setDefault(true);
    // Inserted at the position of the cancel button, which moves it directly in front of that one.
    if (auto* buttons = qobject_cast<QBoxLayout*>(PAButton()->layout()))
        buttons->insertWidget(buttons->indexOf(BtnEsc()), BtnNurZahlung);
    connect(BtnNurZahlung, &QAbstractButton::clicked, this, [this] {
        // The result is set before closing, so that the caller can tell "payment only" by mrNo.
        SetModalResult(mrNo);
        close();
    });
}

// All five invoice frames share the module's master data set and therefore show the same invoice;
// the account picker gets the account list. Null detaches them all.
void TFODlgBuchungFehlbetrag::BindModule(TDMAusbuchenBasis* Module)
{
    m_module = Module;
    for (TFRRechnungBasis* frame :
         std::initializer_list<TFRRechnungBasis*>{FRAnschrift, FRParameter, FRBetrag, FRZinsen, FRSkonto})
        frame->SRRechnung->SetDataSet(Module ? Module->TAMaster : nullptr);
    FRKonto->SRKontoname->SetDataSet(Module ? Module->TAKonten : nullptr);
}

// Fills the dialog from a proposal: payment, balance, basis, account and difference, and hides the
// parts that do not apply. Needs BindModule first for the balance and the account list.
void TFODlgBuchungFehlbetrag::Zeige(const TFehlbetragVorschlag& Vorschlag)
{
    LblEinzahlung->setText(Vorschlag.Einzahlung.format(2));
    if (m_module && m_module->TAMaster->Active() && !m_module->TAMaster->IsEmpty())
        LblSaldo->setText(
            Currency::fromDouble(m_module->TAMaster->FieldByName(QStringLiteral("GESAMTSALDO"))->AsFloat())
                .round(2)
                .format(2));
    RBMahnung->setVisible(Vorschlag.MitMahnung);
    RGBasis->setVisible(Vorschlag.BasisSichtbar);
    Basis->button(int(Vorschlag.Basis))->setChecked(true);
    // Account 0 stands for no proposal and leaves the picker empty; Konto() uses the same 0 for no
    // choice.
    if (Vorschlag.Konto == 0)
        FRKonto->ClearKonto();
    else
        FRKonto->SetKontoID(Vorschlag.Konto);
    FRZinsen->setVisible(Vorschlag.Zinsen);
    FRSkonto->setVisible(Vorschlag.Skonto);
    zeigeDifferenz(Vorschlag.Differenz);
    // Colours are set here too, because preselecting the basis does not run UpdateDifferenz. The
    // basis Mahnung marks neither label.
    SetTextRed(LblSaldo, Vorschlag.Basis == TDiffBasis::Saldo);
    SetTextRed(FRBetrag->DBEndbetrag, Vorschlag.Basis == TDiffBasis::Rechnung);
}

// Runs on each click on a basis: the figure it compares with turns red and the module supplies the
// new difference, which overwrites an amount typed before. Without a module only the colours
// change.
void TFODlgBuchungFehlbetrag::UpdateDifferenz()
{
    const auto basis = TDiffBasis(Basis->checkedId());
    SetTextRed(LblSaldo, basis == TDiffBasis::Saldo);
    SetTextRed(FRBetrag->DBEndbetrag, basis == TDiffBasis::Rechnung);
    if (m_module) zeigeDifferenz(m_module->DifferenzFuer(basis));
}

// Shows the amount without a currency symbol, so that the edit holds a plain number for
// Differenz() to parse, and sets lock, colour and message to match. For 12.50 the edit is open and
// red with "Rückstand !!"; for -3.00 it is locked and the message is a red "ÜBERBUCHUNG !!".
void TFODlgBuchungFehlbetrag::zeigeDifferenz(Currency Differenz)
{
    EDDifferenz->setText(Differenz.format(2, Currency::Symbol::None));
    const bool gross = Differenz > kEditierbarAb || Differenz < -kEditierbarAb;
    EDDifferenz->setReadOnly(!gross);
    SetTextRed(EDDifferenz, gross);
    // Zero counts as arrears, so it gets the green message.
    const bool rueckstand = Differenz >= Currency();
    LblMeldung->setText(rueckstand ? QStringLiteral("Rückstand !!") : QStringLiteral("ÜBERBUCHUNG !!"));
    QPalette palette = LblMeldung->palette();
    palette.setColor(QPalette::WindowText, rueckstand ? QColor(Qt::darkGreen) : QColor(Qt::red));
    LblMeldung->setPalette(palette);
}

int TFODlgBuchungFehlbetrag::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    return ShowAndWait();
}

void TFODlgBuchungFehlbetrag::showEvent(QShowEvent* event)
{
    TDLGBasis::showEvent(event);
    // Focus goes to the default button, so Enter right after opening books the payment only.
    BtnNurZahlung->setFocus();
}

// The ID of the account in the picker, or 0 for none. The text is tested first, since the list
// keeps a current row even when the picker is empty.
int TFODlgBuchungFehlbetrag::Konto() const
{
    if (FRKonto->DBKontoNr->Text().isEmpty()) return 0;
    const data::DataSet* liste = m_module ? m_module->TAKonten : nullptr;
    return liste && liste->Active() && !const_cast<data::DataSet*>(liste)->IsEmpty()
               ? liste->FieldByName(QStringLiteral("ID"))->AsInteger()
               : 0;
}

Currency TFODlgBuchungFehlbetrag::Differenz() const
{
    Currency value;
    // Text that cannot be parsed gives zero, which the caller cannot tell from a real zero; extra
    // decimals are rounded to two.
    return Currency::tryParse(EDDifferenz->text(), &value) ? value.round(2) : Currency();
}
