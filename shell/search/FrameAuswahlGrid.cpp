/*
 * Shows a data set as a list with multiple selection and passes its rows on: to other windows over
 * the message bus, to an object pool, to the SMS window or to a file. A new list arrives through
 * the data source; UpdateButtons then has SyncBinding attach the frame's filter and order to it
 * and enables the buttons that suit it. Work that walks through rows runs inside BulkPass, which
 * keeps the controls quiet meanwhile. The marking lives in the grid as bookmarks, and several
 * actions treat fewer than two marked rows as no marking at all. A saved list of object numbers
 * comes back as a filter condition.
 */
#include "shell/search/FrameAuswahlGrid.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPFilenameEdit.h"
#include "components/files/ZPAsciiWriter.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/SqlClauses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/core/CodePage.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMM.h"
#include "shell/search/GridColumnOrder.h"
#include "shell/windows/FormBasis.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QSaveFile>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The order is a ranking: GetMarkedKeys takes the first field the list has, so a list with both
// RENR and KUNDE is identified by RENR.
const char* const kListKeyFields[] = {"OBJEKT", "RENR", "KUNDE", "NUMMER"};

// Returns an empty string when the user cancels, which the callers take as the sign to stop.
QString FileDialogAnswer(QWidget* parent, bool save, const QString& title, const QString& defaultExt,
                         const QString& filter, const QString& proposed)
{
    QFileDialog dialog(parent, title, proposed);
    // A filter written "Beschreibung|Muster|..." shows as "Beschreibung (Muster)", one choice each.
    dialog.setNameFilters(filter.contains(u'|') ? TZPFilenameEdit::NameFilters(filter)
                                                : filter.split(QStringLiteral(";;")));
    // The suffix is wanted without its pattern: "*.lis" becomes "lis", while "csv" passes
    // unchanged.
    dialog.setDefaultSuffix(QString(defaultExt).remove(QStringLiteral("*.")));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only loading insists on a file that exists; saving must accept a new name.
    if (!save) dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

// Keeps the controls detached for the length of a scope. Because the destructor undoes it, an
// exception in between cannot leave the grid frozen or the wait cursor standing. The data set may
// be null, but otherwise must outlive the guard.
class ControlsDisabled
{
public:
    ControlsDisabled(data::DataSet* ds, bool hourglass) : m_ds(ds), m_hourglass(hourglass)
    {
        if (m_hourglass) QApplication::setOverrideCursor(Qt::WaitCursor);
        if (m_ds) m_ds->DisableControls();
    }
    ~ControlsDisabled()
    {
        if (m_ds) m_ds->EnableControls();
        if (m_hourglass) QApplication::restoreOverrideCursor();
    }
    // A copy would enable the controls and restore the cursor a second time, so copying is ruled
    // out.
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    data::DataSet* m_ds;
    bool m_hourglass;
};

// Without a running TMM instance the message is simply dropped, so the frame can also work without
// it.
void BroadcastOnBus(int msg, const QVariant& value, QObject* sender)
{
    if (TMM* mm = TMM::instance()) mm->Send(msg, value, sender);
}

} // namespace

