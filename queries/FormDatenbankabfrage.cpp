/*
 * Runs typed SQL against the database and shows the outcome in a window of three panes: statement
 * memo, result grid and value memo. Execute sends a SELECT to the module's data set, which feeds
 * the grid, and passes other text to ExecSQL; statements that succeeded enter a history that the
 * page keys and buttons walk through. A click on a grid column picks the chosen field, whose value
 * follows the current row into the value memo and can be written back from there. That field
 * pointer is valid only while the result is open, so it is dropped around each close.
 */
#include "queries/FormDatenbankabfrage.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPDBMemo.h"
#include "components/files/ZPAsciiWriter.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/data/Field.h"
#include "queries/DatenDatenbankabfrage.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/search/FrameAuswahlGrid.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSplitter>
#include <QVBoxLayout>
#include <memory>

namespace {

// Decides which way a statement takes in Execute and whether Tab may run it. Leading blanks and
// letter case do not matter: "\n  Select * from T" counts as a SELECT.
bool isSelectText(const QString& text)
{
    return text.trimmed().toLower().startsWith(QLatin1String("select"));
}

// Without a TMM instance the message is dropped silently, so callers need no check of their own.
void sendOnBusFromAbfrage(int msg, const QVariant& value, QObject* sender)
{
    if (TMM* mm = TMM::instance()) mm->Send(msg, value, sender);
}

} // namespace

