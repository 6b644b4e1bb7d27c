/*
 * Shows the state of the copy module and passes the user's input to it: the mode, the picked
 * entry, new numbers and the command to run. The window keeps no copy of the selection;
 * RefreshView draws it anew from the module, called by the module's OnChange and by the window's
 * own events. Adding a record or choosing a property is only requested by program message, and the
 * result comes back through the module. Until SetCopyTool attaches a module, the window stays
 * empty and its action button disabled.
 */
#include "admin/tools/DialogCopyTool.h"

#include "admin/tools/DatenCopyTool.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Both arrays are indexed by the Execute modes 0 to 3, so their order must follow the Mode
// constants of TDMCopyTool.
const char* const kModusText[4] = {"Gesamtes Objekt kopieren", "Nur Leistungen kopieren",
                                   "Ausgewählte Anlagen kopieren", "Ausgewählte Anlagen verschieben"};
const char* const kModusInfo[4] = {
    "Es werden alle technischen Daten (Abgasanlagen und Feuerstätten) sowie alle Leistungen ins neue Objekt "
    "kopiert\r\nWird meist bei neuen Objekten verwendet um Daten von einem anderen (gleichen Objekt) zu "
    "übernehmen",
    "Es werden alle Leistungen ins neue Objekt kopiert. Die Daten im Anlagenexplorer bleiben dabei "
    "unverändert.",
    "Es werden die vorher ausgewählten technischen Daten (Abgasanlagen und/oder Feuerstätten) ins neue "
    "Objekt "
    "kopiert.\r\nDie zu übertragenden Anlagen müssen vorher im Anlagenexplorer ausgewählt und über "
    "\"Datensatz "
    "hinzufügen\" hier festgelegt werden",
    "Es werden die vorher ausgewählten technischen Daten (Abgasanlagen und/oder Feuerstätten) vom alten ins "
    "neue "
    "Objekt verschoben."};

// The virtual key codes the object window acts on.
int virtualKey(int key)
{
    switch (key) {
    case Qt::Key_F2:
        return 0x71;
    case Qt::Key_F3:
        return 0x72;
    case Qt::Key_F4:
        return 0x73;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    default:
        // Zero marks a key that is not forwarded; keyPressEvent leaves it to the base class.
        return 0;
    }
}

// Gives four lines even when fields are empty, which fits the minimum height of four text lines
// set for the labels.
QString objektText(const TDMCopyTool::TObjektInfo& o)
{
    return QStringList{o.Nummer, o.Name, o.Adresse, o.Ort}.join(u'\n');
}

