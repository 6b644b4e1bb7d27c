/*
 * Provides the dialogs for booking cash received, posting a manual entry, setting up an invoice
 * run and previewing a part invoice, plus the firm choice that two of them embed. Callers preset
 * values through setters, show the dialog modally and read the result back through getters that
 * parse the edits at that moment. Amounts are kept as text in the edits, so the droGeld helpers do
 * all parsing and formatting. The preview differs from the rest: it works directly on the caller's
 * dataset and deletes records from it. RegisterRechnungObjektDialoge makes the four windows
 * available by class name.
 */
#include "billing/windows/DlgRechnungObjekt.h"

#include "billing/windows/DlgRechnung.h"
#include "billing/windows/FrameKontoname.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormVater.h"
#include "shell/windows/UpDown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kDroOptionJahr = 1;
constexpr int kDroOptionBisMonat = 89;
constexpr int kDroOptionZahlungsfrist = 92;
// Row height in pixels, used both for the grid and for working out how many rows fit.
constexpr int kDroZeilenHoehe = 20;
constexpr int kDroMindestZeilen = 12;

int droOption(int Nummer)
{
    // Only ERuVexaError is turned into 0; any other exception passes through to the caller.
    try {
        return GetOptionInt(Nummer);
    } catch (const ERuVexaError&) {
        // An option the program has not loaded counts as not set.
        return 0;
    }
}

// An empty or unreadable amount counts as 0 here; OK refuses an unreadable one (droGeldPruefen).
Currency droGeld(const QLineEdit* Edit)
{
    Currency betrag;
    // The parsed value is used only if tryParse succeeds, so a failed parse cannot leak a partial
    // amount.
    return Currency::tryParse(Edit->text().trimmed(), &betrag) ? betrag : Currency();
}

QString droGeldText(Currency Betrag)
{
    // Formatted without a currency symbol because the text also goes into edits that droGeld
    // parses again.
    return Betrag.format(2, Currency::Symbol::None);
}

// False, after naming the field, when an amount was typed that is no amount.
bool droGeldPruefen(QLineEdit* Edit, const QString& Feld)
{
    Currency betrag;
    const QString text = Edit->text().trimmed();
    // Empty text passes on purpose: the getters read it as 0.
    if (text.isEmpty() || Currency::tryParse(text, &betrag)) return true;
    MessageDlg(QStringLiteral("%1 „%2“ ist kein gültiger Betrag.").arg(Feld, text), TMsgDlgType::Error, mbOK);
    Edit->setFocus();
    return false;
}

// A month edit 1 to 12 with its buttons; Geaendert runs on every change by the buttons or the edit.
QWidget* droMonat(QWidget* Parent, QLineEdit*& Edit, TUpDown*& UpDown, const char* Name)
{
    // Edit and UpDown are handed back by reference, while the returned widget that holds them is
    // what goes into the form. All of them belong to that widget and are deleted with it.
    auto* feld = new QWidget(Parent);
    auto* reihe = new QHBoxLayout(feld);
    reihe->setContentsMargins(0, 0, 0, 0);
    Edit = new QLineEdit(feld);
    Edit->setObjectName(QString::fromLatin1(Name));
    Edit->setValidator(new QIntValidator(1, 12, Edit));
    Edit->setMaximumWidth(50);
    UpDown = new TUpDown(feld);
    UpDown->SetRange(1, 12);
    UpDown->SetAssociate(Edit);
    reihe->addWidget(Edit);
    reihe->addWidget(UpDown);
    reihe->addStretch(1);
    return feld;
}

// Runs Aktion when the widget loses the focus.
class TVerlassen : public QObject
{
public:
    // The parent is the watched widget itself in both uses, so the filter lives exactly as long as
    // what it watches.
    TVerlassen(QObject* Parent, std::function<void()> Aktion) : QObject(Parent), m_aktion(std::move(Aktion))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An event filter runs before the widget handles the event, so the action sees the widget
        // as it was before its own focus-out handling. The event is then passed on, not swallowed.
        if (event->type() == QEvent::FocusOut) m_aktion();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_aktion;
};

} // namespace

void droBeiVerlassen(QWidget* Widget, std::function<void()> Aktion)
{
    Widget->installEventFilter(new TVerlassen(Widget, std::move(Aktion)));
    for (QWidget* kind : Widget->findChildren<QWidget*>())
        kind->installEventFilter(new TVerlassen(kind, [kind, Widget, a = Aktion] {
            // Only leaving the whole edit counts.
            if (!Widget->isAncestorOf(QApplication::focusWidget())) a();
        }));
}

