/*
 * Shows which tariffs are used in a chosen year, with the objects and services behind them, and
 * replaces one tariff by another in the services. "Anzeigen" loads the year, binds the lists and
 * swaps the warning text for them; from then on ListenAbgleichen brings data sets and visibility
 * in line with the two check boxes. Services are shown only together with objects, a rule the
 * check box handlers enforce. All database work lies in the data module, which InitControls
 * supplies, so the handlers test for a missing module and report exceptions in a dialog.
 */
#include "tariffs/master/FormTarifUeberblick.h"

#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/FrameGridLeistungen.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FrameAuswahlGrid.h"
#include "tariffs/master/DatenTarifUeberblick.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

// The object list's columns with the titles the clerk reads.
constexpr std::pair<const char*, const char*> kObjektSpalten[] = {
    {"OBJEKT", "Objekt"},        {"SUCHNAME", "Name"},         {"ADRESSE", "Adresse"},
    {"NAME2", "Name 2"},         {"NAME3", "Name 3"},          {"TEL1", "Telefon 1"},
    {"TEL2", "Telefon 2"},       {"FAX", "Fax"},               {"EMAIL", "E-Mail"},
    {"STRASSE", "Straße"},       {"HNR", "Hausnr."},           {"HNRTXT", "Zusatz"},
    {"PLZ", "PLZ"},              {"ORT", "Ort"},               {"KEHRBUCH", "Kehrbuch"},
    {"ROUTEKURZ", "Route"},      {"ROUTENNAME", "Routenname"}, {"OBJEKTTYP", "Objekttyp"}};

// Joins the lines with line feeds; the empty strings become blank lines above the heading and
// before the backup advice.
QString warnText()
{
    return QStringList{
        QString(),
        QStringLiteral("  ACHTUNG:"),
        QStringLiteral("  Mit diesem Programmteil sind großflächige Änderungen"),
        QStringLiteral("  an den Tarifnummern möglich."),
        QStringLiteral("  Derartige Änderungen haben naturgemäß Auswirkung auf die "),
        QStringLiteral("  Preisberechnung."),
        QString(),
        QStringLiteral("  Es wird dringend empfohlen, vor dem Arbeiten mit diesem Modul unter "),
        QStringLiteral("  \"Wartung/Datenbank sichern\" eine Datensicherung anzulegen!!!")}
        .join(QLatin1Char('\n'));
}

} // namespace

