/*
 * Asks the questions of a findings report one after another and shows the growing RTF document
 * beside the list of recorded fields. A caller starts a question with one of the Start methods,
 * which load the matching input panel, and then waits in ShowAndWait. The buttons, a press in the
 * field list or closing the window put a code into Result through setResult, which ends the
 * waiting event loop. StoreInput must run before that code is set, because it moves the answer
 * into m_value or Selections. ResetDocument clears this shared state for a new run, and
 * SaveDataFile and MergeTemplate pass document and data on as files.
 */
#include "inspections/findings/FormBefund.h"

#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPValueListEditor.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/richtext/ZPRichEdit.h"
#include "components/rtf/RtfTokens.h"
#include "documents/modules/DatenBlobdataWordRuvexa.h"
#include "documents/modules/IWordHandler.h"
#include "documents/templates/SourcesBasisRTF.h"
#include "documents/windows/RtfEditorKit.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemTab.h"
#include "inspections/findings/DatenBefund.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"
#include "shell/app/TCTInit.h"

#include <QAction>
#include <QBuffer>
#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The extra height of the input panel over its kind panel: the caption line and the button row.
constexpr int kCaptionHeight = 18;
constexpr int kButtonRowHeight = 25;
constexpr int kInputExtra = kCaptionHeight + kButtonRowHeight;
// These 3 pixels are the top and bottom margins of PAWork's layout, 1 + 2; updateHeights adds
// them, so both have to change together.
constexpr int kWorkExtra = 3;
constexpr int kInfoHeight = 25;
// The grid height includes the info line above it: of the 130 pixels the grid itself gets 130 - 25
// = 105.
constexpr int kGridHeight = 130;
constexpr int kWindowHeight = 540;
// Dates before this day number (22.06.1905) count as no date.
const QDate kErsterTag(1905, 6, 22);
const QString kColWidth = QStringLiteral("ColWidth");
const QString kFelderWidth = QStringLiteral("EDFelder.Width");

// Removes the mnemonic marks of button texts, so "&Ja" becomes "Ja" and can be compared with or
// stored as a field value.
QString withoutAmpersand(QString text)
{
    return text.remove(u'&');
}

QString numberText(double value, int decimals)
{
    return data::FloatToStrFixed(value, decimals);
}

// Tries the regional number format first and then the C notation with a decimal point, so a value
// in either notation is accepted. When both fail the result is false and value holds 0, so callers
// have to check the result before using the number.
bool readNumber(const QString& text, double* value)
{
    if (data::TryStrToFloat(text, value)) return true;
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok;
}

// An RTF text for a file name: the RTF control characters escaped, other characters as code points.
QString rtfText(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\' + QString(c);
        else if (c.unicode() > 127)
            out += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
        else
            out += c;
    }
    return out;
}

// The position after the group that opens at Start ('{'), honouring escaped braces; -1 when unclosed.
qsizetype groupEnd(const QString& text, qsizetype start)
{
    // The brace at start raises the depth to 1, and the brace that brings it back to 0 ends the
    // group. For "{a{b}c}" from 0 the result is 7, one past the last brace. A backslash skips the
    // character after it, so \{ and \} do not count.
    int depth = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            ++i;
        } else if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            if (--depth == 0) return i + 1;
        }
    }
    return -1;
}

// The fixed height also becomes the panel's minimumHeight, which updateHeights reads to compute
// the size of the input area.
QWidget* fixedPanel(QWidget* parent, const char* name, int height)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFixedHeight(height);
    return panel;
}

} // namespace

// Takes over the actions of the editor base, builds the panels, then registers the stored widths
// and finally this window as the findings editor. The panels have to exist before the placement
// handlers, since those use EDFelder.
TFOBefund::TFOBefund(QWidget* owner) : TFOBefundBasis(owner)
{
    setObjectName(QStringLiteral("FOBefund"));
    setWindowTitle(QStringLiteral("Ruvexa-Texteditor"));
    Editor()->setTabChangesFocus(false);

    // "&Neu" of the editor base opens the document in the word processor here.
    if (QAction* neu = Kit()->Action(QStringLiteral("FileNew"))) {
        // Removes whatever the kit has connected to this action; otherwise one click would run the
        // kit's own handling as well as WordOpen.
        disconnect(neu, &QAction::triggered, Kit(), nullptr);
        neu->setText(QStringLiteral("&Word öffnen"));
        neu->setToolTip(QStringLiteral("Word öffnen"));
        neu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
        neu->setVisible(true);
        neu->setEnabled(true);
        connect(neu, &QAction::triggered, this, [this] { WordOpen(); });
    }
    if (auto* word = findChild<QToolButton*>(QStringLiteral("TBWord"))) {
        // With the new object name, a later lookup of "TBWord" no longer finds this button;
        // WordButton keeps the pointer to it.
        word->setObjectName(QStringLiteral("WordButton"));
        word->setEnabled(true);
        connect(word, &QToolButton::clicked, this, [this] { WordOpen(); });
        WordButton = word;
    }
    if (QAction* save = Kit()->Action(QStringLiteral("FileSave"))) {
        // Saving has to go through SaveDocument, which takes over the edited text and informs the
        // caller, so the kit's own handler is cut off first.
        disconnect(save, &QAction::triggered, Kit(), nullptr);
        connect(save, &QAction::triggered, this, [this] { SaveDocument(); });
    }

    buildPanels();

    SetFormStorageActive(true);
    FormStorage()->AddStoredValue(kColWidth, 150);
    // The default 0 means that no width has been stored yet; the restore handler then leaves the
    // splitter as it is.
    FormStorage()->AddStoredValue(kFelderWidth, 0);
    FormStorage()->AfterRestorePlacement = [this] {
        EDFelder->setColumnWidth(0, FormStorage()->StoredValue(kColWidth).toInt());
        const int felder = FormStorage()->StoredValue(kFelderWidth).toInt();
        // The list gets its stored width and the document the rest: at a width of 800 and a stored
        // 200 the sizes are 600 and 200. The lower bound of 0 covers a window narrower than the
        // stored list.
        if (auto* split = findChild<QSplitter*>(QStringLiteral("SplitFelder")); split && felder > 0)
            split->setSizes({std::max(0, split->width() - felder), felder});
    };
    FormStorage()->BeforeSavePlacement = [this] {
        // A hidden list has no meaningful width, so the last stored one is kept. The test uses
        // isHidden and not isVisible, since the latter is also false when just the window around
        // the list is not shown.
        if (!EDFelder->isHidden()) FormStorage()->SetStoredValue(kFelderWidth, EDFelder->width());
    };

    resize(width(), kWindowHeight);
    SetBefundEditor(this);
    // The writer is registered at class level with TDMBefund and can outlive this window. The
    // QPointer becomes null when the window is destroyed, and the call then does nothing.
    QPointer<TFOBefund> self(this);
    TDMBefund::SetDataFileWriter([self](const QString& FileName) {
        if (self) self->SaveDataFile(FileName);
    });
}

