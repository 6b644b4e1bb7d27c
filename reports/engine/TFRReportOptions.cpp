/*
 * Edits the options of one report as a column of input frames and turns them back into option
 * rows. LoadOptions parses the text with m_optionStream and hands each row to createInput, which
 * builds a frame or fills an offset, the printer or a preset. writeOptions goes the other way and
 * leaves the rows in the same stream, where OptionText finds them. Edits by the user raise the
 * change flags, while m_setting masks changes the code makes itself. The catalogue's subclass
 * publishes the values to a shared list and stores changes with a message; its window triggers
 * this on deactivation and on closing.
 */
#include "reports/engine/TFRReportOptions.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "shell/core/TMM.h"
#include "shell/options/FormNeueOption.h"
#include "shell/options/FrameOption.h"
#include "shell/wizards/ReportSelection.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace {

// One runner for all editors of the process, created on first use. It starts empty, and
// BtnNeuClick then runs the dialog itself.
std::function<bool(TFONeueOption&)>& newOptionDialogRunner()
{
    static std::function<bool(TFONeueOption&)> runner;
    return runner;
}

const QString kPrinterHint = QStringLiteral(
    "Wenn kein Drucker ausgewählt ist, muss vor jedem Druckvorgang der gewünschte Drucker angegeben werden");

} // namespace

// Replaces the runner for every editor; an empty function brings the dialog's own exec() back.
void TFRReportOptions::SetNewOptionDialogRunner(std::function<bool(TFONeueOption&)> runner)
{
    newOptionDialogRunner() = std::move(runner);
}

TFRReportOptions::TFRReportOptions(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FRReportOptions"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    m_panelTop = new QWidget(this);
    m_panelTop->setObjectName(QStringLiteral("PanelTop"));
    auto* top = new QHBoxLayout(m_panelTop);
    top->setContentsMargins(0, 0, 0, 0);
    m_lblX = new QLabel(QStringLiteral("X:"), m_panelTop);
    m_edX = new QLineEdit(m_panelTop);
    m_edX->setObjectName(QStringLiteral("EDX"));
    m_edX->setValidator(new QIntValidator(m_edX));
    m_edX->setToolTip(QStringLiteral("Positionsverschiebung des Reports RECHTS !  (Negative Zahlen nach LINKS)"));
    m_edX->setMaximumWidth(60);
    m_lblY = new QLabel(QStringLiteral("Y:"), m_panelTop);
    m_edY = new QLineEdit(m_panelTop);
    m_edY->setObjectName(QStringLiteral("EDY"));
    m_edY->setValidator(new QIntValidator(m_edY));
    m_edY->setToolTip(QStringLiteral("Positionsverschiebung des Reports UNTEN !  (Negative Zahlen nach OBEN)"));
    m_edY->setMaximumWidth(60);
    m_lblDrucker = new QLabel(QStringLiteral("Drucker:"), m_panelTop);
    m_cbDrucker = new QComboBox(m_panelTop);
    m_cbDrucker->setObjectName(QStringLiteral("CBDrucker"));
    // Editable, so that setCurrentText can show a stored printer that is not in this machine's
    // list; a fixed list would ignore such a name.
    m_cbDrucker->setEditable(true);
    m_cbDrucker->setToolTip(QStringLiteral("Verwendeter Drucker"));
    // The blank entry stands for "no printer chosen", the case kPrinterHint describes.
    m_cbDrucker->addItem(QString());
    m_cbDrucker->addItems(ReportPrinterNames());
    // Without tracking, move events would come only while a mouse button is held, and the event
    // filter would miss plain hovering.
    m_cbDrucker->setMouseTracking(true);
    m_cbDrucker->installEventFilter(this);
    top->addWidget(m_lblX);
    top->addWidget(m_edX);
    top->addWidget(m_lblY);
    top->addWidget(m_edY);
    top->addWidget(m_lblDrucker);
    top->addWidget(m_cbDrucker, 1);
    layout->addWidget(m_panelTop);

    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox"));
    m_scrollBox->setWidgetResizable(true);
    m_box = new QWidget;
    m_box->setObjectName(QStringLiteral("ScrollBoxContents"));
    m_boxLayout = new QVBoxLayout(m_box);
    m_boxLayout->setContentsMargins(2, 2, 2, 2);
    m_boxLayout->setSpacing(2);
    // The closing stretch pushes the frames to the top. It must stay the last item, because
    // createInput works out its insert position from it.
    m_boxLayout->addStretch(1);
    m_scrollBox->setWidget(m_box);
    m_box->setMouseTracking(true);
    m_box->installEventFilter(this);
    layout->addWidget(m_scrollBox, 1);

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("PanelButtons"));
    auto* bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(0, 0, 0, 0);
    m_btnNeu = new QPushButton(QStringLiteral("Neue Option erstellen"), buttons);
    m_btnNeu->setObjectName(QStringLiteral("BtnNeu"));
    m_btnLoeschen = new QPushButton(QStringLiteral("Markierte Option löschen"), buttons);
    m_btnLoeschen->setObjectName(QStringLiteral("BtnLoeschen"));
    m_btnOptionen = new QPushButton(QStringLiteral("Ruvexa-Optionen anzeigen"), buttons);
    m_btnOptionen->setObjectName(QStringLiteral("BtnOptionen"));
    m_cbSpeichern = new QCheckBox(QStringLiteral("Änderungen speichern"), buttons);
    m_cbSpeichern->setObjectName(QStringLiteral("CBSpeichern"));
    m_cbSpeichern->setChecked(true);
    bl->addWidget(m_btnNeu);
    bl->addWidget(m_btnLoeschen);
    bl->addWidget(m_btnOptionen);
    bl->addStretch(1);
    bl->addWidget(m_cbSpeichern);
    layout->addWidget(buttons);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("MemoBeschreibung"));
    m_memo->setReadOnly(true);
    m_memo->setMaximumHeight(60);
    layout->addWidget(m_memo);

    // Connected last, so that filling the printer list above does not count as a change by the
    // user.
    connect(m_btnNeu, &QPushButton::clicked, this, [this] { BtnNeuClick(); });
    connect(m_btnLoeschen, &QPushButton::clicked, this, [this] { BtnLoeschenClick(); });
    connect(m_btnOptionen, &QPushButton::clicked, this, [this] { BtnOptionenClick(); });
    connect(m_edX, &QLineEdit::textChanged, this, [this] { positionChanged(); });
    connect(m_edY, &QLineEdit::textChanged, this, [this] { positionChanged(); });
    connect(m_cbDrucker, &QComboBox::currentTextChanged, this, [this] { positionChanged(); });
    // Reports focus changes of the whole application, so frameFocused has to sort out those that
    // concern this editor. With this as context the connection ends together with the editor.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { frameFocused(now); });
}