// ---- the firm choice

void TFirmaAuswahl::Bauen(QWidget* Parent, QFormLayout* Felder)
{
    // The widgets belong to Parent, not to this object. The handler set on CBFirma captures this,
    // so the object must not be moved or copied away after Bauen.
    SRFirma = new TZPDataSource(Parent);
    SRFirma->setObjectName(QStringLiteral("SRFirma"));
    CBAuswaehlen = new QCheckBox(QStringLiteral("Firma auswählen"), Parent);
    CBAuswaehlen->setObjectName(QStringLiteral("CBFirmaAuswaehlen"));
    CBFirma = new TZPLookupEdit(Parent);
    CBFirma->setObjectName(QStringLiteral("CBFirma"));
    CBFirma->SetLookupSource(SRFirma);
    CBFirma->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    CBFirma->SetColumnStrings(
        {QStringLiteral("BEZEICHNUNG;160"), QStringLiteral("TITELNAME;160"), QStringLiteral("NAME2;160")});
    CBFirma->SetMustFind(true);
    CBFirma->setMinimumWidth(220);
    CBFirma->setEnabled(false);
    CBFirma->OnChange = [this](QObject*) { gewaehlt(); };
    // The look-up can be used only while the box is ticked; the line above sets the matching start
    // state, as the box starts unticked.
    QObject::connect(CBAuswaehlen, &QCheckBox::toggled, CBFirma, &QWidget::setEnabled);
    Felder->addRow(CBAuswaehlen, CBFirma);
}

void TFirmaAuswahl::SetFirmen(data::DataSet* Firmen)
{
    SRFirma->SetDataSet(Firmen);
}

// The list has to be bound before this call, otherwise the firm is stored unchecked. m_firma is
// filled whatever Auswaehlen says, so a caller that cares whether the clerk chose a firm must ask
// the check box as well.
void TFirmaAuswahl::SetFirma(const QVariant& Firma, bool Auswaehlen)
{
    m_firma = Firma;
    ZeigeFirma(SRFirma, CBFirma, m_firma);
    CBAuswaehlen->setChecked(Auswaehlen);
    // Set directly too, since toggled is emitted only when the box changes its state.
    CBFirma->setEnabled(Auswaehlen);
}

void TFirmaAuswahl::gewaehlt()
{
    // The result can be ignored: on a text that names no firm m_firma keeps its value, and there
    // is no preview to refresh.
    FirmaGewaehlt(SRFirma, CBFirma, m_firma);
}

// ---- cash invoice