// Creates the helpers, the tool bar and the grid and wires them together. The helpers are children
// of the frame, so Qt frees them with it.
TFRAuswahlGrid::TFRAuswahlGrid(QWidget* parent)
    : QFrame(parent), m_srMaster(new TZPDataSource(this)), m_ordMaster(new TZPOrder(this)),
      m_fltMaster(new TZPFilter(this)), m_asciiWriter(new TZPAsciiWriter(this))
{
    setObjectName(QStringLiteral("FRAuswahlGrid"));
    m_srMaster->setObjectName(QStringLiteral("SRMaster"));
    m_ordMaster->setObjectName(QStringLiteral("ORDMaster"));
    m_fltMaster->setObjectName(QStringLiteral("FLTMaster"));
    m_asciiWriter->setObjectName(QStringLiteral("AsciiWriter"));
    m_asciiWriter->SetDataSource(m_srMaster);
    m_asciiWriter->SetTextmarker(true);
    m_asciiWriter->SetOnlyVisible(false);

    auto* toolBar = new QFrame(this);
    toolBar->setObjectName(QStringLiteral("PanelTools"));
    m_sbAuswahl = ThemeGlyphButton("SBAuswahl", "Auswahl umkehren", "edit-select-invert", toolBar);
    m_sbEntfernen = ThemeGlyphButton("SBEntfernen", "Ausgewählte Objekte aus der Liste entfernen",
                                     "list-remove", toolBar);
    m_btnLocate = ThemeGlyphButton("BtnLocate", "Sucht das Objekt (F11)", "edit-find", toolBar);
    m_btnOpen = ThemeGlyphButton("BtnOpen", "Gespeicherte Liste laden", "document-open", toolBar);
    m_btnSave = ThemeGlyphButton("BtnSave", "Liste speichern", "document-save", toolBar);
    m_btnAscii = ThemeGlyphButton("BtnAscii", "In Ascii-Datei exportieren", "document-export", toolBar);
    m_btnPool = ThemeGlyphButton("BtnPool", "Schreibt ALLE aufgelisteten Objekte in ein Objektpool",
                                 "folder-new", toolBar);
    m_btnPoolSelected = ThemeGlyphButton(
        "BtnPoolSelected", "Schreibt alle MARKIERTEN Objekte in ein Objektpool", "folder-add", toolBar);
    m_btnSms =
        ThemeGlyphButton("BtnSms", "Öffnet den SMS-Versand für die angegebene Liste", "mail-send", toolBar);
    // These three need a suitable list and stay off until UpdateButtons has seen one.
    m_btnOpen->setEnabled(false);
    m_btnSave->setEnabled(false);
    m_btnAscii->setEnabled(false);
    auto* bar = new QHBoxLayout(toolBar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(2);
    for (TZPBitBtn* b : {m_sbAuswahl, m_sbEntfernen, m_btnLocate, m_btnOpen, m_btnSave, m_btnAscii, m_btnPool,
                         m_btnPoolSelected, m_btnSms})
        bar->addWidget(b);
    bar->addStretch(1);

    m_grid = new TZPXDBGrid(this);
    m_grid->setObjectName(QStringLiteral("GridMaster"));
    m_grid->SetMultiSelect(true);
    m_grid->SetLocalSorting(true);
    m_grid->SetLayoutSection(QStringLiteral("Ruvexa\\GridAuswahl"));
    m_grid->SetDataSource(m_srMaster);
    m_grid->OnDblClick = [this] { BtnLocateClick(); };
    m_grid->OnTitleDblClick = [this](int column) { GridTitleDblClick(column); };
    m_grid->OnKeyDown = [this](int key, Qt::KeyboardModifiers) {
        // Enter only announces the record, whereas F11 and a double click also send
        // MSG_LOCATE_DONE through BtnLocateClick.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) OpenCurrentRecord();
        if (key == Qt::Key_F11) BtnLocateClick();
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_grid, 1);

    connect(m_sbAuswahl, &QAbstractButton::clicked, this, [this] { SBAuswahlClick(); });
    connect(m_sbEntfernen, &QAbstractButton::clicked, this, [this] { SBEntfernenClick(); });
    connect(m_btnLocate, &QAbstractButton::clicked, this, [this] { BtnLocateClick(); });
    connect(m_btnOpen, &QAbstractButton::clicked, this, [this] { BtnOpenClick(); });
    connect(m_btnSave, &QAbstractButton::clicked, this, [this] { BtnSaveClick(); });
    connect(m_btnAscii, &QAbstractButton::clicked, this, [this] { BtnAsciiClick(); });
    connect(m_btnPool, &QAbstractButton::clicked, this, [this] { BtnPoolClick(); });
    connect(m_btnPoolSelected, &QAbstractButton::clicked, this, [this] { BtnPoolSelectedClick(); });
    connect(m_btnSms, &QAbstractButton::clicked, this, [this] { BtnSmsClick(); });
    // State changes and opening or closing are reported by separate routes, and both must end in
    // UpdateButtons, which also notices a list that was exchanged directly at the source.
    connect(m_srMaster, &data::DataSource::stateChanged, this, [this] { UpdateButtons(); });
    m_srMaster->OnActiveChange = [this](QObject*, bool) { UpdateButtons(); };

    // The dialogs are held as replaceable functions, so a caller can supply the file name another
    // way. The button handlers treat an unset function like a cancelled dialog.
    OpenDialog = [this](const QString& title, const QString& ext, const QString& filter,
                        const QString& proposed) {
        return FileDialogAnswer(this, false, title, ext, filter, proposed);
    };
    SaveDialog = [this](const QString& title, const QString& ext, const QString& filter,
                        const QString& proposed) {
        return FileDialogAnswer(this, true, title, ext, filter, proposed);
    };
}

// The destructor does not free the list, which may live on, so filter and order let go of it
// before they are destroyed themselves.
TFRAuswahlGrid::~TFRAuswahlGrid()
{
    m_fltMaster->SetDataSet(nullptr);
    m_ordMaster->SetDataSet(nullptr);
}

data::DataSource* TFRAuswahlGrid::SRMaster()
{
    return m_srMaster;
}

data::DataSet* TFRAuswahlGrid::DataSet() const
{
    return m_srMaster->DataSet();
}

// Calls UpdateButtons directly, so the binding and the buttons are right on return without waiting
// for a signal from the source.
void TFRAuswahlGrid::SetDataSet(data::DataSet* DataSet)
{
    m_srMaster->SetDataSet(DataSet);
    UpdateButtons();
}

// Ties filter and order to the list now in the source. It is cheap to call again, since nothing
// happens while the list is the same, and methods that use filter or order call it first.
void TFRAuswahlGrid::SyncBinding()
{
    data::DataSet* ds = DataSet();
    if (ds == m_bound) return;
    // A list taken out of the source without a successor is mostly one being freed (its source hears
    // of it halfway through its destruction): it is let go untouched. Another list in its place
    // leaves the previous one with nothing of the frame's filter and order.
    if (!ds) {
        m_ordMaster->SetDataSet(nullptr);
        m_fltMaster->SetDataSet(nullptr);
    }
    // Both are switched off while they still hold the previous list. Done after the rebinding,
    // this would act on the new list and leave the old one filtered.
    m_fltMaster->SetActive(false);
    m_ordMaster->SetActive(false);
    // Filter and order work on a TZPDataSet only; for another kind of data set the cast gives null
    // and both stay unbound.
    auto* zp = dynamic_cast<TZPDataSet*>(ds);
    m_ordMaster->SetDataSet(zp);
    m_fltMaster->SetDataSet(zp);
    m_bound = ds;
}

void TFRAuswahlGrid::UpdateButtons()
{
    SyncBinding();
    data::DataSet* ds = DataSet();
    if (!ds) return;
    // The activity check comes first, so a closed list is not asked whether it is empty.
    const bool exportOk = ds->Active() && !ds->IsEmpty();
    m_btnAscii->setEnabled(exportOk);
    // List files hold object numbers, so loading and saving also need the OBJEKT field, while the
    // export does not.
    const bool listOk = exportOk && ds->FindField(QStringLiteral("OBJEKT"));
    m_btnOpen->setEnabled(listOk);
    m_btnSave->setEnabled(listOk);
}

// Step runs to its end before the method returns, so callers may capture local variables by
// reference. An exception from Step passes on to the caller after the controls are back.
void TFRAuswahlGrid::BulkPass(bool Hourglass, const std::function<void()>& Step)
{
    ControlsDisabled guard(DataSet(), Hourglass);
    Step();
}

// Announces the current row by its object or, failing that, by its customer. A list with both
// fields sends OBJEKT and then KUNDENR; one with only KUNDE sends the same value as KUNDE and then
// as KUNDENR.
void TFRAuswahlGrid::OpenCurrentRecord()
{
    data::DataSet* ds = DataSet();
    if (!ds || !ds->Active()) return;
    data::Field* objekt = ds->FindField(QStringLiteral("OBJEKT"));
    data::Field* kunde = ds->FindField(QStringLiteral("KUNDE"));
    if (objekt)
        BroadcastOnBus(MSG_LOCATE, QVariantList{QStringLiteral("OBJEKT"), objekt->AsString()}, this);
    else if (kunde)
        BroadcastOnBus(MSG_LOCATE, QVariantList{QStringLiteral("KUNDE"), kunde->AsString()}, this);
    if (kunde) BroadcastOnBus(MSG_LOCATE, QVariantList{QStringLiteral("KUNDENR"), kunde->AsString()}, this);
}

void TFRAuswahlGrid::BtnLocateClick()
{
    OpenCurrentRecord();
    // Sent after the locate messages, so that receivers get the record first and the end of the
    // action second; it is sent even if there was no record to announce.
    BroadcastOnBus(MSG_LOCATE_DONE, QVariant(), this);
}

void TFRAuswahlGrid::SBAuswahlClick()
{
    if (!DataSet()) return;
    BulkPass(false, [this] {
        // A single marked row counts as no choice yet, so none or one marked leads to all rows
        // marked. From two on the marking is inverted: 3 marked rows out of 10 become the other 7.
        if (m_grid->SelectedBookmarks().size() < 2)
            m_grid->SelectAll();
        else
            m_grid->InvertSelection();
    });
}

// Takes the marked rows out of the list, not out of the database, when the list is a TZPDataSet.
// Unlike the pool button it has no fallback to the current row: without a marking nothing happens.
void TFRAuswahlGrid::SBEntfernenClick()
{
    data::DataSet* ds = DataSet();
    if (!ds || m_grid->SelectedBookmarks().isEmpty()) return;
    // The marking is copied first, because deleting rows may change the grid's own selection
    // during the loop.
    const QList<quint64> marked = m_grid->SelectedBookmarks();
    auto* zp = dynamic_cast<TZPDataSet*>(ds);
    BulkPass(true, [&] {
        for (quint64 bookmark : marked) {
            // A bookmark can outlive its row, so it is checked before the cursor moves; otherwise
            // the wrong row might be deleted.
            if (!ds->BookmarkValid(bookmark)) continue;
            ds->GotoBookmark(bookmark);
            if (zp) {
                // Only the fetched row goes: with cached updates no statement reaches the database.
                const bool cached = zp->CachedUpdates();
                zp->SetCachedUpdates(true);
                try {
                    zp->Delete();
                } catch (...) {
                    // The previous setting must come back on this path too, or later changes to
                    // the list would stay cached unnoticed.
                    zp->SetCachedUpdates(cached);
                    throw;
                }
                zp->SetCachedUpdates(cached);
            } else {
                ds->Delete();
            }
        }
    });
    // The remaining marks would point to rows that are gone. After that the buttons are set again,
    // as the list may now be empty.
    m_grid->ClearSelection();
    UpdateButtons();
}

// Delivers the marked rows as key values together with the name of the key field. KeyField comes
// back empty if the list is closed or has none of the key fields. Keys is only appended to, so the
// caller should pass an empty list.
void TFRAuswahlGrid::GetMarkedKeys(QStringList& Keys, QString& KeyField)
{
    KeyField.clear();
    data::DataSet* ds = DataSet();
    if (!ds || !ds->Active()) return;
    data::Field* key = nullptr;
    for (const char* name : kListKeyFields) {
        key = ds->FindField(QString::fromLatin1(name));
        if (key) {
            KeyField = QString::fromLatin1(name);
            break;
        }
    }
    if (!key) return;
    // With none or one marked, the current row counts, whether or not it is the marked one.
    if (m_grid->SelectedBookmarks().size() < 2) {
        if (!ds->IsEmpty()) Keys << key->AsString();
        return;
    }
    BulkPass(true, [&] {
        const data::Bookmark position = ds->GetBookmark();
        // Walking the list instead of the marking yields the keys in the order in which the rows
        // are shown.
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (m_grid->SelectedBookmarks().contains(ds->GetBookmark())) Keys << key->AsString();
        }
        try {
            if (ds->BookmarkValid(position)) ds->GotoBookmark(position);
        } catch (const std::exception&) {
            // Not finding the row again leaves the list at its end.
        }
    });
}