TFRReportOptions::~TFRReportOptions() = default;

// Shared by X, Y and the printer. While m_setting is true the code itself is filling these fields,
// and nothing is marked as changed.
void TFRReportOptions::positionChanged()
{
    if (m_setting) return;
    m_modified = true;
    m_printerOrPositionChanged = true;
}

// Climbs from the focused widget to the nearest option frame and selects it if it belongs to this
// editor's box. Focus on a button, in another editor or nowhere leaves m_selected alone; otherwise
// a click on the delete button would lose the very option it is meant for.
void TFRReportOptions::frameFocused(QWidget* now)
{
    for (QWidget* w = now; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<TFROption*>(w)) {
            if (frame->parentWidget() == m_box) m_selected = frame;
            return;
        }
}

// Only looks on: the events still go to their targets through the base class. Hovering over the
// printer shows its hint, and the bare area of the box clears the memo again.
bool TFRReportOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        if (watched == m_cbDrucker) m_memo->setPlainText(kPrinterHint);
        else if (watched == m_box) m_memo->clear();
    }
    return QFrame::eventFilter(watched, event);
}

// The layout is the only list of frames, so its order is also the order of saving and publishing.
// The stretch has no widget and drops out at the cast. The result is a list of its own, so a
// caller may delete frames while walking it.
QList<TFROption*> TFRReportOptions::OptionFrames() const
{
    QList<TFROption*> out;
    for (int i = 0; i < m_boxLayout->count(); ++i)
        if (auto* frame = qobject_cast<TFROption*>(m_boxLayout->itemAt(i)->widget())) out << frame;
    return out;
}

// Looks for the object name "FR" plus the option name without regard to case, so "logo" finds a
// frame called "FRLogo".
TFROption* TFRReportOptions::FindOption(const QString& name) const
{
    for (TFROption* frame : OptionFrames())
        if (frame->objectName().compare(QStringLiteral("FR") + name, Qt::CaseInsensitive) == 0) return frame;
    return nullptr;
}