TDLGBarRechnung::TDLGBarRechnung(QWidget* owner) : TDLGBasis(owner, QStringLiteral("DLGBarRechnung"))
{
    setWindowTitle(QStringLiteral("Kassaeingang verbuchen"));
    auto* felder = new QFormLayout(PAOben());
    EDDatum = new TZPDateEdit(PAOben());
    EDDatum->setObjectName(QStringLiteral("EDDatum"));
    felder->addRow(QStringLiteral("Kehrdatum:"), EDDatum);
    CBNachholung = new QCheckBox(QStringLiteral("Nachholkehrung für Monat"), PAOben());
    CBNachholung->setObjectName(QStringLiteral("CBNachholung"));
    felder->addRow(CBNachholung, droMonat(PAOben(), EDMonat, UDMonat, "EDMonat"));
    EDBetrag = new QLineEdit(PAOben());
    EDBetrag->setObjectName(QStringLiteral("EDBetrag"));
    felder->addRow(QStringLiteral("Verrechneter Betrag:"), EDBetrag);
    CBAkonto = new QCheckBox(QStringLiteral("Akonto-Zahlung"), PAOben());
    CBAkonto->setObjectName(QStringLiteral("CBAkonto"));
    felder->addRow(QString(), CBAkonto);
    LblRueckstand = new QLabel(PAOben());
    LblRueckstand->setObjectName(QStringLiteral("LblRueckstand"));
    felder->addRow(QStringLiteral("Rückstand:"), LblRueckstand);
    EDKassiert = new QLineEdit(PAOben());
    EDKassiert->setObjectName(QStringLiteral("EDKassiert"));
    felder->addRow(QStringLiteral("Kassierter Betrag:"), EDKassiert);
    EDBeleg = new QLineEdit(PAOben());
    EDBeleg->setObjectName(QStringLiteral("EDBeleg"));
    felder->addRow(QStringLiteral("Belegnr:"), EDBeleg);
    Firmen.Bauen(PAOben(), felder);
    LblErloese = new QLabel(PAOben());
    LblErloese->setObjectName(QStringLiteral("LblErloese"));
    felder->addRow(QStringLiteral("Erlöse werden verbucht auf:"), LblErloese);
    LblEingaenge = new QLabel(PAOben());
    LblEingaenge->setObjectName(QStringLiteral("LblEingaenge"));
    felder->addRow(QStringLiteral("Eingänge werden verbucht auf:"), LblEingaenge);
    BtnKonten = new QPushButton(QStringLiteral("Buchhaltungskonten einstellen"), PAOben());
    BtnKonten->setObjectName(QStringLiteral("BtnKonten"));
    felder->addRow(QString(), BtnKonten);

    connect(CBAkonto, &QCheckBox::toggled, this, [this] { sperren(); });
    connect(CBNachholung, &QCheckBox::toggled, this, [this] { sperren(); });
    // textEdited reports typing only, not setText, which is why SetBetrag calls kassiertNeu
    // itself.
    connect(EDBetrag, &QLineEdit::textEdited, this, [this] { kassiertNeu(); });
    connect(EDMonat, &QLineEdit::textEdited, this, [this] {
        // The callback is empty until Init has supplied one, so it is tested before each call.
        if (m_monatGeaendert) m_monatGeaendert();
    });
    // The buttons need their own connection because text set by the program does not emit
    // textEdited. A click is reported without comparing the month before and after.
    for (QToolButton* knopf : {UDMonat->UpButton(), UDMonat->DownButton()})
        connect(knopf, &QToolButton::clicked, this, [this] {
            if (m_monatGeaendert) m_monatGeaendert();
        });
    connect(BtnKonten, &QPushButton::clicked, this, [this] {
        if (m_konten) m_konten();
    });
    droBeiVerlassen(EDDatum, [this] { DatumVerlassen(); });
    // A clerk who collects advances or catch-up sweeps all day finds the boxes as left.
    FormStorage()->SetStoredProps(
        {QStringLiteral("CBNachholung.checked"), QStringLiteral("CBAkonto.checked")});
    // Sets the first state of the locks, as no box has been toggled yet.
    sperren();
}

// The callbacks are stored last, so on the first call presetting the month cannot reach the caller
// before Init is done.
void TDLGBarRechnung::Init(const QDate& Datum, int Monat, std::function<void()> MonatGeaendert,
                           std::function<void()> Konten)
{
    EDDatum->SetDate(Datum);
    UDMonat->SetPosition(Monat);
    EDMonat->setText(QString::number(UDMonat->Position()));
    m_monatGeaendert = std::move(MonatGeaendert);
    m_konten = std::move(Konten);
}

void TDLGBarRechnung::SetKontenTexte(const QString& Erloese, const QString& Eingaenge)
{
    LblErloese->setText(Erloese);
    LblEingaenge->setText(Eingaenge);
}

// Also rewrites the collected amount, so anything typed there before is lost. SetBetrag and
// SetRueckstand may come in either order, because each forms the sum anew.
void TDLGBarRechnung::SetBetrag(Currency Betrag)
{
    EDBetrag->setText(droGeldText(Betrag));
    kassiertNeu();
}

void TDLGBarRechnung::SetRueckstand(Currency Rueckstand)
{
    m_rueckstand = Rueckstand;
    LblRueckstand->setText(droGeldText(Rueckstand));
    kassiertNeu();
}

// A charge of 80.00 with arrears of 20.00 proposes 100.00. If the charge is empty or unreadable it
// counts as 0, and 20.00 is proposed.
void TDLGBarRechnung::kassiertNeu()
{
    EDKassiert->setText(droGeldText(droGeld(EDBetrag) + m_rueckstand));
}

// Keeps the input in step with the two boxes: the charged amount can be typed only for an advance,
// the month only for a catch-up sweep. The amount is made read-only instead of disabled, so it can
// still be selected and copied.
void TDLGBarRechnung::sperren()
{
    EDBetrag->setReadOnly(!CBAkonto->isChecked());
    EDMonat->setEnabled(CBNachholung->isChecked());
    UDMonat->setEnabled(CBNachholung->isChecked());
}

