/*
 * Edits the appointment types directly in a grid whose columns come from a static table.
 * InitControls supplies a data module if none is set; DataModuleChanged opens its table, locks the
 * special fields, fills the pick lists and connects the grid. Ordinary cells are typed into, while
 * check and colour cells go through toggleCheck and FarbeAendern, which lift the field's write
 * lock for one assignment. Saving and undoing are left to the module, and exceptions raised in the
 * button and cell actions end in ShowError.
 */
#include "planning/appointments/FormTerminKategorie.h"

#include "components/grids/ZPDBGrid.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "planning/appointments/DatenTerminKategorie.h"
#include "planning/appointments/TerminCodes.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/MessageVater.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct Spalte
{
    const char* feld;
    const char* titel;
    const char* hinweis;
    int breite;
};

// The order here is the column order in the grid. Titles and hints are decoded as UTF-8 because of
// their umlauts, field names as Latin-1, so field names must stay plain ASCII. A null hint leaves
// the column's hint unset.
constexpr Spalte kSpalten[] = {
    {"SORTNR", "Sortiernr", nullptr, 65},
    {"KATEGORIE", "Kategorie", nullptr, 170},
    {"DOSYNC", "Sync", nullptr, 45},
    {"FARBE", "Farbe", nullptr, 50},
    {"FARBEERLEDIGT", "Erledigt", nullptr, 60},
    {"MUSTERRECHNUNG", "Musterrechnung", nullptr, 130},
    {"TARIF", "TarifNr", nullptr, 70},
    {"DEFAULTPERIODE", "Periode", nullptr, 60},
    {"NAME", "Verknüpfter Tarif", nullptr, 130},
    {"VERSAND", "VERSAND", nullptr, 70},
    {"ANZEIGE", "Anzeige",
     "Anzeige im Mitarbeiterkalender  (bei Aktivierung erfolgt eine Anzeige im Mitarbeiterkalender)", 60},
    {"FUERFANG", "Für Fang", nullptr, 65},
    {"FUERFEUER", "Für Feuerst.", nullptr, 80},
    {"DEFAULTTEXT", "Text", nullptr, 140},
    {"FORMULAR", "FORMULAR", "Dateiname für AppVexa-Formular  (endet auf .frm)", 110},
};

// The check-box columns: the value of a ticked box and of an empty one.
struct Haken
{
    const char* feld;
    QVariant an;
    QVariant aus;
};

// The table sits inside the function, so its QVariants are built on the first call and not during
// static initialisation. The index is not checked: it must be 0 to 2.
const Haken& haken(int i)
{
    static const Haken kHaken[] = {
        {"ANZEIGE", QStringLiteral("J"), QStringLiteral("N")}, {"FUERFANG", 1, 0}, {"FUERFEUER", 2, 0}};
    return kHaken[i];
}

// Null means "not a check column"; the callers use that as their test. The bound 3 has to grow
// together with the table in haken().
const Haken* hakenFuer(const data::Field* f)
{
    if (!f) return nullptr;
    for (int i = 0; i < 3; ++i)
        if (f->FieldName().compare(QLatin1String(haken(i).feld), Qt::CaseInsensitive) == 0) return &haken(i);
    return nullptr;
}

// Accepts null, so the result of ColumnField can be passed in directly.
bool istFarbe(const data::Field* f)
{
    return f && (f->FieldName().compare(QLatin1String("FARBE"), Qt::CaseInsensitive) == 0 ||
                 f->FieldName().compare(QLatin1String("FARBEERLEDIGT"), Qt::CaseInsensitive) == 0);
}

// The colour and check cells are read-only to the grid's cell editor, not to the window's own actions.
void setzen(data::Field* f, const QVariant& Wert)
{
    const bool gesperrt = f->ReadOnly();
    f->SetReadOnly(false);
    // The lock must come back even when SetValue throws, otherwise the cell would stay open to
    // typing. The exception travels on to the caller, which shows it.
    try {
        f->SetValue(Wert);
    } catch (...) {
        f->SetReadOnly(gesperrt);
        throw;
    }
    f->SetReadOnly(gesperrt);
}

QStringList werteListe(data::DataSet* ds, const char* feld)
{
    QStringList liste;
    if (!ds) return liste;
    if (!ds->Active()) ds->Open();
    // Moves the data set's cursor and leaves it behind the last row, so this suits lookup tables,
    // not the table being edited. Duplicates and empty texts are taken over as they are.
    for (ds->First(); !ds->Eof(); ds->Next())
        liste << NamedText(ds, feld);
    return liste;
}

} // namespace