TFOBefund::~TFOBefund()
{
    // ShowAndWait may still be waiting further up the call stack; quitting its loop lets it
    // return, and it detects the destroyed window through its QPointer.
    if (m_loop) m_loop->quit();
    // Another window may have registered itself since, so the registration is cleared only if it
    // still points to this one.
    if (BefundEditor() == static_cast<IBefundEditor*>(this)) SetBefundEditor(nullptr);
}

// Builds the field list and the question area once; later questions only show, hide and fill these
// widgets. The base class must have set up a QVBoxLayout holding the editor and the status bar,
// because both serve as insertion points.
void TFOBefund::buildPanels()
{
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    // The field list stands beside the document.
    const int editorAt = layout->indexOf(Editor());
    // The editor's position is read before it is removed, so that the splitter can take exactly
    // its place in the layout.
    layout->removeWidget(Editor());
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("SplitFelder"));
    split->addWidget(Editor());
    EDFelder = new TZPValueListEditor(split);
    EDFelder->setObjectName(QStringLiteral("EDFelder"));
    EDFelder->setHorizontalHeaderLabels({QStringLiteral("Feld"), QStringLiteral("Wert")});
    EDFelder->setSelectionBehavior(QAbstractItemView::SelectRows);
    EDFelder->setSelectionMode(QAbstractItemView::SingleSelection);
    EDFelder->setEditTriggers(QAbstractItemView::NoEditTriggers);
    EDFelder->setColumnWidth(0, 150);
    // Mouse events of an item view arrive at its viewport, not at the view itself, so the filter
    // has to sit there for eventFilter to see a press on a row.
    EDFelder->viewport()->installEventFilter(this);
    EDFelder->hide();
    split->addWidget(EDFelder);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->insertWidget(editorAt, split, 1);
    // The title row is row 0: pressing it picks nothing.
    connect(EDFelder->horizontalHeader(), &QHeaderView::sectionPressed, this, [this] { m_pickedRow = 0; });

    PAWork = new QWidget(this);
    PAWork->setObjectName(QStringLiteral("PAWork"));
    auto* work = new QVBoxLayout(PAWork);
    work->setContentsMargins(2, 1, 2, 2);
    work->setSpacing(0);

    // records of a table
    PAAnz = new QWidget(PAWork);
    PAAnz->setObjectName(QStringLiteral("PAAnz"));
    auto* anz = new QVBoxLayout(PAAnz);
    anz->setContentsMargins(0, 0, 0, 0);
    anz->setSpacing(0);
    auto* kopf = new QWidget(PAAnz);
    kopf->setFixedHeight(kInfoHeight);
    auto* kopfLayout = new QHBoxLayout(kopf);
    kopfLayout->setContentsMargins(2, 0, 2, 0);
    kopfLayout->addWidget(new QLabel(QStringLiteral("Tabelle: "), kopf));
    LblTabelle = new QLabel(kopf);
    LblTabelle->setObjectName(QStringLiteral("LblTabelle"));
    QFont bold = LblTabelle->font();
    bold.setBold(true);
    LblTabelle->setFont(bold);
    kopfLayout->addWidget(LblTabelle);
    kopfLayout->addSpacing(20);
    PAInfo = new QWidget(kopf);
    PAInfo->setObjectName(QStringLiteral("PAInfo"));
    auto* info = new QHBoxLayout(PAInfo);
    info->setContentsMargins(0, 0, 0, 0);
    info->addWidget(new QLabel(QStringLiteral("Aktueller Datensatz:"), PAInfo));
    DBNr = new QLabel(PAInfo);
    DBNr->setObjectName(QStringLiteral("DBNr"));
    DBName = new QLabel(PAInfo);
    DBName->setObjectName(QStringLiteral("DBName"));
    info->addWidget(DBNr);
    info->addWidget(DBName);
    kopfLayout->addWidget(PAInfo);
    kopfLayout->addStretch(1);
    // Creates a button and appends it to the head line at once, so the order of the calls is the
    // order on screen.
    auto gridButton = [&](const char* name, const char* text, auto slot) {
        auto* b = new QPushButton(QString::fromUtf8(text), kopf);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedHeight(kInfoHeight - 2);
        connect(b, &QPushButton::clicked, this, slot);
        kopfLayout->addWidget(b);
        return b;
    };
    // Grid is created only further down. That works because the lambdas read the member when the
    // button is clicked, not when they are connected.
    BtnAlle = gridButton("BtnAlle", "Alle", [this] { Grid->SelectAll(); });
    BtnKeinen = gridButton("BtnKeinen", "Keinen", [this] { Grid->ClearSelection(); });
    BtnUmkehren = gridButton("BtnUmkehren", "Umkehren", [this] { Grid->InvertSelection(); });
    anz->addWidget(kopf);
    SRGrid = new TZPDataSource(this);
    SRGrid->setObjectName(QStringLiteral("SRGrid"));
    Grid = new TZPDBGrid(PAAnz);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(SRGrid);
    Grid->SetMultiSelect(true);
    Grid->setAlternatingRowColors(true);
    Grid->setFixedHeight(kGridHeight - kInfoHeight);
    anz->addWidget(Grid);
    work->addWidget(PAAnz);

    // the question
    PAInput = new QWidget(PAWork);
    PAInput->setObjectName(QStringLiteral("PAInput"));
    auto* input = new QVBoxLayout(PAInput);
    input->setContentsMargins(0, 0, 0, 0);
    input->setSpacing(0);
    LblText = new QLabel(QStringLiteral("Eingabefeld"), PAInput);
    LblText->setObjectName(QStringLiteral("LblText"));
    LblText->setFixedHeight(kCaptionHeight);
    input->addWidget(LblText);

    PADatum = fixedPanel(PAInput, "PADatum", 28);
    EDDatum = new TZPDateEdit(PADatum);
    EDDatum->setObjectName(QStringLiteral("EDDatum"));
    EDDatum->SetDefaultToday(false);
    auto* datum = new QHBoxLayout(PADatum);
    datum->setContentsMargins(2, 2, 2, 2);
    datum->addWidget(EDDatum);
    datum->addStretch(1);

    PACombo = fixedPanel(PAInput, "PACombo", 28);
    EDCombo = new QComboBox(PACombo);
    EDCombo->setObjectName(QStringLiteral("EDCombo"));
    EDCombo->setEditable(true);
    EDCombo->setInsertPolicy(QComboBox::NoInsert);
    EDCombo->setMinimumWidth(300);
    // The combo box owns a completer only once it is editable, so setEditable has to come before
    // these three lines.
    EDCombo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    EDCombo->completer()->setFilterMode(Qt::MatchContains);
    EDCombo->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // The popup list receives its own key presses; the filter lets Delete remove a stored value
    // while the list is open.
    EDCombo->view()->installEventFilter(this);
    auto* combo = new QHBoxLayout(PACombo);
    combo->setContentsMargins(2, 2, 2, 2);
    combo->addWidget(EDCombo);
    combo->addStretch(1);

    PAZahl = fixedPanel(PAInput, "PAZahl", 28);
    EDZahl = new TZPFloatEdit(PAZahl);
    EDZahl->setObjectName(QStringLiteral("EDZahl"));
    EDZahl->SetScale(2);
    auto* zahl = new QHBoxLayout(PAZahl);
    zahl->setContentsMargins(2, 2, 2, 2);
    zahl->addWidget(EDZahl);
    zahl->addStretch(1);

    PAText = fixedPanel(PAInput, "PAText", 80);
    EDMemo = new TZPMemo(PAText);
    EDMemo->setObjectName(QStringLiteral("EDMemo"));
    EDMemo->installEventFilter(this);
    // Cuts text beyond the limit from the end, wherever the cursor stands: with a limit of 30 and
    // 34 characters the last 4 go. The removal raises textChanged again, but the length then fits
    // and the recursion ends. A limit of 0 means unlimited.
    connect(EDMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (MemoMaxLength > 0 && EDMemo->toPlainText().size() > MemoMaxLength) {
            QTextCursor c = EDMemo->textCursor();
            c.movePosition(QTextCursor::End);
            c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor,
                           int(EDMemo->toPlainText().size()) - MemoMaxLength);
            c.removeSelectedText();
        }
    });
    auto* text = new QHBoxLayout(PAText);
    text->setContentsMargins(2, 2, 2, 2);
    text->addWidget(EDMemo);

    PAJN = fixedPanel(PAInput, "PAJN", 44);
    RGJN = new QGroupBox(PAJN);
    RGJN->setObjectName(QStringLiteral("RGJN"));
    RGJN->setFlat(true);
    // five items a row; the items keep their width and the rest of the row stays free
    (new QGridLayout(RGJN))->setColumnStretch(5, 1);
    RGJN->layout()->setContentsMargins(4, 2, 4, 2);
    m_jnGroup = new QButtonGroup(this);
    auto* jn = new QHBoxLayout(PAJN);
    jn->setContentsMargins(2, 0, 2, 0);
    jn->addWidget(RGJN);

    // All kind panels start hidden in the same column; showKindPanel later makes at most one of
    // them visible.
    for (QWidget* panel : {PADatum, PACombo, PAZahl, PAText, PAJN}) {
        panel->hide();
        input->addWidget(panel);
    }

    auto* buttons = new QWidget(PAInput);
    buttons->setFixedHeight(kButtonRowHeight);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(2, 0, 2, 0);
    BtnBack = new QPushButton(QStringLiteral("Eine Eingabe zurück"), buttons);
    BtnBack->setObjectName(QStringLiteral("BtnBack"));
    BtnOK = new QPushButton(QStringLiteral("Weiter"), buttons);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnFertig = new QPushButton(QStringLiteral("Fertigstellen"), buttons);
    BtnFertig->setObjectName(QStringLiteral("BtnFertig"));
    for (QPushButton* b : {BtnBack, BtnOK, BtnFertig})
        b->setFixedHeight(kButtonRowHeight - 2);
    row->addWidget(BtnBack);
    row->addStretch(1);
    row->addWidget(BtnOK);
    row->addWidget(BtnFertig);
    connect(BtnBack, &QPushButton::clicked, this, [this] { BtnBackClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnFertig, &QPushButton::clicked, this, [this] { BtnFertigClick(); });
    input->addWidget(buttons);
    input->addStretch(1);
    work->addWidget(PAInput);

    layout->insertWidget(layout->indexOf(Kit()->StatusBar()), PAWork);
    PAWork->hide();
    updateHeights();
}

