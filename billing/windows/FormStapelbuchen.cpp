/*
 * Booking window for prepared postings: date, booking type, credit account and booking details on
 * the left, debit account and amounts in FRBuchFIBU on the right. The widgets show lists of a
 * TDMStapelbuchen module, which DataModuleChanged binds and UpdateControls opens. The first two
 * letters of the booking type steer which fields are visible. Leaving the type, text or supplier
 * field lets SchlageRegelVor fill in a stored rule. Buchen collects the input into a TStapelZeile,
 * which is booked at once or, with "Split" ticked, added to a list that BtnSplitApplyClick books
 * together. A separate journal window follows the credit account and lives as long as this window.
 */
#include "billing/windows/FormStapelbuchen.h"

#include "billing/core/DatenBuchkonto.h"
#include "billing/windows/DatenStapelbuchen.h"
#include "billing/windows/FormBasisJournal.h"
#include "billing/windows/FrameBelegBasis.h"
#include "billing/windows/FrameBuchFIBU.h"
#include "billing/windows/FrameKontoname.h"
#include "components/controls/ZPButton.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/interfaces/WindowFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// SetBuchungsart paints the debit side and the credit side in opposite shades of these first two,
// so swapping them shows which way the booking runs; kHimmel is used for both sides of a "UB".
const QColor kDunkel(92, 114, 169);
const QColor kHell(240, 251, 255);
const QColor kHimmel(166, 202, 240);

// Without autoFillBackground a plain child widget lets its parent show through and the palette
// colour would not appear. The palette is copied and changed in one role, so the other colours of
// the widget stay.
void faerbe(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

// A working year of zero or less counts as not set; then the calendar year is used, so the opening
// and closing bookings get a usable year either way.
int arbeitsjahr()
{
    const int jahr = GetWorkingYear();
    return jahr > 0 ? jahr : QDate::currentDate().year();
}

} // namespace

// The two letters in front are the key that Buchungsart() cuts out and the rest of the window
// compares with. SchlageRegelVor finds an entry by its beginning, so a new entry has to start with
// its code as well.
QStringList TFOStapelbuchen::Buchungsarten()
{
    return {QStringLiteral("AR - Ausgangsrechnung"),        QStringLiteral("ER - Eingangsrechnung"),
            QStringLiteral("LV - Lieferverbindlichkeiten"), QStringLiteral("LG - Lohn / Gehaltszahlung"),
            QStringLiteral("PR - Privatentnahme"),          QStringLiteral("PE - Privateinlage"),
            QStringLiteral("FE -  Fremdeinlage"),           QStringLiteral("EB - Eröffnungsbuchung  (EBK)"),
            QStringLiteral("SB - Schlussbuchung (SBK)"),    QStringLiteral("UB - Umbuchung")};
}