QLabel* heading(const char* text, QWidget* parent)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// Builds the controls first, then connects them, and draws once at the end, when RefreshView can
// rely on every control it touches.
TDlgCopyTool::TDlgCopyTool(QWidget* owner) : TFOVater(owner, QStringLiteral("DlgCopyTool"))
{
    setWindowTitle(QStringLiteral("Anlagedaten in ein anderes Objekt kopieren"));
    SetFormStorageActive(true);
    auto* root = new QVBoxLayout(this);

    RGModus = new QGroupBox(QStringLiteral("Auswahl "), this);
    RGModus->setObjectName(QStringLiteral("RGModus"));
    auto* modusLayout = new QGridLayout(RGModus);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        RBModus[i] = new QRadioButton(QString::fromUtf8(kModusText[i]), RGModus);
        // The button's position in RBModus is the mode itself; Mode and SetMode depend on that.
        group->addButton(RBModus[i], i);
        // Fills column by column: modes 0 and 1 stand on the left, the item modes 2 and 3 on the
        // right.
        modusLayout->addWidget(RBModus[i], i % 2, i / 2);
    }
    RBModus[TDMCopyTool::ModeKopieren]->setChecked(true);
    root->addWidget(RGModus);

    MemoInfo = new QPlainTextEdit(this);
    MemoInfo->setObjectName(QStringLiteral("MemoInfo"));
    MemoInfo->setReadOnly(true);
    MemoInfo->setFixedHeight(60);
    root->addWidget(MemoInfo);

    PNAuswahl = new QWidget(this);
    PNAuswahl->setObjectName(QStringLiteral("PNAuswahl"));
    auto* auswahl = new QGridLayout(PNAuswahl);
    auswahl->setContentsMargins(0, 0, 0, 0);
    LVAnlagen = new QListWidget(PNAuswahl);
    LVAnlagen->setObjectName(QStringLiteral("LVAnlagen"));
    LVAnlagen->setMinimumHeight(90);
    // Spans three rows, next to the two buttons and the edit panel.
    auswahl->addWidget(LVAnlagen, 0, 0, 3, 1);
    BtnAdd = new QPushButton(QStringLiteral("Datensatz hinzufügen"), PNAuswahl);
    BtnAdd->setObjectName(QStringLiteral("BtnAdd"));
    BtnClear = new QPushButton(QStringLiteral("Alle Elemente entfernen"), PNAuswahl);
    BtnClear->setObjectName(QStringLiteral("BtnClear"));
    auswahl->addWidget(BtnAdd, 0, 1);
    auswahl->addWidget(BtnClear, 1, 1);
    PNEdit = new QWidget(PNAuswahl);
    PNEdit->setObjectName(QStringLiteral("PNEdit"));
    auto* edit = new QGridLayout(PNEdit);
    edit->setContentsMargins(0, 0, 0, 0);
    EDNeueNr = new QLineEdit(PNEdit);
    EDNeueNr->setObjectName(QStringLiteral("EDNeueNr"));
    EDNeueNr->setMaxLength(10);
    LblAnFang = new QLabel(QStringLiteral("An Fang:"), PNEdit);
    EDAnFang = new QLineEdit(PNEdit);
    EDAnFang->setObjectName(QStringLiteral("EDAnFang"));
    EDAnFang->setMaxLength(10);
    edit->addWidget(new QLabel(QStringLiteral("Neue Nr:"), PNEdit), 0, 0);
    edit->addWidget(EDNeueNr, 0, 1);
    edit->addWidget(LblAnFang, 1, 0);
    edit->addWidget(EDAnFang, 1, 1);
    // Stays hidden until itemClicked has found an item to edit.
    PNEdit->hide();
    auswahl->addWidget(PNEdit, 2, 1);
    root->addWidget(PNAuswahl);

    auto* labels = new QGridLayout;
    labels->addWidget(heading("Daten übernommen von Objekt:", this), 0, 0);
    labels->addWidget(heading("Einfügen in Objekt:", this), 0, 1);
    labels->addWidget(heading("Wird folgender Partei zugeordnet:", this), 0, 2);
    LblQuelle = new QLabel(this);
    LblZiel = new QLabel(this);
    LblPartei = new QLabel(this);
    int column = 0;
    for (QLabel* l : {LblQuelle, LblZiel, LblPartei}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setMinimumHeight(4 * l->fontMetrics().height());
        l->setWordWrap(true);
        labels->addWidget(l, 1, column++);
    }
    LblQuelle->setObjectName(QStringLiteral("LblQuelle"));
    LblZiel->setObjectName(QStringLiteral("LblZiel"));
    LblPartei->setObjectName(QStringLiteral("LblPartei"));
    root->addLayout(labels);

    auto* buttons = new QHBoxLayout;
    BtnZiel = new QPushButton(QStringLiteral("Zielobjekt festlegen"), this);
    BtnZiel->setObjectName(QStringLiteral("BtnZiel"));
    BtnQuelle = new QPushButton(QStringLiteral("Quellobjekt festlegen"), this);
    BtnQuelle->setObjectName(QStringLiteral("BtnQuelle"));
    BtnAction = new QPushButton(QStringLiteral("Kopieren"), this);
    BtnAction->setObjectName(QStringLiteral("BtnAction"));
    buttons->addWidget(BtnQuelle);
    buttons->addWidget(BtnZiel);
    buttons->addStretch();
    // The copies go into the object window's transaction: only its save keeps them.
    auto* speichern = new QLabel(QStringLiteral("Es muss dannach noch gespeichert werden!"), this);
    speichern->setObjectName(QStringLiteral("LblSpeichern"));
    buttons->addWidget(speichern);
    buttons->addWidget(BtnAction);
    root->addLayout(buttons);

    ZPSource = new TZPMessageSource(this, ProgramMessageHandler());
    ZPSource->setObjectName(QStringLiteral("ZPSource"));
    // Incoming messages only serve to switch BtnAdd on and off, see sourceMessage.
    ZPSource->SetOnMessage(this, &TDlgCopyTool::sourceMessage);

    // idClicked comes from user clicks only, not from setChecked, which is why SetMode refreshes
    // the view itself.
    connect(group, &QButtonGroup::idClicked, this, [this] { RefreshView(); });
    connect(LVAnlagen, &QListWidget::itemClicked, this, &TDlgCopyTool::itemClicked);
    // textEdited is not emitted by setText, so filling the fields in itemClicked does not write
    // back into the item.
    connect(EDNeueNr, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_module) m_module->SetNewDesignation(t);
    });
    connect(EDAnFang, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_module) m_module->SetNewFlue(t);
    });
    // The list is redrawn when an edit is finished and not during typing, because RefreshView
    // rebuilds all entries.
    connect(EDNeueNr, &QLineEdit::editingFinished, this, &TDlgCopyTool::RefreshView);
    connect(EDAnFang, &QLineEdit::editingFinished, this, &TDlgCopyTool::RefreshView);
    // The window does not know which record is selected elsewhere, so it sends a request; an entry
    // appears once the module's AddItem has run.
    connect(BtnAdd, &QPushButton::clicked, this,
            [this] { SendProgramMessage(MSG_COPYTOOL_ADD, QVariant(), this); });
    // Reset clears source, target and party too, not just the listed items.
    connect(BtnClear, &QPushButton::clicked, this, [this] {
        if (m_module) m_module->Reset();
    });
    // Both property buttons send the same message; the flag alone tells the module whether the
    // property that comes back is the target or the source. It is set before sending, so that it
    // already holds if the answer arrives during the call.
    connect(BtnZiel, &QPushButton::clicked, this, [this] {
        if (m_module) m_module->QuelleAngefordert = false;
        SendProgramMessage(MSG_COPYTOOL_TARGET, QVariant(), this);
    });
    connect(BtnQuelle, &QPushButton::clicked, this, [this] {
        if (m_module) m_module->QuelleAngefordert = true;
        SendProgramMessage(MSG_COPYTOOL_TARGET, QVariant(), this);
    });
    connect(BtnAction, &QPushButton::clicked, this, &TDlgCopyTool::execute);
    RefreshView();
}

