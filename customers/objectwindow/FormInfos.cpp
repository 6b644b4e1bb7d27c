/*
 * Shows the notes of the current property in a grid and the property's four texts in memos, with
 * buttons to add, edit, delete and transfer notes. Two sources carry the data: SRNotiz follows the
 * notes module's data set, SRObjekt the property row, and bindSources looks both up again whenever
 * the bound module changes or the data is refreshed. Clicks that touch data run through guarded,
 * so an error ends in a message. The data sets belong to the modules, so the window only attaches
 * to them and lets go of them in its destructor.
 */
#include "customers/objectwindow/FormInfos.h"

#include "components/edits/ZPDBMemo.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/persons/INotizModule.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/IMasterEditModule.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The record kind of notes that belong to the property itself.
constexpr int kInfosNotizTyp = 100001;

// Names and field names are plain ASCII, so Latin-1 is enough; category and hint are read as UTF-8
// because they are texts for display. A null hint leaves the memo without a tooltip.
TZPDBMemo* infosMemo(QWidget* parent, const char* name, TZPDataSource* source, const char* field,
                     const char* kategorie, const char* hint)
{
    auto* memo = new TZPDBMemo(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->SetDataSource(source);
    memo->SetDataField(QString::fromLatin1(field));
    memo->SetKategorie(QString::fromUtf8(kategorie));
    if (hint) memo->setToolTip(QString::fromUtf8(hint));
    return memo;
}

// Adding the content to the box's layout makes the box its Qt parent, whatever parent it was
// created with. The content must therefore exist before the box is built around it.
QGroupBox* infosBox(QWidget* parent, const char* name, const char* title, QWidget* content)
{
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(content);
    return box;
}

} // namespace