// Builds the widgets first and hooks up the events last, so that setting up the fields cannot run
// handlers that reach for widgets not yet created. No data is touched here: the module comes in
// InitControls and the first values in AfterConstruction.
TFOStapelbuchen::TFOStapelbuchen(QWidget* owner, const QString& name) : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Stapelbuchen"));
    auto* links = new QFrame(this);
    links->setObjectName(QStringLiteral("PALinks"));
    auto* l = new QVBoxLayout(links);
    l->setContentsMargins(4, 4, 4, 4);

    PAFirma = new QFrame(links);
    PAFirma->setObjectName(QStringLiteral("PAFirma"));
    auto* kopf = new QGridLayout(PAFirma);
    EDDatum = new TZPDateEdit(PAFirma);
    EDDatum->setObjectName(QStringLiteral("EDDatum"));
    EDFirma = new TZPLookupEdit(PAFirma);
    EDFirma->setObjectName(QStringLiteral("EDFirma"));
    EDFirma->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    EDFirma->setMaximumWidth(90);
    EDBuchungsart = new QComboBox(PAFirma);
    EDBuchungsart->setObjectName(QStringLiteral("EDBuchungsart"));
    EDBuchungsart->setEditable(true);
    EDBuchungsart->addItems(Buchungsarten());
    EDBuchungsart->lineEdit()->setMaxLength(40);
    // addItems selects the first entry of an empty combo box, which would preset "AR"; -1 leaves
    // the type blank, and a blank type is what lets a found rule fill it in.
    EDBuchungsart->setCurrentIndex(-1);
    kopf->addWidget(new QLabel(QStringLiteral("Buchungsdatum:"), PAFirma), 0, 0);
    kopf->addWidget(EDDatum, 0, 1);
    kopf->addWidget(new QLabel(QStringLiteral("Firma: "), PAFirma), 0, 2);
    kopf->addWidget(EDFirma, 0, 3);
    kopf->addWidget(new QLabel(QStringLiteral("Buchungsart / Geschäftsvorgang"), PAFirma), 1, 0, 1, 4);
    kopf->addWidget(EDBuchungsart, 2, 0, 1, 4);
    l->addWidget(PAFirma);

    FRHabenkonto = new TFRKontoname(links, QStringLiteral("FRHabenkonto"));
    FRHabenkonto->SetCaption(QStringLiteral("Habenkonto"));
    l->addWidget(FRHabenkonto);
    CBSplit = new QCheckBox(QStringLiteral("Split"), links);
    CBSplit->setObjectName(QStringLiteral("CBSplit"));
    l->addWidget(CBSplit);

    PABuchungsParam = new QFrame(links);
    PABuchungsParam->setObjectName(QStringLiteral("PABuchungsParam"));
    auto* param = new QGridLayout(PABuchungsParam);
    FRZwischenkonto = new TFRKontoname(PABuchungsParam, QStringLiteral("FRZwischenkonto"));
    FRZwischenkonto->SetCaption(QStringLiteral("Lieferantenkonto"));
    EDLieferant = new TZPLookupEdit(PABuchungsParam);
    EDLieferant->setObjectName(QStringLiteral("EDLieferant"));
    EDLieferant->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    EDLieferant->InnerEdit()->setMaxLength(40);
    EDText = new TZPLookupEdit(PABuchungsParam);
    EDText->setObjectName(QStringLiteral("EDText"));
    EDText->SetLookupField(QStringLiteral("WERT"));
    EDText->InnerEdit()->setMaxLength(40);
    // A text typed anew becomes a suggestion for the next bookings.
    EDText->SetAutoInsert(true);
    EDBelegnummer = new TZPLookupEdit(PABuchungsParam);
    EDBelegnummer->setObjectName(QStringLiteral("EDBelegnummer"));
    EDBelegnummer->SetLookupField(QStringLiteral("KZ"));
    EDBelegnummer->InnerEdit()->setMaxLength(10);
    EDBeleg = new QLineEdit(PABuchungsParam);
    EDBeleg->setObjectName(QStringLiteral("EDBeleg"));
    LblLieferdatum = new QLabel(QStringLiteral("Lieferdatum"), PABuchungsParam);
    LblLieferdatum->setObjectName(QStringLiteral("LblLieferdatum"));
    EDLieferdatum = new TZPDateEdit(PABuchungsParam);
    EDLieferdatum->setObjectName(QStringLiteral("EDLieferdatum"));
    EDBuchtext = new QPlainTextEdit(PABuchungsParam);
    EDBuchtext->setObjectName(QStringLiteral("EDBuchtext"));
    // Room for four lines plus 12 pixels for frame and margins: with a line spacing of 16 that
    // makes 76 pixels.
    EDBuchtext->setMaximumHeight(EDBuchtext->fontMetrics().lineSpacing() * 4 + 12);
    // row moves on only with the last widget of a grid row. The labels "Beleg", "LfdNr" and
    // "Lieferdatum" thus share row 5 and their fields row 6; a widget added in between must keep
    // to this.
    int row = 0;
    param->addWidget(FRZwischenkonto, row++, 0, 1, 4);
    param->addWidget(new QLabel(QStringLiteral("Lieferant / Geschäft"), PABuchungsParam), row++, 0, 1, 4);
    param->addWidget(EDLieferant, row++, 0, 1, 4);
    param->addWidget(new QLabel(QStringLiteral("Buchungsinhalt / Ware"), PABuchungsParam), row++, 0, 1, 4);
    param->addWidget(EDText, row++, 0, 1, 4);
    param->addWidget(new QLabel(QStringLiteral("Beleg"), PABuchungsParam), row, 0);
    param->addWidget(new QLabel(QStringLiteral("LfdNr"), PABuchungsParam), row, 1);
    param->addWidget(LblLieferdatum, row++, 2);
    param->addWidget(EDBelegnummer, row, 0);
    param->addWidget(EDBeleg, row, 1);
    param->addWidget(EDLieferdatum, row++, 2);
    param->addWidget(new QLabel(QStringLiteral("Optionaler Buchungstext"), PABuchungsParam), row++, 0, 1, 4);
    param->addWidget(EDBuchtext, row++, 0, 1, 4);
    l->addWidget(PABuchungsParam);
    l->addStretch(1);
    links->setMinimumWidth(380);
    links->setMaximumWidth(460);

    FRBuchFIBU = new TFRBuchFIBUSplit(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(links);
    layout->addWidget(FRBuchFIBU, 1);

    EDDatum->OnChangeDate = [this](QObject*) { EDDatumChange(); };
    EDDatum->OnExit = [this](QObject*) { EDDatumChange(); };
    EDLieferdatum->OnChangeDate = [this](QObject*) { EDDatumChange(); };
    EDFirma->OnChange = [this](QObject*) { EDFirmaChange(); };
    // The numbers passed to SchlageRegelVor tell which field was left: 1 is the booking type (sent
    // from eventFilter), 2 the text, 3 the supplier.
    EDText->InnerEdit()->OnExit = [this](QObject*) { SchlageRegelVor(2); };
    EDLieferant->InnerEdit()->OnExit = [this](QObject*) { SchlageRegelVor(3); };
    EDBelegnummer->InnerEdit()->OnExit = [this](QObject*) { EDBelegnummerExit(); };
    // The running number belongs to the chosen document code, so another code empties it;
    // EDBelegnummerExit puts in the next one when the field is left.
    EDBelegnummer->OnChange = [this](QObject*) { EDBeleg->clear(); };
    // Runs with each change of the text, also while typing and when SchlageRegelVor sets the type.
    // Typing "LV" first gives "L", which counts as an ordinary type, and only the second letter
    // brings up the intermediate account and delivery date.
    connect(EDBuchungsart, &QComboBox::currentTextChanged, this, [this] { SetBuchungsart(); });
    // In an editable combo box the focus may sit in the inner line edit, so both objects are
    // watched for losing it.
    EDBuchungsart->installEventFilter(this);
    EDBuchungsart->lineEdit()->installEventFilter(this);
    // clicked comes from the user only; code that calls setChecked has to call CBSplitClick itself
    // to switch the view.
    connect(CBSplit, &QCheckBox::clicked, this, [this] { CBSplitClick(); });
    FRBuchFIBU->OnBuchen = [this] { Buchen(); };
    connect(FRBuchFIBU->BtnSplitApply, &QPushButton::clicked, this, [this] { BtnSplitApplyClick(); });
    connect(FRBuchFIBU->BtnCancel, &QPushButton::clicked, this, [this] { BtnSplitCancelClick(); });
    connect(FRBuchFIBU->BtnKorr, &QPushButton::clicked, this, [this] { BtnKorrClick(); });
    // The ledger's own "Korrektur" corrects the ledger; the prepared line goes with it.
    connect(FRBuchFIBU->FRBeleg->BtnKorr, &QAbstractButton::clicked, this, [this] {
        TDMStapelbuchen* dm = Module();
        if (dm && dm->TASplitBuchung->Active() && !dm->TASplitBuchung->IsEmpty())
            dm->TASplitBuchung->Delete();
    });
    // Enter in "LfdNr" goes on to the debit account unless the delivery date comes first.
    connect(EDBeleg, &QLineEdit::returnPressed, this, [this] {
        if (!EDLieferdatum->isVisible()) FRBuchFIBU->FRKonto->DBKontoNr->setFocus();
    });
    EDLieferdatum->OnExit = [this](QObject*) {
        if (EDLieferdatum->isVisible()) FRBuchFIBU->FRKonto->DBKontoNr->setFocus();
    };
    resize(1280, 720);
}