TFOTerminKategorie::TFOTerminKategorie(QWidget* owner) : TFOBasis(owner, QStringLiteral("FOTerminKategorie"))
{
    setWindowTitle(QStringLiteral("Terminkategorien verwalten"));
    resize(1320, 480);
    m_srMaster = new TZPDataSource(this);
    m_srMaster->setObjectName(QStringLiteral("SRMaster"));
    Grid = new TZPDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetLocalSorting(false);
    QList<TZPGridColumn> spalten;
    for (const Spalte& s : kSpalten) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(s.feld);
        c.Title = QString::fromUtf8(s.titel);
        if (s.hinweis) c.Hint = QString::fromUtf8(s.hinweis);
        c.Width = s.breite;
        // The one fixed pick list; those for MUSTERRECHNUNG and TARIF need the module's tables and
        // follow in DataModuleChanged.
        if (c.FieldName == QLatin1String("DOSYNC")) c.PickList = {QStringLiteral("J"), QStringLiteral("N")};
        spalten << c;
    }
    Grid->SetColumns(spalten);
    Grid->SetDataSource(m_srMaster);
    Grid->SetEditable(true);
    Grid->OnPaintColumnCell = [this](int column, QColor& background, QColor&) {
        data::Field* f = Grid->ColumnField(column);
        if (istFarbe(f)) background = TerminFarbe(f->Value());
    };
    // Colour cells lose their text so that the painted background stands alone. Check cells
    // compare with the ticked value, as variant and as text: FUERFEUER shows "Ja" for 2, but stays
    // blank for 0 and also for 1.
    Grid->OnCellText = [this](int column, int, QString& text) {
        data::Field* f = Grid->ColumnField(column);
        if (istFarbe(f))
            text.clear();
        else if (const Haken* h = hakenFuer(f))
            text = f->Value() == h->an || (!h->an.toString().isEmpty() && f->AsString() == h->an.toString())
                       ? QStringLiteral("Ja")
                       : QString();
    };
    Grid->OnCellClick = [this](int column) { toggleCheck(column); };
    Grid->OnCellDblClick = [this](int column) {
        if (istFarbe(Grid->ColumnField(column))) FarbeAendern();
    };

    const auto knopf = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    BtnEinfuegen = knopf("BtnEinfuegen", QStringLiteral("Einfügen"));
    BtnLoeschen = knopf("BtnLoeschen", QStringLiteral("Löschen"));
    BtnFarbe = knopf("BtnFarbe", QStringLiteral("Farbe ändern"));
    BtnFarbe->setEnabled(false);
    BtnAbbruch = knopf("BtnAbbruch", QStringLiteral("Abbruch"));
    BtnSpeichern = knopf("BtnSpeichern", QStringLiteral("Speichern"));
    ColorDialog = new QColorDialog(this);
    ColorDialog->setObjectName(QStringLiteral("ColorDialog"));
    ColorDialog->setOption(QColorDialog::DontUseNativeDialog);

    auto* unten = new QHBoxLayout;
    unten->addWidget(BtnEinfuegen);
    unten->addWidget(BtnLoeschen);
    unten->addWidget(BtnFarbe);
    unten->addStretch(1);
    unten->addWidget(BtnAbbruch);
    unten->addWidget(BtnSpeichern);
    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(Grid, 1);
    haupt->addLayout(unten);

    connect(BtnEinfuegen, &QPushButton::clicked, this, [this] { BtnEinfuegenClick(); });
    connect(BtnLoeschen, &QPushButton::clicked, this, [this] { BtnLoeschenClick(); });
    connect(BtnFarbe, &QPushButton::clicked, this, [this] { FarbeAendern(); });
    connect(BtnAbbruch, &QPushButton::clicked, this, [this] { BtnAbbruchClick(); });
    connect(BtnSpeichern, &QPushButton::clicked, this, [this] { BtnSpeichernClick(); });
    // Bound to the selection model the grid has now. A Qt view gets a new one when its model is
    // replaced, and the colour button would then stop following the current column.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { ColumnEntered(current.column()); });
    CenterOnScreen(this);
}

// The source is detached first, because grid and source are children that outlive this body and
// must not point into a deleted table. m_dm was created without an owner, so the window deletes
// it; with a module supplied from outside it is null and the delete does nothing.
TFOTerminKategorie::~TFOTerminKategorie()
{
    m_srMaster->SetDataSet(nullptr);
    delete m_dm;
}

void TFOTerminKategorie::InitControls()
{
    TFOBasis::InitControls();
    // A module set beforehand is kept. m_dm, and with it Module(), then stays null, which is why
    // the handlers ask GetDataModule() instead.
    if (!GetDataModule()) {
        m_dm = ::CreateDataModule<TDMTerminKategorie>(nullptr);
        SetDataModule(m_dm);
    }
}

