/*
 * Posts incoming payments on invoices: the user finds an invoice by number, customer or amount,
 * checks it, and books the sum received against a bank or cash account. Both direct searches run
 * through zeigeGefunden, which leads to ShowRechnung or the red "not found" panel; BuchenClick
 * then goes through Buche to the data module and ends in ResetEntry. The module's TAMaster holds
 * the current invoice, and a hidden PARechnung means that nothing can be booked. TFOAusbuchen adds
 * start values, arrow buttons and a voucher list on the same transaction, which it reloads after
 * each reset.
 */
#include "billing/windows/FormAusbuchen.h"

#include "billing/core/DatenAusbuchen.h"
#include "billing/windows/FormBeleg.h"
#include "billing/windows/FormSucheRechnung.h"
#include "components/controls/ZPFormStorage.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The contra account GetGegenkonto returns for "Kassa"; it goes to the module's Buchen in the same
// place as the ID of a bank account.
constexpr int kAbKassa = 153;
// A yes/no option that zeigeGefunden reads anew for each search and hands to the module as the
// last argument of the selection.
constexpr int kAbOptionErsteRechnung = 166;
// The firm number AfterConstruction enters; when the option is blank, the "1" set by the base
// constructor stays.
constexpr int kAbOptionDefFirma = 73;
// Save, reload, sort and search of the main tool bar.
constexpr TToolButtons kAbToolButtons = 9228;
const QString kAbRuecksprung = QStringLiteral("Ruecksprung");

// Two decimals and no currency sign, because this text also goes into EDBetrag, where BuchenClick
// parses it back into an amount.
QString abBetragText(Currency Betrag)
{
    return Betrag.format(2, Currency::Symbol::None);
}

// A missing column and a null value both give an empty text, so the label stays blank instead of
// showing 0,00.
QString abGeldFeld(const data::DataSet* ds, const char* name)
{
    const data::Field* f = NamedField(ds, name);
    return f && !f->IsNull() ? abBetragText(Currency::fromDouble(f->AsFloat())) : QString();
}