// Collects one field from the marked rows, in list order and with the values in their own type.
// Here a single marked row does count, and without a marking the result is empty; there is no
// fallback to the current row.
QVariantList TFRAuswahlGrid::MarkedFieldValues(const QString& FieldName)
{
    QVariantList values;
    data::DataSet* ds = DataSet();
    if (!ds || !ds->Active() || m_grid->SelectedBookmarks().isEmpty()) return values;
    data::Field* field = ds->FindField(FieldName);
    if (!field) return values;
    BulkPass(true, [&] {
        // The walk ends behind the last row, so the position is kept to bring the user back to
        // where they were.
        const data::Bookmark position = ds->GetBookmark();
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (m_grid->SelectedBookmarks().contains(ds->GetBookmark())) values << field->AsVariant();
        }
        try {
            if (ds->BookmarkValid(position)) ds->GotoBookmark(position);
        } catch (const std::exception&) {
            // Not finding the row again leaves the list at its end.
        }
    });
    return values;
}

// Sends one MSG_ADD_TO_POOL for each marked row that still exists. The cursor is not put back and
// stays on the last row visited.
void TFRAuswahlGrid::MarkSelectedObjects()
{
    data::DataSet* ds = DataSet();
    if (!ds || !ds->Active()) return;
    data::Field* objekt = ds->FindField(QStringLiteral("OBJEKT"));
    if (!objekt) return;
    auto* zp = dynamic_cast<TZPDataSet*>(ds);
    // Calculated fields are suspended because the cursor visits many rows whose calculated values
    // are not needed here. They must be resumed on both ways out, hence the catch block that
    // throws again.
    if (zp) zp->SuspendCalcFields();
    try {
        BulkPass(true, [&] {
            for (quint64 bookmark : m_grid->SelectedBookmarks()) {
                if (!ds->BookmarkValid(bookmark)) continue;
                ds->GotoBookmark(bookmark);
                BroadcastOnBus(MSG_ADD_TO_POOL, objekt->AsString(), this);
            }
        });
    } catch (...) {
        if (zp) zp->ResumeCalcFields();
        throw;
    }
    if (zp) zp->ResumeCalcFields();
}