// The default asks with a Qt dialog and adds the default extension when the user types none. An
// empty result means cancelled; a replacement must keep to that, because BtnAsciiClick stops on
// it.
TFODatenbankabfrage::TFileDialogFunction TFODatenbankabfrage::SaveDialog =
    [](const QString& Title, const QString& DefaultExt, const QString& Filter, const QString& Folder) {
        QFileDialog dialog(nullptr, Title, Folder, Filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(DefaultExt);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };

TFODatenbankabfrage::TFODatenbankabfrage(QWidget* owner, const QString& name) : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Datenbankabfrage"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    struct ButtonDef
    {
        const char* name;
        const char* hint;
        const char* icon;
    };
    // The first entry of each row is the name Button() is asked for, in the connections below and
    // in UpdateControls. Those calls use the result without a null check, so a name changed here
    // must change there too.
    static const ButtonDef kButtons[] = {
        {"TBSave", "Speichern", "document-save"},
        {"TBReload", "Tabellen neu öffnen", "view-refresh"},
        {"BtnBack", "Voriger SQL-Befehl", "go-previous"},
        {"BtnNext", "Nächster SQL-Befehl", "go-next"},
        {"TBExecute", "SQL-Befehl ausführen (F9)", "media-playback-start"},
        {"BtnEdit", "Wert ändern", "document-edit"},
        {"TBAscii", "Daten in ASCII-Steuerdatei exportieren", "document-export"},
        {"BtnSuchen", "Sucht das Objekt", "edit-find"},
        {"BtnPool", "Schreibt alle aufgelisteten Objekte in ein Objektpool", "list-add"},
        {"TBClose", "Fenster schließen", "window-close"},
    };
    for (const ButtonDef& def : kButtons) bar->addWidget(ThemeGlyphButton(def.name, def.hint, def.icon, this));
    bar->addStretch(1);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    layout->addWidget(splitter, 1);
    m_edMemo = new TZPMemo(splitter);
    m_edMemo->setObjectName(QStringLiteral("EDMemo"));
    auto* lower = new QSplitter(Qt::Horizontal, splitter);
    m_grid = new TZPDBGrid(lower);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    m_edBlob = new QPlainTextEdit(lower);
    m_edBlob->setObjectName(QStringLiteral("EDBlob"));
    // A larger window gives the room to the grid; the memos keep the sizes the user gave them.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    lower->setStretchFactor(0, 1);
    lower->setStretchFactor(1, 0);
    m_splitter = splitter;
    m_lower = lower;
    FormStorage()->SetAppStoragePath(QStringLiteral("FODatenbankabfrage\\"));
    // The part after the dot must match a Q_PROPERTY of the class. With the default name the first
    // entry reads "FODatenbankabfrage.MemoHeight".
    FormStorage()->SetStoredProps({objectName() + QStringLiteral(".MemoHeight"), objectName() + QStringLiteral(".PanelWidth")});
    m_srField = new TZPDataSource(this);
    m_srField->setObjectName(QStringLiteral("SRField"));
    m_srField->SetAutoOpen(false);
    // Only a change reported without a particular field reloads the value memo. A change to one
    // field leaves alone the text the user may be editing there.
    connect(m_srField, &data::DataSource::dataChanged, this, [this](data::Field* field) {
        if (!field) showChosenValue();
    });
    m_asciiWriter = new TZPAsciiWriter(this);
    m_asciiWriter->setObjectName(QStringLiteral("AsciiWriter"));
    m_asciiWriter->SetTextmarker(true);

    // The filter sees the keys of both memos before the memos do; otherwise they would use Tab and
    // the page keys for their own editing.
    m_edMemo->installEventFilter(this);
    m_edBlob->installEventFilter(this);
    m_grid->OnCellClick = [this](int column) { ChooseColumn(column); };
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { BtnSuchenClick(); });

    connect(Button(QStringLiteral("TBSave")), &QPushButton::clicked, this, [this] { SaveChanges(); });
    connect(Button(QStringLiteral("TBReload")), &QPushButton::clicked, this, [this] { CancelChanges(); });
    connect(Button(QStringLiteral("BtnBack")), &QPushButton::clicked, this, [this] { HistoryBack(); });
    connect(Button(QStringLiteral("BtnNext")), &QPushButton::clicked, this, [this] { HistoryNext(); });
    connect(Button(QStringLiteral("TBExecute")), &QPushButton::clicked, this, [this] { Execute(); });
    connect(Button(QStringLiteral("BtnEdit")), &QPushButton::clicked, this, [this] { BtnEditClick(); });
    connect(Button(QStringLiteral("TBAscii")), &QPushButton::clicked, this, [this] { BtnAsciiClick(); });
    connect(Button(QStringLiteral("BtnSuchen")), &QPushButton::clicked, this, [this] { BtnSuchenClick(); });
    connect(Button(QStringLiteral("BtnPool")), &QPushButton::clicked, this, [this] { BtnPoolClick(); });
    connect(Button(QStringLiteral("TBClose")), &QPushButton::clicked, this, [this] { close(); });
    resize(760, 520);
}

TFODatenbankabfrage::~TFODatenbankabfrage() = default;

// Reads the splitter as it stands now, not m_memoHeight, so the property yields the division the
// user last dragged to.
int TFODatenbankabfrage::MemoHeight() const
{
    return m_splitter->sizes().value(0);
}

// Only remembers the size. The splitter may not have its final height yet, so applySplit does the
// work later.
void TFODatenbankabfrage::SetMemoHeight(int Height)
{
    m_memoHeight = Height;
}

// The value memo is the second pane of the lower splitter, hence index 1; the grid is index 0.
int TFODatenbankabfrage::PanelWidth() const
{
    return m_lower->sizes().value(1);
}

void TFODatenbankabfrage::SetPanelWidth(int Width)
{
    m_panelWidth = Width;
}

// The base class goes first, since the sizes can only be divided once the placement is restored.
void TFODatenbankabfrage::FormStorageAfterRestorePlacement()
{
    TFOBasisMain::FormStorageAfterRestorePlacement();
    applySplit();
}