QString TFRReportOptions::PrinterText() const { return m_cbDrucker->currentText(); }
// An empty or unfinished text, such as the lone "-" the validator lets stand while typing, counts
// as 0.
int TFRReportOptions::XValue() const { return m_edX->text().trimmed().toInt(); }
int TFRReportOptions::YValue() const { return m_edY->text().trimmed().toInt(); }

// Types 1 to 6 and 9 become frames, 7 sets an offset, 8 the default printer, 10 and 11 are
// presets; a row of another type has no effect. Used for loaded rows and for options made in the
// dialog alike.
void TFRReportOptions::createInput(int typ, const QString& name, const QString& text, const QString& wert,
                                   const QString& notiz, const QString& format)
{
    const bool frameType = typ == 1 || typ == 2 || typ == 3 || typ == 4 || typ == 5 || typ == 6 || typ == 9;
    if (frameType) {
        if (FindOption(name)) return; // the first row of a name wins
        // A radio group gets its items from the format. Without a comma there would be no two
        // items to choose from, so "A4" is dropped while "A4,A5" makes a group.
        if (typ == 2 && !format.contains(u',')) return;
        TFROption* frame = nullptr;
        try {
            // The format goes along only for types 5 and 6. The value of type 2 is held back, as
            // it is an index into items the new frame does not have yet.
            const QString fmt = typ == 5 || typ == 6 ? format : QString();
            frame = TFROption::CreateOptionOfType(typ, m_box, name, text, typ == 2 ? QString() : wert, notiz, fmt);
        } catch (const std::exception&) {
            MessageDlg(QStringLiteral("Name der Option bereits vergeben!"), TMsgDlgType::Error, mbOK);
            return;
        }
        if (!frame) return;
        if (typ == 2) {
            // The cast is unchecked and relies on CreateOptionOfType returning a radio group for
            // type 2.
            auto* group = static_cast<TFROptionRadioGroup*>(frame);
            // Empty pieces stay items, so the indexes match the positions in the text. Five items
            // ask for (5 + 1) / 2 = 3 rows, that is 3 * 20 + 25 = 85 pixels, unless the size hint
            // is larger.
            const QStringList items = format.split(u',');
            group->EDOption()->SetItems(items);
            bool ok = false;
            // The index can be set only after the items; a value that is no number passes -1.
            const int index = wert.trimmed().toInt(&ok);
            group->EDOption()->SetItemIndex(ok ? index : -1);
            // the height of two columns of items; our radio box stacks them, so it takes what they need
            frame->setFixedHeight(std::max(int((items.size() + 1) / 2) * 20 + 25, frame->sizeHint().height()));
        }
        // appended at the bottom, above the closing stretch
        m_boxLayout->removeWidget(frame);
        // With two frames and the stretch, count() is 3: the new frame takes index 2 and the
        // stretch moves to 3.
        m_boxLayout->insertWidget(m_boxLayout->count() - 1, frame);
        frame->OnDescription = [this](const QString& description, Qt::KeyboardModifiers) {
            m_memo->setPlainText(description);
        };
        // Set after the value has been filled in, so building the frame does not mark the report
        // as modified.
        frame->OnOptionChange = [this](TFROption*) { m_modified = true; };
        return;
    }
    // setText and setCurrentText fire their change signals at once; the flag keeps positionChanged
    // from taking loaded values for input.
    m_setting = true;
    if (typ == 7) {
        if (name.compare(u"X", Qt::CaseInsensitive) == 0) {
            m_edX->setText(wert);
            // The tooltip doubles as storage for the row's note: writeOptions reads it from there.
            m_edX->setToolTip(notiz);
        } else if (name.compare(u"Y", Qt::CaseInsensitive) == 0) {
            m_edY->setText(wert);
            m_edY->setToolTip(notiz);
        }
    } else if (typ == 8) {
        if (name.compare(u"DEFAULTDRUCKER", Qt::CaseInsensitive) == 0) m_cbDrucker->setCurrentText(wert);
    } else if (typ == 10 || typ == 11) {
        // LoadOptions skips type 10 when merging, so there only type 11 brings presets in.
        // writeOptions writes presets as type 10.
        AppendReportPreset(name, wert);
    }
    m_setting = false;
}