// Builds the controls only. There is no data module yet at this point, so the signal handlers at
// the end have to cope with m_dm being null.
TFOTarifUeberblick::TFOTarifUeberblick(QWidget* owner)
    : TFOBasisMain(owner, QStringLiteral("FOTarifUeberblick"))
{
    setWindowTitle(QStringLiteral("Verwendete Tarife - Überblick"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* lblJahr = new QLabel(QStringLiteral("Jahr:"), this);
    m_edJahr = new QSpinBox(this);
    m_edJahr->setObjectName(QStringLiteral("EDJahr"));
    m_edJahr->setRange(1900, 2300);
    m_edJahr->setValue(2012);
    lblJahr->setBuddy(m_edJahr);
    m_btnAnzeigen = new QPushButton(QStringLiteral("Anzeigen"), this);
    m_btnAnzeigen->setObjectName(QStringLiteral("BtnAnzeigen"));
    m_cbObjekte = new QCheckBox(QStringLiteral("Objekte anzeigen"), this);
    m_cbObjekte->setObjectName(QStringLiteral("CBObjekte"));
    // Both boxes stay disabled until BtnAnzeigenClick has loaded a year, as there is nothing to
    // list before.
    m_cbObjekte->setEnabled(false);
    m_cbLeistungen = new QCheckBox(QStringLiteral("Leistungen anzeigen"), this);
    m_cbLeistungen->setObjectName(QStringLiteral("CBLeistungen"));
    m_cbLeistungen->setEnabled(false);
    top->addWidget(lblJahr);
    top->addWidget(m_edJahr);
    top->addWidget(m_btnAnzeigen);
    top->addSpacing(20);
    top->addWidget(m_cbObjekte);
    top->addWidget(m_cbLeistungen);
    top->addStretch(1);
    layout->addLayout(top);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    m_srMaster = new TZPDataSource(this);
    m_srMaster->setObjectName(QStringLiteral("SRMaster"));
    m_gridTarif = new TZPXDBGrid(splitter);
    m_gridTarif->setObjectName(QStringLiteral("GridTarif"));
    QList<TZPGridColumn> columns;
    for (const auto& [field, title] :
         {std::pair{"TARIF", "Tarif"}, std::pair{"NAME", "Name"}, std::pair{"KEHRUNGEN", "Kehrungen"},
          std::pair{"ANZAHL", "Häufigkeit"}, std::pair{"OBJEKTE", "Objekte"}}) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(field);
        // Titles are decoded as UTF-8 because of umlauts such as in "Häufigkeit"; the field names
        // are plain ASCII.
        c.Title = QString::fromUtf8(title);
        columns << c;
    }
    m_gridTarif->SetColumns(columns);
    m_gridTarif->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_gridTarif->SetMultiSelect(true);
    m_gridTarif->SetLocalSorting(true);
    // The source is still without a data set here; BtnAnzeigenClick attaches TAMaster, and until
    // then the grid is empty.
    m_gridTarif->SetDataSource(m_srMaster);
    m_gridStorage = new TZPAppStorage(this);
    m_gridStorage->setObjectName(QStringLiteral("GridStorage"));
    m_gridStorage->SetRoot(QString());
    m_gridTarif->SetLayoutSection(QStringLiteral("Ruvexa\\VerwTarife"));

    // The warning until "Anzeigen", then the lists in its place.
    m_rechts = new QStackedWidget(splitter);
    m_rechts->setObjectName(QStringLiteral("PARechts"));
    m_warnung = new QPlainTextEdit(m_rechts);
    m_warnung->setObjectName(QStringLiteral("MemoWarnung"));
    m_warnung->setReadOnly(true);
    m_warnung->setPlainText(warnText());
    // The first page added to a QStackedWidget becomes the current one, so the warning shows
    // without further action. Adding m_listen first would reverse that.
    m_rechts->addWidget(m_warnung);
    m_listen = new QSplitter(Qt::Vertical, m_rechts);
    m_listen->setObjectName(QStringLiteral("SplitterListen"));
    m_frObjekte = new TFRAuswahlGrid(m_listen);
    m_frObjekte->setObjectName(QStringLiteral("FRObjekte"));
    // Hidden to match the unchecked box; ListenAbgleichen shows it later.
    m_frObjekte->setVisible(false);
    m_paLeistungen = new QWidget(m_listen);
    m_paLeistungen->setObjectName(QStringLiteral("PALeistungen"));
    auto* leistungenLayout = new QVBoxLayout(m_paLeistungen);
    leistungenLayout->setContentsMargins(0, 0, 0, 0);
    m_frLeistungen = new TFRGridLeistungen(m_paLeistungen);
    leistungenLayout->addWidget(m_frLeistungen, 1);
    m_cbAlleLeistungen = new QCheckBox(QStringLiteral("Alle Leistungen anzeigen"), m_paLeistungen);
    m_cbAlleLeistungen->setObjectName(QStringLiteral("CBAlleLeistungen"));
    leistungenLayout->addWidget(m_cbAlleLeistungen);
    m_paErsetzen = new QWidget(m_paLeistungen);
    m_paErsetzen->setObjectName(QStringLiteral("PAErsetzen"));
    auto* ersetzen = new QHBoxLayout(m_paErsetzen);
    ersetzen->setContentsMargins(0, 0, 0, 0);
    auto* lblTarif = new QLabel(QStringLiteral("Tarif ersetzen durch:"), m_paErsetzen);
    m_srTarif = new TZPDataSource(this);
    m_srTarif->setObjectName(QStringLiteral("SRTarif"));
    m_edTarif = new TZPLookupEdit(m_paErsetzen);
    m_edTarif->setObjectName(QStringLiteral("EDTarif"));
    m_edTarif->setMinimumWidth(160);
    lblTarif->setBuddy(m_edTarif);
    m_btnErsetzen = new QPushButton(QStringLiteral("Ersetzen"), m_paErsetzen);
    m_btnErsetzen->setObjectName(QStringLiteral("BtnErsetzen"));
    m_cbAlleObjekte = new QCheckBox(QStringLiteral("In allen angezeigten Objekten"), m_paErsetzen);
    m_cbAlleObjekte->setObjectName(QStringLiteral("CBAlleObjekte"));
    ersetzen->addWidget(lblTarif);
    ersetzen->addWidget(m_edTarif);
    ersetzen->addWidget(m_btnErsetzen);
    ersetzen->addWidget(m_cbAlleObjekte);
    ersetzen->addStretch(1);
    leistungenLayout->addWidget(m_paErsetzen);
    m_paLeistungen->setVisible(false);
    m_rechts->addWidget(m_listen);
    // The order of these two calls fixes the positions, tariffs on the left and lists on the
    // right, and the stretch factors below refer to them by index. Extra width is shared 2 to 3.
    splitter->addWidget(m_gridTarif);
    splitter->addWidget(m_rechts);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);

    connect(m_btnAnzeigen, &QPushButton::clicked, this, [this] { BtnAnzeigenClick(); });
    // Objects switched off take the services with them. setChecked fires the other handler at
    // once, so ListenAbgleichen runs there first and again here; the second run finds everything
    // already closed.
    connect(m_cbObjekte, &QCheckBox::toggled, this, [this](bool an) {
        if (!an && m_cbLeistungen->isChecked()) m_cbLeistungen->setChecked(false);
        ListenAbgleichen();
    });
    // The reverse of the rule above: services need the object list, so it is switched on as well.
    // The nested call opens both data sets, and the Active tests in ListenAbgleichen keep the
    // second run from opening them again.
    connect(m_cbLeistungen, &QCheckBox::toggled, this, [this](bool an) {
        if (an && !m_cbObjekte->isChecked()) m_cbObjekte->setChecked(true);
        ListenAbgleichen();
    });
    connect(m_cbAlleLeistungen, &QCheckBox::toggled, this, [this](bool an) {
        if (!m_dm) return;
        try {
            m_dm->SetAlleLeistungen(an);
        } catch (const std::exception& e) {
            ShowError(e);
        }
    });
    // Passes the choice on immediately; BtnErsetzenClick hands it over once more before replacing.
    connect(m_cbAlleObjekte, &QCheckBox::toggled, this, [this](bool an) {
        if (m_dm) m_dm->SetAlleObjekte(an);
    });
    connect(m_btnErsetzen, &QPushButton::clicked, this, [this] { BtnErsetzenClick(); });
    resize(1200, 640);
}