QString abDatumFeld(const data::DataSet* ds, const char* name)
{
    const data::Field* f = NamedField(ds, name);
    return f && !f->IsNull() ? f->AsDateTime().date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Rounded to cents, so that a remainder such as 0.004 counts as zero when ShowRechnung decides
// whether to show the reminder fees.
Currency abGeld(const data::DataSet* ds, const char* name)
{
    const data::Field* f = NamedField(ds, name);
    return f && !f->IsNull() ? Currency::fromDouble(f->AsFloat()).round(2) : Currency();
}

// A whole number of a text, 0 when it is none.
int abZahl(const QString& Text)
{
    bool ok = false;
    const int n = Text.trimmed().toInt(&ok);
    // The whole text has to be a number: "12a" gives 0, and so does a value too large for an int.
    return ok ? n : 0;
}

QLabel* abWert(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    // Lets the user mark and copy a value, for example the invoice number, although it is a label.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QToolButton* abPfeil(QWidget* parent, Qt::ArrowType art, const char* name, const char* hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setArrowType(art);
    b->setToolTip(QString::fromUtf8(hint));
    // A click leaves the cursor in the field the user is working in.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// The one source of today's date for this window. It is a replaceable function, so that the
// default dates, the warning about future dates and the year toggle can run against a fixed day.
std::function<QDate()> TFOAusbuchenBasis::Heute = [] { return QDate::currentDate(); };

// Builds the panels first and connects the handlers last, so that the start values set on the way
// trigger neither a reload of the bank list nor DatumGeaendert.
TFOAusbuchenBasis::TFOAusbuchenBasis(QWidget* owner, const QString& name) : TFOBasis(owner, name)
{
    setWindowTitle(QStringLiteral("Ausbuchen von Rechnungen"));
    SetToolButtons(kAbToolButtons);
    SetEnabledToolButtons(kAbToolButtons);
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(6, 6, 6, 6);

    // --- entry panel
    auto* eingabe = new QGroupBox(this);
    eingabe->setObjectName(QStringLiteral("PAEingabe"));
    auto* eg = new QGridLayout(eingabe);
    // Puts the caption in row 0 and the field in row 1 of the given column. TFOAusbuchen later
    // looks the fields up in this grid to add its arrow buttons, so they must stay direct items of
    // it.
    auto feld = [&](const char* name, const char* caption, int spalte, int breite) {
        auto* e = new QLineEdit(eingabe);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(breite);
        auto* l = new QLabel(QString::fromUtf8(caption), eingabe);
        l->setBuddy(e);
        eg->addWidget(l, 0, spalte);
        eg->addWidget(e, 1, spalte);
        return e;
    };
    EDKundeNr = feld("EDKundeNr", "KundeNr:", 0, 120);
    EDJahr = feld("EDJahr", "Jahr", 1, 60);
    EDJahr->setMaxLength(4);
    EDJahr->setInputMask(QString());
    EDFirma = feld("EDFirma", "Firma", 2, 40);
    EDRechNr = feld("EDRechNr", "Lfd.Nr.", 3, 90);
    EDJahr->setText(QString::number(Heute().year()));
    EDFirma->setText(QStringLiteral("1"));
    auto* hinweis = new QLabel(QStringLiteral("F12 ... Rechnung nach Betrag suchen\nRechte Maustaste ... Einstellen des "
                                              "Rücksprungfeldes"),
                               eingabe);
    hinweis->setObjectName(QStringLiteral("LblHinweis"));
    eg->addWidget(hinweis, 0, 5, 2, 1);
    eg->setColumnStretch(5, 1);
    haupt->addWidget(eingabe);

    // --- posting panel
    auto* buchung = new QGroupBox(this);
    buchung->setObjectName(QStringLiteral("PABuchung"));
    auto* bg = new QGridLayout(buchung);
    EDDatum = new QDateEdit(Heute(), buchung);
    EDDatum->setObjectName(QStringLiteral("EDDatum"));
    EDDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    EDDatum->setCalendarPopup(true);
    EDDatum->setToolTip(QStringLiteral("Datum des Zahlungseingangs"));
    bg->addWidget(new QLabel(QStringLiteral("Belegdatum: "), buchung), 0, 0);
    bg->addWidget(EDDatum, 0, 1);
    EDBeleg = new QLineEdit(buchung);
    EDBeleg->setObjectName(QStringLiteral("EDBeleg"));
    EDBeleg->setMaxLength(20);
    bg->addWidget(new QLabel(QStringLiteral("Beleg"), buchung), 0, 2);
    bg->addWidget(EDBeleg, 0, 3);
    EDText = new QLineEdit(buchung);
    EDText->setObjectName(QStringLiteral("EDText"));
    EDText->setMaxLength(30);
    bg->addWidget(new QLabel(QStringLiteral("Buchungstext"), buchung), 0, 4);
    bg->addWidget(EDText, 0, 5);
    auto* gegen = new QGroupBox(QStringLiteral("Gegenkonto "), buchung);
    gegen->setObjectName(QStringLiteral("RGGegenkonto"));
    auto* gl = new QHBoxLayout(gegen);
    RBBank = new QRadioButton(QStringLiteral("Bank"), gegen);
    RBBank->setObjectName(QStringLiteral("RBBank"));
    RBKassa = new QRadioButton(QStringLiteral("Kassa"), gegen);
    RBKassa->setObjectName(QStringLiteral("RBKassa"));
    RBBank->setChecked(true);
    gl->addWidget(RBBank);
    gl->addWidget(RBKassa);
    bg->addWidget(gegen, 1, 0, 1, 2);
    EDBank = new QComboBox(buchung);
    EDBank->setObjectName(QStringLiteral("EDBank"));
    EDBank->setEditable(true);
    // Typed text is never added to the list, so its entries are exactly the accounts read from
    // TABankkonto, each with its ID as item data.
    EDBank->setInsertPolicy(QComboBox::NoInsert);
    EDBank->setMinimumContentsLength(34);
    bg->addWidget(new QLabel(QStringLiteral("Bankverbindung.: "), buchung), 1, 2);
    bg->addWidget(EDBank, 1, 3, 1, 3);
    EDRechBetrag = new QCheckBox(QStringLiteral("Rechn.Betrag"), buchung);
    EDRechBetrag->setObjectName(QStringLiteral("EDRechBetrag"));
    EDRechBetrag->setToolTip(
        QStringLiteral("Schlägt den Rechnungsbetrag anstelle des offenen Saldos als Zahlungseingang vor"));
    bg->addWidget(EDRechBetrag, 2, 0, 1, 2);
    bg->setColumnStretch(5, 1);
    haupt->addWidget(buchung);

    // --- invoice panel
    PARechnung = new QFrame(this);
    PARechnung->setObjectName(QStringLiteral("PARechnung"));
    PARechnung->setFrameShape(QFrame::StyledPanel);
    auto* rg = new QGridLayout(PARechnung);
    int zeile = 0;
    // Captures zeile by reference, so each ++zeile moves the following pairs one row down. It
    // returns the caption label for the case where it has to be hidden together with its value.
    auto paar = [&](const char* caption, QLabel* l, int spalte) {
        auto* c = new QLabel(QString::fromUtf8(caption), PARechnung);
        rg->addWidget(c, zeile, spalte);
        rg->addWidget(l, zeile, spalte + 1);
        return c;
    };
    LblKunde = abWert(PARechnung, "KUNDE");
    LblEmpfaenger = abWert(PARechnung, "KUNDETitelName");
    paar("Kunde:", LblKunde, 0);
    paar("Rechnungsempfänger:", LblEmpfaenger, 2);
    ++zeile;
    LblRENR = abWert(PARechnung, "RENR");
    LblRechDatum = abWert(PARechnung, "DATUM");
    paar("Rechnung:", LblRENR, 0);
    paar("vom:", LblRechDatum, 2);
    ++zeile;
    LblRechnungsbetrag = abWert(PARechnung, "RECHNUNGSBETRAG");
    LblRueckstand = abWert(PARechnung, "RUECKSTAND");
    paar("Rechnungsbetrag:", LblRechnungsbetrag, 0);
    paar("Rückstand:", LblRueckstand, 2);
    ++zeile;
    LblMahnspesen = abWert(PARechnung, "MAHNSPESEN");
    LblVerzugszinsen = abWert(PARechnung, "VERZUGSZINSEN");
    LblMahnspesenText = paar("Mahnspesen:", LblMahnspesen, 0);
    paar("Verzugszinsen:", LblVerzugszinsen, 2);
    ++zeile;
    LblOffen = abWert(PARechnung, "Gesamtbetrag");
    LblFaelligTxt = abWert(PARechnung, "FaelligTxt");
    LblFaelligEingang = abWert(PARechnung, "FaelligEingang");
    paar("Offen:", LblOffen, 0);
    rg->addWidget(LblFaelligTxt, zeile, 2);
    rg->addWidget(LblFaelligEingang, zeile, 3);
    ++zeile;
    EDBetrag = new QLineEdit(PARechnung);
    EDBetrag->setObjectName(QStringLiteral("EDBetrag"));
    EDBetrag->setAlignment(Qt::AlignRight);
    EDBetrag->setToolTip(QStringLiteral("Eingegangener Betrag"));
    rg->addWidget(new QLabel(QStringLiteral("Einzahlung:"), PARechnung), zeile, 0);
    rg->addWidget(EDBetrag, zeile, 1);
    auto* knoepfe = new QHBoxLayout;
    BtnBuchen = new QPushButton(QStringLiteral("Buchen"), PARechnung);
    BtnBuchen->setObjectName(QStringLiteral("BtnBuchen"));
    BtnBuchen->setToolTip(QStringLiteral("Angegebenen Betrag auf Rechnung ausbuchen"));
    BtnAbbruch = new QPushButton(QStringLiteral("Abbruch"), PARechnung);
    BtnAbbruch->setObjectName(QStringLiteral("BtnAbbruch"));
    BtnAbbruch->setToolTip(QStringLiteral("(Esc) Buchung abbrechen"));
    BtnNaechste = abPfeil(PARechnung, Qt::RightArrow, "BtnNaechste", "Nächste Rechnung des Kunden suchen");
    BtnAeltere = abPfeil(PARechnung, Qt::LeftArrow, "BtnAeltere", "Ältere Rechnung des Kunden suchen");
    BtnObjekt = new QToolButton(PARechnung);
    BtnObjekt->setObjectName(QStringLiteral("BtnObjekt"));
    BtnObjekt->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
    BtnObjekt->setToolTip(QStringLiteral("Sucht das Objekt in der Objektverwaltung"));
    BtnObjekt->setFocusPolicy(Qt::NoFocus);
    for (QWidget* w : std::initializer_list<QWidget*>{BtnBuchen, BtnAbbruch, BtnAeltere, BtnNaechste, BtnObjekt})
        knoepfe->addWidget(w);
    knoepfe->addStretch(1);
    rg->addLayout(knoepfe, zeile, 2, 1, 2);
    rg->setColumnStretch(3, 1);
    haupt->addWidget(PARechnung);

    PANotFound = new QFrame(this);
    PANotFound->setObjectName(QStringLiteral("PANotFound"));
    PANotFound->setFrameShape(QFrame::StyledPanel);
    auto* nl = new QVBoxLayout(PANotFound);
    auto* nicht = new QLabel(QStringLiteral("Rechnung nicht gefunden !"), PANotFound);
    nicht->setObjectName(QStringLiteral("LblNotFound"));
    nicht->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    nicht->setAlignment(Qt::AlignCenter);
    nl->addWidget(nicht);
    haupt->addWidget(PANotFound);
    haupt->addStretch(1);
    // Both panels start hidden. The state of PARechnung is also the sign that an invoice is
    // loaded: BuchenClick and rechnungBetrag do nothing while it is hidden.
    PARechnung->hide();
    PANotFound->hide();

    // --- the pop-up menu of the entry fields
    PMRuecksprung = new QMenu(this);
    PMRuecksprung->setObjectName(QStringLiteral("PMRuecksprung"));
    auto* gruppe = new QActionGroup(PMRuecksprung);
    gruppe->setExclusive(true);
    auto punkt = [&](const char* text, TRuecksprung feld) {
        QAction* a = PMRuecksprung->addAction(QString::fromUtf8(text));
        a->setCheckable(true);
        gruppe->addAction(a);
        // The triggered signal comes from a user's choice and not from setChecked, so
        // SetRuecksprung can tick the items without calling itself again.
        connect(a, &QAction::triggered, this, [this, feld] { SetRuecksprung(feld); });
        return a;
    };
    MIJahr = punkt("Nach Buchung: Cursor auf Jahr", rsJahr);
    MIFirma = punkt("Nach Buchung: Cursor auf Firma", rsFirma);
    MIRechNr = punkt("Nach Buchung: Cursor auf Lfd.Nr", rsRechNr);
    MIKundeNr = punkt("Nach Buchung: Cursor auf Kundennr", rsKundeNr);
    MIRechNr->setChecked(true);
    for (QLineEdit* e : {EDKundeNr, EDJahr, EDFirma, EDRechNr}) {
        // Replaces the edit menu of the line edit, so that a right click offers the choice of the
        // return field instead.
        e->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(e, &QWidget::customContextMenuRequested, this,
                [this, e](const QPoint& p) { PMRuecksprung->popup(e->mapToGlobal(p)); });
    }
    SetFormStorageActive(true);
    FormStorage()->SetAppStoragePath(QStringLiteral("FOAusbuchenBasis\\"));
    FormStorage()->AddStoredValue(kAbRuecksprung, int(rsRechNr));

    // --- handlers
    for (QWidget* w : std::initializer_list<QWidget*>{EDKundeNr, EDJahr, EDFirma, EDRechNr, EDDatum, EDBeleg,
                                                      EDText, EDBank, EDBetrag, EDRechBetrag, RBBank, RBKassa,
                                                      BtnBuchen, BtnAbbruch})
        w->installEventFilter(this);
    connect(BtnBuchen, &QPushButton::clicked, this, [this] { BuchenClick(); });
    connect(BtnAbbruch, &QPushButton::clicked, this, [this] { ResetEntry(); });
    connect(BtnNaechste, &QToolButton::clicked, this, [this] { naechsteRechnung(true); });
    connect(BtnAeltere, &QToolButton::clicked, this, [this] { naechsteRechnung(false); });
    connect(BtnObjekt, &QToolButton::clicked, this, [this] { objektSuchen(); });
    connect(EDRechBetrag, &QCheckBox::toggled, this, [this] { rechnungBetrag(); });
    // The signal also comes when "Bank" is switched off, which needs no action. Switching it on
    // reloads the accounts and moves the cursor to the account to choose.
    connect(RBBank, &QRadioButton::toggled, this, [this](bool an) {
        if (!an) return;
        RefreshBankkonten();
        EDBank->setFocus();
    });
    connect(EDDatum, &QDateEdit::dateChanged, this, [this] { DatumGeaendert(); });
    setTabOrder(EDKundeNr, EDJahr);
    setTabOrder(EDJahr, EDFirma);
    setTabOrder(EDFirma, EDRechNr);

    // Created once and reused for each search by amount; SucheNachBetrag therefore has to clear
    // its result before showing it.
    m_suche = TFOVater::CreateForm<TFOSucheRechnung>(this);
    m_suche->setWindowFlag(Qt::Window);
    resize(860, 400);
}

TFOAusbuchenBasis::~TFOAusbuchenBasis() = default;

TDMAusbuchenBasis* TFOAusbuchenBasis::Module() const
{
    // Null while no module is set or when it is of another type, so callers test the result before
    // they use it.
    return qobject_cast<TDMAusbuchenBasis*>(GetDataModule());
}

void TFOAusbuchenBasis::DataModuleChanged()
{
    TFOBasis::DataModuleChanged();
    // The constructor leaves the bank list empty, as the accounts come from the module; this is
    // the first moment they can be read.
    if (Module()) RefreshBankkonten();
}

void TFOAusbuchenBasis::RefreshData()
{
    TFOBasis::RefreshData();
    RefreshBankkonten();
}

// Reloads the accounts while keeping what the user chose or typed. Signals are blocked meanwhile,
// so that emptying and refilling the box does not look like a choice by the user.
void TFOAusbuchenBasis::RefreshBankkonten()
{
    TDMAusbuchenBasis* dm = Module();
    if (!dm) return;
    const QString text = EDBank->currentText();
    EDBank->blockSignals(true);
    EDBank->clear();
    try {
        data::DataSet* liste = dm->TABankkonto;
        // An open data set would go on showing the rows it read earlier; closing and opening it
        // brings in accounts added since.
        if (liste->Active()) liste->Close();
        liste->Open();
        for (liste->First(); !liste->Eof(); liste->Next())
            EDBank->addItem(NamedText(liste, "StrBankkonto"), NamedValue(liste, "ID"));
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // With no text before, the first account becomes the default. Otherwise the old text is looked
    // up again, and -1 means that this account is no longer in the list.
    const int index = text.isEmpty() ? (EDBank->count() > 0 ? 0 : -1) : EDBank->findText(text);
    EDBank->setCurrentIndex(index);
    // Puts unknown text back instead of dropping it, so the user can correct it; GetGegenkonto
    // refuses to book with it.
    if (index < 0) EDBank->setEditText(text);
    EDBank->blockSignals(false);
}

void TFOAusbuchenBasis::SetRuecksprung(TRuecksprung Feld)
{
    m_ruecksprung = Feld;
    // The order must match the values of TRuecksprung, because the position is compared with the
    // value. ruecksprungFokus relies on the same order for its fields.
    QAction* punkte[] = {MIJahr, MIFirma, MIRechNr, MIKundeNr};
    for (int i = 0; i < 4; ++i)
        punkte[i]->setChecked(i == int(Feld));
    FormStorage()->SetStoredValue(kAbRuecksprung, int(Feld));
}

void TFOAusbuchenBasis::FormStorageAfterRestorePlacement()
{
    TFOBasis::FormStorageAfterRestorePlacement();
    const int feld = FormStorage()->StoredValue(kAbRuecksprung).toInt();
    // A stored number outside the enumeration falls back to rsRechNr; otherwise ruecksprungFokus
    // would reach beyond its array of four fields.
    SetRuecksprung(feld >= rsJahr && feld <= rsKundeNr ? TRuecksprung(feld) : rsRechNr);
}

void TFOAusbuchenBasis::ruecksprungFokus()
{
    QLineEdit* felder[] = {EDJahr, EDFirma, EDRechNr, EDKundeNr};
    QLineEdit* ziel = felder[int(m_ruecksprung)];
    ziel->setFocus();
    ziel->selectAll();
}

// The common end of both searches. Auswahl makes the module load an invoice and tells whether
// there was one; an exception is shown and then treated like an invoice that was not found.
bool TFOAusbuchenBasis::zeigeGefunden(const std::function<bool(TDMAusbuchenBasis*, bool)>& Auswahl)
{
    TDMAusbuchenBasis* dm = Module();
    if (!dm) return false;
    bool gefunden = false;
    try {
        gefunden = Auswahl(dm, GetOptionBool(kAbOptionErsteRechnung));
    } catch (const std::exception& e) {
        ShowError(e);
    }
    if (gefunden) {
        ShowRechnung();
    } else {
        // The order matters: ResetEntry hides both panels, so the "not found" panel can be shown
        // only after it. The reset also drops a preset amount.
        ResetEntry();
        PANotFound->show();
    }
    return gefunden;
}

bool TFOAusbuchenBasis::SucheRechnung(int Jahr, int Firma, int RechNr)
{
    return zeigeGefunden(
        [&](TDMAusbuchenBasis* dm, bool erste) { return dm->SelectRechnung(Jahr, Firma, RechNr, erste); });
}

bool TFOAusbuchenBasis::SucheKunde(const QString& KundeNr)
{
    return zeigeGefunden([&](TDMAusbuchenBasis* dm, bool erste) { return dm->SelectKunde(KundeNr.trimmed(), erste); });
}

// Shows the current row of TAMaster, whichever search or arrow button put it there, and prepares
// the amount for booking.
void TFOAusbuchenBasis::ShowRechnung()
{
    TDMAusbuchenBasis* dm = Module();
    if (!dm) return;
    data::DataSet* r = dm->TAMaster;
    // Warns from tomorrow on but goes on: with today at 10 March, 11 March brings the message and
    // the booking stays possible.
    if (EDDatum->date() >= Heute().addDays(1))
        ShowMessageDlg(QStringLiteral("Achtung: Buchungsdatum liegt in der Zukunft!"), TMsgDlgType::Warning, mbOK);
    // Has to come before the amount is filled in, because rechnungBetrag returns at once while
    // this panel is hidden.
    PARechnung->show();
    PANotFound->hide();
    // A preset above zero takes precedence over the amount from the invoice; zero or a negative
    // preset counts as none.
    if (m_preset > Currency())
        EDBetrag->setText(abBetragText(m_preset));
    else
        rechnungBetrag();
    // The entry fields take over the key of the invoice found. After a search by customer they
    // thus show its year, firm and number, and the arrow buttons find the customer in EDKundeNr.
    EDJahr->setText(NamedText(r, "JAHR").trimmed());
    EDFirma->setText(NamedText(r, "FIRMA").trimmed());
    EDRechNr->setText(NamedText(r, "RECHNR").trimmed());
    EDKundeNr->setText(NamedText(r, "KUNDE").trimmed());
    LblKunde->setText(NamedText(r, "KUNDE").trimmed());
    LblEmpfaenger->setText(NamedText(r, "KUNDETITELNAME").trimmed());
    LblRENR->setText(NamedText(r, "RENR").trimmed());
    LblRechDatum->setText(abDatumFeld(r, "DATUM"));
    LblRechnungsbetrag->setText(abGeldFeld(r, "RECHNUNGSBETRAG"));
    LblRueckstand->setText(abGeldFeld(r, "RUECKSTAND"));
    // Caption and value disappear together when there are no reminder fees.
    const bool spesen = !abGeld(r, "MAHNSPESEN").isZero();
    LblMahnspesenText->setVisible(spesen);
    LblMahnspesen->setVisible(spesen);
    LblMahnspesen->setText(abGeldFeld(r, "MAHNSPESEN"));
    LblVerzugszinsen->setText(abGeldFeld(r, "VERZUGSZINSEN"));
    LblOffen->setText(abGeldFeld(r, "Gesamtbetrag"));
    LblFaelligTxt->setText(NamedText(r, "FaelligTxt"));
    LblFaelligEingang->setText(abDatumFeld(r, "FaelligEingang"));
    // With the cursor here and the proposal selected, Enter books it at once and typing replaces
    // it.
    EDBetrag->setFocus();
    EDBetrag->selectAll();
}

void TFOAusbuchenBasis::rechnungBetrag()
{
    TDMAusbuchenBasis* dm = Module();
    // isHidden tells whether the panel itself was hidden, whereas isVisible would also be false
    // while the whole window is not on screen.
    if (!dm || PARechnung->isHidden() || !dm->TAMaster->Active() || dm->TAMaster->IsEmpty()) return;
    // Ticked proposes Gesamtbetrag, unticked GESAMTSALDO. Toggling the box replaces an amount
    // already typed.
    EDBetrag->setText(abGeldFeld(dm->TAMaster, EDRechBetrag->isChecked() ? "Gesamtbetrag" : "GESAMTSALDO"));
}

void TFOAusbuchenBasis::SetPresetBetrag(Currency Betrag)
{
    // Kept for the next invoice shown and dropped by ResetEntry, so it has to be set before the
    // search and does not carry over to a later payment.
    m_preset = Betrag;
}

QString TFOAusbuchenBasis::ZusammengesetzterText() const
{
    const QString beleg = EDBeleg->text().trimmed();
    // Voucher 4711 and text "Miete" give "BelNr 4711 Miete"; without a voucher number the text
    // stands alone.
    return beleg.isEmpty() ? EDText->text() : QStringLiteral("BelNr ") + beleg + u' ' + EDText->text();
}

// Returns the account to book against, or 0 after telling the user that none is chosen. Buche
// takes 0 as the sign to give up.
int TFOAusbuchenBasis::GetGegenkonto()
{
    if (RBKassa->isChecked()) return kAbKassa;
    const QString text = EDBank->currentText().trimmed();
    const QString meldung = QStringLiteral("Es wurde keine Bankverbindung angegeben");
    if (text.isEmpty()) {
        ShowMessageDlg(meldung, TMsgDlgType::Warning, mbOK);
        return 0;
    }
    // Reads the accounts again before the look-up, so that one removed in the meantime is refused.
    // The text was taken before, as the reload rebuilds the box.
    RefreshBankkonten();
    // Searches for the complete entry, so a partly typed account name does not count as a choice.
    const int index = EDBank->findText(text);
    if (index < 0) {
        ShowMessageDlg(meldung, TMsgDlgType::Warning, mbOK);
        return 0;
    }
    EDBank->setCurrentIndex(index);
    const QVariant id = EDBank->itemData(index);
    // The row's null ID becomes 0 and is handled by the caller like a missing account.
    return id.isNull() ? 0 : id.toInt();
}

// Books one payment and returns whether the module did so. Once there is a module, a missing
// account, a refused question and a finished call to Buchen all end in ResetEntry, which makes the
// window ready for the next invoice.
bool TFOAusbuchenBasis::Buche(Currency Betrag, const QDate& Datum)
{
    TDMAusbuchenBasis* dm = Module();
    if (!dm) return false;
    const int konto = GetGegenkonto();
    if (konto == 0) {
        ResetEntry();
        return false;
    }
    // A negative amount, such as -25,00, reverses an earlier payment and needs an explicit Yes;
    // any other answer books nothing.
    if (Betrag < Currency() &&
        ShowMessageDlg(QStringLiteral("Betrag ist negativ !\n\rRückbuchung durchführen ?"), TMsgDlgType::Warning,
                       mbYes | mbNo) != mrYes) {
        ResetEntry();
        return false;
    }
    // The module gets the text separately, so it has to be set before Buchen is called.
    dm->SetBuchungstext(ZusammengesetzterText());
    const bool gebucht = dm->Buchen(konto, Betrag, Datum);
    ResetEntry();
    return gebucht;
}

// Reached by the button and by Enter in EDBetrag. It checks the amount and takes over the invoice
// before Buche asks its questions.
void TFOAusbuchenBasis::BuchenClick()
{
    TDMAusbuchenBasis* dm = Module();
    if (!dm || PARechnung->isHidden()) return;
    Currency betrag;
    // Text that is no amount leaves the invoice on screen and the cursor on the entry, so it can
    // be corrected without a new search.
    if (!Currency::tryParse(EDBetrag->text().trimmed(), &betrag)) {
        ShowMessageDlg(QStringLiteral("\"%1\" ist kein gültiger Betrag. Es wurde nichts gebucht.").arg(EDBetrag->text()),
                       TMsgDlgType::Error, mbOK);
        EDBetrag->setFocus();
        EDBetrag->selectAll();
        return;
    }
    try {
        // Must succeed before anything is booked. On an error the panel stays open with the typed
        // amount, and the user can try again.
        dm->TakeOverRechnung();
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    Buche(betrag.round(4), EDDatum->date());
    PARechnung->hide();
    m_preset = Currency();
}

// Ends the current invoice without emptying the entry fields. With the return field on Lfd.Nr.,
// the user types just the next number, while year and firm stay as they are.
void TFOAusbuchenBasis::ResetEntry()
{
    PARechnung->hide();
    PANotFound->hide();
    ruecksprungFokus();
    m_preset = Currency();
}

void TFOAusbuchenBasis::SucheNachBetrag()
{
    // Clears the result of the previous search, so that it cannot be taken for a new choice.
    m_suche->Result = QVariant();
    if (m_suche->ShowModal() != mrOk) return;
    const QString text = m_suche->Result.toString().trimmed();
    if (text.isEmpty()) return;
    // The result has the form year/firm/number: "2024/1/1234" searches for year 2024, firm 1,
    // number 1234. A missing part is read as 0.
    const QStringList teile = text.split(u'/');
    SucheRechnung(abZahl(teile.value(0)), abZahl(teile.value(1)), abZahl(teile.value(2)));
}

// Moves to the customer's next or older invoice, starting from the number in EDKundeNr. If the
// module throws, the invoice shown before stays.
void TFOAusbuchenBasis::naechsteRechnung(bool Vor)
{
    TDMAusbuchenBasis* dm = Module();
    if (!dm) return;
    try {
        const QString kunde = EDKundeNr->text().trimmed();
        Vor ? dm->NextRechnungKunde(kunde) : dm->PriorRechnungKunde(kunde);
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    ShowRechnung();
}

void TFOAusbuchenBasis::objektSuchen()
{
    TDMAusbuchenBasis* dm = Module();
    // Without a current row there is no key to send.
    if (!dm || !dm->TAMaster->Active() || dm->TAMaster->IsEmpty()) return;
    data::DataSet* r = dm->TAMaster;
    SendProgramMessage(MSG_LOCATE,
                       QVariantList{QStringLiteral("RECHNUNG"),
                                    QVariantList{NamedValue(r, "JAHR"), NamedValue(r, "FIRMA"), NamedValue(r, "RECHNR")}},
                       this);
}

// Starts the search belonging to the field, after Enter or Tab. An empty customer number starts
// none.
void TFOAusbuchenBasis::feldVerlassen(QLineEdit* Feld)
{
    // The search moves the focus and may open a message box, which can bring further focus events;
    // the flag stops these from starting a second search inside the first.
    if (m_sucht) return;
    m_sucht = true;
    if (Feld == EDRechNr) {
        // Empty fields are allowed and count as 0: year 2024, no firm and number 5 search for
        // 2024, 0, 5. Text such as "5a" is refused.
        bool zahlen = true;
        for (QLineEdit* e : {EDJahr, EDFirma, EDRechNr}) {
            bool ok = false;
            e->text().trimmed().toInt(&ok);
            zahlen = zahlen && (ok || e->text().trimmed().isEmpty());
        }
        if (zahlen) {
            SucheRechnung(abZahl(EDJahr->text()), abZahl(EDFirma->text()), abZahl(EDRechNr->text()));
        } else {
            ShowMessageDlg(QStringLiteral("Jahr, Firma und Lfd.Nr. müssen ganze Zahlen sein."), TMsgDlgType::Warning,
                           mbOK);
            // Hides the earlier invoice, so that a payment cannot be booked on it while the fields
            // show something else.
            PARechnung->hide();
        }
    }
    else if (Feld == EDKundeNr && !EDKundeNr->text().trimmed().isEmpty())
        SucheKunde(EDKundeNr->text());
    m_sucht = false;
}

void TFOAusbuchenBasis::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    const bool strg = Shift & Qt::ControlModifier;
    if (Key == Qt::Key_Escape) {
        ResetEntry();
        return;
    }
    if (Key == Qt::Key_F12) {
        SucheNachBetrag();
        return;
    }
    if (strg) {
        switch (Key) {
        case Qt::Key_Up:
            // Changing the date emits dateChanged, so the handler connected in the constructor
            // runs for the keyboard as well.
            EDDatum->setDate(EDDatum->date().addDays(1));
            return;
        case Qt::Key_Down:
            EDDatum->setDate(EDDatum->date().addDays(-1));
            return;
        case Qt::Key_D:
            EDDatum->setFocus();
            return;
        case Qt::Key_L:
            EDRechNr->setFocus();
            EDRechNr->selectAll();
            return;
        case Qt::Key_J: {
            const int jetzt = Heute().year();
            // Switches between this year and the last, and otherwise counts up: in 2025 the entry
            // 2025 becomes 2024, 2024 becomes 2025, and 2019 becomes 2020.
            EDJahr->setText(QString::number(abZahl(EDJahr->text()) == jetzt ? jetzt - 1 : abZahl(EDJahr->text()) + 1));
            return;
        }
        case Qt::Key_F:
            // Counts upwards without a limit and does not search; an entry that is no number
            // becomes 1.
            EDFirma->setText(QString::number(abZahl(EDFirma->text()) + 1));
            return;
        default:
            break;
        }
    }
    TFOBasis::FormKeyDown(Key, Shift);
}

// Sees the keys of the entry and booking controls before they do, which lets Enter and the
// window's shortcuts work wherever the cursor is among them.
bool TFOAusbuchenBasis::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        const bool strg = key->modifiers() & Qt::ControlModifier;
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        // Enter with Ctrl is left to the control.
        if (enter && !strg) {
            if (w == EDRechNr || w == EDKundeNr) {
                feldVerlassen(static_cast<QLineEdit*>(w));
                return true;
            }
            if (w == EDBetrag) {
                BuchenClick();
                return true;
            }
        }
        // These keys also mean something to some controls, for example Up and Down in the date
        // field. They go to FormKeyDown instead, and returning true keeps the control from acting
        // on them too.
        const bool fensterTaste = k == Qt::Key_Escape || k == Qt::Key_F12 ||
                                  (strg && (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_D ||
                                            k == Qt::Key_L || k == Qt::Key_J || k == Qt::Key_F));
        if (fensterTaste) {
            FormKeyDown(k, key->modifiers());
            return true;
        }
    }
    // After a search by Enter, ShowRechnung moves the focus by setFocus, which does not carry the
    // Tab reason, so the same search does not run twice.
    if (event->type() == QEvent::FocusOut && (w == EDRechNr || w == EDKundeNr)) {
        const auto grund = static_cast<QFocusEvent*>(event)->reason();
        // Searching only when the user moves on; going back or away leaves the entry as it is.
        if (grund == Qt::TabFocusReason) feldVerlassen(static_cast<QLineEdit*>(w));
    }
    // Runs on leaving the field even when the date is unchanged, in addition to the dateChanged
    // signal.
    if (event->type() == QEvent::FocusOut && w == EDDatum) DatumGeaendert();
    return TFOBasis::eventFilter(watched, event);
}

void TFOAusbuchenBasis::ZPSourceMessage(TZPMessage& Mess)
{
    TFOBasis::ZPSourceMessage(Mess);
    // Opens the same search as F12, but only when the message is meant for this window.
    if (Mess.Msg == MSG_SEARCH_PANEL && Mess.Target == this) SucheNachBetrag();
    // Bank accounts stored elsewhere (the general data, the firm) are offered at once.
    if (Mess.Msg == MSG_AFTER_SAVE && Mess.Value.toInt() == 1 && Module() && Mess.Sender != Module())
        RefreshBankkonten();
}

// ---------------------------------------------------------------------------------------------------

TFOAusbuchen::TFOAusbuchen(QWidget* owner) : TFOAusbuchenBasis(owner, QStringLiteral("FOAusbuchen"))
{
    // Moves a field from its grid cell into a row with two small arrow buttons and puts that row
    // back into the same cell.
    auto spin = [this](QLineEdit* feld, const char* auf, const char* ab, const char* hint) {
        auto* up = abPfeil(this, Qt::UpArrow, auf, hint);
        auto* down = abPfeil(this, Qt::DownArrow, ab, hint);
        up->setFixedSize(18, 12);
        down->setFixedSize(18, 12);
        auto* box = new QVBoxLayout;
        box->setSpacing(0);
        box->addWidget(up);
        box->addWidget(down);
        auto* grid = qobject_cast<QGridLayout*>(feld->parentWidget()->layout());
        const int index = grid->indexOf(feld);
        int r = 0, c = 0, rs = 0, cs = 0;
        // The position must be read before removeWidget, since the grid no longer knows the field
        // afterwards.
        grid->getItemPosition(index, &r, &c, &rs, &cs);
        auto* reihe = new QHBoxLayout;
        reihe->setSpacing(1);
        grid->removeWidget(feld);
        reihe->addWidget(feld);
        reihe->addLayout(box);
        grid->addLayout(reihe, r, c);
        // Changes just the text and starts no search. An entry that is no number counts as 0, so
        // up gives 1 and down gives -1.
        connect(up, &QToolButton::clicked, this, [feld] { feld->setText(QString::number(abZahl(feld->text()) + 1)); });
        connect(down, &QToolButton::clicked, this,
                [feld] { feld->setText(QString::number(abZahl(feld->text()) - 1)); });
        return std::pair{up, down};
    };
    std::tie(SBJahrAuf, SBJahrAb) = spin(EDJahr, "SBJahrAuf", "SBJahrAb", "\"Strg+J\" zum Umschalten des Jahres");
    std::tie(SBFirmaAuf, SBFirmaAb) =
        spin(EDFirma, "SBFirmaAuf", "SBFirmaAb", "\"Strg+F\" zum Umschalten der Firma");
}

TFOAusbuchen::~TFOAusbuchen()
{
    // The voucher list works on this window's transaction: it goes before the module does.
    delete DLGBeleg;
}

// The last weekday before the given day: Tuesday gives Monday, while Monday goes back over Sunday
// and Saturday to Friday. Public holidays are not taken into account.
QDate TFOAusbuchen::StartDatum(const QDate& Heute)
{
    QDate tag = Heute.addDays(-1);
    while (tag.dayOfWeek() >= Qt::Saturday)
        tag = tag.addDays(-1);
    return tag;
}

void TFOAusbuchen::InitControls()
{
    TFOAusbuchenBasis::InitControls();
    // A module that is already set is kept; otherwise the window creates its own.
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMAusbuchen>(this));
}

void TFOAusbuchen::AfterConstruction()
{
    TFOAusbuchenBasis::AfterConstruction();
    // Setting the date would call DatumGeaendert, which wants to update a voucher list that is
    // created further down.
    EDDatum->blockSignals(true);
    EDDatum->setDate(StartDatum(Heute()));
    EDDatum->blockSignals(false);
    const QString firma = GetOptionStr(kAbOptionDefFirma).trimmed();
    if (!firma.isEmpty()) EDFirma->setText(firma);
    DLGBeleg = TFOVater::CreateForm<TDLGBeleg>(this);
    DLGBeleg->setWindowFlag(Qt::Window);
    DLGBeleg->SetAnchorWindow(this);
    // The vouchers show the postings of this window before they are saved.
    if (TDMAusbuchenBasis* dm = Module(); dm && DLGBeleg->GetDataModule()) {
        if (auto* belege = qobject_cast<TDMFIBVater*>(DLGBeleg->GetDataModule())) {
            // The list's own transaction is brought to an end before the list moves to the one of
            // this window.
            if (belege->Transaction() && belege->Transaction()->Active()) belege->Transaction()->Commit();
            belege->ApplyTransaction(dm->Transaction());
        }
    }
    // Under the entry window (no screen leaves room beside it), as high as the screen leaves room
    // for: a fixed place would cover the entry window's lower fields on a small screen.
    DLGBeleg->setMinimumHeight(200);
    // Shown before it is filled; zeigeBelege then passes it the account, the firm and the date.
    DLGBeleg->show();
    zeigeBelege(false);
}

// Passes the current account, firm and date to the voucher list. Neuladen also makes it read its
// rows again, which is needed after a booking.
void TFOAusbuchen::zeigeBelege(bool Neuladen)
{
    TDMAusbuchenBasis* dm = Module();
    if (!DLGBeleg || !dm) return;
    // A firm still being typed is no firm of the vouchers yet.
    bool firma = false;
    EDFirma->text().trimmed().toInt(&firma);
    // Empty or partly typed text such as "1a" leaves the list showing what it had.
    if (!firma) return;
    try {
        // An account number of 0 or less is passed as a null value, that is, as no account.
        DLGBeleg->ShowBeleg(dm->Buchungskonto > 0 ? QVariant(dm->Buchungskonto) : QVariant(), EDFirma->text().trimmed(),
                            EDDatum->date());
        if (Neuladen) DLGBeleg->Reload();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOAusbuchen::ResetEntry()
{
    TFOAusbuchenBasis::ResetEntry();
    // Buche ends in this reset, so the payment just booked appears in the list. Esc and an
    // unsuccessful search reload it as well.
    zeigeBelege(true);
}

void TFOAusbuchen::DatumGeaendert()
{
    zeigeBelege(false);
}

void TFOAusbuchen::FormCloseQuery(bool& CanClose)
{
    TWindowModule* dm = GetDataModule();
    // Without pending changes CanClose keeps the value it came with, and the user is not asked.
    if (!dm || !dm->UpdatesPending()) return;
    const int antwort =
        ShowMessageDlg(QStringLiteral("Daten müssen vorher gespeichert werden.\n\rWollen Sie jetzt speichern?"),
                       TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
    if (antwort == mrYes) {
        SaveChanges();
        // A failed save keeps the window open, so the bookings are still there for another
        // attempt.
        CanClose = LastSaveSucceeded();
    } else if (antwort == mrNo) {
        // No discards the pending bookings and lets the window close; Cancel or closing the
        // question keeps it open.
        CancelChanges();
    } else {
        CanClose = false;
    }
}

void TFOAusbuchen::FormClose(TCloseAction& Action)
{
    TFOAusbuchenBasis::FormClose(Action);
    // The list is a window of its own and would otherwise stay on screen until the destructor
    // deletes it.
    if (DLGBeleg) DLGBeleg->hide();
    Action = TCloseAction::Free;
}

// Makes the window available by its class name; it has to run before the window is requested by
// that name.
void RegisterAusbuchenWindows()
{
    RegisterWindowClass(QStringLiteral("TFOAusbuchen"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOAusbuchen>(owner); });
}