// Reports a month change only when the month really differs afterwards: going from 3 to 4 calls
// the callback, setting 3 again does not.
void TDLGBarRechnung::SetzeMonat(int Monat)
{
    // The parameter hides the method of the same name, hence the explicit this.
    const int vorher = this->Monat();
    UDMonat->SetPosition(Monat);
    EDMonat->setText(QString::number(UDMonat->Position()));
    if (this->Monat() != vorher && m_monatGeaendert) m_monatGeaendert();
}

// The sweep month follows the date, so 15 April gives month 4. For a catch-up sweep the month is
// the clerk's own choice and stays, and an invalid date changes nothing.
void TDLGBarRechnung::DatumVerlassen()
{
    if (!CBNachholung->isChecked() && Datum().isValid()) SetzeMonat(Datum().month());
}

void TDLGBarRechnung::showEvent(QShowEvent* event)
{
    TDLGBasis::showEvent(event);
    // The boxes are stored properties, so their state can differ from the one the constructor saw;
    // the locks are matched to it again.
    sperren();
    // The cursor starts in the first amount that can be typed: the charge for an advance,
    // otherwise the collected amount, because the charge is then read-only.
    if (CBAkonto->isChecked())
        EDBetrag->setFocus();
    else
        EDKassiert->setFocus();
}

// The checks stop at the first bad amount, so the clerk gets one message at a time. Without them
// an unreadable amount would be booked as 0, since the getters cannot report an error.
void TDLGBarRechnung::BtnSpeichernClick()
{
    if (!droGeldPruefen(EDBetrag, QStringLiteral("Verrechneter Betrag:")) ||
        !droGeldPruefen(EDKassiert, QStringLiteral("Kassierter Betrag:")))
        return;
    TDLGBasis::BtnSpeichernClick();
}

int TDLGBarRechnung::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    return ShowAndWait();
}

QDate TDLGBarRechnung::Datum() const
{
    return EDDatum->Date();
}

int TDLGBarRechnung::Monat() const
{
    return EDMonat->text().toInt();
}

bool TDLGBarRechnung::Akonto() const
{
    return CBAkonto->isChecked();
}

// Empty or unreadable text gives 0; after a successful save only the empty case is left.
Currency TDLGBarRechnung::Betrag() const
{
    return droGeld(EDBetrag);
}

Currency TDLGBarRechnung::Kassiert() const
{
    return droGeld(EDKassiert);
}

QString TDLGBarRechnung::Beleg() const
{
    return EDBeleg->text();
}

bool TDLGBarRechnung::FirmaAuswaehlen() const
{
    return Firmen.CBAuswaehlen->isChecked();
}

// ---- manual booking

