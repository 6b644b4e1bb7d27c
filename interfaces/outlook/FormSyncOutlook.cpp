/*
 * Builds the transfer window in code and passes the user's choices to the module that talks to the
 * calendars. The relation in use is held as two texts, employee and calendar path, taken from the
 * chosen relation line while the relation box is enabled and from the two entry fields while it is
 * disabled. Transfer and listing first store that relation through the module, which makes it the
 * current one, and then work on it. The caption of the transfer button doubles as the run state,
 * so one button both starts and cancels. Exceptions from the module's work are caught in the
 * handlers and shown to the user.
 */
#include "interfaces/outlook/FormSyncOutlook.h"

#include "components/controls/IconTheme.h"
#include "components/controls/ZPButton.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/ProgramValues.h"
#include "interfaces/outlook/DatenSyncOutlookManuell.h"
#include "platform/data/MemTable.h"
#include "shell/interfaces/WindowFactory.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace {

// These captions are also state: BtnSyncClick and RunSync compare the button's text with kAbbruch
// to tell whether a run is going. Set the button's text only from these constants, or the
// comparison fails.
const QString kUebertragen = QStringLiteral("Übertragen");
const QString kAbbruch = QStringLiteral("Abbruch");

} // namespace

// Creates and wires the controls only; the lists and the dates are filled later in
// AfterConstruction, which needs the module attached at the end of this constructor.
TFOSyncOutlook::TFOSyncOutlook(QWidget* owner, const QString& name) : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Outlook Übertragung"));
    auto* main = new QVBoxLayout(this);

    PAOben = new QWidget(this);
    PAOben->setObjectName(QStringLiteral("PAOben"));
    auto* oben = new QGridLayout(PAOben);
    oben->setContentsMargins(0, 0, 0, 0);

    LblBeziehung = new QLabel(QStringLiteral("Vorhandene Beziehung auswählen:"), PAOben);
    LblBeziehung->setObjectName(QStringLiteral("LblBeziehung"));
    EDBeziehung = new TZPComboBox(PAOben);
    EDBeziehung->setObjectName(QStringLiteral("EDBeziehung"));
    EDBeziehung->setToolTip(
        QStringLiteral("Beziehung zwischen Mitarbeiterkennung und Outlook-Kalendernamen"));
    EDBeziehung->SetRequired(true);
    EDBeziehung->SetMustFind(true);
    EDBeziehung->setMinimumWidth(320);
    SBAddBeziehung = new QToolButton(PAOben);
    SBAddBeziehung->setObjectName(QStringLiteral("SBAddBeziehung"));
    SBAddBeziehung->setIcon(ThemeIcon("list-add"));
    SBAddBeziehung->setText(QStringLiteral("Neu"));
    SBAddBeziehung->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SBAddBeziehung->setToolTip(
        QStringLiteral("Neue Beziehung (Outlook-Kalender und Mitarbeiter) definieren"));
    SBDeleteBeziehung = new QToolButton(PAOben);
    SBDeleteBeziehung->setObjectName(QStringLiteral("SBDeleteBeziehung"));
    SBDeleteBeziehung->setIcon(ThemeIcon("list-remove"));
    SBDeleteBeziehung->setText(QStringLiteral("Löschen"));
    SBDeleteBeziehung->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SBDeleteBeziehung->setToolTip(QStringLiteral(
        "Aktuelle Beziehung löschen und alle Einträge des Mitarbeiters im Outlook-Kalender entfernen"));
    oben->addWidget(LblBeziehung, 0, 0);
    oben->addWidget(EDBeziehung, 0, 1, 1, 3);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(SBAddBeziehung);
    knoepfe->addWidget(SBDeleteBeziehung);
    knoepfe->addStretch(1);
    oben->addLayout(knoepfe, 0, 4);

    LblKalenderNames = new QLabel(QStringLiteral("Outlook-Kalender:"), PAOben);
    LblKalenderNames->setObjectName(QStringLiteral("LblKalenderNames"));
    EDKalenderNames = new TZPComboBox(PAOben);
    EDKalenderNames->setObjectName(QStringLiteral("EDKalenderNames"));
    oben->addWidget(LblKalenderNames, 1, 0);
    oben->addWidget(EDKalenderNames, 1, 1, 1, 3);

    LblMitarbeiter = new QLabel(QStringLiteral("Mitarbeiter: "), PAOben);
    LblMitarbeiter->setObjectName(QStringLiteral("LblMitarbeiter"));
    SRMitarbeiter = new TZPDataSource(this);
    SRMitarbeiter->setObjectName(QStringLiteral("SRMitarbeiter"));
    EDMitarbeiter = new TZPLookupEdit(PAOben);
    EDMitarbeiter->setObjectName(QStringLiteral("EDMitarbeiter"));
    EDMitarbeiter->SetLookupSource(SRMitarbeiter);
    EDMitarbeiter->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    EDMitarbeiter->SetColumnStrings({QStringLiteral("BEZEICHNUNG;40"), QStringLiteral("TITELNAME;200")});
    EDMitarbeiter->setMinimumWidth(120);
    oben->addWidget(LblMitarbeiter, 2, 0);
    oben->addWidget(EDMitarbeiter, 2, 1);

    auto* von = new QLabel(QStringLiteral("Von Datum:"), PAOben);
    EDVonDatum = new TZPDateEdit(PAOben);
    EDVonDatum->setObjectName(QStringLiteral("EDVonDatum"));
    auto* bis = new QLabel(QStringLiteral("Bis Datum:"), PAOben);
    EDBisDatum = new TZPDateEdit(PAOben);
    EDBisDatum->setObjectName(QStringLiteral("EDBisDatum"));
    oben->addWidget(von, 3, 0);
    oben->addWidget(EDVonDatum, 3, 1);
    oben->addWidget(bis, 3, 2);
    oben->addWidget(EDBisDatum, 3, 3);

    CBBidirektional = new QCheckBox(
        QStringLiteral("Mit Outlooktermine gesetzte Termine in den Mitarbeiterkalender eintragen"), PAOben);
    CBBidirektional->setObjectName(QStringLiteral("CBBidirektional"));
    // Though hidden, the box still carries the relation's setting: EDBeziehungChange sets it from
    // the stored row and StoreRelation hands its state to AddRelation. Removing it would lose that
    // setting.
    CBBidirektional->setVisible(false);
    oben->addWidget(CBBidirektional, 4, 0, 1, 5);
    // The box stays hidden: what the transfer takes back from the calendar is said instead.
    LBAbgleich = new QLabel(PAOben);
    LBAbgleich->setObjectName(QStringLiteral("LBAbgleich"));
    LBAbgleich->setWordWrap(true);
    // Row 6 puts this text below the buttons, which go into row 5 further down.
    oben->addWidget(LBAbgleich, 6, 0, 1, 5);
    const auto sayWhatComesBack = [this](bool neueUebernehmen) {
        LBAbgleich->setText(
            QStringLiteral("Im Kalender geänderte Einzeltermine werden in den Mitarbeiterkalender "
                           "übernommen, Kehrtage schreibt das Programm neu; im Kalender neu "
                           "angelegte Einträge werden ") +
            (neueUebernehmen ? QStringLiteral("als Termine übernommen.")
                             : QStringLiteral("nicht übernommen.")));
    };
    connect(CBBidirektional, &QCheckBox::toggled, this, sayWhatComesBack);
    // A new check box is already unchecked and toggled fires only on a change, so the first text
    // has to be set by hand.
    sayWhatComesBack(false);
    oben->setColumnStretch(4, 1);

    auto* aktionen = new QHBoxLayout;
    BtnSync = new TZPBitBtn(PAOben);
    BtnSync->setObjectName(QStringLiteral("BtnSync"));
    BtnSync->setText(kUebertragen);
    BtnOutlook = new TZPBitBtn(PAOben);
    BtnOutlook->setObjectName(QStringLiteral("BtnOutlook"));
    BtnOutlook->setText(QStringLiteral("Liste"));
    BtnOutlook->setToolTip(QStringLiteral("Alle Outlooktermine anzeigen"));
    TBDeleteAll = new TZPBitBtn(PAOben);
    TBDeleteAll->setObjectName(QStringLiteral("TBDeleteAll"));
    TBDeleteAll->setText(QStringLiteral("Entfernen"));
    TBDeleteAll->setToolTip(QStringLiteral("Alle Outlooktermine dieser Beziehung löschen"));
    // All three start disabled. Transfer and list are switched on by finding a stored relation or
    // by starting a new one; the delete button follows the listed rows in updateDeleteAll.
    for (TZPBitBtn* b : {BtnSync, BtnOutlook, TBDeleteAll}) {
        b->setEnabled(false);
        aktionen->addWidget(b);
    }
    aktionen->addStretch(1);
    oben->addLayout(aktionen, 5, 0, 1, 5);
    main->addWidget(PAOben);

    SROutlook = new TZPDataSource(this);
    SROutlook->setObjectName(QStringLiteral("SROutlook"));
    Grid = new TZPXDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QList<TZPGridColumn> spalten;
    // The first value of each entry must be a field name of TAOLTermine, which feeds this grid
    // through SROutlook; the other two are the heading and the width.
    for (const auto& [feld, titel, breite] :
         {std::tuple{"Start", "Beginn", 140}, std::tuple{"Subject", "Betreff", 260},
          std::tuple{"Location", "Ort", 260}}) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(feld);
        c.Title = QString::fromUtf8(titel);
        c.Width = breite;
        spalten << c;
    }
    // The footer counts the listed entries under their start.
    spalten[0].FooterCount = true;
    Grid->SetColumns(spalten);
    Grid->SetShowTotals(true);
    Grid->SetDataSource(SROutlook);
    main->addWidget(Grid, 1);

    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    Gauge->setVisible(false);
    main->addWidget(Gauge);

    PAError = new QLabel(QStringLiteral("Es konnte keine Verbindung zu Outlook hergestellt werden !"), this);
    PAError->setObjectName(QStringLiteral("PAError"));
    PAError->setAlignment(Qt::AlignCenter);
    // A maximum height of zero keeps the message in the layout without taking any room, until
    // showError lifts the limit.
    PAError->setMaximumHeight(0);
    main->addWidget(PAError);

    // Calendar and employee only display the chosen relation at first; SBAddBeziehungClick opens
    // them for entry.
    for (TZPComboBox* box : {EDKalenderNames})
        box->setEnabled(false);
    EDMitarbeiter->setEnabled(false);
    LblKalenderNames->setEnabled(false);
    LblMitarbeiter->setEnabled(false);

    connect(BtnSync, &QAbstractButton::clicked, this, [this] { BtnSyncClick(); });
    connect(SBAddBeziehung, &QAbstractButton::clicked, this, [this] { SBAddBeziehungClick(); });
    connect(SBDeleteBeziehung, &QAbstractButton::clicked, this, [this] { SBDeleteBeziehungClick(); });
    connect(BtnOutlook, &QAbstractButton::clicked, this, [this] { BtnOutlookClick(); });
    connect(TBDeleteAll, &QAbstractButton::clicked, this, [this] { BtnDeleteClick(); });
    EDBeziehung->OnChange = [this](QObject*) { EDBeziehungChange(); };

    // Comes after the controls are made, because DataModuleChanged uses both data sources, and the
    // progress callback it installs uses the gauge.
    SetDataModule(::CreateDataModule<TDMSyncOutlookManuell>(this));
    resize(820, 520);
}