// Returns the button texts with their ampersands, in the order in which LoadField added them.
// JNIndex and SetJNIndex count positions in the same list.
QStringList TFOBefund::JNItems() const
{
    QStringList items;
    for (QAbstractButton* b : m_jnGroup->buttons())
        items << b->text();
    return items;
}

// Returns -1 when no button is checked; StoreInput then falls back to the first item.
int TFOBefund::JNIndex() const
{
    const QList<QAbstractButton*> buttons = m_jnGroup->buttons();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons.at(i)->isChecked()) return i;
    return -1;
}

void TFOBefund::SetJNIndex(int Index)
{
    const QList<QAbstractButton*> buttons = m_jnGroup->buttons();
    if (Index >= 0 && Index < buttons.size()) buttons.at(Index)->setChecked(true);
}

// Gives null when no module is set or when it is of another class, so callers have to check the
// result before using it.
TDMBefund* TFOBefund::FindingsModule() const
{
    return qobject_cast<TDMBefund*>(GetDataModule());
}

void TFOBefund::SetDataModule(QObject* Module)
{
    // Calls TFOBasis directly and so passes over any handling in TFOBefundBasis. A module that is
    // not a TWindowModule arrives as null.
    TFOBasis::SetDataModule(qobject_cast<TWindowModule*>(Module));
}

