/*
 * Connects the window's controls and data sources to whatever data module offers
 * ILoadObjekteModule. The constructor builds buttons, columns and file dialogs with no table yet;
 * DataModuleChanged then hands the module's data sets to the sources and installs two callbacks,
 * which the destructor takes back. From there user actions run to the module as calls, while the
 * module's own changes return through the callbacks. Both ways of loading a day list ask
 * PrepareTagesliste first and go on only when it answers true.
 */
#include "shell/loadlist/FormBasisLoadObjekte.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/interfaces/ILoadObjekteModule.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/loadlist/FrameGridLoadObjekte.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QSet>
#include <QToolButton>

const QString TFOBasisLoadObjekte::kDefaultExt = QStringLiteral(".vx1");
const QString TFOBasisLoadObjekte::kFilter =
    QStringLiteral("Liste für VexaGeselle|*.vx1|Alle Dateien (*.*)|*.*");

namespace {

// "Text|Pattern|Text|Pattern" as Qt's name filters "Text (Pattern)".
QString QtFilter(const QString& Filter)
{
    const QStringList parts = Filter.split(u'|');
    QStringList out;
    // Texts and patterns alternate, hence the step of two. A last text without a pattern is
    // dropped, and an empty filter yields an empty result. kFilter becomes "Liste für VexaGeselle
    // (*.vx1);;Alle Dateien (*.*)": the first text gets its pattern added, the second already has
    // it.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts.at(i);
        // A text that already names its pattern keeps it once.
        if (!text.contains(parts.at(i + 1))) text += QStringLiteral(" (") + parts.at(i + 1) + u')';
        out << text;
    }
    return out.join(QStringLiteral(";;"));
}

// DefaultExt brings its own dot: "liste" becomes "liste.vx1", while "liste.txt" stays as it is.
// Whatever follows the last dot counts as a suffix. An empty name must stay empty, because the
// click handlers read it as a cancelled dialog.
QString WithDefaultExt(const QString& Name, const QString& DefaultExt)
{
    if (Name.isEmpty() || !QFileInfo(Name).suffix().isEmpty()) return Name;
    return Name + DefaultExt;
}

TZPDataSource* NamedSource(QObject* Owner, const char* Name)
{
    auto* source = new TZPDataSource(Owner);
    source->setObjectName(QString::fromLatin1(Name));
    return source;
}

} // namespace