void TFODatenbankabfrage::applySplit()
{
    // The stored sizes are in pixels of the stored placement: the splitters get their room first.
    if (layout()) layout()->activate();
    // Gives the pane at index the wanted size and its neighbour the rest. A height of 500 with a
    // stored 120 asks for {120, 380}; a width of 760 with a stored 200 for index 1 asks for {560,
    // 200}. A size of 0, meaning nothing was set, or one that would leave the neighbour no room
    // keeps the present division.
    const auto split = [](QSplitter* splitter, int index, int size) {
        const int total = splitter->orientation() == Qt::Vertical ? splitter->height() : splitter->width();
        if (size <= 0 || total <= size) return;
        splitter->setSizes(index == 0 ? QList<int>{size, total - size} : QList<int>{total - size, size});
    };
    split(m_splitter, 0, m_memoHeight);
    split(m_lower, 1, m_panelWidth);
}

// Searches the children by object name; an unknown name gives nullptr.
TZPBitBtn* TFODatenbankabfrage::Button(const QString& Name) const
{
    return findChild<TZPBitBtn*>(Name);
}

void TFODatenbankabfrage::InitControls()
{
    TFOBasisMain::InitControls();
    // A module that was set beforehand is kept; one is created only where none exists.
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMDatenbankabfrage>(this));
}

void TFODatenbankabfrage::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    // A module of another class gives nullptr here, and the handlers then return early instead of
    // working on it.
    m_module = qobject_cast<TDMDatenbankabfrage*>(GetDataModule());
    if (!m_module) return;
    m_grid->SetDataSource(m_module->SRMaster);
    m_asciiWriter->SetMasterSource(m_module->SRMaster);
    m_srField->SetDataSet(m_module->TAMaster);
    // Whoever closes the data set, the chosen field is forgotten with it, so showChosenValue and
    // BtnEditClick do not go on using a field of the old result.
    m_module->TAMaster->AfterClose = [this](data::DataSet&) { forgetChosenField(); };
    UpdateControls();
}

// Saving and reloading make sense only with uncommitted changes. Whatever may alter that state
// ends with a call to this method.
void TFODatenbankabfrage::UpdateControls()
{
    const bool modified = m_module && m_module->UpdatesPending();
    Button(QStringLiteral("TBSave"))->setEnabled(modified);
    Button(QStringLiteral("TBReload"))->setEnabled(modified);
}

void TFODatenbankabfrage::SaveChanges()
{
    TFOBasisMain::SaveChanges();
    UpdateControls();
}

void TFODatenbankabfrage::CancelChanges()
{
    TFOBasisMain::CancelChanges();
    UpdateControls();
}