// --- document flow

void TFOBefund::ResetDocument()
{
    // Prepares the window for a new run. Everything a former run left behind has to go: selections
    // would filter records of the new report, and an old data stream would be written next to the
    // new document.
    Selections.clear();
    if (TDMBefund* module = FindingsModule()) module->PrepareTempFile(TemplateName);
    // SaveDataFile writes once per run and then refuses; clearing the flag allows it to write
    // again.
    DataFileWritten = false;
    Saved = false;
    m_documentText.clear();
    m_currentTag.clear();
    FindingKind.clear();
    // The last run's document must not stand behind the first question of this one.
    Editor()->clear();
    HideFieldList();
    BtnFertig->show();
    m_pickedRow = 0;
    m_dataStream.reset();
    resize(width(), kWindowHeight);
    Result = 0;
}

// Loads m_documentText into the editor and sets the window to one of two states: while the
// template is being generated the text is read-only and the question area visible, afterwards the
// text can be edited and the question area is gone.
void TFOBefund::PrepareEditor()
{
    SetRichEditText(Editor(), m_documentText);
    // Loading the text counts as a change in Qt. The flag is reset so that SaveDocument and
    // WordOpen later take over only what the user has edited.
    Editor()->document()->setModified(false);
    const bool generating = GetVorlageGenerierung() == 1;
    Editor()->setReadOnly(generating);
    PAWork->setVisible(generating);
    QPalette palette = Editor()->palette();
    palette.setColor(QPalette::Base, generating ? palette.color(QPalette::ToolTipBase)
                                                : QWidget::palette().color(QPalette::Base));
    Editor()->setPalette(palette);
    // Selects the first occurrence of the tag being asked for. The cursor goes to the start first,
    // because find searches onward from the current position.
    if (!m_currentTag.isEmpty()) {
        QTextCursor start(Editor()->document());
        Editor()->setTextCursor(start);
        Editor()->find(m_currentTag, QTextDocument::FindCaseSensitively);
    }
    // A record selection starts with all records marked, so the user only has to remove those that
    // are not wanted.
    if (InputMode == 2) Grid->SelectAll();
}

// Shows the window and returns only when a result code other than 0 has been set. A nested event
// loop keeps the window usable meanwhile, so the caller must expect other events to be handled
// during this call.
int TFOBefund::ShowAndWait()
{
    PrepareEditor();
    // The code of the previous question is still there and would otherwise end this one
    // immediately.
    Result = 0;
    show();
    raise();
    activateWindow();
    // A result set while the window was being shown found no loop to quit; starting one now would
    // wait for an answer that has already been given.
    if (Result == 0) {
        // The user scrolls and selects in the document and the field list while the question waits.
        QPointer<TFOBefund> self(this);
        QEventLoop loop;
        m_loop = &loop;
        loop.exec();
        // a window destroyed meanwhile ends the run like a closed one
        if (!self) return IBefundEditor::ResultClosed;
        m_loop = nullptr;
    }
    return Result;
}

// Outside ShowAndWait there is no loop and the code is merely kept. A 0 means "no answer yet" and
// does not end the waiting.
void TFOBefund::setResult(int result)
{
    Result = result;
    if (m_loop && result != 0) m_loop->quit();
}

// Shows the document without waiting for an answer; unlike ShowAndWait it leaves Result alone and
// returns at once.
void TFOBefund::ShowDocument()
{
    PrepareEditor();
    show();
    raise();
}

void TFOBefund::CloseEditor()
{
    close();
}

// --- questions

void TFOBefund::StartFieldInput(const QString& Name, const QString& Value, int Kind, const QString& Caption,
                                const QString& Format)
{
    // InputMode 0 asks for a single field, 1 for a field of a table with its current record named
    // above, and 2 for a selection of records. StoreInput and PrepareEditor treat only mode 2
    // differently.
    InputMode = 0;
    MemoMaxLength = 0;
    PAWork->show();
    PAInput->show();
    PAAnz->hide();
    LoadField(Name, Value, Kind, Caption, Format);
}

void TFOBefund::StartTableFieldInput(const QString& Name, const QString& Value, int Kind,
                                     data::DataSet* DataSet, QString& Format, const QString& Table,
                                     const QString& Caption)
{
    InputMode = 1;
    // Has to be reset before DetermineKind, which sets a new limit when the field turns out to be
    // plain text of limited size.
    MemoMaxLength = 0;
    PAWork->show();
    PAInput->show();
    BtnOK->show();
    PAAnz->show();
    PAInfo->show();
    for (QWidget* w : {static_cast<QWidget*>(Grid), static_cast<QWidget*>(BtnAlle),
                       static_cast<QWidget*>(BtnKeinen), static_cast<QWidget*>(BtnUmkehren)})
        w->hide();
    LblTabelle->setText(Table);
    SetInfoFields(Table, DataSet);
    // Kind 0 leaves the choice to the field's type and format. Format is passed by reference
    // because DetermineKind may replace it, for example "jn" by "&Ja/&Nein", and LoadField then
    // needs the new text.
    if (Kind == 0) Kind = DetermineKind(DataSet, Name, Format);
    SRGrid->SetDataSet(DataSet);
    if (DataSet && !DataSet->Active()) DataSet->Open();
    LoadField(Name, Value, Kind, Caption, Format);
}