TDlgCopyTool::~TDlgCopyTool()
{
    // The OnChange lambda holds this window's pointer and would otherwise be called after the
    // window is gone.
    if (m_module) m_module->OnChange = nullptr;
}

// OnChange has room for one listener, so attaching replaces the previous one. A null module is
// allowed and leaves the window empty.
void TDlgCopyTool::SetCopyTool(TDMCopyTool* Module)
{
    m_module = Module;
    if (Module) Module->OnChange = [this] { RefreshView(); };
    RefreshView();
}

int TDlgCopyTool::Mode() const
{
    for (int i = 0; i < 4; ++i)
        if (RBModus[i]->isChecked()) return i;
    // Fallback when no button is checked. The result thus lies between 0 and 3, which RefreshView
    // needs for indexing kModusInfo.
    return TDMCopyTool::ModeKopieren;
}

void TDlgCopyTool::SetMode(int Mode)
{
    // A value outside 0 to 3 leaves the present mode unchanged.
    if (Mode >= 0 && Mode < 4) RBModus[Mode]->setChecked(true);
    RefreshView();
}

void TDlgCopyTool::RefreshView()
{
    const int mode = Mode();
    // Only the modes 2 and 3 work on listed items. They show the list panel and hide the source
    // button; the modes 0 and 1 do the reverse.
    const bool auswahl = mode == TDMCopyTool::ModeKopieren || mode == TDMCopyTool::ModeVerschieben;
    PNAuswahl->setVisible(auswahl);
    BtnQuelle->setVisible(!auswahl);
    MemoInfo->setPlainText(QString::fromUtf8(kModusInfo[mode]));
    BtnAction->setText(mode == TDMCopyTool::ModeVerschieben ? QStringLiteral("Verschieben")
                                                            : QStringLiteral("Kopieren"));

    // The entries are rebuilt from nothing, so the selection in the list is lost with each
    // refresh.
    LVAnlagen->clear();
    if (!m_module) {
        for (QLabel* l : {LblQuelle, LblZiel, LblPartei})
            l->clear();
        BtnAction->setEnabled(false);
        return;
    }
    const TFieldArrayList& items = m_module->Items();
    for (int i = 0; i < items.Size(); ++i) {
        const QVariantList item = items.GetField(i).Value.toList();
        const bool feuer = item.value(0).toInt() == TDMCopyTool::KindFeuer;
        // The old designation followed by a blank must stay at the front, because FindItem
        // searches by the text up to the first blank. A fireplace F1 of type Ofen, renamed to F2
        // and put on flue K1, reads "F1 Ofen --> F2 an K1".
        QString text = item.value(1).toString() + u' ' + item.value(2).toString();
        if (item.value(3).toString() != item.value(1).toString())
            text += QStringLiteral(" --> ") + item.value(3).toString();
        if (feuer) text += QStringLiteral(" an ") + item.value(4).toString();
        auto* entry = new QListWidgetItem(text, LVAnlagen);
        // Remembers the image index itemClicked passes to FindItem: 1 for a fireplace, 0 for a
        // flue.
        entry->setData(Qt::UserRole, feuer ? 1 : 0);
    }
    LblQuelle->setText(objektText(m_module->Quelle()));
    LblZiel->setText(objektText(m_module->Ziel()));
    LblPartei->setText(m_module->Partei().Lage + u'\n' + m_module->Partei().Suchname);
    // A run needs both property numbers. Listed items are not required, so in the item modes an
    // empty list still allows a run that transfers nothing.
    BtnAction->setEnabled(!m_module->Quelle().Nummer.isEmpty() && !m_module->Ziel().Nummer.isEmpty());
}