// The child widgets are destroyed only after this body, when the TFOStapelbuchen part is already
// gone. A focus or text change in that phase would call a handler on a half-destroyed window, so
// the callbacks are emptied first, and the data links are cut after them.
TFOStapelbuchen::~TFOStapelbuchen()
{
    EDDatum->OnChangeDate = nullptr;
    EDDatum->OnExit = nullptr;
    EDLieferdatum->OnChangeDate = nullptr;
    EDLieferdatum->OnExit = nullptr;
    EDFirma->OnChange = nullptr;
    EDText->InnerEdit()->OnExit = nullptr;
    EDLieferant->InnerEdit()->OnExit = nullptr;
    EDBelegnummer->InnerEdit()->OnExit = nullptr;
    EDBelegnummer->OnChange = nullptr;
    FRBuchFIBU->OnBuchen = nullptr;
    // The lists go with the module: nothing may show them afterwards.
    for (TFRKontoname* f : {FRHabenkonto, FRZwischenkonto})
        f->SRKontoname->SetDataSet(nullptr);
    FRBuchFIBU->SplitQuelle->SetDataSet(nullptr);
    EDFirma->SetLookupSource(nullptr);
    EDLieferant->SetLookupSource(nullptr);
    EDText->SetLookupSource(nullptr);
    EDBelegnummer->SetLookupSource(nullptr);
    // The journal goes with the window, once the event that closes this one is through: whoever walks the
    // open windows meanwhile still finds it.
    if (Journal) {
        Journal->hide();
        // The journal outlives this window until the event loop runs again, while the module
        // created in InitControls has this window as its owner. It must therefore let go of the
        // credit account now.
        Journal->SetDataModule(nullptr);
        Journal->deleteLater();
    }
}