// Writes the format that ParseObjectList reads: 12 and 7 become ("12","7"), and an empty list
// becomes (). Quotes inside a number are not escaped, so a number must not contain one.
QString TFRAuswahlGrid::ObjectListText(const QStringList& Numbers)
{
    QStringList quoted;
    for (const QString& n : Numbers)
        quoted << u'"' + n + u'"';
    return u'(' + quoted.join(u',') + u')';
}

// Reads the format strictly: blanks between entries or a line break after the bracket make it
// fail. For ("12","7") the first closing quote is at 3, so 12 is taken and the comma at 4 skipped;
// the second closes at 7, the text ends at 8 and the result is true. After a failure Numbers may
// hold the entries read so far.
bool TFRAuswahlGrid::ParseObjectList(const QString& Text, QStringList& Numbers)
{
    Numbers.clear();
    if (Text.size() < 2 || !Text.startsWith(u'(') || !Text.endsWith(u')')) return false;
    const QString inner = Text.mid(1, Text.size() - 2);
    if (inner.isEmpty()) return true;
    qsizetype pos = 0;
    while (true) {
        if (pos >= inner.size() || inner[pos] != u'"') return false;
        const qsizetype close = inner.indexOf(u'"', pos + 1);
        if (close < 0) return false;
        Numbers << inner.mid(pos + 1, close - pos - 1);
        pos = close + 1;
        if (pos == inner.size()) return true;
        if (inner[pos] != u',') return false;
        // After a comma another entry must follow; a comma at the very end fails in the next pass.
        ++pos;
    }
}

