/*
 * Builds the catalogue window in code, ties its controls to four data sources and hands the user's
 * actions to the data module. The constructor creates sources and widgets while no data is there
 * yet; InitControls makes sure a module exists, and DataModuleChanged binds the sources, opens the
 * data sets and gives the lookup controls their lists. SRMaster carries the entries shown in the
 * grid and edited in the panel, SRKatalog the catalogue they belong to. The module pointer m_dm
 * stays null until a fitting module is set, so the code that uses it tests it first.
 */
#include "inspections/windows/FormMangelkatalog.h"

#include "components/controls/ZPDBText.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMFIBVater.h"
#include "inspections/records/DatenMangelkatalog.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The bar is the button's parent and so owns it. Texts and hints are read as UTF-8 because they
// hold umlauts, while the object name is plain Latin-1. The click is connected later, in the
// constructor.
QToolButton* katalogKnopf(QToolBar* bar, const char* name, const char* text, const char* hint)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(text));
    b->setToolTip(QString::fromUtf8(hint));
    bar->addWidget(b);
    return b;
}

// The field holds the letters "J" and "N", not a boolean, so both values must be set for the box
// to read and write the flag. The caller chooses the source, which lets the same field name serve
// an entry or a catalogue.
TZPDBCheckBox* katalogHaken(QWidget* parent, TZPDataSource* source, const char* name, const char* text,
                            const char* field)
{
    auto* c = new TZPDBCheckBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setText(QString::fromUtf8(text));
    c->SetValueChecked(QStringLiteral("J"));
    c->SetValueUnchecked(QStringLiteral("N"));
    c->SetDataSource(source);
    c->SetDataField(QString::fromLatin1(field));
    return c;
}

// The source has no data set yet when the constructor calls this. The control is bound to the
// source object, so the data set can be attached later without touching the control again.
TZPDBEdit* katalogFeld(QWidget* parent, TZPDataSource* source, const char* name, const char* field)
{
    auto* e = new TZPDBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataSource(source);
    e->SetDataField(QString::fromLatin1(field));
    return e;
}

// Works like katalogFeld and also passes a category name to the memo. It is converted from UTF-8
// like the visible texts, so it may contain umlauts.
TZPDBMemo* katalogMemo(QWidget* parent, TZPDataSource* source, const char* name, const char* field,
                       const char* kategorie)
{
    auto* m = new TZPDBMemo(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->SetDataSource(source);
    m->SetDataField(QString::fromLatin1(field));
    m->SetKategorie(QString::fromUtf8(kategorie));
    return m;
}

// Fills just field, title and width and leaves the other members of the column at their defaults.
// A column that needs more, such as a pick list, has to be completed by the caller before
// SetColumns.
TZPGridColumn katalogSpalte(const char* field, const char* title, int width)
{
    TZPGridColumn c;
    c.FieldName = QString::fromLatin1(field);
    c.Title = QString::fromUtf8(title);
    c.Width = width;
    return c;
}

} // namespace

