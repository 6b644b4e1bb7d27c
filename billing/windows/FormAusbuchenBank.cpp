/*
 * Posts incoming payments in bulk or singly, taken from a bank return file or from a stored direct
 * debit run. Einlesen loads the chosen source into the module's DMEdifact, whose records the grid
 * frame works on; AlleBuchen then hands the whole run to the module, while RechnungBuchen carries
 * the current row into a separate entry window. That window is bound to this window's module and
 * the voucher list is put on its transaction, so the module has to exist when AfterConstruction
 * runs and has to outlive both. The rows' shared cursor decides what RechnungBuchen and
 * ObjektSuchen act on.
 */
#include "billing/windows/FormAusbuchenBank.h"

#include "billing/core/DatenBuchung.h"
#include "billing/windows/DatenAusbuchenBank.h"
#include "billing/windows/FormAusbuchen.h"
#include "billing/windows/FormBeleg.h"
#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/TDMFIBVater.h"
#include "interfaces/payments/DatenEdifactXML.h"
#include "interfaces/payments/FrameEdifact.h"
#include "platform/data/Field.h"
#include "shell/interfaces/IObjektpoolDialog.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/TDMHints.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kAbbLadefehler =
    QStringLiteral("Eingelesene Datei ist nicht im EDIFACT-Datenformat !\n\rBitte wenden Sie "
                   "sich an Ihre Bank und fragen Sie nach dem V3-Datenformat !");
// Key of the stored file filter position, which counts from 1 as in m_filterIndex.
const QString kAbbFilterIndex = QStringLiteral("FilterIndex");
// "Hier die Datei mit den Retourdaten angeben" at the file field.
constexpr int kAbbTipDatei = 1;

// The hint is decoded as UTF-8 because it may hold umlauts ("Hält ..."); the object name is read
// as Latin-1 and should stay plain ASCII. The parent owns the button.
QPushButton* kAbbnopf(QWidget* parent, const char* name, const char* text, const char* hint)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromUtf8(hint));
    return b;
}

QToolButton* abbBildKnopf(QWidget* parent, const char* name, const char* icon, const char* hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
    b->setToolTip(QString::fromUtf8(hint));
    return b;
}

} // namespace

// DateiWaehlen splits this at ";;" and the position is stored counting from 1, so the order
// matters to saved settings. The 4 used as default in the constructor, in
// FormStorageAfterRestorePlacement and in DateiWaehlen is the last entry, "Alle Dateien"; adding
// or moving a filter means changing those too.
const QString TFOAusbuchenBank::DateiFilter = QStringLiteral(
    "Campt-Dateien (*.xml);;Retourdaten (*.dat);;ZIP-Dateien (Infinity) (*.zip);;Alle Dateien (*.*)");