void TFOBefund::StartRecordSelection(data::DataSet* DataSet, const QString& Table)
{
    // Shows the grid instead of an input field. Kind keeps its old value here, which does no harm
    // since StoreInput returns in mode 2 before it looks at Kind.
    InputMode = 2;
    PAWork->show();
    PAInput->show();
    PAAnz->show();
    for (QWidget* w : {static_cast<QWidget*>(Grid), static_cast<QWidget*>(BtnAlle),
                       static_cast<QWidget*>(BtnKeinen), static_cast<QWidget*>(BtnUmkehren)})
        w->show();
    PAInfo->hide();
    LblTabelle->setText(Table);
    Grid->setEnabled(true);
    QPalette palette = Grid->palette();
    palette.setColor(QPalette::Base, QWidget::palette().color(QPalette::Base));
    Grid->setPalette(palette);
    SRGrid->SetDataSet(DataSet);
    if (DataSet && !DataSet->Active()) DataSet->Open();
    LblText->setText(
        QStringLiteral("Markieren Sie jene Datensätze, die in Ihren Bericht aufgenommen werden sollen"));
    // Null matches no panel, so all of them are hidden and just the caption and the button row
    // remain.
    showKindPanel(nullptr);
}

void TFOBefund::showKindPanel(QWidget* panel)
{
    for (QWidget* p : {PADatum, PACombo, PAZahl, PAText, PAJN})
        p->setVisible(p == panel);
    updateHeights();
}

// Computes the fixed heights from what is shown at the moment, so it has to run after each change
// of visibility. A number question for a table gives 28 + 43 = 71 for the input and 71 + 3 + 25 =
// 99 in all; a record selection gives 43 + 3 + 130 = 176.
void TFOBefund::updateHeights()
{
    QWidget* shown = nullptr;
    // isHidden reports an explicit hide and so gives the right answer even before the window
    // itself is on screen, when isVisible would be false for all panels.
    for (QWidget* p : {PADatum, PACombo, PAZahl, PAText, PAJN})
        if (!p->isHidden()) shown = p;
    const int input = (shown ? shown->minimumHeight() : 0) + kInputExtra;
    PAInput->setFixedHeight(input);
    int work = (PAInput->isHidden() ? 0 : input) + kWorkExtra;
    if (!PAAnz->isHidden()) {
        if (!Grid->isHidden())
            work += kGridHeight;
        else if (!PAInfo->isHidden())
            work += kInfoHeight;
    }
    PAAnz->setFixedHeight(Grid->isHidden() ? kInfoHeight : kGridHeight);
    PAWork->setFixedHeight(work);
}

void TFOBefund::LoadField(const QString& Name, const QString& Value, int Kind, const QString& Caption,
                          const QString& Format)
{
    // Fills the panel for the given kind: 1 text, 2 number, 3 choice list, 4 radio buttons, 5
    // date. Any other kind shows no panel, and StoreInput then delivers an empty value. A blank
    // caption is replaced by the field name.
    LblText->setText(Caption.trimmed().isEmpty() ? Name : Caption);
    m_value = Value;
    this->Kind = Kind;
    this->Format = Format.trimmed();
    if (BtnOK->isVisible()) BtnOK->setFocus();

    QWidget* panel = nullptr;
    switch (Kind) {
    case 1:
        panel = PAText;
        break;
    case 2:
        panel = PAZahl;
        break;
    case 3:
        panel = PACombo;
        break;
    case 4:
        panel = PAJN;
        break;
    case 5:
        panel = PADatum;
        break;
    default:
        break;
    }
    showKindPanel(panel);

    switch (Kind) {
    case 1:
        EDMemo->SetKategorie(Name);
        // text blocks of the field's category (F11 inserts, Ctrl+F11 stores)
        AttachMemoTextHandlers();
        EDMemo->SetText(Value);
        EDMemo->setFocus();
        break;
    case 2: {
        int decimals = 0;
        QString shown = Value;
        const QString format = this->Format;
        // A numeric format gives the decimals: "2" with the value "7" shows 7 with two decimals.
        // An empty format, "zahl" or any text that is no integer leaves 0 decimals, and an empty
        // value stays empty.
        if (!format.isEmpty() && format.compare(QLatin1String("zahl"), Qt::CaseInsensitive) != 0) {
            bool ok = false;
            decimals = format.toInt(&ok);
            if (!ok) {
                decimals = 0;
            } else if (!Value.isEmpty()) {
                double number = 0;
                if (decimals >= 0 && readNumber(Value, &number))
                    shown = numberText(number, decimals);
                else
                    decimals = 0; // a value that does not read, or "%.-1f", is no format
            }
        }
        // The number edit knows no "free" decimals: -1 ("ZAHL" without a value) asks whole numbers.
        EDZahl->SetScale(std::clamp(decimals, 0, 8));
        double number = 0;
        // Formats the value again with the scale the edit really has after the clamp to 0 to 8.
        // Text that does not read as a number is shown unchanged.
        if (!shown.isEmpty() && readNumber(shown, &number))
            EDZahl->setText(numberText(number, EDZahl->Scale()));
        else
            EDZahl->setText(shown);
        break;
    }
    case 3: {
        EDCombo->clear();
        if (TDMBefund* module = FindingsModule()) {
            QStringList items;
            module->LoadFieldValues(items, Name);
            EDCombo->addItems(items);
        }
        // Must come after addItems: filling an empty combo box makes its first item current and
        // puts that into the edit line, which would hide the field's own value.
        EDCombo->setEditText(Value);
        break;
    }
    case 4: {
        // The buttons belong to the previous question. buttons() returns a copy of the list, so
        // removing and deleting inside the loop is possible; deleting a button also takes it out
        // of the grid layout.
        for (QAbstractButton* b : m_jnGroup->buttons()) {
            m_jnGroup->removeButton(b);
            delete b;
        }
        const QStringList items = this->Format.isEmpty()
                                      ? QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein")}
                                      : this->Format.split(u'/');
        auto* grid = static_cast<QGridLayout*>(RGJN->layout());
        // Places five buttons in a row: index 4 is the last of row 0, index 7 goes to row 1,
        // column 2.
        for (int i = 0; i < items.size(); ++i) {
            auto* b = new QRadioButton(items.at(i), RGJN);
            b->setObjectName(QStringLiteral("RGJN%1").arg(i));
            m_jnGroup->addButton(b, i);
            grid->addWidget(b, i / 5, i % 5);
        }
        // Finds the item to check beforehand. Besides the plain text, the short forms "J" and "N"
        // match "&Ja" and "&Nein", so a stored "N" checks the second button of the default pair
        // and m_value becomes "Nein". Without a match the first item is taken.
        int chosen = -1;
        for (int i = 0; i < items.size() && chosen < 0; ++i) {
            const QString plain = withoutAmpersand(items.at(i));
            if (plain == Value || (Value == u"N" && items.at(i) == u"&Nein") ||
                (Value == u"J" && items.at(i) == u"&Ja"))
                chosen = i;
        }
        if (chosen < 0) chosen = 0;
        SetJNIndex(chosen);
        m_value = withoutAmpersand(items.value(chosen));
        break;
    }
    case 5: {
        // The word "heute" in any case stands for the current date, and an empty value empties the
        // edit.
        if (Value.compare(QLatin1String("heute"), Qt::CaseInsensitive) == 0) {
            EDDatum->SetDate(QDate::currentDate());
        } else if (!Value.isEmpty()) {
            QDate date;
            if (data::TryStrToDate(Value, &date)) EDDatum->SetDate(date);
        } else {
            EDDatum->SetDate(QDate());
        }
        // The value is read back from the edit, so m_value already has the output format before
        // the user changes anything. Without a format or a valid date it is the text as displayed.
        const QDate date = EDDatum->Date();
        m_value = !this->Format.isEmpty() && date.isValid()
                      ? data::FormatDateTime(this->Format, QDateTime(date, QTime()))
                      : EDDatum->text();
        break;
    }
    default:
        break;
    }
}