TFOMangelkatalog::TFOMangelkatalog(QWidget* owner) : TFOBasisMain(owner, QStringLiteral("FOMangelkatalog"))
{
    setWindowTitle(QStringLiteral("Mangelkatalog verwalten"));
    // The loop works on the addresses of the members, so each new source lands in its own pointer.
    // The object names matter: BindDataSourcesByName goes by them in DataModuleChanged, so a
    // renamed source must keep in step with the module. The sources must exist before the controls
    // below are bound to them.
    for (auto [source, name] :
         {std::pair{&SRMaster, "SRMaster"}, std::pair{&SRKatalog, "SRKatalog"},
          std::pair{&SRMangelgruppe, "SRMangelgruppe"}, std::pair{&SREingabe, "SREingabe"}}) {
        *source = new TZPDataSource(this);
        (*source)->setObjectName(QString::fromLatin1(name));
    }

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);

    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Katalog:"), this));
    EDKatalog = new TZPLookupEdit(this);
    EDKatalog->setObjectName(QStringLiteral("EDKatalog"));
    EDKatalog->SetMustFind(true);
    kopf->addWidget(EDKatalog, 1);
    DBDatum = new TZPDBText(this);
    DBDatum->setObjectName(QStringLiteral("DBDatum"));
    // The date and the two boxes in this row are bound to SRKatalog, not SRMaster: they show and
    // change the catalogue itself. AKTIV exists on both sides, so CBKatalogAktiv switches the
    // catalogue and CBAktiv further down a single entry.
    DBDatum->SetDataSource(SRKatalog);
    DBDatum->SetDataField(QStringLiteral("DATUM"));
    DBDatum->setMinimumWidth(80);
    kopf->addWidget(DBDatum);
    CBKatalogAktiv = katalogHaken(this, SRKatalog, "CBKatalogAktiv", "Aktiv", "AKTIV");
    CBInVerwendung = katalogHaken(this, SRKatalog, "CBInVerwendung", "In Verwendung", "INVERWENDUNG");
    kopf->addWidget(CBKatalogAktiv);
    kopf->addWidget(CBInVerwendung);
    BtnImport = new QPushButton(QStringLiteral("Importieren"), this);
    BtnImport->setObjectName(QStringLiteral("BtnImport"));
    kopf->addWidget(BtnImport);
    main->addLayout(kopf);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    TBNeuAnlage = katalogKnopf(bar, "TBNeuAnlage", "Neu", "Neuen Mangel anlegen");
    BtnMove = katalogKnopf(
        bar, "BtnMove", "Verschieben",
        "Aktuellen Mangel in aktiven Mangelkatalog verschieben. (Aktiver Mangelkatalog:  DigmaPen "
        "und Verwendung aktiviert) ");
    TBDeleteAnlage = katalogKnopf(bar, "TBDeleteAnlage", "Löschen", "Aktuellen Mangel löschen");
    TBReload = katalogKnopf(bar, "TBReload", "Sortieren", "Neu nach Nummer sortieren");
    BtnPrint = katalogKnopf(bar, "BtnPrint", "Drucken", "");
    TBExport = katalogKnopf(bar, "TBExport", "Steuerdatei", "Steuerdatei für Word erstellen");
    TBClose = katalogKnopf(bar, "TBClose", "Schließen", "Fenster schließen");
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral("Suche:"), bar));
    EDSuche = new QLineEdit(bar);
    EDSuche->setObjectName(QStringLiteral("EDSuche"));
    EDSuche->setMaximumWidth(220);
    bar->addWidget(EDSuche);
    main->addWidget(bar);

    auto* split = new QSplitter(Qt::Horizontal, this);
    GridMaster = new TZPXDBGrid(split);
    GridMaster->setObjectName(QStringLiteral("GridMaster"));
    GridMaster->SetDataSource(SRMaster);
    // The grid starts no editor in its cells. Changes to an entry are made in the panel beside it,
    // whose controls hang on the same SRMaster and therefore follow the row selected here.
    GridMaster->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Built apart from the other columns because its pick list has to be set after katalogSpalte
    // returns. The list holds the same "J" and "N" that the check boxes write.
    TZPGridColumn aktiv = katalogSpalte("AKTIV", "Aktiv", 40);
    aktiv.PickList = {QStringLiteral("J"), QStringLiteral("N")};
    GridMaster->SetColumns({katalogSpalte("NUMMER", "Nr", 50), katalogSpalte("GRUPPE", "Gruppe", 45),
                            katalogSpalte("FRIST", "Frist", 40), katalogSpalte("FEUERBESCHAU", "FB", 30),
                            katalogSpalte("BEFUND", "Befund", 45), katalogSpalte("HINWEIS", "Hinweis", 45),
                            katalogSpalte("SORTNR", "Sort", 45), katalogSpalte("TITEL", "Titel", 200),
                            katalogSpalte("INHALT", "Text", 200),
                            katalogSpalte("FILTERCHKLISTE", "Filter", 60),
                            katalogSpalte("SORTIERUNG", "Sortierung", 60), aktiv});
    split->addWidget(GridMaster);

    auto* panel = new QWidget(split);
    panel->setObjectName(QStringLiteral("PanelEdit"));
    auto* form = new QGridLayout(panel);
    form->setContentsMargins(4, 0, 0, 0);
    // The running grid row of the edit panel. The helper puts a label in column 0 and the control
    // across columns 1 to 3, then moves on: Nummer takes row 0, Titel 1, Mangeltext 2 and
    // Behebungsvorschlag 3. Rows with two fields are laid out by hand and must advance the counter
    // themselves, as Frist and SortierNr do in row 4.
    int zeile = 0;
    auto reihe = [&](const char* label, QWidget* w, int span = 3) {
        form->addWidget(new QLabel(QString::fromUtf8(label), panel), zeile, 0);
        form->addWidget(w, zeile, 1, 1, span);
        ++zeile;
    };
    // Gets no source here, unlike its neighbours. DataModuleChanged gives it both its lookup list
    // and its data field once the data sets are open.
    DBNummer = new TZPDBLookupEdit(panel);
    DBNummer->setObjectName(QStringLiteral("DBNummer"));
    DBNummer->SetMustFind(true);
    reihe("Nummer", DBNummer);
    DBTitel = katalogFeld(panel, SRMaster, "DBTitel", "TITEL");
    reihe("Titel:", DBTitel);
    DBInhalt = katalogMemo(panel, SRMaster, "DBInhalt", "INHALT", "Mangelinhalt");
    reihe("Mangeltext:", DBInhalt);
    DBVorschlag = katalogMemo(panel, SRMaster, "DBVorschlag", "VORSCHLAG", "Mangelvorschlag");
    reihe("Behebungsvorschlag:", DBVorschlag);
    DBFrist = katalogFeld(panel, SRMaster, "DBFrist", "FRIST");
    DBSortNr = katalogFeld(panel, SRMaster, "DBSortNr", "SORTNR");
    form->addWidget(new QLabel(QStringLiteral("Frist"), panel), zeile, 0);
    form->addWidget(DBFrist, zeile, 1);
    form->addWidget(new QLabel(QStringLiteral("SortierNr"), panel), zeile, 2);
    form->addWidget(DBSortNr, zeile, 3);
    ++zeile;
    DBGruppe = new TZPDBLookupCombo(panel);
    DBGruppe->setObjectName(QStringLiteral("DBGruppe"));
    DBGruppe->SetDataSource(SRMaster);
    DBGruppe->SetDataField(QStringLiteral("GRUPPE"));
    // The label is too long for column 0, so label and combo each span all four columns. The
    // increment inside each call moves to the next row: the label lands in row 5, the combo in row
    // 6.
    form->addWidget(new QLabel(QString::fromUtf8("Mängelgruppe für Mängelstatistik"), panel), zeile++, 0, 1,
                    4);
    form->addWidget(DBGruppe, zeile++, 0, 1, 4);
    DBGesetz = katalogMemo(panel, SRMaster, "DBGesetz", "GESETZ", "Gesetz");
    reihe("Gesetz:", DBGesetz);
    auto* haken = new QHBoxLayout;
    CBFeuerbeschau = katalogHaken(panel, SRMaster, "CBFeuerbeschau", "Feuerbeschau", "FEUERBESCHAU");
    CBMobile = katalogHaken(panel, SRMaster, "CBMobile", "Mobile", "MOBILE");
    CBBefund = katalogHaken(panel, SRMaster, "CBBefund", "Befund", "BEFUND");
    CBHinweis = katalogHaken(panel, SRMaster, "CBHinweis", "Hinweis", "HINWEIS");
    CBAktiv = katalogHaken(panel, SRMaster, "CBAktiv", "Aktiv", "AKTIV");
    for (QWidget* w :
         {static_cast<QWidget*>(CBFeuerbeschau), static_cast<QWidget*>(CBMobile),
          static_cast<QWidget*>(CBBefund), static_cast<QWidget*>(CBHinweis), static_cast<QWidget*>(CBAktiv)})
        haken->addWidget(w);
    form->addLayout(haken, zeile++, 0, 1, 4);
    DBKategorie = new TZPDBEingabeCombo(panel);
    DBKategorie->setObjectName(QStringLiteral("DBKategorie"));
    DBKategorie->SetDataSource(SRMaster);
    DBKategorie->SetDataField(QStringLiteral("KATEGORIE"));
    DBKategorie->SetEingabeId(53);
    reihe("Kategorie:", DBKategorie);
    DBTextChkListe = katalogFeld(panel, SRMaster, "DBTextChkListe", "TEXTCHKLISTE");
    reihe("Checkliste:", DBTextChkListe);
    DBFilterChkListe = katalogFeld(panel, SRMaster, "DBFilterChkListe", "FILTERCHKLISTE");
    DBSortierung = katalogFeld(panel, SRMaster, "DBSortierung", "SORTIERUNG");
    form->addWidget(new QLabel(QStringLiteral("Filter:"), panel), zeile, 0);
    form->addWidget(DBFilterChkListe, zeile, 1);
    form->addWidget(new QLabel(QStringLiteral("Sort:"), panel), zeile, 2);
    form->addWidget(DBSortierung, zeile, 3);
    ++zeile;
    // The counter now points at row 12, which is empty. Giving it the only row stretch lets it
    // take spare height, so the fields stay together at the top.
    form->setRowStretch(zeile, 1);
    split->addWidget(panel);
    // The indexes follow the order in which the children were added, 0 for the grid and 1 for the
    // panel. Extra width is shared about 3 to 2, so 500 more pixels give the grid some 300 and the
    // panel 200.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    main->addWidget(split, 1);

    // One dialog is kept for the life of the window and shown again for each export. With the
    // default suffix, a name typed as "mangel" comes back as "mangel.txt".
    SaveDialog = new QFileDialog(this, QString(), QString(), QStringLiteral("*.txt"));
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog->setDefaultSuffix(QStringLiteral("txt"));

    connect(TBNeuAnlage, &QToolButton::clicked, this, [this] { NewRecord(); });
    connect(BtnMove, &QToolButton::clicked, this, [this] { BtnMoveClick(); });
    connect(TBDeleteAnlage, &QToolButton::clicked, this, [this] { DeleteRecord(); });
    // Closing and reopening makes the data set fetch its rows again, which brings them back in the
    // order of its query. The handler does not remember the current row.
    connect(TBReload, &QToolButton::clicked, this, [this] {
        if (!m_dm) return;
        m_dm->TAMaster->Close();
        m_dm->TAMaster->Open();
    });
    connect(BtnPrint, &QToolButton::clicked, this, [this] { BtnPrintClick(); });
    connect(TBExport, &QToolButton::clicked, this, [this] { TBExportClick(); });
    connect(TBClose, &QToolButton::clicked, this, [this] { close(); });
    // An import can change the catalogues behind EDKatalog, so its text is read again and the
    // state of the move button is worked out afresh. Both steps also run without a module; the
    // button is then disabled.
    connect(BtnImport, &QPushButton::clicked, this, [this] {
        if (m_dm) m_dm->ImportKatalog(this);
        EDKatalog->RefreshText();
        UpdateControls();
    });
    // Fires on each change of the text, not on Enter: typing "Tor" calls SetSuche with "T", "To"
    // and "Tor", and clearing the field passes an empty text.
    connect(EDSuche, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (m_dm) m_dm->SetSuche(t);
    });
    // Another catalogue shown may be the active one, which no entry can be moved into.
    connect(SRKatalog, &data::DataSource::dataChanged, this, [this] { UpdateControls(); });
    resize(1200, 680);
}