// Gives nullptr when no module is set or when it is of another class; the handlers below test for
// that and then do nothing with data.
TDMStapelbuchen* TFOStapelbuchen::Module() const
{
    return qobject_cast<TDMStapelbuchen*>(GetDataModule());
}

// Works on the typed text, not on the selected entry: "lv - x" gives "LV", a blank field gives an
// empty string, and free text such as "Miete" gives "MI", which SetBuchungsart handles like an
// ordinary type.
QString TFOStapelbuchen::Buchungsart() const
{
    return EDBuchungsart->currentText().left(2).toUpper();
}

void TFOStapelbuchen::InitControls()
{
    TFOBasisMain::InitControls();
    // The journal has to exist before the module is set, because DataModuleChanged hands it the
    // credit account only if it is there. Closing it must not delete it, since Journal would then
    // point to a destroyed window; the destructor disposes of it.
    if (!Journal) {
        Journal = TFOVater::CreateForm<TFOBasisJournal>(nullptr);
        Journal->setAttribute(Qt::WA_DeleteOnClose, false);
        // the journal goes beside (or under) the booking window instead of over it
        Journal->SetAnchorWindow(this);
    }
    // A module that was set beforehand is kept; only without one does the window create its own.
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMStapelbuchen>(this));
}

// Binds the credit account to the left side and the journal, and the debit account to FRBuchFIBU.
// The split list is opened here, while the other tables wait for UpdateControls.
void TFOStapelbuchen::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    TDMStapelbuchen* dm = Module();
    if (!dm) return;
    FRHabenkonto->SRKontoname->SetDataSet(dm->HabenKonto->TAMaster);
    FRZwischenkonto->SRKontoname->SetDataSet(dm->ZwischenKonto->TAMaster);
    FRBuchFIBU->SetDataModule(dm->SollKonto);
    FRBuchFIBU->SplitQuelle->SetDataSet(dm->TASplitBuchung);
    EDFirma->SetLookupSource(dm->SRFirma);
    EDLieferant->SetLookupSource(dm->SRLieferant);
    EDText->SetLookupSource(dm->SREingabe);
    EDBelegnummer->SetLookupSource(dm->SRBelegnummer);
    if (Journal) Journal->SetDataModule(dm->HabenKonto);
    dm->OnKontoChanged = [this](QObject* sender) { KontoChanged(sender); };
    dm->TASplitBuchung->Open();
}

// The date is passed on explicitly, so the module has it no matter whether SetDate fires the
// change callback. SetBuchungsart is called by hand because the blank type was set before its
// signal was connected; it gives the window its first colours, captions and visible fields.
void TFOStapelbuchen::AfterConstruction()
{
    TFOBasisMain::AfterConstruction();
    EDDatum->SetDate(QDate::currentDate());
    EDDatumChange();
    UpdateControls();
    ClearInput();
    FRBuchFIBU->ZeigeSplit(false);
    SetBuchungsart();
    if (Journal) Journal->show();
}