// The condition uses the alias O, so the list's statement must name its object table that way.
// Numbers must not be empty, since IN () is not valid SQL; BtnOpenClick returns before that case.
QString TFRAuswahlGrid::ObjectListCondition(const QStringList& Numbers)
{
    QStringList literals;
    for (const QString& n : Numbers)
        literals << queries::sqlQuoted(n);
    return QStringLiteral("(O.Nummer IN (") + literals.join(u',') + QStringLiteral("))");
}

QString TFRAuswahlGrid::StartFolder() const
{
    return GetProgramSettingStr(QStringLiteral("DATEIEN"));
}

// Saves the object numbers of all listed rows, whatever is marked, in the order shown.
void TFRAuswahlGrid::BtnSaveClick()
{
    auto* ds = dynamic_cast<TZPDataSet*>(DataSet());
    if (!ds || !ds->Active() || !ds->FindField(QStringLiteral("OBJEKT"))) return;
    const QString fileName =
        SaveDialog
            ? SaveDialog(
                  QStringLiteral("Steuerdatei"), QStringLiteral("*.lis"),
                  QStringLiteral(
                      "Ruvexa Objektliste (*.lis);;Textdatei (*.txt);;Exceldatei (*.csv);;Alle Dateien (*)"),
                  StartFolder())
            : QString();
    if (fileName.isEmpty()) return;
    QStringList numbers;
    data::Field* objekt = ds->FieldByName(QStringLiteral("OBJEKT"));
    BulkPass(true, [&] {
        for (ds->First(); !ds->Eof(); ds->Next())
            numbers << objekt->AsString();
    });
    // BtnOpenClick decodes with the same code page, so the two must be changed together.
    const QByteArray bytes = CodePage::toWindows1252(ObjectListText(numbers));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // attempt leaves an older list file intact.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        MessageDlg(QStringLiteral("Die Liste konnte nicht gespeichert werden: %1").arg(file.errorString()),
                   TMsgDlgType::Error, mbOK);
        return;
    }
    MessageDlg(QStringLiteral("Die Liste wurde gespeichert"), TMsgDlgType::Information, mbOK);
}