// Saves the column layout while grid and storage still exist. Nothing may be thrown out of a
// destructor, hence the catch.
TFOTarifUeberblick::~TFOTarifUeberblick()
{
    try {
        m_gridTarif->SaveLayout(*m_gridStorage);
    } catch (const std::exception&) {
        // A layout that cannot be stored is chosen again next time.
    }
}

// The columns and the layout section were set in the constructor, so the stored layout can be
// applied on top of them.
void TFOTarifUeberblick::AfterConstruction()
{
    TFOBasisMain::AfterConstruction();
    try {
        m_gridTarif->LoadLayout(*m_gridStorage);
    } catch (const std::exception&) {
        // An unreadable layout leaves the program's columns.
    }
}

// Offers and enables the save button alone, then creates the data module unless one has been
// assigned already.
void TFOTarifUeberblick::InitControls()
{
    TFOBasisMain::InitControls();
    SetToolButtons(ToolButton(tbSave));
    SetEnabledToolButtons(ToolButton(tbSave));
    if (!GetDataModule()) {
        m_dm = ::CreateDataModule<TDMTarifUeberblick>(this);
        SetDataModule(m_dm);
    }
}

// Binds the controls that depend on the module. With no module, or one of another type, m_dm
// becomes null and the remaining handlers do nothing.
void TFOTarifUeberblick::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    m_dm = qobject_cast<TDMTarifUeberblick*>(GetDataModule());
    if (!m_dm) return;
    m_srTarif->SetDataSet(m_dm->TATarif);
    m_edTarif->SetLookupSource(m_srTarif);
    m_edTarif->SetLookupField(QStringLiteral("TARIFNR"));
    // Each entry is a field name and a number separated by a semicolon.
    m_edTarif->SetColumnStrings(
        {QStringLiteral("TARIFNR;80"), QStringLiteral("NAME;220"), QStringLiteral("HAUPTBETRAG;80")});
    m_frLeistungen->SetDataModule(m_dm->Leistungen);
    // The services follow the tariff row: its tariff is their filter unless all are shown.
    m_dm->TAMaster->AfterScroll = [this, base = m_dm->TAMaster->AfterScroll](data::DataSet& ds) {
        if (base) base(ds);
        if (m_cbLeistungen->isChecked()) m_dm->UpdateLeistungFilter();
    };
}