void TFOStapelbuchen::UpdateControls()
{
    TFOBasisMain::UpdateControls();
    TDMStapelbuchen* dm = Module();
    if (!dm) return;
    // The tables must be open before the frames below activate their sources and look up the
    // account numbers. One that is already open is left alone and keeps its current record.
    for (data::DataSet* ds : std::initializer_list<data::DataSet*>{
             dm->TAFirma, dm->TALieferant, dm->TABelegnummer, dm->TAEingabe, dm->SollKonto->TAMaster,
             dm->HabenKonto->TAMaster, dm->ZwischenKonto->TAMaster})
        if (!ds->Active()) ds->Open();
    FRHabenkonto->SRKontoname->SetActive(true);
    FRZwischenkonto->SRKontoname->SetActive(true);
    FRHabenkonto->LocateByNumber();
    FRBuchFIBU->FRKonto->LocateByNumber();
    FRBuchFIBU->ActivateDataSources();
}

// An incomplete or empty date is not passed on, so the module keeps the last valid one.
void TFOStapelbuchen::EDDatumChange()
{
    if (TDMStapelbuchen* dm = Module(); dm && EDDatum->Date().isValid()) dm->SetDatum(EDDatum->Date());
}

// An empty field is ignored and leaves the module's company unchanged; text that is no whole
// number is reported and not passed on either.
void TFOStapelbuchen::EDFirmaChange()
{
    TDMStapelbuchen* dm = Module();
    if (!dm) return;
    const QString text = EDFirma->Text().trimmed();
    bool ok = false;
    const int firma = text.toInt(&ok);
    if (!ok) {
        if (!text.isEmpty()) ShowError(EConvertError::invalidInteger(text));
        return;
    }
    dm->SetFirma(firma);
}

// Proposes the number after the last one stored for the document code: with LFDNR 41 the field
// gets 42. This replaces what stood there. An unknown code leaves the field as it is, and nothing
// is written back to the table here.
void TFOStapelbuchen::EDBelegnummerExit()
{
    TDMStapelbuchen* dm = Module();
    const QString kz = EDBelegnummer->Text().trimmed();
    if (!dm || kz.isEmpty()) return;
    if (!dm->TABelegnummer->Active()) dm->TABelegnummer->Open();
    if (dm->TABelegnummer->Locate(QStringLiteral("KZ"), kz))
        EDBeleg->setText(QString::number(NamedValue(dm->TABelegnummer, "LFDNR").toInt() + 1));
}

// Date, company, booking type, accounts, document code and delivery date stay, so a series of
// similar bookings need not enter them again. The running number is emptied, and leaving the
// document code field proposes a new one.
void TFOStapelbuchen::ClearInput()
{
    EDText->SetText(QString());
    EDBeleg->clear();
    EDBuchtext->clear();
    EDLieferant->SetText(QString());
    FRBuchFIBU->EDBetrag->setText(QString());
    FRBuchFIBU->EDBetrag->SetValue(0);
    FRBuchFIBU->EDUst->SetValue(0);
    FRBuchFIBU->UpdateUst();
    if (TDMStapelbuchen* dm = Module()) {
        if (!dm->TABelegnummer->Active()) dm->TABelegnummer->Open();
        if (!dm->TALieferant->Active()) dm->TALieferant->Open();
    }
}

// With "Split" ticked, or with the detail panel hidden as for "EB" and "SB", the text field is
// passed over and the debit account gets the focus.
void TFOStapelbuchen::FocusInput()
{
    if (!CBSplit->isChecked() && PABuchungsParam->isVisible())
        EDText->InnerEdit()->setFocus();
    else
        FRBuchFIBU->FRKonto->setFocus();
}