TMSBuchung::TMSBuchung(QWidget* owner) : TDLGBasis(owner, QStringLiteral("MSBuchung"))
{
    setWindowTitle(QStringLiteral("Buchung durchführen"));
    auto* felder = new QFormLayout(PAOben());
    EDDatum = new TZPDateEdit(PAOben());
    EDDatum->setObjectName(QStringLiteral("EDDatum"));
    EDDatum->SetDate(QDate::currentDate());
    felder->addRow(QStringLiteral("Datum"), EDDatum);
    EDBeleg = new QLineEdit(PAOben());
    EDBeleg->setObjectName(QStringLiteral("EDBeleg"));
    felder->addRow(QStringLiteral("Beleg"), EDBeleg);
    EDText = new QLineEdit(PAOben());
    EDText->setObjectName(QStringLiteral("EDText"));
    felder->addRow(QStringLiteral("Text"), EDText);
    EDBetrag = new QLineEdit(PAOben());
    EDBetrag->setObjectName(QStringLiteral("EDBetrag"));
    felder->addRow(QStringLiteral("Betrag:"), EDBetrag);
    CBUst = new QComboBox(PAOben());
    CBUst->setObjectName(QStringLiteral("CBUst"));
    // The three rates are proposals only; another one can be typed or taken over from the account.
    CBUst->setEditable(true);
    CBUst->addItems({QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("20")});
    felder->addRow(QStringLiteral("Ust [%]:"), CBUst);
    FRKonto = new TFRKontoname(PAOben());
    FRKonto->SetCaption(QStringLiteral("Buchung auf Konto "));
    felder->addRow(FRKonto);
    RBSoll = new QRadioButton(QStringLiteral("Sollbuchung"), PAOben());
    RBSoll->setObjectName(QStringLiteral("RBSoll"));
    RBHaben = new QRadioButton(QStringLiteral("Habenbuchung"), PAOben());
    RBHaben->setObjectName(QStringLiteral("RBHaben"));
    felder->addRow(RBSoll, RBHaben);
    BtnSpeichern()->setText(QStringLiteral("Buchen"));

    // The dataset has its query but no database yet, so it stays closed until BindTransaction is
    // called.
    TAKonto = new TZPDataSet(this);
    TAKonto->setObjectName(QStringLiteral("TAKonto"));
    TAKonto->SetSelectSQL(QStringLiteral("SELECT ID, Bezeichnung, Nummer, Ust_PROZ FROM KontoName"));
    FRKonto->SRKontoname->SetDataSet(TAKonto);
    // Choosing an account puts its own tax rate into the box and replaces a rate typed before, so
    // a differing rate has to be entered after the account.
    FRKonto->OnKontoChanged = [this](TFRKontoname*) {
        if (TAKonto->Active() && !TAKonto->IsEmpty())
            CBUst->setCurrentText(NamedValue(TAKonto, "UST_PROZ").toString());
        UpdateButtons();
    };
    connect(EDBetrag, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(RBSoll, &QRadioButton::toggled, this, [this] { UpdateButtons(); });
    connect(RBHaben, &QRadioButton::toggled, this, [this] { UpdateButtons(); });
    UpdateButtons();
}

// Must be called with a valid transaction before the dialog is shown, or no account can be chosen
// and the button stays disabled. The dataset is closed before its database and transaction are
// switched. A transaction that is already running is used as it is; otherwise one is started and
// left running.
void TMSBuchung::BindTransaction(TZPTransaction* Transaction)
{
    TAKonto->Close();
    TAKonto->SetDatabase(&Transaction->database());
    TAKonto->SetTransaction(Transaction);
    if (!Transaction->Active()) Transaction->StartTransaction();
    TAKonto->Open();
}

// Posting needs an amount other than zero, an account and a side. A negative amount passes.
// Neither radio button is ticked at the start, so the clerk has to pick a side deliberately.
void TMSBuchung::UpdateButtons()
{
    // An open account list always has a current row, so the text of the look-up is tested too; an
    // emptied field counts as no account.
    const bool konto =
        TAKonto->Active() && !TAKonto->IsEmpty() && !FRKonto->DBKontoname->Text().trimmed().isEmpty();
    BtnSpeichern()->setEnabled(!Betrag().isZero() && konto && (RBSoll->isChecked() || RBHaben->isChecked()));
}

int TMSBuchung::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    return ShowAndWait();
}

QDate TMSBuchung::Datum() const
{
    return EDDatum->Date();
}

QString TMSBuchung::Beleg() const
{
    return EDBeleg->text();
}

QString TMSBuchung::Text() const
{
    return EDText->text();
}

Currency TMSBuchung::Betrag() const
{
    return droGeld(EDBetrag);
}

// Reads the text by the rules of the default locale; text that is no number gives 0.
double TMSBuchung::UstProz() const
{
    return QLocale().toDouble(CBUst->currentText());
}

// Returns the ID of the row the account list stands on, or 0 while the list is closed or empty.
int TMSBuchung::Konto() const
{
    return TAKonto->Active() && !TAKonto->IsEmpty() ? NamedValue(TAKonto, "ID").toInt() : 0;
}

// False means a credit entry only because UpdateButtons requires one of the two sides to be
// ticked.
bool TMSBuchung::Sollbuchung() const
{
    return RBSoll->isChecked();
}

// ---- creation dialog