// Loading adds no rows: the numbers from the file become a condition that narrows the list to
// these objects.
void TFRAuswahlGrid::BtnOpenClick()
{
    // The condition is added to the frame's filter, so the filter must hold the current list
    // before anything else happens.
    SyncBinding();
    auto* ds = dynamic_cast<TZPDataSet*>(DataSet());
    if (!ds || !ds->FindField(QStringLiteral("OBJEKT"))) return;
    const QString fileName =
        OpenDialog ? OpenDialog(QStringLiteral("Objektliste laden"), QStringLiteral("*.lis"),
                                QStringLiteral("Ruvexa Objektliste (*.lis);;Alle Dateien (*)"), StartFolder())
                   : QString();
    if (fileName.isEmpty() || !QFileInfo::exists(fileName)) return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageDlg(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(fileName),
                   TMsgDlgType::Error, mbOK);
        return;
    }
    const QString text = CodePage::fromWindows1252(file.readAll());
    QStringList numbers;
    if (!ParseObjectList(text, numbers)) {
        MessageDlg(QStringLiteral("Die Datei \"%1\" ist keine gespeicherte Objektliste.").arg(fileName),
                   TMsgDlgType::Error, mbOK);
        return;
    }
    // The two brackets alone name no object: the list stays as it is.
    if (numbers.isEmpty()) return;
    m_fltMaster->AddNamedCondition(QStringLiteral("LISTE"), ObjectListCondition(numbers));
    m_fltMaster->SetActive(true);
}

void TFRAuswahlGrid::BtnAsciiClick()
{
    data::DataSet* ds = DataSet();
    if (!ds || !ds->Active()) return;
    const QString fileName =
        SaveDialog
            ? SaveDialog(
                  QStringLiteral("Steuerdatei"), QStringLiteral("csv"),
                  QStringLiteral(
                      "Ruvexa Objektliste (*.lis);;Textdatei (*.txt);;Exceldatei (*.csv);;Alle Dateien (*)"),
                  StartFolder())
            : QString();
    if (fileName.isEmpty()) return;
    m_asciiWriter->SetFilename(fileName);
    // Both separators are read from the options at each export and not once in the constructor.
    m_asciiWriter->SetTrennFeld(GetOptionValue(118).toString());
    m_asciiWriter->SetTrennSatz(GetOptionValue(119).toString());
    // If writing fails, BulkPass has already restored the controls and the cursor by the time the
    // message box appears.
    try {
        BulkPass(true, [this] {
            m_asciiWriter->Execute();
            m_asciiWriter->SaveToFile();
        });
    } catch (const std::exception& e) {
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
        return;
    }
    MessageDlg(QStringLiteral("Die Steuerdatei wurde erstellt"), TMsgDlgType::Information, mbOK);
}