void TFRReportOptions::LoadOptions(const QString& field, bool Replace)
{
    // Hidden while the frames are replaced, so that the column is not redrawn for each row; it is
    // visible again before an error message appears.
    m_scrollBox->setVisible(false);
    if (Replace) {
        // Deleting a frame also takes it out of the layout, and m_selected, being a QPointer,
        // turns null by itself.
        for (TFROption* frame : OptionFrames())
            delete frame;
        m_setting = true;
        m_cbDrucker->clear();
        m_cbDrucker->addItem(QString());
        m_cbDrucker->addItems(ReportPrinterNames());
        // Back to the blank entry, so that a report without a type 8 row does not show the
        // previous report's printer.
        m_cbDrucker->setCurrentText(QString());
        m_setting = false;
    }
    m_optionStream.SetText(field);
    QString errors;
    for (m_optionStream.First(); !m_optionStream.Eof(); m_optionStream.Next()) {
        const QString name = m_optionStream.GetFieldValue(QStringLiteral("Name"));
        QString typText = m_optionStream.GetFieldValue(QStringLiteral("Typ")).trimmed();
        // "F4" and "4" both give type 4. What is no number after that is noted as an error, and
        // the remaining rows still load.
        if (typText.startsWith(u'F', Qt::CaseInsensitive)) typText = typText.mid(1);
        bool ok = false;
        const int typ = typText.toInt(&ok);
        if (!ok) {
            errors += QStringLiteral("Fehler in ") + name;
            continue;
        }
        if (!Replace && (typ == 7 || typ == 8 || typ == 10)) continue;
        try {
            createInput(typ, name, m_optionStream.GetFieldValue(QStringLiteral("Text")),
                        m_optionStream.GetFieldValue(QStringLiteral("Wert")),
                        m_optionStream.GetFieldValue(QStringLiteral("Notiz")),
                        m_optionStream.GetFieldValue(QStringLiteral("Format")));
        } catch (const std::exception&) {
            errors += QStringLiteral("Fehler in ") + name;
        }
    }
    m_scrollBox->setVisible(true);
    if (!errors.isEmpty())
        MessageDlg(QStringLiteral("Fehler in Optionsstream ! ") + errors, TMsgDlgType::Error, mbOK);
    PublishOptionValues();
    m_modified = false;
    m_printerOrPositionChanged = false;
}

// Rebuilds the stream from nothing: header, frames in layout order, X, Y, printer, presets. With
// emailPermissionOnly just the EmailPermission preset is kept, which is how stored defaults get
// dropped.
void TFRReportOptions::writeOptions(bool emailPermissionOnly)
{
    m_optionStream.Clear();
    m_optionStream.WriteLine(TZPReportOptionStream::Header);
    for (TFROption* frame : OptionFrames())
        m_optionStream.WriteOption(QString::number(frame->GetOptionType()), frame->OptionName(), frame->Caption(),
                                   frame->GetValue(), frame->Description(), frame->GetValueFormat());
    m_optionStream.WriteOption(QStringLiteral("7"), QStringLiteral("X"), QString(), m_edX->text(), m_edX->toolTip(),
                               QString());
    m_optionStream.WriteOption(QStringLiteral("7"), QStringLiteral("Y"), QString(), m_edY->text(), m_edY->toolTip(),
                               QString());
    m_optionStream.WriteOption(QStringLiteral("8"), QStringLiteral("DEFAULTDRUCKER"), QString(),
                               m_cbDrucker->currentText(), m_cbDrucker->toolTip(), QString());
    QSet<QString> written;
    for (const auto& [name, value] : ReportPresets()) {
        // The first entry of a name wins: two entries "A" with 1 and 2 write only the 1. This
        // check respects case, the one for EmailPermission does not.
        if (written.contains(name)) continue;
        if (emailPermissionOnly && name.compare(u"EmailPermission", Qt::CaseInsensitive) != 0) continue;
        written.insert(name);
        m_optionStream.WriteOption(QStringLiteral("10"), name, QString(), value, QString(), QString());
    }
}

void TFRReportOptions::SaveOptions() { writeOptions(false); }

void TFRReportOptions::SaveEmailPermissionOptions() { writeOptions(true); }