TDLGErstelleRechnung::TDLGErstelleRechnung(QWidget* owner)
    : TDLGBasis(owner, QStringLiteral("DLGErstelleRechnung"))
{
    setWindowTitle(QStringLiteral("Rechnungserstellung"));
    auto* felder = new QFormLayout(PAOben());
    EDDatum = new TZPDateEdit(PAOben());
    EDDatum->setObjectName(QStringLiteral("EDDatum"));
    felder->addRow(QStringLiteral("Rechnungsdatum:"), EDDatum);
    felder->addRow(QStringLiteral("Abrechnungsmonat: "), droMonat(PAOben(), EDMonat, UDMonat, "EDMonat"));
    LblJahr = new QLabel(PAOben());
    LblJahr->setObjectName(QStringLiteral("LblJahr"));
    felder->addRow(QStringLiteral("Abrechnungsjahr: "), LblJahr);
    EDFaellig = new TZPDateEdit(PAOben());
    EDFaellig->setObjectName(QStringLiteral("EDFaellig"));
    felder->addRow(QStringLiteral("Fälligkeit:"), EDFaellig);
    LblModus = new QLabel(PAOben());
    LblModus->setObjectName(QStringLiteral("LblModus"));
    felder->addRow(QStringLiteral("Abrechnungsmodus: "), LblModus);
    LblDeaktiviert = new QLabel(QStringLiteral("Achtung: Abrechnung deaktiviert !"), PAOben());
    LblDeaktiviert->setObjectName(QStringLiteral("LblDeaktiviert"));
    LblDeaktiviert->setStyleSheet(QStringLiteral("color: red"));
    LblDeaktiviert->setVisible(false);
    felder->addRow(LblDeaktiviert);
    CBTeilrechnung = new QCheckBox(QStringLiteral("Teilrechnung erstellen"), PAOben());
    CBTeilrechnung->setObjectName(QStringLiteral("CBTeilrechnung"));
    CBNachverrechnung = new QCheckBox(QStringLiteral("Nachverrechnung aktivieren"), PAOben());
    CBNachverrechnung->setObjectName(QStringLiteral("CBNachverrechnung"));
    felder->addRow(CBTeilrechnung, CBNachverrechnung);
    Firmen.Bauen(PAOben(), felder);
    LblErloese = new QLabel(PAOben());
    LblErloese->setObjectName(QStringLiteral("LblErloese"));
    felder->addRow(QStringLiteral("Erlöse werden verbucht auf:"), LblErloese);
    BtnKonten = new QPushButton(QStringLiteral("Buchhaltungskonten einstellen"), PAOben());
    BtnKonten->setObjectName(QStringLiteral("BtnKonten"));
    felder->addRow(QString(), BtnKonten);
    connect(BtnKonten, &QPushButton::clicked, this, [this] {
        if (m_konten) m_konten();
    });
    droBeiVerlassen(EDDatum, [this] { DatumVerlassen(); });

    // The month and year start from the options; DatumVerlassen later changes only the due date,
    // not these two.
    SetMonat(droOption(kDroOptionBisMonat));
    LblJahr->setText(QString::number(droOption(kDroOptionJahr)));
}

// Presets today as the invoice date and derives the due date from it, so the caller finds both
// filled.
void TDLGErstelleRechnung::AfterConstruction()
{
    TDLGBasis::AfterConstruction();
    // After the base: its construction steps would otherwise leave the due date at the invoice date.
    EDDatum->SetDate(QDate::currentDate());
    DatumVerlassen();
}

// Returns an empty text for a number without a mode of its own, such as 5 or 7; SetModus relies on
// that to recognise it.
QString TDLGErstelleRechnung::ModusText(int Modus)
{
    switch (Modus) {
    case 1:
        return QStringLiteral("1-Monatlich");
    case 2:
        return QStringLiteral("2-Alle 2 Monate");
    case 3:
        return QStringLiteral("3-Vierteljährlich");
    case 4:
        return QStringLiteral("4-Alle 4 Monate");
    case 6:
        return QStringLiteral("6-Halbjährlich");
    case 8:
        return QStringLiteral("8-8 Monate");
    case 12:
        return QStringLiteral("12-Jährlich");
    default:
        return {};
    }
}

void TDLGErstelleRechnung::OptionChanged(int Number, const QVariant& Value)
{
    TDLGBasis::OptionChanged(Number, Value);
    // Shows the new year at once, so a dialog that is already open follows a change of the option.
    if (Number == kDroOptionJahr) LblJahr->setText(Value.toString());
}

// Adds the payment term in days: 20 January with a term of 14 gives 3 February. A term that is not
// loaded counts as 0, which makes the invoice due on its own date. A due date entered by hand is
// overwritten, while an invalid invoice date leaves it alone.
void TDLGErstelleRechnung::DatumVerlassen()
{
    if (Datum().isValid()) EDFaellig->SetDate(Datum().addDays(droOption(kDroOptionZahlungsfrist)));
}

void TDLGErstelleRechnung::SetErloesText(const QString& Text)
{
    LblErloese->setText(Text);
}