// Only builds and wires the controls. There is no module yet, so the handlers ask Module() when
// they run instead of keeping a pointer from here.
TFOAusbuchenBank::TFOAusbuchenBank(QWidget* owner) : TFOBasisMain(owner, QStringLiteral("FOAusbuchenBank"))
{
    setWindowTitle(QStringLiteral("Ausbuchen mit EDIFACT Retourdaten"));
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(6, 6, 6, 6);

    auto* oben = new QWidget(this);
    oben->setObjectName(QStringLiteral("PAOben"));
    auto* og = new QGridLayout(oben);
    og->setContentsMargins(0, 0, 0, 0);
    RBRetourdaten = new QRadioButton(QStringLiteral("Retourdaten"), oben);
    RBRetourdaten->setObjectName(QStringLiteral("RBRetourdaten"));
    RBBankeinzug = new QRadioButton(QStringLiteral("Bankeinzug"), oben);
    RBBankeinzug->setObjectName(QStringLiteral("RBBankeinzug"));
    RBRetourdaten->setChecked(true);
    og->addWidget(RBRetourdaten, 0, 0);
    og->addWidget(RBBankeinzug, 1, 0);
    EDDatei = new QLineEdit(oben);
    EDDatei->setObjectName(QStringLiteral("EDDatei"));
    EDDatei->setToolTip(QStringLiteral("Ausbuchungsdatei eingeben"));
    BtnDatei = abbBildKnopf(oben, "BtnDatei", "document-open", "Ausbuchungsdatei eingeben");
    auto* datei = new QHBoxLayout;
    datei->setSpacing(2);
    datei->addWidget(EDDatei, 1);
    datei->addWidget(BtnDatei);
    og->addLayout(datei, 0, 1);
    EDListeNr = new QComboBox(oben);
    EDListeNr->setObjectName(QStringLiteral("EDListeNr"));
    EDListeNr->setToolTip(QStringLiteral("Auswahl des zu buchenden Bankeinzugs"));
    EDListeNr->setMinimumContentsLength(40);
    og->addWidget(EDListeNr, 1, 1);
    auto* knoepfe = new QHBoxLayout;
    BtnEinlesen = kAbbnopf(oben, "BtnEinlesen", "Einlesen", "Liest die angegebene Datei in den Speicher");
    BtnAlleBuchen = kAbbnopf(oben, "BtnAlleBuchen", "Alle buchen", "Startet den Ausbuchungsvorgang");
    BtnAbbruch = kAbbnopf(oben, "BtnAbbruch", "Abbruch", "Hält das Buchen nach der laufenden Zeile an");
    BtnRechnung = kAbbnopf(oben, "BtnRechnung", "Rechnung", "Rechnung manuell buchen");
    BtnDruck = kAbbnopf(oben, "BtnDruck", "Druckansicht", "Druckt die derzeit angezeigte Tabelle");
    BtnObjekt = abbBildKnopf(oben, "BtnObjekt", "edit-find", "Sucht das Objekt in der Objektverwaltung");
    BtnPool = abbBildKnopf(oben, "BtnPool", "document-save-as",
                           "Schreibt ALLE aufgelisteten Objekte in ein Objektpool");
    // Shown only while AlleBuchen runs.
    BtnAbbruch->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{BtnEinlesen, BtnAlleBuchen, BtnAbbruch, BtnRechnung,
                                                      BtnDruck, BtnObjekt, BtnPool})
        knoepfe->addWidget(w);
    knoepfe->addStretch(1);
    og->addLayout(knoepfe, 2, 0, 1, 2);
    og->setColumnStretch(1, 1);
    haupt->addWidget(oben);

    FREdifact = new TFREdifact(this);
    FREdifact->setObjectName(QStringLiteral("FREdifact"));
    haupt->addWidget(FREdifact, 1);

    SetFormStorageActive(true);
    FormStorage()->AddStoredValue(kAbbFilterIndex, 4);

    connect(BtnEinlesen, &QPushButton::clicked, this, [this] { Einlesen(); });
    connect(BtnAlleBuchen, &QPushButton::clicked, this, [this] { AlleBuchen(); });
    // Only raises a flag; the progress callback in AlleBuchen reads it between two lines and ends
    // the run.
    connect(BtnAbbruch, &QPushButton::clicked, this, [this] { m_abbruch = true; });
    connect(BtnRechnung, &QPushButton::clicked, this, [this] { RechnungBuchen(); });
    connect(BtnDruck, &QPushButton::clicked, this, [this] { Druckansicht(); });
    connect(BtnObjekt, &QToolButton::clicked, this, [this] { ObjektSuchen(); });
    connect(BtnPool, &QToolButton::clicked, this, [this] { PoolSchreiben(); });
    connect(BtnDatei, &QToolButton::clicked, this, [this] { DateiWaehlen(); });
    // The two radio buttons share a parent and exclude each other, so this one signal reports a
    // change in either direction.
    connect(RBBankeinzug, &QRadioButton::toggled, this, [this] { artGeaendert(); });
    FREdifact->ZPDBGrid1->OnDblClick = [this] { ObjektSuchen(); };
    connect(FREdifact->EDFilter, &QCheckBox::toggled, this, [this](bool an) {
        // The special filter picks a cell; a whole selected row would hide which one.
        FREdifact->ZPDBGrid1->setSelectionBehavior(an ? QAbstractItemView::SelectItems
                                                      : QAbstractItemView::SelectRows);
        if (!an) FREdifact->EDFilterClick();
    });
    // While the entry window is open, a click on another row loads that row into it, so payments
    // can be worked through one by one. With the window hidden a click merely selects.
    connect(FREdifact->ZPDBGrid1, &QAbstractItemView::clicked, this, [this] {
        if (FOAusbuchen && FOAusbuchen->isVisible()) RechnungBuchen();
    });
    // The signal fires only on a change, so the first state has to be applied by hand.
    artGeaendert();
    resize(1100, 560);
}