TFOBasisLoadObjekte::TFOBasisLoadObjekte(QWidget* owner, const QString& name) : TFOBasisGrid(owner, name)
{
    SRObjekt = NamedSource(this, "SRObjekt");
    SRArbeit = NamedSource(this, "SRArbeit");
    SRSonderarbeit = NamedSource(this, "SRSonderarbeit");
    SRMitarbeiter = NamedSource(this, "SRMitarbeiter");
    SRTarif = NamedSource(this, "SRTarif");

    QFrame* top = PATop();
    SBOptionen = new QToolButton(top);
    SBOptionen->setObjectName(QStringLiteral("SBOptionen"));
    SBOptionen->setToolTip(QStringLiteral("Optionen anzeigen"));
    SBOptionen->setIcon(QIcon::fromTheme(QStringLiteral("configure")));
    SBOptionen->setAutoRaise(true);
    BtnSaveExtern = ThemeGlyphButton("BtnSaveExtern", "Als externe Liste abspeichern", "document-save-as",
                                     top, 22, QSize(36, 34));
    BtnExternLaden =
        ThemeGlyphButton("BtnExternLaden", "Externe Liste laden", "document-import", top, 22, QSize(36, 34));
    BtnLoadObjekt = ThemeGlyphButton("BtnLoadObjekt", "Lädt das aktuelle Objekt in die Bearbeitungsliste",
                                     "list-add", top, 22, QSize(36, 34));
    if (auto* bar = qobject_cast<QHBoxLayout*>(top->layout())) {
        // After the save button: exchange files and the current object, then the day and employee.
        const int at = bar->indexOf(TBSave()) + 1;
        // All three go in at the same index, each pushing the earlier ones to the right, so the
        // reversed order here reads save, load, current object on screen. If the save button is
        // not in this bar, indexOf gives -1 and the group starts at index 0.
        bar->insertWidget(at, BtnLoadObjekt);
        bar->insertWidget(at, BtnExternLaden);
        bar->insertWidget(at, BtnSaveExtern);
        // Inserting at count() - 1 puts the button before the bar's last item, not behind it.
        bar->insertWidget(bar->count() - 1, SBOptionen);
    }

    // No table is known yet, so only the visible columns are set; DataModuleChanged sets them
    // again together with the hidden ones.
    if (TZPXDBGrid* grid = FRGrid() ? FRGrid()->GridMaster() : nullptr)
        grid->SetColumns(ListColumns(ObjektColumns(), nullptr));
    // The frame is reachable only as an interface and a plain widget, so the signal is connected
    // by name and looked up at run time. A misspelt name would still compile and merely leave the
    // slot uncalled.
    if (FRMitarbeiter())
        connect(FRMitarbeiter()->FrameWidget(), SIGNAL(Changed()), this, SLOT(mitarbeiterFrameChanged()));
    EDDatum()->OnChangeDate = [this](QObject*) { EDDatumChange(); };

    // Makes one function for each direction. Save is captured by value because the returned
    // function is called long after this constructor has ended. The filter translation and the
    // default extension live in here, so a function put into SaveDialog or OpenDialog from outside
    // gets the raw filter and its answer is used unchanged.
    const auto dialog = [this](bool Save) {
        return [this, Save](const QString& Title, const QString& DefaultExt, const QString& Filter,
                            const QString& Proposed) {
            const QString name = Save ? QFileDialog::getSaveFileName(this, Title, Proposed, QtFilter(Filter))
                                      : QFileDialog::getOpenFileName(this, Title, Proposed, QtFilter(Filter));
            return WithDefaultExt(name, DefaultExt);
        };
    };
    SaveDialog = dialog(true);
    OpenDialog = dialog(false);

    // The lambdas call through this, so a derived window's override of the save or load handler is
    // the one that runs.
    connect(BtnSaveExtern, &QAbstractButton::clicked, this, [this] { BtnSaveExternClick(); });
    connect(BtnExternLaden, &QAbstractButton::clicked, this, [this] { BtnExternLadenClick(); });
    connect(BtnLoadObjekt, &QAbstractButton::clicked, this, [this] { BtnLoadObjektClick(); });
    if (TFRGridLoadObjekte* frame = GridFrame()) {
        connect(frame->BtnAktualisieren(), &QAbstractButton::clicked, this,
                [this] { FRGridBtnAktualisierenClick(); });
    }
}

TFOBasisLoadObjekte::~TFOBasisLoadObjekte()
{
    // The module may outlive the window: its events must not call into a window that is gone.
    if (ILoadObjekteModule* module = GetLoadModule()) {
        module->SetOnChange(nullptr);
        module->SetOnObjektScrolled(nullptr);
    }
}

QList<QPair<QString, QString>> TFOBasisLoadObjekte::ObjektColumns() const
{
    return {{QStringLiteral("MITARBEITER"), QStringLiteral("Ges")},
            {QStringLiteral("OBJEKT"), QStringLiteral("Objekt")},
            {QStringLiteral("TITELNAME"), QStringLiteral("Name")},
            {QStringLiteral("ADRESSE"), QStringLiteral("Adresse")},
            {QStringLiteral("KEHRBUCH"), QStringLiteral("Kehrbuch")},
            {QStringLiteral("VONZEIT"), QStringLiteral("VonZeit")},
            {QStringLiteral("BISZEIT"), QStringLiteral("BisZeit")},
            {QStringLiteral("WUNSCHTAG"), QStringLiteral("Wunschtag")},
            {QStringLiteral("MonPr"), QStringLiteral("Preis")}};
}

// With OBJEKT visible and a table of OBJEKT and GEKEHRT, the result is OBJEKT shown and GEKEHRT
// hidden. A visible field gets its column even if the table lacks it, and a null table gives the
// visible columns alone.
QList<TZPGridColumn> TFOBasisLoadObjekte::ListColumns(const QList<QPair<QString, QString>>& Visible,
                                                      data::DataSet* Table)
{
    QList<TZPGridColumn> out;
    QSet<QString> shown;
    for (const auto& [field, title] : Visible) {
        TZPGridColumn column;
        column.FieldName = field;
        column.Title = title;
        out << column;
        // Compared in upper case because the column list writes "MonPr": a table reporting "MONPR"
        // would otherwise get a second, hidden column for the same field.
        shown.insert(field.toUpper());
    }
    if (Table)
        for (const QString& field : Table->FieldNames()) {
            if (shown.contains(field.toUpper())) continue;
            TZPGridColumn column;
            column.FieldName = field;
            column.Visible = false;
            out << column;
        }
    return out;
}