// Builds the controls and connects them, but attaches no data set: the two sources stay empty
// until bindSources runs with a module.
TFOInfos::TFOInfos(QWidget* owner, const QString& name) : TFOBasisBemerkung(owner, name)
{
    setWindowTitle(QStringLiteral("Infos und Notizen"));
    // The sources come first because the grid and the memos below take them by pointer.
    SRNotiz = new TZPDataSource(this);
    SRNotiz->setObjectName(QStringLiteral("SRNotiz"));
    SRObjekt = new TZPDataSource(this);
    SRObjekt->setObjectName(QStringLiteral("SRObjekt"));

    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter, 1);

    auto* notes = new QWidget(splitter);
    notes->setObjectName(QStringLiteral("PANotiz"));
    auto* notesLayout = new QVBoxLayout(notes);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    BtnNeu = new QPushButton(QStringLiteral("Neue Notiz anlegen"), notes);
    BtnNeu->setObjectName(QStringLiteral("BtnNeu"));
    BtnBearbeiten = new QPushButton(QStringLiteral("Aktuelle Notiz bearbeiten"), notes);
    BtnBearbeiten->setObjectName(QStringLiteral("BtnBearbeiten"));
    BtnLoeschen = new QPushButton(QStringLiteral("Notiz löschen"), notes);
    BtnLoeschen->setObjectName(QStringLiteral("BtnLoeschen"));
    BtnUebertragen = new QPushButton(QStringLiteral("Notiz zur Info übertragen"), notes);
    BtnUebertragen->setObjectName(QStringLiteral("BtnUebertragen"));
    CBErledigte = new QCheckBox(QStringLiteral("Erledigte"), notes);
    CBErledigte->setObjectName(QStringLiteral("CBErledigte"));
    CBErledigte->setToolTip(QStringLiteral("Zeigt auch erledigte Notizen an"));
    CBNotizExtra = new QCheckBox(QStringLiteral("Notiztext extra"), notes);
    CBNotizExtra->setObjectName(QStringLiteral("CBNotizExtra"));
    CBNotizExtra->setToolTip(QStringLiteral("Zeigt den Notiztext nochmal extra an."));
    for (QWidget* w : {static_cast<QWidget*>(BtnNeu), static_cast<QWidget*>(BtnBearbeiten),
                       static_cast<QWidget*>(BtnLoeschen), static_cast<QWidget*>(BtnUebertragen)})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(CBErledigte);
    bar->addWidget(CBNotizExtra);
    notesLayout->addLayout(bar);
    auto* notesRow = new QHBoxLayout;
    GridNotiz = new TZPDBGrid(notes);
    GridNotiz->setObjectName(QStringLiteral("GridNotiz"));
    GridNotiz->SetDataSource(SRNotiz);
    QList<TZPGridColumn> columns;
    for (auto [field, title, width] :
         {std::tuple{"INHALT", "Notiz", 300}, std::tuple{"ERSTELLDATUM", "Erstellung", 80},
          std::tuple{"WARNDATUM", "Erinnerung", 80}, std::tuple{"QUITTIERT", "Erledigt", 50},
          std::tuple{"ZUSTAENDIG", "Zuständig", 70}, std::tuple{"STRTYP", "Typ", 100}}) {
        // Titles need UTF-8 because of umlauts: "Zuständig" read as Latin-1 would show two wrong
        // characters in place of the ä.
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(field);
        c.Title = QString::fromUtf8(title);
        c.Width = width;
        columns << c;
    }
    GridNotiz->SetColumns(columns);
    // A double click does the same as BtnBearbeiten, whatever the column. It does not pass through
    // the button, so it needs its own guarded call.
    GridNotiz->OnCellDblClick = [this](int) { guarded([this] { BtnBearbeitenClick(); }); };
    // Shares SRNotiz with the grid, so it shows the text of the grid's current note. It is
    // read-only and starts hidden, matching the unticked CBNotizExtra.
    DBNotizText = infosMemo(notes, "DBNotizText", SRNotiz, "INHALT", "Notiz", nullptr);
    DBNotizText->setReadOnly(true);
    DBNotizText->setVisible(false);
    notesRow->addWidget(GridNotiz, 2);
    notesRow->addWidget(DBNotizText, 1);
    notesLayout->addLayout(notesRow, 1);

    auto* texts = new QWidget(splitter);
    texts->setObjectName(QStringLiteral("PATexte"));
    auto* textGrid = new QGridLayout(texts);
    textGrid->setContentsMargins(0, 0, 0, 0);
    DBText = infosMemo(texts, "DBText", SRObjekt, "TEXT", "Notiz",
                       "Private Notiz.  (Erscheint weder im elektronischen Kehrbuch, noch auf Drucksorten)");
    DBVereinbarung = infosMemo(texts, "DBVereinbarung", SRObjekt, "VEREINBARUNG", "Vereinbarung", nullptr);
    DBFreitext = infosMemo(texts, "DBFreitext", SRObjekt, "FREITEXT", "Freitext",
                           "Kehrbuchtext (Kurzinfo).  Erscheint im elektronischen Kehrbuch in den Listen");
    DBMitarbeiternotiz =
        infosMemo(texts, "DBMitarbeiternotiz", SRObjekt, "MITARBEITERNOTIZ", "Mitarbeitertext",
                  "Permanente Mitarbeiternotiz.  Wird vom Mitarbeiter mit dem el. Kehrbuch eingetragen");
    textGrid->addWidget(infosBox(texts, "GBText", "Info", DBText), 0, 0);
    textGrid->addWidget(infosBox(texts, "GBVereinbarung", "Vereinbarung", DBVereinbarung), 0, 1);
    textGrid->addWidget(infosBox(texts, "GBFreitext", "Kehrbuchtext", DBFreitext), 1, 0);
    textGrid->addWidget(infosBox(texts, "GBMitarbeiternotiz", "Mitarbeiternotiz", DBMitarbeiternotiz), 1, 1);

    connect(BtnNeu, &QPushButton::clicked, this, [this] { guarded([this] { BtnNeuClick(); }); });
    connect(BtnBearbeiten, &QPushButton::clicked, this,
            [this] { guarded([this] { BtnBearbeitenClick(); }); });
    connect(BtnLoeschen, &QPushButton::clicked, this, [this] { guarded([this] { BtnLoeschenClick(); }); });
    connect(BtnUebertragen, &QPushButton::clicked, this,
            [this] { guarded([this] { BtnUebertragenClick(); }); });
    // The signal clicked fires for the user's clicks but not for setChecked. Code that sets the
    // two boxes must call the handlers itself, as FormStorageAfterRestorePlacement does.
    connect(CBErledigte, &QCheckBox::clicked, this, [this] { guarded([this] { CBErledigteClick(); }); });
    connect(CBNotizExtra, &QCheckBox::clicked, this, [this] { CBNotizExtraClick(); });

    // The shared note window of the program's mask windows, when its library registered it.
    if (QWidget* note = CreateWindowOfClass(QStringLiteral("TBEMNotiz"), this)) SetBemerkungSource(note);
    resize(760, 560);
}