TFOSyncOutlook::~TFOSyncOutlook()
{
    // The pointer is fetched before the module is detached, as the window no longer knows it
    // afterwards. Deleting a null pointer does nothing, so a window without a module needs no
    // extra test.
    TWindowModule* module = GetDataModule();
    SetDataModule(nullptr);
    delete module;
}

// Null when no module is attached or when it is of another class, so callers test the result
// unless an earlier step has proved it.
TDMSyncOutlookManuell* TFOSyncOutlook::Module() const
{
    return qobject_cast<TDMSyncOutlookManuell*>(GetDataModule());
}

// Also copes with no module: both data sources then get a null data set and nothing is opened.
void TFOSyncOutlook::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    TDMSyncOutlookManuell* m = Module();
    SRMitarbeiter->SetDataSet(m ? m->TAMitarbeiter : nullptr);
    SROutlook->SetDataSet(m ? m->TAOLTermine : nullptr);
    if (m) {
        // The callback holds a bare pointer to this window, which works because the destructor
        // deletes the module while the window's controls still exist.
        m->OnProgress = [this](int Percent) { ShowProgress(Percent); };
        // The list is a memory table that has to be created before it can be read or filled. The
        // Active tests keep a second call from creating or opening a table again.
        if (!m->TAOLTermine->Active()) m->TAOLTermine->CreateDataSet();
        if (!m->TAMitarbeiter->Active()) m->TAMitarbeiter->Open();
    }
}