void TDlgCopyTool::itemClicked(QListWidgetItem* Item)
{
    if (!m_module || !Item) return;
    const int image = Item->data(Qt::UserRole).toInt();
    // Besides returning the array, FindItem makes this the current item, which later input in the
    // two fields changes.
    const QVariant found = m_module->FindItem(image, Item->text());
    // Without a match the panel disappears, so nothing can be typed for an item that does not
    // exist.
    PNEdit->setVisible(found.isValid());
    if (!found.isValid()) return;
    const QVariantList item = found.toList();
    EDNeueNr->setText(item.value(3).toString());
    EDAnFang->setText(item.value(4).toString());
    // Only a fireplace hangs on a flue, so for a flue the second field is hidden.
    LblAnFang->setVisible(image == 1);
    EDAnFang->setVisible(image == 1);
}

void TDlgCopyTool::execute()
{
    if (!m_module) return;
    // Execute has already undone a failed run when the message appears, so the user can correct
    // the numbers and start again.
    if (!m_module->Execute(Mode()))
        MessageDlg(QStringLiteral("Kopiervorgang war nicht erfolgreich.\r\nFehlermeldung:\r\n") +
                       m_module->LastMessage(),
                   TMsgDlgType::Error, mbOK);
    // Sent after success and failure alike.
    SendProgramMessage(MSG_MANGEL_REFRESH, QVariant(), this);
}

void TDlgCopyTool::sourceMessage(TZPMessage& Mess)
{
    if (Mess.Msg != MSG_ANLAGE_SELECT) return;
    // The first element of the value is compared with 2 and 3, the same numbers as KindFang and
    // KindFeuer. An empty value counts as 0 and disables the button.
    const int ebene = Mess.Value.toList().value(0).toInt();
    BtnAdd->setEnabled(ebene == 2 || ebene == 3);
}

void TDlgCopyTool::keyPressEvent(QKeyEvent* event)
{
    // F3, for example, is sent on as 0x72. Accepting the event keeps it from travelling further up
    // to a parent widget. Keys that a focused child has already used do not arrive here.
    if (const int vk = virtualKey(event->key())) {
        SendProgramMessage(MSG_COPYTOOL_KEY, vk, this);
        event->accept();
        return;
    }
    TFOVater::keyPressEvent(event);
}

void TDlgCopyTool::closeEvent(QCloseEvent* event)
{
    // Closing discards the selection, so the next use starts empty; copies already made stay in
    // the transaction.
    if (m_module) m_module->Reset();
    TFOVater::closeEvent(event);
}

void TDlgCopyTool::showEvent(QShowEvent* event)
{
    TFOVater::showEvent(event);
    // Brings the controls in line with the module each time the window appears.
    RefreshView();
}