// Deleting a QObject takes it off its parent's list of children, so the base destructor does not
// delete these sources a second time.
TFOMangelkatalog::~TFOMangelkatalog()
{
    // The sources go while the controls bound to them are still whole.
    for (TZPDataSource* source : {SRMaster, SRKatalog, SRMangelgruppe, SREingabe})
        delete source;
}

TWindowModule* TFOMangelkatalog::CreateDataModule()
{
    // The leading :: is needed. Without it the name would find this member function, which hides
    // the global template of the same name.
    return ::CreateDataModule<TDMMangelkatalog>(this);
}

// A module that was set before, or by the base call, is kept. Only when there is none does the
// window create its own.
void TFOMangelkatalog::InitControls()
{
    TFOBasisMain::InitControls();
    if (!GetDataModule()) SetDataModule(CreateDataModule());
}

void TFOMangelkatalog::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    // The cast gives null for a missing module and for one of another class, so m_dm never points
    // at an object of the wrong type. Binding comes before opening, so the sources are attached
    // when the rows arrive.
    m_dm = qobject_cast<TDMMangelkatalog*>(GetDataModule());
    BindDataSourcesByName(this, m_dm);
    if (!m_dm) return;
    m_dm->OpenDataSets();
    // The lookup list is the source that the date and the two catalogue boxes use as well, so they
    // all refer to the same catalogue row. The text can be refreshed only now that the data sets
    // are open.
    EDKatalog->SetLookupSource(SRKatalog);
    EDKatalog->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    EDKatalog->RefreshText();
    // List and edited field are the same source here: the numbers on offer are those of the
    // entries in SRMaster, and the number is also stored there.
    DBNummer->SetLookupSource(SRMaster);
    DBNummer->SetLookupField(QStringLiteral("NUMMER"));
    DBNummer->SetDataSource(SRMaster);
    DBNummer->SetDataField(QStringLiteral("NUMMER"));
    // GRUPPE stores the ID of the group while the combo shows its BEZ. DBKategorie below gets no
    // key field, only the WERT to show.
    DBGruppe->SetLookupSource(SRMangelgruppe);
    DBGruppe->SetKeyField(QStringLiteral("ID"));
    DBGruppe->SetLookupField(QStringLiteral("BEZ"));
    DBKategorie->SetLookupSource(SREingabe);
    DBKategorie->SetLookupField(QStringLiteral("WERT"));
    UpdateControls();
}