void TFRAuswahlGrid::BtnPoolClick()
{
    data::DataSet* ds = DataSet();
    if (!ds) return;
    // The dialog is created for this one call and freed on leaving the method, also when it is
    // cancelled.
    std::unique_ptr<IObjektpoolDialog> dialog(
        CreateShellPart<IObjektpoolDialog>(QStringLiteral("TDLGObjektpool"), this));
    if (!dialog || !dialog->Execute()) return;
    // The data set itself is handed over, so the dialog and not this frame walks the rows; the
    // marking plays no part.
    dialog->WriteDataSet(ds);
}

void TFRAuswahlGrid::BtnPoolSelectedClick()
{
    QStringList keys;
    QString keyField;
    // The keys are collected before the dialog opens, so what gets written is the marking at the
    // moment of the click.
    GetMarkedKeys(keys, keyField);
    std::unique_ptr<IObjektpoolDialog> dialog(
        CreateShellPart<IObjektpoolDialog>(QStringLiteral("TDLGObjektpool"), this));
    if (!dialog || !dialog->Execute()) return;
    dialog->WriteKeys(keys, keyField);
}

void TFRAuswahlGrid::BtnSmsClick()
{
    BroadcastOnBus(MSG_OPEN_SMS, 0, this);
    // Unlike the pool dialogs, the window is held by a plain pointer and not freed here, because
    // it has to stay open after this method returns.
    ISmsWindow* sms = CreateShellPart<ISmsWindow>(QStringLiteral("TFOSms"), this);
    data::DataSet* ds = DataSet();
    if (!sms || !ds) return;
    // Fewer than two marked rows means the whole list is passed on; otherwise the cursor moves to
    // the marked rows and the window takes the current one each time.
    if (m_grid->SelectedBookmarks().size() < 2) {
        sms->AddRecipients(ds);
    } else {
        BulkPass(true, [&] {
            const data::Bookmark position = ds->GetBookmark();
            for (quint64 bookmark : m_grid->SelectedBookmarks()) {
                if (!ds->BookmarkValid(bookmark)) continue;
                ds->GotoBookmark(bookmark);
                sms->AddRecipient(ds);
            }
            if (ds->BookmarkValid(position)) ds->GotoBookmark(position);
        });
    }
    // The window is shown last, when its recipients are already entered.
    sms->ShowWindow();
}

// Sorts by the double-clicked column, on the server if ToggleColumnOrder can do it, otherwise
// among the fetched rows in ascending order.
void TFRAuswahlGrid::GridTitleDblClick(int Column)
{
    // The order object must belong to the current list before a column is toggled in it.
    SyncBinding();
    auto* zp = dynamic_cast<TZPDataSet*>(DataSet());
    if (!zp || !zp->Active()) return;
    if (ToggleColumnOrder(*m_grid, Column, *m_ordMaster)) return;
    data::Field* field = m_grid->ColumnField(Column);
    if (!field) return;
    // Without a server-side order the fetched rows are sorted where they are.
    const QString name = field->FieldName();
    zp->DoSort({name}, {true});
    // The columns are changed in a copy, which takes effect only when it is set again below.
    QList<TZPGridColumn> columns = m_grid->EffectiveColumns();
    for (TZPGridColumn& c : columns) {
        if (c.FieldName.compare(name, Qt::CaseInsensitive) != 0) continue;
        const QString title = m_grid->ColumnTitle(c, field);
        // The mark is added once: "Ort" becomes "Ort(Auf)", and a further double click leaves it
        // so.
        if (!title.endsWith(QStringLiteral("(Auf)"))) c.Title = title + QStringLiteral("(Auf)");
    }
    m_grid->SetColumns(columns);
}

// Makes the frame available under its name to code that knows only the interface. It has to run
// before the first request for that name. The parent widget owns the new frame; without a parent
// the caller must free it.
void RegisterAuswahlGrid()
{
    RegisterShellPart<IAuswahlGridFrame>(
        QStringLiteral("TFRAuswahlGrid"),
        [](QWidget* parent) -> IAuswahlGridFrame* { return new TFRAuswahlGrid(parent); });
}