// Loads the year and attaches the lists. If a step throws, the error is shown and the steps after
// it are left out; on a first attempt that fails in ShowJahr, the warning stays and the boxes
// remain disabled.
void TFOTarifUeberblick::BtnAnzeigenClick()
{
    if (!m_dm) return;
    try {
        m_dm->ShowJahr(m_edJahr->value());
        m_srMaster->SetDataSet(m_dm->TAMaster);
        m_frObjekte->SetDataSet(m_dm->TAObjekt);
        QList<TZPGridColumn> columns;
        for (const auto& [name, titel] : kObjektSpalten) {
            TZPGridColumn c;
            c.FieldName = QString::fromLatin1(name);
            c.Title = QString::fromUtf8(titel);
            columns << c;
        }
        m_frObjekte->GridMaster()->SetColumns(columns);
        // Must be set before ListenAbgleichen, which returns at once while it is false.
        m_angezeigt = true;
        m_rechts->setCurrentWidget(m_listen);
        m_cbObjekte->setEnabled(true);
        m_cbLeistungen->setEnabled(true);
        ListenAbgleichen();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Derives the state from the two boxes instead of from what changed, so it can be called
// repeatedly. Hidden lists have their data sets closed; shown ones are opened only if they aren't
// active.
void TFOTarifUeberblick::ListenAbgleichen()
{
    if (!m_dm || !m_angezeigt) return;
    const bool objekte = m_cbObjekte->isChecked();
    const bool leistungen = m_cbLeistungen->isChecked();
    try {
        if (objekte) {
            if (!m_dm->TAObjekt->Active()) m_dm->TAObjekt->Open();
        } else {
            // The services are closed before the objects, the opposite of the order in which the
            // two are opened.
            m_dm->Leistungen->TAMaster->Close();
            m_dm->TAObjekt->Close();
        }
        m_frObjekte->setVisible(objekte);
        if (leistungen) {
            // The filter is brought up to date before the data set is opened, so the first opening
            // already follows the current tariff row.
            m_dm->UpdateLeistungFilter();
            if (!m_dm->Leistungen->TAMaster->Active()) m_dm->Leistungen->TAMaster->Open();
        } else {
            m_dm->Leistungen->TAMaster->Close();
        }
        m_paLeistungen->setVisible(leistungen);
        // A list shown again gets its share of the height back: the splitter keeps 0 for a list that was
        // hidden when it was laid out.
        const QList<int> hoehen = m_listen->sizes();
        // Sizes are touched only if a list that should be visible has height 0, which leaves a
        // division chosen by the user alone otherwise.
        if (hoehen.size() == 2 && ((objekte && hoehen[0] == 0) || (leistungen && hoehen[1] == 0))) {
            // With both lists and a height of 401 the split is 200 and 201, so no pixel is lost to
            // the integer division; with objects alone it is 401 and 0. The minimum of 2 gives
            // each half at least 1 even before the splitter has a real height.
            const int h = qMax(2, m_listen->height());
            m_listen->setSizes(leistungen ? QList<int>{h / 2, h - h / 2} : QList<int>{h, 0});
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Replaces the tariff through the module. A false result means the entered number was not
// accepted, and the user is told so; an exception is shown as an error instead.
void TFOTarifUeberblick::BtnErsetzenClick()
{
    if (!m_dm) return;
    try {
        // Handed over again right before use, because the toggle handler passes the state on only
        // when the box changes and a module exists.
        m_dm->SetAlleObjekte(m_cbAlleObjekte->isChecked());
        // Surrounding blanks are removed, so " 12 " is looked up as "12" and also quoted that way
        // in the message.
        const QString neu = m_edTarif->Text().trimmed();
        if (!m_dm->Ersetzen(neu))
            MessageDlg(
                QStringLiteral("Der Tarif \"%1\" ist kein aktiver Tarif. Es wurde nichts ersetzt.").arg(neu),
                TMsgDlgType::Warning);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Makes the window available to the window factory under its class name. It is built through
// CreateForm and not by a bare constructor call; the function has to run before the window is
// requested by that name.
void RegisterTFOTarifUeberblick()
{
    RegisterWindowClass(QStringLiteral("TFOTarifUeberblick"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOTarifUeberblick>(owner);
    });
}