void TFOMangelkatalog::UpdateControls()
{
    TFOBasisMain::UpdateControls();
    // An entry can be moved only out of a catalogue that is not the active one, so the button is
    // off when the active catalogue is shown and also while no module is set.
    BtnMove->setEnabled(m_dm && !m_dm->IstAktivKatalog());
}

void TFOMangelkatalog::NewRecord()
{
    if (!m_dm) return;
    // An entry belongs to a catalogue, so without one nothing is appended and the user is told
    // instead.
    if (!m_dm->HatKatalog()) {
        ShowMessageDlg(KeinMangelkatalogText(), TMsgDlgType::Warning, mbOK);
        return;
    }
    // The focus moves before Append. A control that writes its text on losing the focus does so
    // while the old row is still current, not into the new one.
    DBNummer->setFocus();
    m_dm->TAMaster->Append();
    DBNummer->SetEditMode(true);
}

void TFOMangelkatalog::BtnMoveClick()
{
    if (!m_dm) return;
    m_dm->MoveToAktivKatalog();
    UpdateControls();
}

void TFOMangelkatalog::BtnPrintClick()
{
    // Size and orientation are set before the dialog opens, so it starts with A4 landscape and the
    // user can still change both. The grid paints itself, so printing needs no module; a cancelled
    // dialog prints nothing.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (dialog.exec() != QDialog::Accepted) return;
    GridMaster->PaintPrintColumns(printer);
}

void TFOMangelkatalog::TBExportClick()
{
    // The module is tested first, so without one the dialog does not even open. Cancelling leaves
    // everything as it was.
    if (!m_dm || SaveDialog->exec() != QDialog::Accepted) return;
    const QStringList files = SaveDialog->selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) return;
    m_dm->WriteSteuerdatei(files.first());
    ShowMessageDlg(QStringLiteral("Die Steuerdatei wurde erstellt"), TMsgDlgType::Information, mbOK);
}

void RegisterTFOMangelkatalog()
{
    // Ties the class name to a function that builds the window, so it can be requested by name
    // without its type. The name string must match what callers ask for.
    RegisterWindowClass(QStringLiteral("TFOMangelkatalog"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOMangelkatalog>(owner);
    });
}