// Without pending changes the window closes without a question and CanClose keeps the value it
// came with. Otherwise the answer decides: Yes closes only after a successful save, No only after
// the changes are gone, and Cancel keeps the window open.
void TFODatenbankabfrage::FormCloseQuery(bool& CanClose)
{
    if (!m_module || !m_module->UpdatesPending()) {
        if (m_module) m_module->PrepareClose();
        return;
    }
    const int answer =
        ShowMessageDlg(QStringLiteral("Daten müssen vorher gespeichert werden.\n\rWollen Sie jetzt speichern?"),
                       TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
    if (answer == mrYes) {
        SaveChanges();
        // A failed save keeps the window open, so the changes are not lost with it.
        CanClose = LastSaveSucceeded();
    } else if (answer == mrNo) {
        // The question just asked covers the loss; the module's own undo question would repeat it.
        m_module->SkipUndoQuestion = true;
        CancelChanges();
        // The state is asked again after the rollback: if changes are still pending, the window
        // stays.
        CanClose = !m_module->UpdatesPending();
    } else {
        CanClose = false;
    }
    // The module is prepared only once closing is certain; after a refusal the user goes on
    // working with it.
    if (CanClose) m_module->PrepareClose();
    // One refusal sticks: a later window that agrees cannot turn CanCloseAll back to true.
    CanCloseAll = CanCloseAll && CanClose;
}

// Drops only the pointer. The text in the value memo stays until another value is shown.
void TFODatenbankabfrage::forgetChosenField()
{
    m_chosenField = nullptr;
}

void TFODatenbankabfrage::showChosenValue()
{
    // Also reached from the data source's signal, at times when no column is chosen or the result
    // is closed.
    if (!m_chosenField || !m_module || !m_module->TAMaster->Active()) return;
    m_edBlob->setPlainText(m_chosenField->AsString());
}

// The choice outlasts the click: when the current row changes, the same field is shown for the new
// row. If the column has no field, the memo keeps its old text.
void TFODatenbankabfrage::ChooseColumn(int Column)
{
    m_chosenField = m_grid->ColumnField(Column);
    showChosenValue();
}

// Keeps each statement once, compared character by character. With A, B, C in the list, running A
// again only moves the position to 0, while a new D is appended and the position becomes 3.
void TFODatenbankabfrage::addToHistory(const QString& Text)
{
    const int index = int(m_history.indexOf(Text));
    if (index >= 0) {
        m_historyPos = index;
        return;
    }
    m_history << Text;
    m_historyPos = int(m_history.size()) - 1;
}

void TFODatenbankabfrage::Execute()
{
    // The text is copied first, so the history receives exactly what was run.
    const QString text = m_edMemo->Text();
    if (text.trimmed().isEmpty() || !m_module) return;
    try {
        // Forgotten before the close, so nothing that happens during closing can read through the
        // old pointer. The previous result is closed even when the new statement then fails.
        forgetChosenField();
        m_module->TAMaster->Close();
        if (isSelectText(text)) {
            m_module->OpenSelect(text);
        } else {
            m_module->ExecSQL(text);
            m_edMemo->setFocus();
        }
        // Reached only when nothing was thrown, which keeps failed statements out of the history.
        addToHistory(text);
    } catch (const std::exception& e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::Error, mbOK);
    }
    // Runs after an error as well, because earlier statements may still be waiting for a commit.
    UpdateControls();
}

void TFODatenbankabfrage::HistoryBack()
{
    // Covers both the empty history (position -1) and the oldest entry (position 0). The statement
    // is only put into the memo, not run.
    if (m_historyPos <= 0) return;
    --m_historyPos;
    m_edMemo->SetText(m_history.at(m_historyPos));
}

void TFODatenbankabfrage::HistoryNext()
{
    // With three entries the last position is 2, and there the step forward ends.
    if (m_historyPos < 0 || m_historyPos >= m_history.size() - 1) return;
    ++m_historyPos;
    m_edMemo->SetText(m_history.at(m_historyPos));
}

void TFODatenbankabfrage::BtnEditClick()
{
    if (!m_module) return;
    try {
        m_module->UpdateCell(m_chosenField, m_edBlob->toPlainText());
    } catch (const std::exception& e) {
        // No ID column, no such table, text after the table name: the server's reason is shown.
        ShowError(e);
    }
    // A changed cell is a pending change, so the save button may have to be enabled now.
    UpdateControls();
}

// Asks the other windows to go to the current row's object or customer; a double click in the grid
// comes here too. OBJEKT takes precedence over KUNDE, and KUNDENR follows whenever there is a
// KUNDE column. A row with OBJEKT 12 and KUNDE 7 sends ("OBJEKT", "12") and then ("KUNDENR", "7");
// a result with neither column sends nothing.
void TFODatenbankabfrage::BtnSuchenClick()
{
    if (!m_module || !m_module->TAMaster->Active() || m_module->TAMaster->IsEmpty()) return;
    data::DataSet* ds = m_module->TAMaster;
    data::Field* objekt = ds->FindField(QStringLiteral("OBJEKT"));
    data::Field* kunde = ds->FindField(QStringLiteral("KUNDE"));
    if (objekt)
        sendOnBusFromAbfrage(MSG_LOCATE, QVariantList{QStringLiteral("OBJEKT"), objekt->AsString()}, this);
    else if (kunde)
        sendOnBusFromAbfrage(MSG_LOCATE, QVariantList{QStringLiteral("KUNDE"), kunde->AsString()}, this);
    if (kunde)
        sendOnBusFromAbfrage(MSG_LOCATE, QVariantList{QStringLiteral("KUNDENR"), kunde->AsString()}, this);
}