// Fills the lists and proposes a range within one calendar year, as RunSync demands. Option 1
// gives the year if it is above zero, otherwise the current year counts. The current year starts
// at today, any other at 1 January: with 2031 set during 2030, the range is 1 January to 31
// December 2031.
void TFOSyncOutlook::AfterConstruction()
{
    TFOBasisMain::AfterConstruction();
    QStringList kalender;
    if (Module() && Module()->GetCalendars(&kalender)) {
        EDKalenderNames->SetItems(kalender);
        EDBeziehung->SetItems(Module()->Relations());
        const int jahr = ReadOptionInt(1) > 0 ? ReadOptionInt(1) : QDate::currentDate().year();
        EDVonDatum->SetDate(jahr == QDate::currentDate().year() ? QDate::currentDate() : QDate(jahr, 1, 1));
        EDBisDatum->SetDate(QDate(jahr, 12, 31));
    } else {
        showError();
    }
}

void TFOSyncOutlook::showError()
{
    // Nothing here works without the calendars: only the message shows.
    PAOben->setVisible(false);
    Grid->setVisible(false);
    Gauge->setVisible(false);
    // Lifts the zero height set in the constructor; the expanding policy then lets the message
    // fill the space of the hidden controls.
    PAError->setMaximumHeight(QWIDGETSIZE_MAX);
    PAError->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Only the first "=" separates, so a calendar path may contain more of them: "AB=Team=Alt" gives
// "AB" and "Team=Alt". Without any "=" the whole line becomes the employee and the calendar stays
// empty.
void TFOSyncOutlook::splitRelation(const QString& Line, QString& Mitarbeiter, QString& Kalender)
{
    const qsizetype gleich = Line.indexOf(u'=');
    Mitarbeiter = gleich < 0 ? Line : Line.left(gleich);
    Kalender = gleich < 0 ? QString() : Line.mid(gleich + 1);
}

// Switches the window to entering a new relation. Nothing is stored yet; that happens in
// StoreRelation when the user transfers or lists.
void TFOSyncOutlook::SBAddBeziehungClick()
{
    for (QWidget* w : std::initializer_list<QWidget*>{EDKalenderNames, EDMitarbeiter, LblKalenderNames,
                                                      LblMitarbeiter, BtnSync, BtnOutlook, CBBidirektional})
        w->setEnabled(true);
    // The disabled box is the mark of entry mode that StoreRelation and EDBeziehungChange test. It
    // is set before the text is cleared, so that a change reported by the clearing is ignored and
    // leaves the entry fields alone.
    EDBeziehung->setEnabled(false);
    LblBeziehung->setEnabled(false);
    EDBeziehung->SetText(QString());
    CBBidirektional->setChecked(false);
    EDKalenderNames->setFocus();
}

// Shows both halves of the chosen line in the entry fields and moves TAKalender to the matching
// row. An incomplete or unknown line leaves the buttons and the check box as they were.
void TFOSyncOutlook::EDBeziehungChange()
{
    if (!EDBeziehung->isEnabled()) return;
    splitRelation(EDBeziehung->Text(), m_mitarbeiter, m_kalender);
    EDMitarbeiter->SetText(m_mitarbeiter);
    // Needed beyond display: RunSync reads this field to decide whether a calendar is chosen.
    EDKalenderNames->SetText(m_kalender);
    TDMSyncOutlookManuell* m = Module();
    if (!m || m_mitarbeiter.isEmpty() || m_kalender.isEmpty() || !m->TAKalender->Active()) return;
    if (m->TAKalender->Locate(QStringLiteral("NAME;MITARBEITER"), QVariantList{m_kalender, m_mitarbeiter},
                              data::loCaseInsensitive)) {
        CBBidirektional->setChecked(NamedText(m->TAKalender, "BIDIREKTIONAL") == QStringLiteral("J"));
        BtnSync->setEnabled(true);
        BtnOutlook->setEnabled(true);
    }
}

// Refreshes both texts from the source that is active and stores them. False means the caller must
// stop; an empty employee or calendar ends here too, as AddRelation raises an error for it, which
// is shown.
bool TFOSyncOutlook::StoreRelation()
{
    if (EDBeziehung->isEnabled()) {
        splitRelation(EDBeziehung->Text(), m_mitarbeiter, m_kalender);
    } else {
        m_mitarbeiter = EDMitarbeiter->Text();
        m_kalender = EDKalenderNames->Text();
    }
    try {
        return Module() && Module()->AddRelation(m_kalender, m_mitarbeiter, CBBidirektional->isChecked());
    } catch (const std::exception& e) {
        ShowError(e);
        return false;
    }
}

void TFOSyncOutlook::BtnSyncClick()
{
    // During a run this click arrives through the message loop that the module serves between
    // rows, so it is handled inside the still active RunSync call.
    if (BtnSync->text() == kAbbruch) {
        StopSync();
        return;
    }
    if (StoreRelation()) RunSync();
}

// Only asks for the stop: the module finishes its current row first. The caption is reset here so
// that RunSync, once SyncCalendar returns, can tell that the user cancelled.
void TFOSyncOutlook::StopSync()
{
    BtnSync->setText(kUebertragen);
    if (Module()) Module()->Cancel();
}

// Both dates are handed out even when the answer is false. Equal dates pass as a range of one day,
// while years up to 1900 are refused along with empty dates.
bool TFOSyncOutlook::readDates(QDate& Von, QDate& Bis) const
{
    Von = EDVonDatum->Date();
    Bis = EDBisDatum->Date();
    return Von.isValid() && Bis.isValid() && Von.year() > 1900 && Bis.year() > 1900 && Bis >= Von;
}

// Expects a successful StoreRelation beforehand, which proves that a module exists and makes the
// relation current; the module is therefore used without a test.
void TFOSyncOutlook::RunSync()
{
    QDate von, bis;
    if (!readDates(von, bis)) {
        MessageDlg(QStringLiteral("Bis-Datum ist kleiner als das Von-Datum !"), TMsgDlgType::Error, mbOK);
        return;
    }
    // A range from 20 December to 5 January is refused and has to be transferred as two runs, one
    // for each year.
    if (von.year() != bis.year()) {
        MessageDlg(QStringLiteral("Synchronisation nur für ein Kalenderjahr möglich!"), TMsgDlgType::Error,
                   mbOK);
        return;
    }
    Gauge->setValue(0);
    Gauge->setVisible(true);
    bool ok = false;
    try {
        if (EDKalenderNames->Text().isEmpty()) {
            MessageDlg(QStringLiteral("Kein Outlook-Kalender ausgewäht."), TMsgDlgType::Error, mbOK);
        } else {
            // Set before the run starts, so that a click during it reaches StopSync instead of
            // starting another transfer.
            BtnSync->setText(kAbbruch);
            ok = Module()->SyncCalendar(QDateTime(von, QTime(0, 0)), QDateTime(bis, QTime(0, 0)));
            // Saving depends on the result alone, not on the caption. After a failure or an
            // exception nothing is saved here.
            if (ok)
                Module()->Save();
            else
                MessageDlg(QStringLiteral("Synchronisation nicht erfolgreich!"), TMsgDlgType::Error, mbOK);
        }
    } catch (const std::exception& e) {
        // Save can throw after the run itself succeeded; without this reset the success message
        // would follow the error.
        ok = false;
        ShowError(e);
    }
    // A cancelled run has its button reset already and reports no success.
    if (BtnSync->text() == kAbbruch && ok)
        MessageDlg(QStringLiteral("Outlook-Termine wurden geschrieben"), TMsgDlgType::Information, mbOK);
    // Reached after success, failure, cancelling and exceptions alike, so the button is ready for
    // the next transfer.
    BtnSync->setText(kUebertragen);
    Gauge->setVisible(false);
}

void TFOSyncOutlook::ShowProgress(int Percent)
{
    Gauge->setValue(Percent);
}

void TFOSyncOutlook::SBDeleteBeziehungClick()
{
    // While a new relation is being entered the box is empty, so there is nothing to delete and
    // the click has no effect.
    if (EDBeziehung->Text().isEmpty() || !Module()) return;
    splitRelation(EDBeziehung->Text(), m_mitarbeiter, m_kalender);
    if (MessageDlg(
            QStringLiteral("Die aktuelle Beziehung wird gelöscht.\r\nDamit werden auch die dieser Beziehung "
                           "zugeordneten Outlookeinträge ab dem heutigen Datum entfernt!"),
            TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
        return;
    try {
        if (Module()->DeleteRelation(m_kalender, m_mitarbeiter)) {
            // Saved before the box is refilled: if saving throws, the box keeps its old lines and
            // its text.
            Module()->Save();
            EDBeziehung->SetItems(Module()->Relations());
            EDBeziehung->SetText(QString());
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
    updateDeleteAll();
}

// Deleting is offered only while the list is open and holds at least one row, so the handlers that
// may change the list call this at their end.
void TFOSyncOutlook::updateDeleteAll()
{
    TDMSyncOutlookManuell* m = Module();
    TBDeleteAll->setEnabled(m && m->TAOLTermine->Active() && !m->TAOLTermine->IsEmpty());
}

void TFOSyncOutlook::BtnOutlookClick()
{
    // The listing works on the module's current relation, so the one shown in the window has to be
    // stored and made current first.
    if (!StoreRelation()) return;
    try {
        Module()->ListOutlookItems(EDVonDatum->Date(), EDBisDatum->Date());
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Runs after an error as well, so the delete button matches whatever the list now holds.
    updateDeleteAll();
}

// Deletes the entries of the last listing, whatever the date fields say by now. The dates count
// only for the new listing afterwards, which shows what is left in the calendar; if deleting
// throws, that listing is skipped.
void TFOSyncOutlook::BtnDeleteClick()
{
    if (MessageDlg(QStringLiteral("ACHTUNG: Es werden alle hier angezeigten Termine aus dem Outlook entfernt "
                                  "!\r\nWollen Sie das wirklich ?"),
                   TMsgDlgType::Warning, mbYes | mbNo | mbCancel) == mrYes) {
        try {
            Module()->DeleteListedItems();
            Module()->ListOutlookItems(EDVonDatum->Date(), EDBisDatum->Date());
        } catch (const std::exception& e) {
            ShowError(e);
        }
    }
    updateDeleteAll();
}

// Registers a function that makes the window, not a window itself, so no calendar is contacted
// until the window is requested by its class name.
void RegisterTFOSyncOutlook()
{
    RegisterWindowClass(QStringLiteral("TFOSyncOutlook"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOSyncOutlook>(owner);
    });
}