TFOInfos::~TFOInfos()
{
    // The controls must not follow data sets that belong to the property module.
    SRNotiz->SetDataSet(nullptr);
    // Both sources are children of the window and still exist here; Qt deletes them after this
    // body, in the base destructors.
    SRObjekt->SetDataSet(nullptr);
}

// Asks the bound module anew on each call and keeps no pointer, so a changed module cannot leave a
// stale one behind. The result is null without a module, with a module that lacks
// IMasterEditModule, or when that module returns no notes module.
QObject* TFOInfos::NotizModule() const
{
    auto* edit = dynamic_cast<IMasterEditModule*>(GetDataModule());
    return edit ? edit->GetNoteModule() : nullptr;
}

// Attaches both sources to the bound module's data sets. Without a module it returns at once and
// leaves sources and buttons as they are.
void TFOInfos::bindSources()
{
    TWindowModule* module = GetDataModule();
    if (!module) return;
    // The property module keeps the row with the texts in TAObjekt; other modules offer their main row.
    data::DataSet* objekt = ModuleDataSet(module, QStringLiteral("TAObjekt"));
    if (!objekt) objekt = module->GetMainDataSet();
    // Sets the data set only when it differs, so repeated calls from RefreshData do not detach and
    // attach the controls for nothing.
    if (SRObjekt->DataSet() != objekt) SRObjekt->SetDataSet(objekt);
    QObject* notiz = NotizModule();
    // Without a notes module, notes becomes null. SRNotiz is then detached on purpose, so that the
    // grid does not keep the previous module's notes.
    data::DataSet* notes = notiz ? ModuleDataSet(notiz, QStringLiteral("TAMaster")) : nullptr;
    if (SRNotiz->DataSet() != notes) SRNotiz->SetDataSet(notes);
    const bool withNotes = notes != nullptr;
    // CBNotizExtra is left out because it only shows or hides a memo and needs no notes module.
    for (QWidget* w : {static_cast<QWidget*>(BtnNeu), static_cast<QWidget*>(BtnBearbeiten),
                       static_cast<QWidget*>(BtnLoeschen), static_cast<QWidget*>(BtnUebertragen),
                       static_cast<QWidget*>(CBErledigte), static_cast<QWidget*>(GridNotiz)})
        w->setEnabled(withNotes);
}

void TFOInfos::DataModuleChanged()
{
    TFOBasisBemerkung::DataModuleChanged();
    bindSources();
    // A newly bound notes module does not know the state of the box yet, so it is passed on once
    // the sources are attached.
    CBErledigteClick();
}

// Binds before opening, because the module may offer other data sets than last time. A source
// without a data set is skipped.
void TFOInfos::RefreshData()
{
    TFOBasisBemerkung::RefreshData();
    bindSources();
    for (TZPDataSource* s : {SRNotiz, SRObjekt})
        if (s->DataSet()) s->SetActive(true);
}

void TFOInfos::ZPSourceMessage(TZPMessage& Mess)
{
    TFOBasisBemerkung::ZPSourceMessage(Mess);
    // A hidden window skips the reload after a save.
    if (Mess.Msg == MSG_AFTER_SAVE && isVisible()) RefreshData();
}