// Takes the answer from the visible panel into m_value, or in mode 2 the marked records into
// Selections. Call it before the grid loses its data set and before the result code is set.
void TFOBefund::StoreInput()
{
    if (InputMode == 2) {
        const QString table = LblTabelle->text().toLower();
        Selection* entry = nullptr;
        // There is one entry per table, found by its name in lower case. Asking again for the same
        // table replaces the data set and record numbers instead of adding a second entry.
        for (Selection& s : Selections)
            if (s.Table == table) entry = &s;
        if (!entry) {
            Selections.append(Selection{table, nullptr, QString()});
            entry = &Selections.last();
        }
        entry->DataSet = SRGrid->DataSet();
        entry->RecNos = Grid->GetSelectedRecNos();
        return;
    }
    switch (Kind) {
    case 1:
        m_value = EDMemo->Text();
        break;
    case 2:
        m_value = EDZahl->text();
        break;
    case 3:
        m_value = EDCombo->currentText();
        // The module gets the current list together with the answer, so that a newly typed value
        // can be offered for this field later.
        if (TDMBefund* module = FindingsModule()) {
            QStringList items;
            for (int i = 0; i < EDCombo->count(); ++i)
                items << EDCombo->itemText(i);
            module->AddFieldValue(items, m_value);
        }
        break;
    case 4: {
        const QStringList items = JNItems();
        const int index = JNIndex();
        // The mnemonic mark must not get into the document, so "&Nein" is stored as "Nein".
        // Without a checked button the first item counts.
        m_value = withoutAmpersand(items.value(index < 0 ? 0 : index));
        break;
    }
    case 5: {
        const QDate date = EDDatum->Date();
        // An empty text, an invalid date or one before kErsterTag gives an empty value;
        // 30.12.1899, for example, is stored as no date at all.
        if (EDDatum->text().trimmed().isEmpty() || !date.isValid() || date < kErsterTag)
            m_value.clear();
        else if (!Format.isEmpty())
            m_value = data::FormatDateTime(Format, QDateTime(date, QTime()));
        else
            m_value = EDDatum->text();
        break;
    }
    default:
        m_value.clear();
        break;
    }
}

// Chooses the input kind in a fixed order: the field's data type, then the format text, then the
// module's choice type, and at last plain text limited to the field's size. The earlier test wins,
// so a numeric field stays a number question even with the format "liste". An unknown field gives
// 0.
int TFOBefund::DetermineKind(data::DataSet* DataSet, const QString& Name, QString& Format)
{
    const qsizetype dot = Name.indexOf(u'.');
    // Names may carry the table in front: "mangel.titel" looks up "titel", and a name without a
    // dot is used whole.
    const QString fieldName = (dot < 0 ? Name : Name.mid(dot + 1)).trimmed();
    data::Field* field = DataSet ? DataSet->FindField(fieldName) : nullptr;
    if (!field) return 0;
    switch (field->DataType()) {
    case data::FieldType::Date:
    case data::FieldType::Time:
    case data::FieldType::DateTime:
        return 5;
    case data::FieldType::SmallInt:
    case data::FieldType::Integer:
    case data::FieldType::LargeInt:
    case data::FieldType::Float:
    case data::FieldType::Currency:
    case data::FieldType::BCD:
        return 2;
    case data::FieldType::Memo:
    case data::FieldType::Blob:
        // A memo or blob field is a text question, except the one named "stringfeld", whose kind
        // is decided by the format below.
        if (fieldName.compare(QLatin1String("stringfeld"), Qt::CaseInsensitive) != 0) return 1;
        break;
    case data::FieldType::String:
    case data::FieldType::FixedChar:
        // A string of a single character is asked as a yes/no question; with an empty format
        // LoadField then offers "&Ja" and "&Nein" and recognises a stored "J" or "N".
        if (field->Size() == 1) return 4;
        break;
    default:
        break;
    }
    const QString format = Format.trimmed().toLower();
    if (format == u"liste") return 3;
    if (format == u"text") return 1;
    if (format == u"zahl") return 2;
    if (format == u"jn" || format == u"janein") {
        Format = QStringLiteral("&Ja/&Nein");
        return 4;
    }
    if (format == u"datum") return 5;
    // A format starting with a digit, a comma or a point, such as "2", describes decimals and
    // means a number. The test stands before the one for the slash, so a list whose first item
    // starts with a digit is also taken as a number.
    if (!format.isEmpty() && (format.at(0).isDigit() || format.at(0) == u',' || format.at(0) == u'.'))
        return 2;
    // A slash separates the texts of radio buttons; LoadField splits the format at the same
    // character.
    if (format.contains(u'/')) return 4;
    if (TDMBefund* module = FindingsModule()) {
        const int typ = module->ChoiceFieldType(Name);
        // Of the module's choice types, 3 is asked as a number and the others from 0 upwards as a
        // list. A negative type means that the module knows no choice for this name.
        if (typ >= 0) return typ == 3 ? 2 : 3;
    }
    // The memo cuts longer input to the field's size through its textChanged handler.
    MemoMaxLength = field->Size();
    return 1;
}