void TFOTerminKategorie::DataModuleChanged()
{
    TFOBasis::DataModuleChanged();
    auto* dm = qobject_cast<TDMTerminKategorie*>(GetDataModule());
    if (!dm) return;
    if (!dm->TAMaster->Active()) dm->TAMaster->Open();
    // The colour, check and linked-tariff cells are changed through their own actions only.
    for (const char* name : {"FARBE", "FARBEERLEDIGT", "NAME", "ANZEIGE", "FUERFANG", "FUERFEUER"})
        if (data::Field* f = dm->TAMaster->FindField(QString::fromLatin1(name))) f->SetReadOnly(true);
    // Works on a copy of the columns, which takes effect when it is set back as a whole.
    QList<TZPGridColumn> spalten = Grid->Columns();
    for (TZPGridColumn& c : spalten) {
        if (c.FieldName == QLatin1String("MUSTERRECHNUNG"))
            c.PickList = werteListe(dm->TAMusterrechnung, "BEZEICHNUNG");
        else if (c.FieldName == QLatin1String("TARIF"))
            c.PickList = werteListe(dm->TATarif, "TARIFNR");
    }
    Grid->SetColumns(spalten);
    // Connected last, so that locks and pick lists are in place before the grid gets the rows.
    m_srMaster->SetDataSet(dm->TAMaster);
}

void TFOTerminKategorie::ColumnEntered(int Column)
{
    BtnFarbe->setEnabled(istFarbe(Grid->ColumnField(Column)));
}

void TFOTerminKategorie::toggleCheck(int Column)
{
    data::Field* f = Grid->ColumnField(Column);
    const Haken* h = hakenFuer(f);
    data::DataSet* ds = Grid->DataSet();
    if (!h || !ds || !ds->Active() || ds->IsEmpty()) return;
    try {
        // The same test as for the display, so a click flips what the user sees: FUERFEUER goes
        // from 0 to 2 and back to 0, and an empty ANZEIGE becomes "J".
        const bool an = f->Value() == h->an || f->AsString() == h->an.toString();
        // A row already being inserted or edited keeps its state and its other typed values.
        // Nothing is posted here, unlike in FarbeAendern.
        if (ds->State() == data::DataSetState::Browse) ds->Edit();
        setzen(f, an ? h->aus : h->an);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOTerminKategorie::BtnEinfuegenClick()
{
    auto* dm = qobject_cast<TDMTerminKategorie*>(GetDataModule());
    if (!dm) return;
    try {
        dm->TAMaster->Append();
        Grid->setFocus();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOTerminKategorie::BtnLoeschenClick()
{
    auto* dm = qobject_cast<TDMTerminKategorie*>(GetDataModule());
    // Without a current row there is nothing to delete, so the button does nothing on an empty or
    // closed table.
    if (!dm || !dm->TAMaster->Active() || dm->TAMaster->IsEmpty()) return;
    try {
        dm->TAMaster->Delete();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOTerminKategorie::BtnSpeichernClick()
{
    auto* dm = qobject_cast<TDMTerminKategorie*>(GetDataModule());
    if (!dm) return;
    try {
        dm->Save();
    } catch (const std::exception& e) {
        // A refused save keeps the window open with what was typed.
        ShowError(e);
        return;
    }
    // Reached when Save() has returned without throwing; the result is set before close() so that
    // it is in place when the window goes.
    SetModalResult(mrOk);
    close();
}

void TFOTerminKategorie::BtnAbbruchClick()
{
    auto* dm = qobject_cast<TDMTerminKategorie*>(GetDataModule());
    if (!dm) return;
    try {
        // No modal result is set and the window is not closed here, so editing can go on after the
        // undo.
        dm->Undo();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOTerminKategorie::FarbeAendern()
{
    data::Field* f = Grid->ColumnField(Grid->SelectedColumn());
    data::DataSet* ds = Grid->DataSet();
    if (!istFarbe(f) || !ds || !ds->Active() || ds->IsEmpty()) return;
    // The first two custom colours are the row's two colours.
    QColorDialog::setCustomColor(0, TerminFarbe(NamedValue(ds, "FARBE")));
    QColorDialog::setCustomColor(1, TerminFarbe(NamedValue(ds, "FARBEERLEDIGT")));
    ColorDialog->setCurrentColor(TerminFarbe(f->Value()));
    // Edit() comes after the dialog, so cancelling leaves the row's state and values as they were.
    if (ColorDialog->exec() != QDialog::Accepted) return;
    try {
        if (ds->State() == data::DataSetState::Browse) ds->Edit();
        setzen(f, TerminFarbWert(ColorDialog->selectedColor()));
        // Posts the whole row at once, including anything typed into its other cells before the
        // colour was chosen. A refusal is shown like any other error.
        ds->Post();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void RegisterTFOTerminKategorie()
{
    // Has to run before the window is requested from the factory under this name.
    RegisterWindowClass(QStringLiteral("TFOTerminKategorie"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOTerminKategorie>(owner);
    });
}