// Asks the data module for the interface at run time; the result is null both without a module and
// with one of another kind, so callers must test it.
ILoadObjekteModule* TFOBasisLoadObjekte::GetLoadModule() const
{
    return dynamic_cast<ILoadObjekteModule*>(GetDataModule());
}

TFRGridLoadObjekte* TFOBasisLoadObjekte::GridFrame() const
{
    // Null when the window holds another kind of list frame, so everything special to this list
    // stays behind a test of the result.
    return dynamic_cast<TFRGridLoadObjekte*>(FRGrid());
}

void TFOBasisLoadObjekte::DataModuleChanged()
{
    TFOBasisGrid::DataModuleChanged();
    ILoadObjekteModule* module = GetLoadModule();
    if (!module) return;
    data::DataSet* objekte = module->ObjektTable();
    if (ILoadObjekteFrame* frame = FRGrid()) {
        if (frame->SRMaster()) frame->SRMaster()->SetDataSet(objekte);
        if (TFRGridLoadObjekte* grid = GridFrame()) {
            grid->SetDataSet(objekte);
            grid->SetDataModule(GetDataModule());
        }
        // Now the table can name its fields, so the columns are built again with the remaining
        // fields added as hidden ones.
        if (TZPXDBGrid* grid = frame->GridMaster()) grid->SetColumns(ListColumns(ObjektColumns(), objekte));
    }
    SRObjekt->SetDataSet(objekte);
    SRArbeit->SetDataSet(module->LeistungTable());
    SRSonderarbeit->SetDataSet(module->EvidenzTable());
    SRMitarbeiter->SetDataSet(module->MitarbeiterListe());
    if (IMitarbeiterFrame* frame = FRMitarbeiter())
        if (data::DataSource* source = frame->SRMitarbeiter()) source->SetDataSet(module->MitarbeiterListe());
    // A change in the module makes the employee edit read its text again. A move to another object
    // ends in the virtual ObjektScrolled, which is empty here and left to derived windows.
    module->SetOnChange([this](QObject*) { RefreshMitarbeiter(); });
    module->SetOnObjektScrolled([this](QObject*) { ObjektScrolled(); });
}

void TFOBasisLoadObjekte::UpdateControls()
{
    TFOBasisGrid::UpdateControls();
    if (ILoadObjekteFrame* frame = FRGrid())
        if (frame->SRMaster()) frame->SRMaster()->SetEnabled(true);
    // Runs after the base class, so these sources and the frame's master source end up enabled
    // whatever state the base left them in.
    for (TZPDataSource* source : {SRObjekt, SRArbeit, SRMitarbeiter})
        source->SetEnabled(true);
}

// The wizard is requested by its class name, which spares an include of its header. The result is
// null when the window made is not a TFOBasis.
TFOBasis* TFOBasisLoadObjekte::CreateLoadWizard()
{
    return qobject_cast<TFOBasis*>(CreateWindowOfClass(QStringLiteral("TWIZVexaGeselle"), this));
}

void TFOBasisLoadObjekte::ObjektScrolled() {}

void TFOBasisLoadObjekte::MitarbeiterChanged()
{
    if (ILoadObjekteModule* module = GetLoadModule()) module->SetMitarbeiter(MitarbeiterCode());
}

void TFOBasisLoadObjekte::RefreshMitarbeiter()
{
    if (IMitarbeiterFrame* frame = FRMitarbeiter())
        if (TZPLookupEdit* edit = frame->EDMitarbeiter()) edit->RefreshText();
}

// The connection by name needs a real slot; this one only passes on to the virtual
// MitarbeiterChanged, so derived windows can override the reaction.
void TFOBasisLoadObjekte::mitarbeiterFrameChanged()
{
    MitarbeiterChanged();
}