// Names the current record by two fields that depend on the table. For a table not listed here
// both names stay null and the labels are emptied, as they are for a closed data set or a missing
// field.
void TFOBefund::SetInfoFields(const QString& Table, data::DataSet* DataSet)
{
    const QString table = Table.trimmed().toLower();
    const char* nr = nullptr;
    const char* name = nullptr;
    if (table == u"rauchfang" || table == QStringLiteral("feuerstätte")) {
        nr = "BEZEICHNUNG";
        name = "TYPBEZEICHNUNG";
    } else if (table == u"mangel") {
        nr = "INHALT";
        name = "TITEL";
    } else if (table == u"emission") {
        nr = "FEUERSTAETTE";
        name = "DATUM";
    }
    const auto text = [DataSet](const char* field) {
        if (!field || !DataSet || !DataSet->Active()) return QString();
        const data::Field* f = DataSet->FindField(QString::fromLatin1(field));
        return f ? f->AsString() : QString();
    };
    DBNr->setText(text(nr));
    DBName->setText(text(name));
}

// --- buttons

void TFOBefund::BtnOKClick()
{
    // Moving the focus to the button makes the input field lose it, so that its focus-out handling
    // runs before StoreInput reads the text. The grid is released only afterwards, since
    // StoreInput still needs its data set and marks.
    BtnOK->setFocus();
    StoreInput();
    closeGrid();
    setResult(IBefundEditor::ResultNext);
}

void TFOBefund::BtnFertigClick()
{
    BtnOK->setFocus();
    StoreInput();
    setResult(IBefundEditor::ResultFinish);
}

void TFOBefund::BtnBackClick()
{
    // Going back discards the current input: StoreInput is not called and m_value stays as it was
    // loaded.
    setResult(IBefundEditor::ResultBack);
}

void TFOBefund::closeGrid()
{
    SRGrid->SetDataSet(nullptr);
}

// Closing the window counts as an answer as well; without this code ShowAndWait would go on
// waiting for a window that is gone.
void TFOBefund::FormClose(TCloseAction& Action)
{
    TFOBefundBasis::FormClose(Action);
    closeGrid();
    setResult(IBefundEditor::ResultClosed);
}

bool TFOBefund::eventFilter(QObject* watched, QEvent* event)
{
    // Handles a press in the field list as a jump back to that field. The event still goes on to
    // the base class, so the row is selected as usual.
    if (watched == EDFelder->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int row = EDFelder->rowAt(mouse->position().toPoint().y());
            // row 0 of the list is its title: the table's first row is the first recorded field
            m_pickedRow = row < 0 ? 0 : row + 1;
            // A press below the last row gives -1 from rowAt and so 0 here, which leads nowhere.
            // The first row gives 1, which ends the waiting question with ResultBack and leaves
            // the number in m_pickedRow.
            if (m_pickedRow > 0) setResult(IBefundEditor::ResultBack);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            FormStorage()->SetStoredValue(kColWidth, EDFelder->columnWidth(0));
        }
    } else if (watched == EDCombo->view() && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            const QModelIndex index = EDCombo->view()->currentIndex();
            // The text is handed to the module before the row is removed, because the index is no
            // longer valid afterwards.
            if (index.isValid()) {
                if (TDMBefund* module = FindingsModule()) module->DeleteFieldValue(index.data().toString());
                EDCombo->removeItem(index.row());
            }
            return true;
        }
    } else if (watched == EDMemo && event->type() == QEvent::KeyPress) {
        // Return answers the question; the memo takes no line breaks.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The key is consumed even when the button is not visible, so no line break can be
            // typed into the memo.
            if (BtnOK->isVisible()) BtnOK->click();
            return true;
        }
    }
    return TFOBefundBasis::eventFilter(watched, event);
}

void TFOBefund::ShowFieldList(const QStringList& Lines, int SelectedRow)
{
    // The headers are set again after the strings are loaded. SelectedRow counts from 0, unlike
    // m_pickedRow, and a value outside the list selects nothing.
    EDFelder->SetStrings(Lines);
    EDFelder->setHorizontalHeaderLabels({QStringLiteral("Feld"), QStringLiteral("Wert")});
    if (SelectedRow >= 0 && SelectedRow < EDFelder->rowCount()) {
        EDFelder->selectRow(SelectedRow);
        EDFelder->scrollToItem(EDFelder->item(SelectedRow, 0));
    }
    EDFelder->show();
}

void TFOBefund::HideFieldList()
{
    EDFelder->hide();
}

// The window owns the byte array, and the pointer is valid only until ResetDocument drops it.
// Without Create the result is null as long as no data has been collected.
QByteArray* TFOBefund::DataStream(bool Create)
{
    if (!m_dataStream && Create) m_dataStream = std::make_unique<QByteArray>();
    return m_dataStream.get();
}