void TDLGErstelleRechnung::SetTeilrechnung(bool Ein)
{
    CBTeilrechnung->setChecked(Ein);
}

void TDLGErstelleRechnung::SetAbrechnungDeaktiviert(bool Deaktiviert)
{
    LblDeaktiviert->setVisible(Deaktiviert);
}

void TDLGErstelleRechnung::SetModus(int Modus)
{
    const QString text = ModusText(Modus);
    // An unknown mode leaves the label as it was instead of blanking it.
    if (!text.isEmpty()) LblModus->setText(text);
}

// Changes the invoice date only; the due date is not derived again here.
void TDLGErstelleRechnung::SetDatum(const QDate& Datum)
{
    EDDatum->SetDate(Datum);
}

void TDLGErstelleRechnung::SetMonat(int Monat)
{
    UDMonat->SetPosition(Monat);
    // The edit shows the position the up-down holds after the call, and Monat reads that text
    // back.
    EDMonat->setText(QString::number(UDMonat->Position()));
}

int TDLGErstelleRechnung::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    return ShowAndWait();
}

QDate TDLGErstelleRechnung::Datum() const
{
    return EDDatum->Date();
}

QDate TDLGErstelleRechnung::Faellig() const
{
    return EDFaellig->Date();
}

int TDLGErstelleRechnung::Monat() const
{
    return EDMonat->text().toInt();
}

bool TDLGErstelleRechnung::Teilrechnung() const
{
    return CBTeilrechnung->isChecked();
}

bool TDLGErstelleRechnung::Nachverrechnung() const
{
    return CBNachverrechnung->isChecked();
}

bool TDLGErstelleRechnung::FirmaAuswaehlen() const
{
    return Firmen.CBAuswaehlen->isChecked();
}

// ---- part-invoice preview

namespace {

// One grid column: its heading as UTF-8 text and the dataset field that fills it.
struct TBerechnungSpalte
{
    const char* Titel;
    const char* Feld;
};

// The order here is the column order on screen. Column count, headings and cell filling all run
// over this table, so a new column needs only an entry here.
const TBerechnungSpalte kBerechnungSpalten[] = {
    {"Stk.", "STK"},
    {"Tarifbezeichnung", "TarifBez"},
    {"Nebenpreis", "NLPreis"},
    {"G/M", "GM"},
    {"Grundgebühr", "HLPreis"},
    {"Kehrungen", "AnzahlKehrungen"},
    {"Zuschläge", "StrZuschlag"},
    {"Erschw.", "StrErschw"},
    {"Zwischensum.", "Zwischensumme"},
    {"Gesamt", "Gesamt"},
};

} // namespace

TDlgBerechnung::TDlgBerechnung(QWidget* owner) : TDLGBasis(owner, QStringLiteral("DlgBerechnung"))
{
    setWindowTitle(QStringLiteral("Voransicht der zu erstellenden Rechnung"));
    auto* spalte = new QVBoxLayout(PAOben());
    auto* kopf = new QLabel(QStringLiteral("Teilrechnung - EXTRARechnung wird erstellt"), PAOben());
    kopf->setObjectName(QStringLiteral("LblKopf"));
    spalte->addWidget(kopf);
    auto* erklaerung = new QLabel(
        QStringLiteral(
            "Bei der Abrechnung wird aus den hier angeführten Positionen eine Extarechnung erstellt.\n"
            "Um eine Leistung aus dieser Abrechnung zu entfernen (und später zu verrechnen) drücken Sie "
            "\"Leistung entfernen\" oder die Funktionstaste F8."),
        PAOben());
    erklaerung->setWordWrap(true);
    spalte->addWidget(erklaerung);
    Grid = new QTableWidget(PAOben());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(int(std::size(kBerechnungSpalten)));
    QStringList titel;
    for (const TBerechnungSpalte& s : kBerechnungSpalten)
        titel << QString::fromUtf8(s.Titel);
    Grid->setHorizontalHeaderLabels(titel);
    // The cells are copies of the dataset's texts, so typing in them would not change the invoice.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->setDefaultSectionSize(kDroZeilenHoehe);
    Grid->verticalHeader()->hide();
    spalte->addWidget(Grid, 1);
    BtnEntfernen = new QPushButton(QStringLiteral("Leistung entfernen (F8)"), PAOben());
    BtnEntfernen->setObjectName(QStringLiteral("BtnEntfernen"));
    spalte->addWidget(BtnEntfernen, 0, Qt::AlignLeft);
    connect(BtnEntfernen, &QPushButton::clicked, this, [this] { LeistungEntfernen(); });
    // Height for twelve rows and the heading, 20 * 13 = 260, plus 200 for the rest, which makes
    // 460.
    resize(900, kDroZeilenHoehe * (kDroMindestZeilen + 1) + 200);
}