// Sets visibility, captions, locks and colours anew from the type on each call, so nothing of the
// former type remains. Visibility matters beyond looks: Buchen takes the intermediate account and
// the delivery date only from visible fields.
void TFOStapelbuchen::SetBuchungsart()
{
    const QString art = Buchungsart();
    const bool lv = art == QLatin1String("LV");
    FRZwischenkonto->setVisible(lv);
    EDLieferdatum->setVisible(lv);
    LblLieferdatum->setVisible(lv);
    // Both captions go back to their normal wording first, because only the "UB" branch further
    // down replaces them.
    FRHabenkonto->SetCaption(QStringLiteral("Habenkonto "));
    FRBuchFIBU->FRKonto->SetCaption(QStringLiteral("Verrechnung auf Konto "));
    FRBuchFIBU->SetBuchungsart(art);
    TDMStapelbuchen* dm = Module();
    // For opening and closing bookings the module sets up the booking from the type and the
    // working year. The window then takes over the module's date and shows its credit account,
    // which the user cannot change while such a type is selected.
    if (art == QLatin1String("EB") || art == QLatin1String("SB")) {
        if (dm) {
            dm->SetBuchungsart(art, arbeitsjahr());
            EDDatum->SetDate(dm->Datum());
            FRHabenkonto->RefreshKonto();
        }
        FRHabenkonto->SetEnabled(false);
        PABuchungsParam->hide();
    } else {
        PABuchungsParam->show();
        FRHabenkonto->SetEnabled(true);
    }
    if (art == QLatin1String("PE") || art == QLatin1String("FE") || art == QLatin1String("AR")) {
        faerbe(FRBuchFIBU->PATop, kDunkel);
        faerbe(FRHabenkonto, kHell);
        faerbe(PAFirma, kHell);
    } else if (art == QLatin1String("UB")) {
        for (QWidget* w : std::initializer_list<QWidget*>{FRBuchFIBU->PATop, FRHabenkonto, PAFirma})
            faerbe(w, kHimmel);
        FRHabenkonto->SetCaption(QStringLiteral("SOLL"));
        FRBuchFIBU->FRKonto->SetCaption(QStringLiteral("HABEN"));
    } else {
        faerbe(FRBuchFIBU->PATop, kHell);
        faerbe(FRHabenkonto, kDunkel);
        faerbe(PAFirma, kDunkel);
    }
}