TFOAusbuchenBank::~TFOAusbuchenBank()
{
    // The voucher list and the entry window work on this window's module: they go before it does.
    delete DLGBeleg;
    delete FOAusbuchen;
}

// Null before InitControls or when the module is of another class; callers check for it.
TDMAusbuchenBank* TFOAusbuchenBank::Module() const
{
    return qobject_cast<TDMAusbuchenBank*>(GetDataModule());
}

// A module set beforehand is kept; one is created only when there is none.
void TFOAusbuchenBank::InitControls()
{
    TFOBasisMain::InitControls();
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMAusbuchenBank>(this));
}

// The frame gets the inner DMEdifact, not the whole module, and so works on the same records that
// Einlesen fills and RechnungBuchen reads.
void TFOAusbuchenBank::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    if (TDMAusbuchenBank* dm = Module()) FREdifact->SetDataModule(dm->DMEdifact);
}

void TFOAusbuchenBank::AfterConstruction()
{
    TFOBasisMain::AfterConstruction();
    TDMAusbuchenBank* dm = Module();
    // The base class is used on purpose: TFOAusbuchen would make its own posting module, and its
    // postings would then not belong to this window's transaction.
    FOAusbuchen = TFOVater::CreateForm<TFOAusbuchenBasis>(this);
    // Having an owner, the form would otherwise be drawn as a child inside this window; the flag
    // makes it a top-level window that is still owned here.
    FOAusbuchen->setWindowFlag(Qt::Window);
    FOAusbuchen->SetAnchorWindow(this);
    if (dm) FOAusbuchen->SetDataModule(dm);
    FOAusbuchen->hide();
    DLGBeleg = TFOVater::CreateForm<TDLGBeleg>(this);
    DLGBeleg->setWindowFlag(Qt::Window);
    DLGBeleg->SetAnchorWindow(this);
    // The voucher list comes with its own module. Any transaction still active there is finished
    // first, then the list is moved to this window's transaction, so that it can show postings
    // that are not saved yet.
    if (auto* belege = qobject_cast<TDMFIBVater*>(DLGBeleg->GetDataModule()); belege && dm) {
        if (belege->Transaction() && belege->Transaction()->Active()) belege->Transaction()->Commit();
        belege->ApplyTransaction(dm->Transaction());
    }
    DLGBeleg->show();
}

void TFOAusbuchenBank::FormStorageAfterRestorePlacement()
{
    TFOBasisMain::FormStorageAfterRestorePlacement();
    const int index = FormStorage()->StoredValue(kAbbFilterIndex).toInt();
    // A missing or unreadable value becomes 0 and, like any other number outside 1 to 4, falls
    // back to 4.
    m_filterIndex = index >= 1 && index <= 4 ? index : 4;
}

void TFOAusbuchenBank::showEvent(QShowEvent* event)
{
    TFOBasisMain::showEvent(event);
    if (TDMHints* hints = TDMHints::instance()) hints->ShowTip(kAbbTipDatei, EDDatei);
}

QString TFOAusbuchenBank::StartOrdner()
{
    return GetProgramSettingStr(QStringLiteral("BANKDATEIEN"));
}