// One row height is taken off for the heading and at least twelve rows are returned: a height of
// 400 gives 380 / 20 = 19, while 200 would give 9 and is raised to 12.
int TDlgBerechnung::Zeilen(int Hoehe)
{
    return std::max(kDroMindestZeilen, (Hoehe - kDroZeilenHoehe) / kDroZeilenHoehe);
}

// Keeps only a pointer, so the dataset must outlive the dialog's use of it. Removals act on that
// dataset at once and do not wait for the close result.
int TDlgBerechnung::Zeige(data::DataSet* Rechnung)
{
    m_rechnung = Rechnung;
    fuellen();
    setWindowModality(Qt::ApplicationModal);
    return ShowAndWait();
}

// Rebuilds the whole grid in dataset order, so grid row n is the n-th record. LeistungEntfernen
// depends on this match, which sorting the grid would break. With no open dataset the grid is left
// empty.
void TDlgBerechnung::fuellen()
{
    Grid->setRowCount(0);
    if (!m_rechnung || !m_rechnung->Active()) return;
    int zeile = 0;
    for (m_rechnung->First(); !m_rechnung->Eof(); m_rechnung->Next(), ++zeile) {
        Grid->insertRow(zeile);
        for (int s = 0; s < int(std::size(kBerechnungSpalten)); ++s) {
            const data::Field* f = m_rechnung->FindField(QString::fromLatin1(kBerechnungSpalten[s].Feld));
            // A field the dataset does not have gives an empty cell instead of an error.
            Grid->setItem(zeile, s, new QTableWidgetItem(f ? f->DisplayText() : QString()));
        }
    }
    m_rechnung->First();
    if (zeile > 0) Grid->selectRow(0);
}

// The grid holds no record key, so the record is found by stepping from the first one as many
// times as the row number says. Then it is deleted and the grid is filled anew.
void TDlgBerechnung::LeistungEntfernen()
{
    const int zeile = Grid->currentRow();
    if (!m_rechnung || !m_rechnung->Active() || zeile < 0 || zeile >= Grid->rowCount()) return;
    m_rechnung->First();
    for (int i = 0; i < zeile && !m_rechnung->Eof(); ++i)
        m_rechnung->Next();
    // If the dataset has fewer records than the grid shows, nothing is deleted.
    if (m_rechnung->Eof()) return;
    m_rechnung->Delete();
    fuellen();
    // The selection stays at the same place so that F8 can be pressed repeatedly. Removing row 4,
    // the last of five, leaves four rows and selects min(4, 3) = 3.
    if (Grid->rowCount() > 0) Grid->selectRow(std::min(zeile, Grid->rowCount() - 1));
}

// The Delete key works like F8. Both are used up here and do not reach the base class; all other
// keys do.
void TDlgBerechnung::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F8 || event->key() == Qt::Key_Delete) {
        LeistungEntfernen();
        return;
    }
    TDLGBasis::keyPressEvent(event);
}

void TDlgBerechnung::resizeEvent(QResizeEvent* event)
{
    TDLGBasis::resizeEvent(event);
    Grid->setMinimumHeight(0);
    // Row height stays fixed when the window grows, so the extra space shows more rows, not taller
    // ones.
    Grid->verticalHeader()->setDefaultSectionSize(kDroZeilenHoehe);
}

// Only stores a factory under each name; a window is created when one is asked for by that name.
// The names therefore have to match the callers' spelling exactly, and this must run before the
// first request.
void RegisterRechnungObjektDialoge()
{
    RegisterWindowClass(QStringLiteral("TDLGBarRechnung"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TDLGBarRechnung>(owner);
    });
    RegisterWindowClass(QStringLiteral("TMSBuchung"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TMSBuchung>(owner); });
    RegisterWindowClass(QStringLiteral("TDLGErstelleRechnung"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TDLGErstelleRechnung>(owner);
    });
    RegisterWindowClass(QStringLiteral("TDlgBerechnung"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TDlgBerechnung>(owner);
    });
}