void TFODatenbankabfrage::BtnAsciiClick()
{
    if (!m_module || !m_module->TAMaster->Active()) return;
    const QString fileName = SaveDialog ? SaveDialog(QStringLiteral("Steuerdatei"), QStringLiteral("txt"),
                                                     QStringLiteral("*.txt"), GetProgramSettingStr(QStringLiteral("DATEIEN")))
                                        : QString();
    if (fileName.isEmpty()) return;
    m_asciiWriter->SetFilename(fileName);
    // Both options are read at each export, so a changed setting counts from the next file on.
    m_asciiWriter->SetTrennFeld(GetOptionValue(118).toString());
    m_asciiWriter->SetTrennSatz(GetOptionValue(119).toString());
    try {
        // The content is produced before the file is written. An error in either step is shown and
        // skips the success message.
        m_asciiWriter->Execute();
        m_asciiWriter->SaveToFile();
    } catch (const std::exception& e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::Error, mbOK);
        return;
    }
    ShowMessageDlg(QStringLiteral("Die Steuerdatei wurde erstellt"), TMsgDlgType::Information, mbOK);
}

void TFODatenbankabfrage::BtnPoolClick()
{
    if (!m_module) return;
    // The dialog is requested by class name, so this window does not depend on its implementation.
    // A missing part and a cancelled dialog both end here without writing.
    std::unique_ptr<IObjektpoolDialog> dialog(
        CreateShellPart<IObjektpoolDialog>(QStringLiteral("TDLGObjektpool"), this));
    if (!dialog || !dialog->Execute()) return;
    dialog->WriteDataSet(m_module->TAMaster);
}

// Serves keys pressed outside the two memos; inside them eventFilter has already consumed the same
// keys.
void TFODatenbankabfrage::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    switch (Key) {
    case Qt::Key_F9:
        Execute();
        return;
    case Qt::Key_F12:
        m_edMemo->setFocus();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Page keys belong to the statement history inside the memos and to the grid elsewhere.
        return;
    default:
        TFOBasisMain::FormKeyDown(Key, Shift);
    }
}

// Returning true keeps the key from the memo and from further handling, so F9 does not run the
// statement twice.
bool TFODatenbankabfrage::eventFilter(QObject* Watched, QEvent* Event)
{
    if ((Watched == m_edMemo || Watched == m_edBlob) && Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        switch (key->key()) {
        case Qt::Key_PageUp:
            HistoryBack();
            return true;
        case Qt::Key_PageDown:
            HistoryNext();
            return true;
        case Qt::Key_F9:
            Execute();
            return true;
        case Qt::Key_F12:
            m_edMemo->setFocus();
            return true;
        // The test looks at the statement memo even when the value memo is being left. Statements
        // other than SELECT are not started by Tab; they need F9 or the button.
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Leaving a memo by keyboard runs a SELECT and comes back to the statement.
            if (isSelectText(m_edMemo->Text())) Execute();
            m_edMemo->setFocus();
            return true;
        default:
            break;
        }
    }
    return TFOBasisMain::eventFilter(Watched, Event);
}

void TFODatenbankabfrage::ZPSourceMessage(TZPMessage& Mess)
{
    TFOBasisMain::ZPSourceMessage(Mess);
    // The statement is shown but not run; it enters the history once the user executes it.
    if (Mess.Msg == MSG_SHOW_SQL) {
        m_edMemo->clear();
        m_edMemo->SetText(Mess.Value.toString());
    } else if (Mess.Msg == MSG_MODIFIED || Mess.Msg == MSG_AFTER_SAVE) {
        UpdateControls();
    }
}
