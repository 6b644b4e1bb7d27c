/*
 * Shows the SMS window: recipient grid, text template, preview for the current recipient, length
 * counter, number choice and credit. It keeps no recipients itself but works on a TDMSMS module,
 * whose tables reach the grid and the credit text through two data sources. Typing, a change of
 * row and a new choice all end in updatePreview and EDSmsChange, which expand the template and
 * count the result. Button, edit and grid events pass through run, which turns exceptions into a
 * message, while m_inPreview stops the preview from triggering itself.
 */
#include "interfaces/sms/FormSMS.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
#include "interfaces/sms/DatenSms.h"
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/WindowFactory.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A QPointer turns null by itself when the window is destroyed, so OpenWindow does not return a
// dangling pointer. A second window would replace the first here.
QPointer<TFOSms> g_openSmsWindow;

TZPBitBtn* smsButton(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* b = new TZPBitBtn(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    // The caption must stay whole in the button, whatever size the button kind starts with.
    b->setMinimumWidth(qMax(b->sizeHint().width(), b->fontMetrics().horizontalAdvance(caption) + 24));
    return b;
}

} // namespace

TFOSms::TFOSms(QWidget* owner, const QString& name) : TFOBasis(owner, name)
{
    setWindowTitle(QStringLiteral("SMS-Versand"));
    g_openSmsWindow = this;

    SRSms = new data::DataSource(this);
    SRSms->setObjectName(QStringLiteral("SRSms"));
    SRKontingent = new data::DataSource(this);
    SRKontingent->setObjectName(QStringLiteral("SRKontingent"));

    GridSMS = new TZPXDBGrid(this);
    GridSMS->setObjectName(QStringLiteral("GridSMS"));
    GridSMS->SetMultiSelect(true);
    QList<TZPGridColumn> columns;
    // The names must match columns of the module's TASMS table. Telefon1 to Telefon3 show the
    // numbers chosen for sending, not all numbers the recipient has.
    const std::pair<const char*, int> shown[] = {{"Titelname", 170}, {"Telefon1", 110}, {"Telefon2", 110},
                                                 {"Telefon3", 110},  {"AnzahlSMS", 60}, {"DATUM", 110},
                                                 {"Adresse", 150},   {"PLZ", 50},       {"Ort", 110},
                                                 {"VonZeit", 60},    {"BisZeit", 60}};
    for (const auto& [field, width] : shown) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(field);
        c.Width = width;
        columns << c;
    }
    GridSMS->SetColumns(columns);
    GridSMS->SetDataSource(SRSms);

    EDSms = new TZPMemo(this);
    EDSms->setObjectName(QStringLiteral("EDSms"));
    EDSms->setToolTip(QStringLiteral("Eingabe SMS-Text"));
    EDSms->SetKategorie(QStringLiteral("SMS"));
    EDInfo = new QPlainTextEdit(this);
    EDInfo->setObjectName(QStringLiteral("EDInfo"));
    EDInfo->setToolTip(QStringLiteral("Dieser Text wird an die ausgewählte Person geschickt."));
    EDInfo->setPlainText(QStringLiteral("Vorschau SMS-Text"));
    // Display only: the text sent is expanded anew from EDSms for each recipient, so edits made
    // here would have no effect.
    EDInfo->setEnabled(false);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setPlainText(QStringLiteral("Mögliche Parameter sind: \n"
                                       "#Anrede, #Name, #Adresse, #PLZ, #Ort, #Objekt, #Kunde, #Saldo\n"
                                       "#Datum = Geplantes Datum, #Tag = Nur Tag (ohne Zeit), \n"
                                       "#Uhrzeit = Uhrzeit aus Datum  \n"
                                       "#Zeitraum = Zeitangabe gemäß Optionen\n"
                                       "#VonZeit, #BisZeit = Von/Bis Uhrzeit"));
    Memo1->setEnabled(false);
    Memo1->setStyleSheet(QStringLiteral("color: blue;"));

    QFont bold = font();
    bold.setBold(true);
    LblAnzahl = new QLabel(QStringLiteral("160"), this);
    LblAnzahl->setObjectName(QStringLiteral("LblAnzahl"));
    LblAnzahl->setFont(bold);
    LblWarnung = new QLabel(QStringLiteral(" "), this);
    LblWarnung->setObjectName(QStringLiteral("LblWarnung"));
    LblWarnung->setFont(bold);
    LblWarnung->setStyleSheet(QStringLiteral("color: red;"));

    RGAuswahl = new TZPRadioBox(this);
    RGAuswahl->setObjectName(QStringLiteral("RGAuswahl"));
    RGAuswahl->setTitle(QStringLiteral("Auswahl "));
    RGAuswahl->setToolTip(QStringLiteral("Auswahl an welche Telefonnummer die SMS geschickt werden soll."));
    // The order of the entries is the contract with TDMSMS::SetNumberChoice, which receives the
    // index as it is: 0 is the first permitted number and 4 the employees. Index 0 also matches
    // the module's starting choice.
    RGAuswahl->SetItems({QStringLiteral("Erste Tel mit SMS-Erlaubnis"),
                         QStringLiteral("Alle mit SMS-Erlaubnis"),
                         QStringLiteral("Erste Telefonnr (auch ohne Erlaubnis)"),
                         QStringLiteral("Alle Telefonnummern"), QStringLiteral("Mitarbeiter")});
    RGAuswahl->SetItemIndex(0);

    BtnDelete = smsButton(this, "BtnDelete", QStringLiteral("Liste löschen"), QString());
    BtnDelSingle = smsButton(this, "BtnDelSingle", QStringLiteral("Entfernen"),
                             QStringLiteral("Aktuellen Eintrag löschen"));
    BtnOK = smsButton(this, "BtnOK", QStringLiteral("Senden"),
                      QStringLiteral("Versendet den angezeigten Text an die aktuell ausgewählte Person "));
    ZPBitBtn1 = smsButton(this, "ZPBitBtn1", QStringLiteral("Alle"),
                          QStringLiteral("Versendet den angzeigten Text an alle Personen in der Liste"));
    BtnCancel =
        smsButton(this, "BtnCancel", QStringLiteral("Abbruch"), QStringLiteral("Abbruch, Fenster schließen"));
    LblKontingent = new QLabel(QStringLiteral("Verfügbares SMS-Kontingent:"), this);
    LblKontingent->setObjectName(QStringLiteral("LblKontingent"));
    DBKontingent = new TZPDBText(this);
    DBKontingent->setObjectName(QStringLiteral("DBKontingent"));
    DBKontingent->SetDataSource(SRKontingent);
    DBKontingent->SetDataField(QStringLiteral("WERT"));
    DBKontingent->setFont(bold);
    DBKontingent->setMinimumWidth(60);
    BtnOrdersms =
        smsButton(this, "BtnOrdersms", QStringLiteral("Nachbestellen"),
                  QStringLiteral("Damit kann das verfügbare SMS-Kontingent wieder aufgestockt werden."));

    auto* counter = new QHBoxLayout;
    counter->addWidget(LblAnzahl);
    counter->addWidget(LblWarnung, 1);
    auto* credit = new QHBoxLayout;
    credit->addWidget(LblKontingent);
    credit->addWidget(DBKontingent);
    credit->addStretch(1);
    credit->addWidget(BtnOrdersms);
    auto* right = new QVBoxLayout;
    right->addWidget(EDSms, 2);
    right->addLayout(counter);
    right->addWidget(EDInfo, 2);
    right->addWidget(Memo1, 2);
    right->addWidget(RGAuswahl);
    right->addLayout(credit);
    auto* top = new QHBoxLayout;
    top->addWidget(GridSMS, 3);
    top->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnDelete);
    buttons->addWidget(BtnDelSingle);
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(ZPBitBtn1);
    buttons->addWidget(BtnCancel);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addLayout(buttons);

    EDSms->OnChange = [this](QObject*) { run(&TFOSms::EDSmsChange); };
    RGAuswahl->OnClick = [this](QObject*) { run(&TFOSms::RGAuswahlClick); };
    connect(BtnOK, &QPushButton::clicked, this, [this] { run(&TFOSms::BtnOKClick); });
    connect(ZPBitBtn1, &QPushButton::clicked, this, [this] { run(&TFOSms::ZPBitBtn1Click); });
    connect(BtnOrdersms, &QPushButton::clicked, this, [this] { run(&TFOSms::BtnOrdersmsClick); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { run(&TFOSms::BtnDeleteClick); });
    connect(BtnDelSingle, &QPushButton::clicked, this, [this] { run(&TFOSms::BtnDelSingleClick); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { run(&TFOSms::BtnCancelClick); });
    // Reports that name a single field are ignored; the preview is refreshed only when the report
    // concerns the record or the list as a whole.
    connect(SRSms, &data::DataSource::dataChanged, this, [this](data::Field* field) {
        if (!field) run(&TFOSms::GridSMSSelectedRowsChanged);
    });

    SetFormStorageActive(true);
    TZPFormStorage* storage = FormStorage();
    storage->SetAppStoragePath(QStringLiteral("FOSMS\\"));
    // Each value needs its entry here with a default. The same three names are used again in the
    // two callbacks below and must stay identical.
    storage->AddStoredValue(QStringLiteral("EDSms.Lines"), QString());
    storage->AddStoredValue(QStringLiteral("RGAuswahl.ItemIndex"), 0);
    storage->AddStoredValue(QStringLiteral("GridSMS.Width"), 0);
    storage->BeforeSavePlacement = [this, storage] {
        storage->SetStoredValue(QStringLiteral("EDSms.Lines"), EDSms->Text());
        storage->SetStoredValue(QStringLiteral("RGAuswahl.ItemIndex"), RGAuswahl->ItemIndex());
        storage->SetStoredValue(QStringLiteral("GridSMS.Width"), GridSMS->width());
    };
    storage->AfterRestorePlacement = [this, storage] {
        EDSms->SetText(storage->StoredValue(QStringLiteral("EDSms.Lines")).toString());
        const int index = storage->StoredValue(QStringLiteral("RGAuswahl.ItemIndex")).toInt();
        // A stored index outside the five entries is dropped. An unchanged one needs no handler
        // call, which spares recomputing the list.
        if (index >= 0 && index <= 4 && index != RGAuswahl->ItemIndex()) {
            RGAuswahl->SetItemIndex(index);
            run(&TFOSms::RGAuswahlClick);
        }
        const int width = storage->StoredValue(QStringLiteral("GridSMS.Width")).toInt();
        // 0 is the default for a width that was never stored, in which case the layout's own width
        // stays.
        if (width > 0) GridSMS->resize(width, GridSMS->height());
    };
    resize(1200, 640);
}

TFOSms::~TFOSms()
{
    // The grid and the credit text must not follow data sets that go with the module.
    SRSms->SetDataSet(nullptr);
    SRKontingent->SetDataSet(nullptr);
}

// Null when no SMS window exists; callers have to check.
TFOSms* TFOSms::OpenWindow()
{
    return g_openSmsWindow.data();
}

// Common entry for the event handlers. Qt does not support exceptions leaving a slot, so database
// and sending errors are caught and shown here. AddRecipient and AddRecipients do not pass through
// it, so their exceptions reach the caller.
void TFOSms::run(void (TFOSms::*Handler)())
{
    try {
        (this->*Handler)();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Creates a module only if none has been set, so one assigned beforehand is kept. The window is
// its owner, which TDMSMS::OrderPackage uses as the parent of the order dialog.
void TFOSms::InitControls()
{
    TFOBasis::InitControls();
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMSMS>(this));
}

// A module of another type makes m_module null and detaches both data sources, which is why the
// handlers check m_module before using it.
void TFOSms::DataModuleChanged()
{
    TFOBasis::DataModuleChanged();
    m_module = qobject_cast<TDMSMS*>(GetDataModule());
    SRSms->SetDataSet(m_module ? m_module->TASMS : nullptr);
    SRKontingent->SetDataSet(m_module ? m_module->TASmsKontingent : nullptr);
}

void TFOSms::FormClose(TCloseAction& Action)
{
    TFOBasis::FormClose(Action);
    // Also drops the duplicate keys, the employee flag and the sender's queued messages, so a
    // module used again starts from an empty list.
    if (m_module) m_module->ClearList();
}

// Expands the template for the current row. For #Saldo, ExpandText may edit and post that row to
// keep the balance, and the change reported by the data source would start another preview;
// m_inPreview breaks that circle.
void TFOSms::updatePreview()
{
    if (!m_module || m_inPreview) return;
    m_inPreview = true;
    try {
        EDInfo->setPlainText(m_module->ExpandText(EDSms->Text()));
    } catch (...) {
        // The flag must be reset on failure as well, otherwise preview and counter would stay
        // switched off for the life of the window.
        m_inPreview = false;
        throw;
    }
    m_inPreview = false;
}

void TFOSms::AddRecipient(data::DataSet* DataSet)
{
    if (!m_module) return;
    m_module->AppendRecipient(DataSet);
    updatePreview();
    EDSmsChange();
}

void TFOSms::AddRecipients(data::DataSet* DataSet)
{
    if (!m_module) return;
    m_module->AppendRecipients(DataSet);
    updatePreview();
    EDSmsChange();
}

void TFOSms::ShowWindow()
{
    show();
    raise();
    activateWindow();
}

void TFOSms::GridSMSSelectedRowsChanged()
{
    if (m_inPreview) return;
    updatePreview();
    EDSmsChange();
}

// Up to 159 characters it shows only what is left of the first SMS: 0 gives "160", 159 gives "1".
// From 160 on it shows the count and the rest: 160 gives "2 SMS - 160" and 959 gives "6 SMS - 1".
// ExpandText cuts at 960, so a shortened text shows the message for too many characters.
QString TFOSms::CounterText(int Length)
{
    if (Length <= 159) return QString::number(160 - Length);
    if (Length > 959) return QStringLiteral("Zu viele Zeichen!");
    // Same formula as SmsPerNumber, so the number shown is the number charged per phone number.
    const int sms = Length / 160 + 1;
    return QStringLiteral("%1 SMS - %2").arg(sms).arg(sms * 160 - Length);
}

void TFOSms::EDSmsChange()
{
    if (m_inPreview) return;
    LblWarnung->setText(QString());
    updatePreview();
    // Measures the expanded preview, not the template: "#Name" has 5 characters, the name put in
    // its place may have many more. The length can therefore differ from recipient to recipient.
    const int length = int(EDInfo->toPlainText().size());
    LblAnzahl->setText(CounterText(length));
    // Starts at 480 characters, where the count reaches 4 SMS per number. It is only a hint and
    // does not block sending.
    if (length > 479) LblWarnung->setText(QStringLiteral("WARNUNG: Eventuell zu viele Zeichen!"));
}

// Choosing the employees for the first time also loads them from the database. The visible rows
// and their numbers change with the choice, so preview and counter are refreshed afterwards.
void TFOSms::RGAuswahlClick()
{
    if (!m_module) return;
    m_module->SetNumberChoice(RGAuswahl->ItemIndex());
    GridSMSSelectedRowsChanged();
}

// Puts the gateway's answer, or its error text, into the preview field, where it stays until the
// next refresh. DebugSent is asked only for a count above 0, because only a successful sending
// sets it.
void TFOSms::showSent(int Count, const QString& NoneText)
{
    EDInfo->setPlainText(m_module->LastAnswer());
    if (Count == 0)
        ShowMessageDlg(NoneText, TMsgDlgType::Error, mbOK);
    else if (m_module->DebugSent())
        ShowMessageDlg(
            QStringLiteral("DEBUG-Modus aktiviert: %1 SMS sind NICHT verschickt worden!").arg(Count),
            TMsgDlgType::Warning, mbOK);
    else
        ShowMessageDlg(QStringLiteral("%1 SMS erfolgreich verschickt!").arg(Count), TMsgDlgType::Information,
                       mbOK);
}

// Passes the template instead of the preview; the module fills in the placeholders itself. A
// result of 0 covers a declined confirmation as well as a failed sending.
void TFOSms::BtnOKClick()
{
    if (!m_module) return;
    showSent(m_module->SendCurrent(EDSms->Text()), QStringLiteral("Es wurde keine SMS versendet!"));
}

// Sends to the rows visible under the current choice, not to the rows marked in the grid.
void TFOSms::ZPBitBtn1Click()
{
    if (!m_module) return;
    showSent(m_module->SendAll(EDSms->Text()), QStringLiteral("Es wurden keine SMS versendet!"));
}

void TFOSms::BtnOrdersmsClick()
{
    if (m_module) m_module->OrderPackage();
}

// With an empty list ExpandText returns the template unchanged, so the preview then shows the bare
// placeholders.
void TFOSms::BtnDeleteClick()
{
    if (m_module) m_module->ClearList();
    GridSMSSelectedRowsChanged();
}

void TFOSms::BtnDelSingleClick()
{
    if (m_module) m_module->RemoveCurrent();
    GridSMSSelectedRowsChanged();
}

void TFOSms::BtnCancelClick()
{
    close();
}

// Registers the window under its class name for creation and separately as the ISmsWindow part.
// The second function creates nothing: it returns the window already open, or null if there is
// none.
void RegisterTFOSms()
{
    RegisterWindowClass(QStringLiteral("TFOSms"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOSms>(owner); });
    RegisterShellPart<ISmsWindow>(QStringLiteral("TFOSms"),
                                  [](QWidget*) -> ISmsWindow* { return TFOSms::OpenWindow(); });
}