void TFOAusbuchenBank::DateiWaehlen()
{
    QFileDialog dialog(this, QStringLiteral("Ausbuchungsdatei"), StartOrdner(), DateiFilter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filter = DateiFilter.split(QStringLiteral(";;"));
    // The stored position counts from 1, the list from 0: 2 selects entry 1, "Retourdaten
    // (*.dat)".
    dialog.selectNameFilter(filter.value(m_filterIndex - 1, filter.last()));
    // Cancelling leaves the file field, the stored filter and the loaded data as they were.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // A filter that is not found gives -1 + 1 = 0, which the next line turns into 4.
    m_filterIndex = int(filter.indexOf(dialog.selectedNameFilter())) + 1;
    if (m_filterIndex < 1) m_filterIndex = 4;
    FormStorage()->SetStoredValue(kAbbFilterIndex, m_filterIndex);
    EDDatei->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
    Einlesen();
}

// Swaps the file field for the list of runs. The list is read again each time "Bankeinzug" is
// chosen, and CBUeberw is set here because Einlesen derives it only for return files.
void TFOAusbuchenBank::artGeaendert()
{
    const bool einzug = RBBankeinzug->isChecked();
    EDDatei->setVisible(!einzug);
    BtnDatei->setVisible(!einzug);
    EDListeNr->setVisible(einzug);
    if (einzug) {
        FREdifact->CBUeberw->setChecked(true);
        oeffneBankeinzuege();
    }
}

void TFOAusbuchenBank::oeffneBankeinzuege()
{
    TDMAusbuchenBank* dm = Module();
    if (!dm) return;
    EDListeNr->clear();
    try {
        data::DataSet* ds = dm->TABankeinzug;
        // Closing first forces a fresh query, so runs added since the last time appear.
        if (ds->Active()) ds->Close();
        ds->Open();
        // The ID travels as item data; Einlesen uses it to find the row again, so the shown text
        // need not be unique.
        for (ds->First(); !ds->Eof(); ds->Next())
            EDListeNr->addItem(NamedText(ds, "Anzeige"), NamedValue(ds, "ID"));
        ds->First();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Qt selects the first item added to an empty list by itself. Clearing that makes the user
    // pick a run deliberately; without a choice Einlesen reports a failure.
    EDListeNr->setCurrentIndex(-1);
}

bool TFOAusbuchenBank::Einlesen()
{
    TDMAusbuchenBank* dm = Module();
    if (!dm) return false;
    bool geladen = false;
    // Cleared before reading, so after a failed read or a direct debit run no earlier file name
    // remains.
    dm->Datei.clear();
    try {
        if (RBRetourdaten->isChecked()) {
            QString datei = EDDatei->text().trimmed();
            // A path pasted with quotation marks around it would not be found as a file.
            datei.remove(u'"');
            geladen = !datei.isEmpty() && dm->DMEdifact->LoadFromFile(datei);
            if (geladen) dm->Datei = datei;
        } else if (EDListeNr->currentIndex() >= 0 &&
                   dm->TABankeinzug->Locate(QStringLiteral("ID"), EDListeNr->currentData())) {
            // The run keeps its file's own bytes (an EDIFACT file is Windows-1252): read as text, its
            // umlauts would reach the reader as replacement characters.
            const auto* datei = dynamic_cast<const data::BlobField*>(NamedField(dm->TABankeinzug, "EDIFACT"));
            QBuffer text;
            text.setData(datei ? datei->AsBytes() : NamedText(dm->TABankeinzug, "EDIFACT").toUtf8());
            text.open(QIODevice::ReadOnly);
            geladen = dm->DMEdifact->LoadFromStream(text);
        }
    } catch (const std::exception&) {
        // A file the readers cannot take is reported as below, whatever the reader found wrong with it.
        geladen = false;
    }
    // Also reached when the path is empty or no run is chosen, not just for an unreadable format.
    if (!geladen) {
        ShowMessageDlg(kAbbLadefehler, TMsgDlgType::Error, mbOK);
        return false;
    }
    // AlleBuchen clears CBB1 at its end, so newly loaded data has to start with all four boxes set
    // again.
    for (QCheckBox* b : {FREdifact->CBB1, FREdifact->CBB2, FREdifact->CBF1, FREdifact->CBF2})
        b->setChecked(true);
    const QString name = QFileInfo(dm->Datei).fileName();
    // The search starts at the second character and is case-sensitive: "B_UW01.dat" finds "UW" at
    // 2 and checks the box, "UW01.dat" finds nothing and clears it. For a direct debit run the box
    // is left alone.
    if (RBRetourdaten->isChecked())
        FREdifact->CBUeberw->setChecked(name.indexOf(QStringLiteral("UW"), 1) >= 1);
    FREdifact->EDFilterClick();
    return true;
}

// Runs the module's bulk posting in the GUI thread and keeps the window responsive through the
// progress callback. An exception counts as not finished, so the label then reads "Abgebrochen"
// just as after a stop by the user.
void TFOAusbuchenBank::AlleBuchen()
{
    TDMAusbuchenBank* dm = Module();
    // The callback processes events, so a second start could arrive in the middle of a run;
    // m_laeuft turns it away.
    if (!dm || m_laeuft) return;
    m_laeuft = true;
    m_abbruch = false;
    // Drops an amount left over from an earlier RechnungBuchen.
    FOAusbuchen->SetPresetBetrag(Currency());
    BtnAbbruch->show();
    BtnAlleBuchen->setEnabled(false);
    // Returning false asks the module to stop. Events are processed before the flag is read,
    // otherwise a click on "Abbruch" would not be delivered during the run.
    dm->OnFortschritt = [this](int erledigt, int gesamt) {
        FREdifact->LblFilter->setText(QStringLiteral("Buche Zeile %1 von %2").arg(erledigt).arg(gesamt));
        QApplication::processEvents();
        return !m_abbruch;
    };
    bool fertig = false;
    try {
        fertig = dm->BucheAlle();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // The callback belongs to this run only and is taken off even after an error.
    dm->OnFortschritt = nullptr;
    BtnAbbruch->hide();
    BtnAlleBuchen->setEnabled(true);
    m_laeuft = false;
    FREdifact->LblFilter->setText(fertig ? QString() : QStringLiteral("Abgebrochen"));
    FREdifact->CBB1->setChecked(false);
    FREdifact->EDFilterClick();
    // Done after a stop or an error as well, since lines may have been posted by then.
    zeigeBelege(true);
    if (const QString hinweis = fertig ? dm->Ergebnishinweis() : QString(); !hinweis.isEmpty())
        ShowMessageDlg(hinweis, TMsgDlgType::Warning, mbOK);
}

// Shows the vouchers for the module's current account, firm and date; an account of 0 or less is
// passed as an empty value. Errors are reported here and do not reach the posting that triggered
// the refresh.
void TFOAusbuchenBank::zeigeBelege(bool Neuladen)
{
    TDMAusbuchenBank* dm = Module();
    if (!dm || !DLGBeleg) return;
    try {
        DLGBeleg->ShowBeleg(dm->Buchungskonto > 0 ? QVariant(dm->Buchungskonto) : QVariant(),
                            dm->DMBuchung->Firma.toString(), dm->DMBuchung->Buchungsdatum.date());
        if (Neuladen) DLGBeleg->Reload();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Carries the current row into the entry window, where the user completes the posting. Does
// nothing without loaded rows.
void TFOAusbuchenBank::RechnungBuchen()
{
    TDMAusbuchenBank* dm = Module();
    data::DataSet* z = dm ? dm->DMEdifact->MemTab : nullptr;
    if (!z || !z->Active() || z->IsEmpty()) return;
    // Stays set on the module afterwards, so each later posting from the entry window refreshes
    // the voucher list too.
    dm->OnAfterBuchen = [this](QObject*) { zeigeBelege(true); };
    dm->Buchungstext.clear();
    // A row without a date leaves the date already in the entry window.
    if (const data::Field* datum = z->FindField(QStringLiteral("Datum")); datum && !datum->IsNull())
        FOAusbuchen->EDDatum->setDate(datum->AsDateTime().date());
    FOAusbuchen->show();
    FOAusbuchen->raise();
    const data::Field* jahr = z->FindField(QStringLiteral("Jahr"));
    // Has to come before the search below: the preset applies to the next invoice shown, and the
    // search is what shows it.
    FOAusbuchen->SetPresetBetrag(z->FieldByName(QStringLiteral("Betrag"))->AsCurrency());
    FOAusbuchen->EDText->setText(NamedText(z, "Referenz").left(FOAusbuchen->EDText->maxLength()));
    // A year that is missing or below 1 means the row names no invoice, so the customer number is
    // used. With year 2023, firm 1 and number 4711 the invoice itself is looked up.
    if (!jahr || jahr->IsNull() || jahr->AsInteger() < 1)
        FOAusbuchen->SucheKunde(NamedText(z, "Kundennr"));
    else
        FOAusbuchen->SucheRechnung(jahr->AsInteger(), NamedValue(z, "Firma").toInt(),
                                   NamedValue(z, "RechNr").toInt());
    FOAusbuchen->RefreshBankkonten();
}

// Asks the rest of the program to locate the row's object, by the same rule as RechnungBuchen:
// with a valid year it sends "RECHNUNG" and a nested list of year, firm and number, otherwise
// "KUNDENR" and the customer number.
void TFOAusbuchenBank::ObjektSuchen()
{
    TDMAusbuchenBank* dm = Module();
    data::DataSet* z = dm ? dm->DMEdifact->MemTab : nullptr;
    if (!z || !z->Active() || z->IsEmpty()) return;
    const data::Field* jahr = z->FindField(QStringLiteral("Jahr"));
    if (!jahr || jahr->IsNull() || jahr->AsInteger() < 1)
        SendProgramMessage(MSG_LOCATE, QVariantList{QStringLiteral("KUNDENR"), NamedText(z, "Kundennr")},
                           this);
    else
        SendProgramMessage(
            MSG_LOCATE,
            QVariantList{QStringLiteral("RECHNUNG"),
                         QVariantList{jahr->AsInteger(), NamedValue(z, "Firma"), NamedValue(z, "RechNr")}},
            this);
}

void TFOAusbuchenBank::PoolSchreiben()
{
    TDMAusbuchenBank* dm = Module();
    if (!dm) return;
    std::unique_ptr<IObjektpoolDialog> dialog(
        CreateShellPart<IObjektpoolDialog>(QStringLiteral("TDLGObjektpool"), this));
    // Nothing is collected when the dialog is unavailable or cancelled.
    if (!dialog || !dialog->Execute()) return;
    QStringList keys;
    data::DataSet* z = dm->DMEdifact->MemTab;
    // The loop moves the cursor that the grid and the single-row actions share, so the position is
    // remembered and restored afterwards.
    const data::Bookmark stelle = z->GetBookmark();
    // Rows without a customer number are skipped. Duplicates stay: a customer with two payments is
    // passed on twice.
    for (z->First(); !z->Eof(); z->Next())
        if (const QString k = NamedText(z, "Kundennr").trimmed(); !k.isEmpty()) keys << k;
    if (stelle && z->BookmarkValid(stelle)) z->GotoBookmark(stelle);
    dialog->WriteKeys(keys, QStringLiteral("OBJEKT"));
}

void TFOAusbuchenBank::Druckansicht()
{
    if (TDMAusbuchenBank* dm = Module()) dm->DMEdifact->ShowReport();
}

// Makes the window available by its class name; it has to run before anything requests the window
// that way.
void RegisterAusbuchenBankWindow()
{
    RegisterWindowClass(QStringLiteral("TFOAusbuchenBank"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOAusbuchenBank>(owner);
    });
}