// Puts the rows into the stream and goes no further; telling others is left to the override.
void TFRReportOptions::StoreOptions()
{
    SaveOptions();
    // Cleared before the message opens: should the window be deactivated by it,
    // PublishOptionValues finds nothing modified and does not store a second time.
    m_modified = false;
    if (m_printerOrPositionChanged) {
        m_printerOrPositionChanged = false;
        MessageDlg(QStringLiteral("Änderung des Druckers, bzw. der Druckposition wird erst nach dem Neustart, \r\n"
                                  "bzw. nachdem die Voransicht eines anderen Reports geöffnet wurde, wirksam!"),
                   TMsgDlgType::Information, mbOK);
    }
}

// Fills the shared list in place through the reference. It is emptied first, so options of a
// report shown earlier do not linger.
void TFRReportOptions::rebuildOptionValues()
{
    QList<QPair<QString, QString>>& values = ReportOptionValues();
    values.clear();
    for (TFROption* frame : OptionFrames())
        values.append({frame->OptionName(), frame->GetValue()});
}

void TFRReportOptions::BtnNeuClick()
{
    TFONeueOption dialog(window());
    const bool ok = newOptionDialogRunner() ? newOptionDialogRunner()(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok) return;
    m_modified = true;
    // A new option has no value yet, and the dialog's ValueText goes in as the format. For a radio
    // group that is the item list, and the empty value leads to index -1.
    createInput(dialog.FrameType(), dialog.EDName()->text().trimmed(), dialog.EDText()->text(),
                QString(), dialog.EDBeschreibung()->text(), dialog.ValueText());
}

// Works on the frame that had the focus last. Once deleted it is gone from the layout, so the next
// save no longer writes its row.
void TFRReportOptions::BtnLoeschenClick()
{
    if (!m_selected) return;
    const QString text = QStringLiteral("Soll die markierte Option \"") + m_selected->OptionName() +
                         QStringLiteral("\" wirklich gelöscht werden ?");
    if (MessageDlg(text, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
    m_modified = true;
    delete m_selected.data();
    m_selected = nullptr;
}

// Finds the window by its class name, which needs no include of that class. If no such window
// exists, nothing happens.
void TFRReportOptions::BtnOptionenClick()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("TFOSettings")) {
            w->show();
            w->raise();
            w->activateWindow();
            return;
        }
}

// --- the catalogue's variant

TFRReportOptionsBerigo::TFRReportOptionsBerigo(QWidget* owner) : TFRReportOptions(owner)
{
    setObjectName(QStringLiteral("FRReportOptionsBerigo"));
}

// The values go out each time, storing needs the ticked box and a change. A change not stored
// keeps m_modified set, so ticking the box later still stores it at the next publishing, unless a
// load came between.
void TFRReportOptionsBerigo::PublishOptionValues()
{
    rebuildOptionValues();
    if (CBSpeichern()->isChecked() && Modified()) StoreOptions();
}

// The base runs first: a receiver of the message that reads OptionText() must find the new rows
// there.
void TFRReportOptionsBerigo::StoreOptions()
{
    TFRReportOptions::StoreOptions();
    if (TMM* mm = TMM::instance()) mm->Send(MSG_REPORT_OPTIONS_CHANGED, 0, this);
}

// RemoveDefaults arrives here too, as its call is virtual, so dropping the defaults also sends the
// message.
void TFRReportOptionsBerigo::SaveEmailPermissionOptions()
{
    TFRReportOptions::SaveEmailPermissionOptions();
    if (TMM* mm = TMM::instance()) mm->Send(MSG_REPORT_OPTIONS_CHANGED, 0, this);
}

// --- the window

TFOReportOptionen::TFOReportOptionen(QWidget* owner)
    : TFOVater(owner, QStringLiteral("FOReportOptionen")), m_frame(new TFRReportOptionsBerigo(this))
{
    setWindowTitle(QStringLiteral("Individuelle Druckoptionen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    resize(520, 480);
}

void TFOReportOptionen::FormDeactivate()
{
    TFOVater::FormDeactivate();
    m_frame->PublishOptionValues();
}

// Publishing comes before hiding. If hiding brings a FormDeactivate as well, its second publishing
// finds m_modified cleared and stores nothing more. Ignoring the event keeps the window and its
// frame alive.
void TFOReportOptionen::closeEvent(QCloseEvent* event)
{
    m_frame->PublishOptionValues();
    // the catalogue keeps the window for the next report
    hide();
    event->ignore();
}