void TFOInfos::FormClose(TCloseAction& Action)
{
    // Must come before the window is freed. If posting throws, the lines below do not run, so
    // Action keeps the caller's value.
    if (auto* notiz = qobject_cast<TDMModuleVater*>(NotizModule())) notiz->PostEdits();
    TFOBasisBemerkung::FormClose(Action);
    // Set after the base call, so that a value chosen there does not replace it.
    Action = TCloseAction::Free;
}

void TFOInfos::FormStorageAfterRestorePlacement()
{
    TFOBasisBemerkung::FormStorageAfterRestorePlacement();
    // Brings the notes filter and the extra memo in line with the boxes after the restore. Only
    // the first step reaches a module, so only that one is guarded.
    guarded([this] { CBErledigteClick(); });
    CBNotizExtraClick();
}

// Needs a current property row, because its NUMMER and ID tie the note to the property. With no
// row nothing happens.
void TFOInfos::BtnNeuClick()
{
    data::DataSet* objekt = SRObjekt->DataSet();
    if (!objekt || !objekt->Active() || objekt->IsEmpty()) return;
    BemerkungNew(BtnNeu, objekt->FieldByName(QStringLiteral("NUMMER"))->Value(), kInfosNotizTyp,
                 objekt->FieldByName(QStringLiteral("ID"))->Value());
    // Closing and opening makes the data set read its rows again, so that a new note can appear in
    // the grid.
    if (data::DataSet* notes = SRNotiz->DataSet()) {
        notes->Close();
        notes->Open();
    }
}

// The chosen note is not handed over: BemerkungEdit gets the same property number, record kind and
// ID as a new note does. The notes are only checked so that an empty list ends here.
void TFOInfos::BtnBearbeitenClick()
{
    data::DataSet* notes = SRNotiz->DataSet();
    data::DataSet* objekt = SRObjekt->DataSet();
    if (!notes || !notes->Active() || notes->IsEmpty() || !objekt || !objekt->Active()) return;
    BemerkungEdit(BtnBearbeiten, objekt->FieldByName(QStringLiteral("NUMMER"))->Value(), kInfosNotizTyp,
                  objekt->FieldByName(QStringLiteral("ID"))->Value());
}

// Works on the data set's current row, which is the grid's current note; a closed or empty list is
// ignored.
void TFOInfos::BtnLoeschenClick()
{
    data::DataSet* notes = SRNotiz->DataSet();
    if (!notes || !notes->Active() || notes->IsEmpty()) return;
    notes->Delete();
}

// The notes module does the transfer and gets the property's data set as the target. Both data
// sets must be open and a note must be present, otherwise nothing happens.
void TFOInfos::BtnUebertragenClick()
{
    auto* notiz = dynamic_cast<INotizModule*>(NotizModule());
    data::DataSet* notes = SRNotiz->DataSet();
    data::DataSet* objekt = SRObjekt->DataSet();
    if (!notiz || !notes || !notes->Active() || notes->IsEmpty() || !objekt || !objekt->Active()) return;
    notiz->MoveNotizToText(objekt);
}

// The filter is the reverse of the box: unticked passes true and leaves only open notes, ticked
// passes false and shows the acknowledged ones too. Without a notes module the call has no effect,
// and DataModuleChanged passes the state on later.
void TFOInfos::CBErledigteClick()
{
    if (auto* notiz = dynamic_cast<INotizModule*>(NotizModule()))
        notiz->SetFilterOffene(!CBErledigte->isChecked());
}

void TFOInfos::CBNotizExtraClick()
{
    DBNotizText->setVisible(CBNotizExtra->isChecked());
}

// Runs one step of a click handler and shows its error, because exceptions must not travel through
// Qt's signal delivery. The step stops where it threw, and what it did before that stays done.
// Exceptions not derived from std::exception pass through.
void TFOInfos::guarded(const std::function<void()>& Step)
{
    try {
        Step();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Stores only a function under the class name; a window is created when the factory is asked for
// that name.
void RegisterInfosWindow()
{
    RegisterWindowClass(QStringLiteral("TFOInfos"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOInfos>(owner); });
}