bool TFOBefund::IsRecordSelected(data::DataSet* DataSet)
{
    // Only data sets the user was asked about restrict the report; for any other, and for null,
    // every record counts as selected. The spaces around the number prevent partial hits: record 1
    // is not found in " 3 12 ".
    if (!DataSet) return true;
    for (const Selection& s : Selections)
        if (s.DataSet == DataSet) return s.RecNos.contains(u' ' + QString::number(DataSet->RecNo()) + u' ');
    return true;
}

// --- files

void TFOBefund::SaveDataFile(const QString& FileName)
{
    // Writes the data file and the document once per run; further calls return here until
    // ResetDocument clears the flag.
    if (DataFileWritten) return;
    QString document = m_documentText;
    if (m_dataStream) {
        // Only the file name's extension is replaced: a folder may have a dot in its name.
        const QFileInfo info(FileName);
        // completeBaseName cuts off only the last extension, so "Befund.v2.rtf" gets the data file
        // "Befund.v2.txt" in the same folder.
        const QString dataFile = info.dir().filePath(info.completeBaseName() + QStringLiteral(".txt"));
        QSaveFile data(dataFile);
        if (data.open(QIODevice::WriteOnly)) {
            data.write(*m_dataStream);
            data.commit();
        }
        const QString dataName = QFileInfo(dataFile).fileName();
        // Looks for the field instruction that names the data source and points it to the new data
        // file. Only the first group containing " DATA " is changed; other field instructions and
        // unclosed groups are passed over.
        for (qsizetype at = document.indexOf(QLatin1String("\\fldinst")); at >= 0;
             at = document.indexOf(QLatin1String("\\fldinst"), at + 1)) {
            const qsizetype open = document.lastIndexOf(u'{', at);
            const qsizetype end = open < 0 ? -1 : groupEnd(document, open);
            if (end < 0) continue;
            const qsizetype body = at + int(qstrlen("\\fldinst"));
            if (!document.mid(body, end - body).contains(QLatin1String(" DATA "))) continue;
            // Everything after \fldinst up to the end of its group is replaced. Since end lies
            // behind the old closing brace, the new text brings two: one for the inner \lang1024
            // group and one for the field instruction itself.
            document = document.left(body) + QStringLiteral("{\\lang1024  DATA  \"") + rtfText(dataName) +
                       QStringLiteral("\" }}") + document.mid(end);
            break;
        }
        // The changed text is kept, so a document shown or saved later refers to the same data
        // file.
        m_documentText = document;
    }
    QSaveFile out(FileName);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(RtfDocumentBytes(document));
        out.commit();
    }
    DataFileWritten = true;
}

void TFOBefund::MergeTemplate(const QString& TemplateName, bool WordFlag, QString& FileName,
                              const QVariant& Key)
{
    // Cleared first, so that without a findings module the caller gets an empty name and not an
    // old one.
    FileName.clear();
    TDMBefund* module = FindingsModule();
    if (!module) return;
    QBuffer control;
    if (m_dataStream) {
        // The buffer reads the window's own byte array without copying it, so m_dataStream must
        // not be replaced during the call. Without collected data the module gets a null pointer
        // instead of an empty stream.
        control.setBuffer(m_dataStream.get());
        control.open(QIODevice::ReadOnly);
    }
    module->CreateBefund(TemplateName, m_dataStream ? &control : nullptr, FileName, Key, WordFlag, Saved);
}

void TFOBefund::OpenInWord(const QString& FileName)
{
    TDMBefund* module = FindingsModule();
    if (!module) return;
    data::DataSet* master = module->TAMaster;
    // The qualified name calls the GetBlobdata of TDMBlobBasis itself, not one that a derived
    // module may have in its place. The document's identity comes from the current record of
    // TAMaster.
    module->TDMBlobBasis::GetBlobdata()->GetWordServer()->OpenDocument(
        NamedValue(master, "ID"), NamedValue(master, "ARCHIVID"), true, FileName, NamedText(master, "OBJEKT"),
        NamedValue(master, "FORMULARTYP"));
}

void TFOBefund::SaveDocument()
{
    // What the user changed in the finished document is what gets stored.
    if (!Editor()->isReadOnly() && Editor()->document()->isModified()) {
        m_documentText = GetRichEditText(Editor());
        Editor()->document()->setModified(false);
    }
    // Set before the callback, because MergeTemplate passes this flag on to CreateBefund and the
    // callback may lead there.
    Saved = true;
    if (m_saveRequest) m_saveRequest();
}

void TFOBefund::WordOpen()
{
    TDMBefund* module = FindingsModule();
    if (!module) return;
    // Edits exist only in the editor so far; they are taken into m_documentText first. During
    // generation the editor is read-only and its text is not read back.
    if (!Editor()->isReadOnly() && Editor()->document()->isModified()) {
        m_documentText = GetRichEditText(Editor());
        Editor()->document()->setModified(false);
    }
    QString fileName;
    QBuffer control;
    if (m_dataStream) {
        control.setBuffer(m_dataStream.get());
        control.open(QIODevice::ReadOnly);
    }
    // CreateBefund fills fileName, which OpenDocument needs right after it, so the order is fixed.
    // The window closes last, since the document is then continued in the word processor.
    module->CreateBefund(TemplateName, m_dataStream ? &control : nullptr, fileName, QVariant(), true, false);
    data::DataSet* master = module->TAMaster;
    module->TDMBlobBasis::GetBlobdata()->GetWordServer()->OpenDocument(
        NamedValue(master, "ID"), NamedValue(master, "ARCHIVID"), false, fileName,
        NamedText(master, "OBJEKT"), NamedValue(master, "FORMULARTYP"));
    close();
}

void RegisterTFOBefund()
{
    // Registers a factory under the class name, so the window can be created from the name alone.
    // The object passed to the factory is not used.
    RegisterStartupClass(QStringLiteral("TFOBefund"),
                         [](QObject*) -> QObject* { return TFOVater::CreateForm<TFOBefund>(); });
}