// The text in the lookup edit takes precedence; the frame's own value is used only when it has no
// such edit. Without a frame the code is empty, and the day list is then requested with an empty
// employee.
QString TFOBasisLoadObjekte::MitarbeiterCode() const
{
    IMitarbeiterFrame* frame = FRMitarbeiter();
    if (!frame) return {};
    return frame->EDMitarbeiter() ? frame->EDMitarbeiter()->Text() : frame->GetMitarbeiter();
}

// The module takes a date with a time, so the chosen day is passed as its midnight: 3 April 2026
// goes out as 2026-04-03 00:00.
void TFOBasisLoadObjekte::EDDatumChange()
{
    if (ILoadObjekteModule* module = GetLoadModule())
        module->SetDatum(QDateTime(EDDatum()->Date(), QTime(0, 0)));
}

void TFOBasisLoadObjekte::FormCloseQuery(bool& CanClose)
{
    // Closed before the base class is asked, so its closing checks already meet a closed master
    // query.
    if (ILoadObjekteModule* module = GetLoadModule())
        if (data::DataSet* master = module->MasterQuery()) master->Close();
    TFOBasisGrid::FormCloseQuery(CanClose);
}

void TFOBasisLoadObjekte::TBLadenClick()
{
    ILoadObjekteModule* module = GetLoadModule();
    // A false answer ends the click before the base class loads, so the present list stays.
    if (!module || !module->PrepareTagesliste(false)) return;
    TFOBasisGrid::TBLadenClick();
}

void TFOBasisLoadObjekte::TBDatLadenClick()
{
    ILoadObjekteModule* module = GetLoadModule();
    if (!module) return;
    // Closed ahead of PrepareTagesliste, so the master query is closed even when the preparation
    // answers false and no load follows.
    if (data::DataSet* master = module->MasterQuery()) master->Close();
    if (!module->PrepareTagesliste(true)) return;
    // The module's day-list load runs the report module's load of the day's appointments first; the
    // grid window's own load would call that same load a second time.
    module->LoadTagesliste(MitarbeiterCode(), EDDatum()->Date());
}

// The upper-case MM means the month in Qt, where mm would be minutes. An empty name on 3 April
// 2026 gives "_04_03"; the year is not part of the name, so the same day of another year gets the
// same proposal.
QString TFOBasisLoadObjekte::ExternName(const QString& TitelName, const QDate& Tag)
{
    return TitelName + u'_' + Tag.toString(QStringLiteral("MM_dd"));
}

void TFOBasisLoadObjekte::BtnSaveExternClick()
{
    ILoadObjekteModule* module = GetLoadModule();
    if (!module || !SaveDialog) return;
    // Stays empty when the employee list is missing or closed or has no TITELNAME field; the
    // dialog still opens, with a proposal that starts at the underscore.
    QString titel;
    if (data::DataSet* mitarbeiter = module->MitarbeiterListe(); mitarbeiter && mitarbeiter->Active())
        if (data::Field* f = mitarbeiter->FindField(QStringLiteral("TITELNAME"))) titel = f->AsString();
    const QString name = SaveDialog(QStringLiteral("Als externe Liste abspeichern"), kDefaultExt, kFilter,
                                    ExternName(titel, EDDatum()->Date()));
    // A cancelled dialog hands back no name: nothing is written.
    if (name.isEmpty()) return;
    module->SaveExtern(name);
}

void TFOBasisLoadObjekte::BtnExternLadenClick()
{
    ILoadObjekteModule* module = GetLoadModule();
    if (!module || !OpenDialog) return;
    const QString name = OpenDialog(QStringLiteral("Externe Liste laden"), kDefaultExt, kFilter, QString());
    if (name.isEmpty()) return;
    module->LoadExtern(name);
}

void TFOBasisLoadObjekte::BtnLoadObjektClick()
{
    if (ILoadObjekteModule* module = GetLoadModule()) module->LoadAktuellesObjekt();
}

void TFOBasisLoadObjekte::FRGridBtnAktualisierenClick()
{
    if (ILoadObjekteModule* module = GetLoadModule()) module->DoChanged();
}

void TFOBasisLoadObjekte::FRGridCtrlToRTFAfterFileWritten()
{
    if (TFRGridLoadObjekte* frame = GridFrame()) frame->AsciiWriterAfterFileWritten();
}