// Looks for a booking rule matching the input and fills gaps from it. Type, text, supplier and
// amount are only filled where they are empty (for the amount, also zero), so leaving a field
// again does not overwrite the user's entries. Errors are shown, not passed on, since this runs
// from focus events.
void TFOStapelbuchen::SchlageRegelVor(int Trigger)
{
    TDMStapelbuchen* dm = Module();
    if (!dm) return;
    try {
        if (!dm->TALieferant->Active()) dm->TALieferant->Open();
        const QString art = Buchungsart();
        // Only the field that was left starts a search, and only with content; the words come from the
        // text field always.
        const QString verlassen = Trigger == 1   ? EDBuchungsart->currentText()
                                  : Trigger == 2 ? EDText->Text()
                                                 : EDLieferant->Text();
        if (verlassen.trimmed().isEmpty()) return;
        // SucheBuchungsregel is not given the supplier's name; this Locate puts TALieferant on
        // that supplier beforehand. A name that is not in the table ends the search for a rule.
        if (Trigger == 3 &&
            !dm->TALieferant->Locate(QStringLiteral("BEZEICHNUNG"), EDLieferant->Text().trimmed()))
            return;
        if (!dm->SucheBuchungsregel(Trigger, art, EDText->Text())) return;
        data::DataSet* regel = dm->TABuchungsregel;
        const QString regelArt = NamedText(regel, "BUCHUNGSART");
        // With a rule type "LV" the blank field becomes "LV - Lieferverbindlichkeiten". That
        // change runs SetBuchungsart at once, so the intermediate account is already visible when
        // the next step asks for the type again.
        if (EDBuchungsart->currentText().trimmed().isEmpty() && !regelArt.isEmpty()) {
            for (const QString& t : Buchungsarten())
                if (t.startsWith(regelArt)) EDBuchungsart->setCurrentText(t);
        }
        if (Buchungsart() == QLatin1String("LV") && !regelArt.isEmpty())
            FRZwischenkonto->SetKontoID(NamedValue(regel, "ZWISCHENKTO"));
        const int adrbuch = NamedValue(regel, "ADRBUCH").toInt();
        if (Trigger == 2 && EDLieferant->Text().trimmed().isEmpty() && adrbuch > 0 &&
            dm->TALieferant->Locate(QStringLiteral("ID"), adrbuch))
            EDLieferant->SetText(NamedText(dm->TALieferant, "BEZEICHNUNG"));
        if (Trigger == 3 && EDText->Text().trimmed().isEmpty() && adrbuch > 0) {
            // The search term becomes readable text with one capital at the start: "MIETE LAGER"
            // turns into "Miete lager".
            const QString wort = NamedText(regel, "STRINGTERM").toLower();
            EDText->SetText(wort.left(1).toUpper() + wort.mid(1));
        }
        // Only an amount taken from the rule gets the sign of a deposit, and only once: what the user typed
        // or what a former pass put in stays as it is.
        if (FRBuchFIBU->EDBetrag->Empty() || FRBuchFIBU->EDBetrag->Value() == 0) {
            // A rule with 50 proposes -50 for "PE" or "FE" and 50 for the other types. The type is
            // read again because the rule may have set it a few lines earlier.
            double betrag = NamedValue(regel, "BETRAG").toDouble();
            const QString a = Buchungsart();
            if (a == QLatin1String("PE") || a == QLatin1String("FE")) betrag = -betrag;
            FRBuchFIBU->EDBetrag->SetValue(betrag);
            FRBuchFIBU->EDBetrag->Reformat();
        }
        FRBuchFIBU->FRKonto->RefreshKonto();
        FRBuchFIBU->UpdateUst();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Only a change of the debit account is shown from here; notices from the other accounts are
// ignored.
void TFOStapelbuchen::KontoChanged(QObject* Sender)
{
    TDMStapelbuchen* dm = Module();
    if (dm && Sender == dm->SollKonto) FRBuchFIBU->FRKonto->RefreshKonto();
}

// Checks the input, collects it into one line and hands it to the module. Each early return
// happens before the module is called, so nothing is booked or added to the split list then.
void TFOStapelbuchen::Buchen()
{
    TDMStapelbuchen* dm = Module();
    if (!dm) return;
    try {
        // The accounts are read from the current records of their tables. A number typed but not
        // yet looked up must move those records first, or the line would carry the previously
        // shown account.
        FRHabenkonto->LocateByNumber();
        FRBuchFIBU->FRKonto->LocateByNumber();
        TStapelZeile z;
        // isVisible is also false while a parent is hidden, so a date left over from an earlier
        // "LV" booking is not taken along; an empty value goes in instead. The intermediate
        // account follows the same rule with 0.
        z.Lieferdatum = EDLieferdatum->isVisible() && EDLieferdatum->Date().isValid()
                            ? QVariant(EDLieferdatum->Date())
                            : QVariant();
        z.Zwischenkonto = FRZwischenkonto->isVisible() && dm->ZwischenKonto->TAMaster->Active() &&
                                  !dm->ZwischenKonto->TAMaster->IsEmpty()
                              ? NamedValue(dm->ZwischenKonto->TAMaster, "ID")
                              : QVariant(0);
        const int soll = NamedValue(dm->SollKonto->TAMaster, "ID").toInt();
        const int haben = NamedValue(dm->HabenKonto->TAMaster, "ID").toInt();
        // Compares record IDs, not the account numbers the user sees, and covers both sides of the
        // booking. Only "Yes" goes on; "No" and "Cancel" leave the input in place.
        if (soll == 159 || haben == 159) {
            const int antwort = ShowMessageDlg(
                QStringLiteral(
                    "ACHTUNG: Eine direkte Buchung auf das Kundenkonto führt dazu, dass das Monatsjournal "
                    "nicht mehr mit der Saldenliste übereinstimmt!\r\nEs wird DRINGEND empfohlen, die "
                    "Buchung direkt beim Kunden in der Objektverwaltung vorzunehmen!\r\nWollen Sie die "
                    "Buchung trotzdem durchführen?"),
                TMsgDlgType::Warning, mbYes | mbNo | mbCancel);
            if (antwort != mrYes) return;
        }
        const QString lieferant = EDLieferant->Text().trimmed();
        // The supplier is optional, but a name that is entered must exist, since the line stores
        // its ID. If it is not found, a single booking loses its input, while in split mode the
        // input stays.
        if (!lieferant.isEmpty()) {
            if (!dm->TALieferant->Active()) dm->TALieferant->Open();
            if (!dm->TALieferant->Locate(QStringLiteral("BEZEICHNUNG"), lieferant)) {
                ShowMessageDlg(QStringLiteral("Lieferant konnte nicht gefunden werden !"), TMsgDlgType::Error,
                               mbOK);
                if (!CBSplit->isChecked()) ClearInput();
                return;
            }
            z.Lieferant = NamedValue(dm->TALieferant, "ID");
        }
        z.Text = EDText->Text();
        z.BelegKZ = EDBelegnummer->Text();
        z.Beleg = EDBeleg->text();
        z.Buchungsart = Buchungsart();
        z.Buchungstext = EDBuchtext->toPlainText();
        z.Ust = Currency::fromDouble(FRBuchFIBU->EDUst->Value());
        z.Brutto = Currency::fromDouble(FRBuchFIBU->EDBetrag->Value());
        // A split line is only collected, and the fields keep their content for the next part. A
        // single booking is stored first and the fields are cleared after it, so an exception from
        // Buche leaves them filled.
        if (CBSplit->isChecked()) {
            dm->AddSplitBuchung(z);
        } else {
            dm->Buche(z);
            ClearInput();
            EDDatum->setFocus();
        }
    } catch (const std::exception& e) {
        // The input stays for a correction.
        ShowError(e);
    }
}

void TFOStapelbuchen::CBSplitClick()
{
    FRBuchFIBU->ZeigeSplit(CBSplit->isChecked());
}

// Clearing comes only after BucheSplit has returned without an error. The tick at "Split" stays,
// so FocusInput leads to the debit account for the next set of lines.
void TFOStapelbuchen::BtnSplitApplyClick()
{
    TDMStapelbuchen* dm = Module();
    if (!dm) return;
    try {
        dm->BucheSplit();
    } catch (const std::exception& e) {
        // The lines stay in the list for a correction.
        ShowError(e);
        return;
    }
    ClearInput();
    FocusInput();
}

// The input fields and the tick at "Split" stay as they are.
void TFOStapelbuchen::BtnSplitCancelClick()
{
    // Nothing of the prepared lines is booked yet: "Abbruch" throws them away.
    if (TDMStapelbuchen* dm = Module()) dm->TASplitBuchung->EmptyTable();
}

// Runs the ledger's correction first and then removes the current line of the split list. The
// tests for an open, non-empty table ensure that there is a line to delete.
void TFOStapelbuchen::BtnKorrClick()
{
    FRBuchFIBU->FRBeleg->BtnKorrClick();
    TDMStapelbuchen* dm = Module();
    if (dm && dm->TASplitBuchung->Active() && !dm->TASplitBuchung->IsEmpty()) dm->TASplitBuchung->Delete();
}

// Keys handled here return at once and do not reach the base class. Escape and Ctrl+F both clear
// the input, but only Escape also moves the focus to the text field.
void TFOStapelbuchen::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    const bool strg = Shift & Qt::ControlModifier;
    if (Key == Qt::Key_Escape) {
        ClearInput();
        EDText->InnerEdit()->setFocus();
        return;
    }
    if (strg && (Key == Qt::Key_Up || Key == Qt::Key_Down)) {
        // Ctrl+Up goes one day forward and Ctrl+Down one day back, across month ends too: from 31
        // January, Up leads to 1 February. An invalid date stays invalid, and EDDatumChange does
        // not pass it on.
        EDDatum->SetDate(EDDatum->Date().addDays(Key == Qt::Key_Up ? 1 : -1));
        EDDatumChange();
        return;
    }
    if (strg && Key == Qt::Key_D) {
        EDDatum->setFocus();
        return;
    }
    if (strg && Key == Qt::Key_B) {
        FRBuchFIBU->EDBetrag->setFocus();
        return;
    }
    if (strg && Key == Qt::Key_F) {
        ClearInput();
        return;
    }
    TFOBasisMain::FormKeyDown(Key, Shift);
}

// The event is only observed: the base class still receives it and decides the result, so the
// combo box handles its loss of focus as usual.
bool TFOStapelbuchen::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::FocusOut &&
        (Watched == EDBuchungsart || Watched == EDBuchungsart->lineEdit()))
        SchlageRegelVor(1);
    return TFOBasisMain::eventFilter(Watched, Event);
}

// Makes the window available under its class name, so callers can open it through the window
// factory without including this class. Must run before the first request for that name.
void RegisterStapelbuchenWindow()
{
    RegisterWindowClass(QStringLiteral("TFOStapelbuchen"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOStapelbuchen>(owner);
    });
}
