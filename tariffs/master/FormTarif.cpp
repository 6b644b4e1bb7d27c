/*
 * Builds the two tariff windows and keeps them in step with their data module. TFOTarif adds a
 * filter, the master page and the price page to the person-bearing base window; TFOTarifArtikel
 * extends it with article and supplier fields and uses a module of its own. The constructors work
 * without data: each lookup only notes the name of its list, and DataModuleChanged connects the
 * sources later. After that a change in the master source runs masterChanged, which lays out the
 * price columns for the tariff's type and refreshes the controls. InitControls must fill the type
 * codes before it sets a module.
 */
#include "tariffs/master/FormTarif.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "components/richtext/FrameRichEdit.h"
#include "components/richtext/ZPRichEdit.h"
#include "customers/objects/LeistungsZeile.h"
#include "customers/persons/EingabePerson.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/prices/TariffVocabulary.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/DataTypes.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FrameKommaFilter.h"
#include "shell/windows/FormRichEdit.h"
#include "tariffs/master/DatenTarifArtikel.h"
#include "tariffs/master/FormTarifExplorer.h"
#include "tariffs/master/FormTarifSuche.h"
#include "tariffs/master/FrameTarifgruppe.h"
#include "tariffs/master/TariftypListe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <tuple>

namespace {

// Option that decides the gross or net label: the text "J" means gross, any other text net.
constexpr int kOptionBruttoAnzeige = 77;
// Size of the price block. With the three fixed columns the grid has 14, and the price columns
// take the indexes 3 to 13; m_lblPreis is indexed from 0 to 10 alongside them.
constexpr int kPreisSpalten = 11;
// "Datum", "Preisklasse", "Tariftyp" come before the price columns.
constexpr int kErstePreisSpalte = 3;

// The static inside the function is created on first use, so a search can be set at any time in
// the program's start. While it is empty, Suche falls back on defaultTarifSuche.
TFOTarif::SearchFunction& tarifSearchFunction()
{
    static TFOTarif::SearchFunction function;
    return function;
}

// Runs the search window modally and returns the chosen number as text. Cancelling, or confirming
// without a valid result, gives an empty string, which Suche takes as "stay where you are". The
// result is copied out before the window is deleted.
QString defaultTarifSuche(QWidget* parent)
{
    TFOTarifSuche* suche = TFOVater::CreateForm<TFOTarifSuche>(parent);
    QString result;
    if (suche->ShowModal() == mrOk && suche->Result.isValid()) result = suche->Result.toString();
    delete suche;
    return result;
}

// The treatments on the mobile device by their stored letters.
const QString kMobilePflichtCodes = QStringLiteral("JGNI");

const QStringList& MobilePflichtTexte()
{
    static const QStringList texte{QStringLiteral("normale Arbeit"), QStringLiteral("Gunstarbeit"),
                                   QStringLiteral("seperat"), QStringLiteral("ignorieren")};
    return texte;
}

// Asked before Edit() is called, so that a row already being edited or inserted keeps its pending
// values. A null dataset counts as not editing.
bool tarifEditing(const data::DataSet* ds)
{
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

} // namespace

// The function is shared by all tariff windows, not kept per window. Passing an empty one brings
// back the built-in search dialog.
void TFOTarif::SetSearchFunction(SearchFunction Function)
{
    tarifSearchFunction() = std::move(Function);
}

// m_srPreise is created before the build steps because buildPreise binds the grid and its editors
// to it. The filter box comes first of the three; the article window later adds its own controls
// to that box's layout.
TFOTarif::TFOTarif(QWidget* owner, const QString& name) : TFOMaskePerson(owner, name)
{
    setWindowTitle(QStringLiteral("Tarif / Artikelverwaltung"));
    const char* const idents[][2] = {{"Tarifnr:", "TARIFNR"}, {"Bezeichn:", "NAME"}, {"Gruppe:", "GRUPPENTEXT"}};
    // The identification lines of the base count from 1, the table from 0, hence i + 1. All three
    // lookups drop down the same seven columns and differ in the field they search.
    for (int i = 0; i < 3; ++i) {
        LbIdent(i + 1)->setText(QString::fromUtf8(idents[i][0]));
        DBIdent(i + 1)->SetLookupField(QString::fromLatin1(idents[i][1]));
        DBIdent(i + 1)->SetColumnStrings({QStringLiteral("TARIFNR"), QStringLiteral("NAME"),
                                          QStringLiteral("GRUPPENTEXT"), QStringLiteral("KATEGORIE"),
                                          QStringLiteral("NAMERECH"), QStringLiteral("AKTIVIERT"),
                                          QStringLiteral("FILTERNR")});
    }
    SBIdent1()->setToolTip(QStringLiteral("Tarifnummer ändern"));
    SBIdent1()->show();
    m_srPreise = new TZPDataSource(this);
    m_srPreise->setObjectName(QStringLiteral("SRPreise"));
    buildFilter();
    buildTarifstamm();
    buildPreise();
}

TFOTarif::~TFOTarif()
{
    // The row follows the master source by its own link, which must go before the source does.
    m_dbSchema->SetDataSource(nullptr);
    // Storing the layout may throw, and an exception that left the destructor would end the
    // program.
    try {
        keepPreisBreiten();
        m_gridPreise->SaveLayout(*m_preisStorage);
    } catch (const std::exception&) {
        // A layout that cannot be stored leaves the one stored before.
    }
}

// Takes the stored widths into m_preisBreiten and then lets ApplyTariftyp build the columns from
// them. A negative m_tariftyp means that no type has been laid out yet; type 0 then gives the grid
// its first set of columns.
void TFOTarif::AfterConstruction()
{
    TFOMaskePerson::AfterConstruction();
    try {
        if (m_gridPreise->LoadLayout(*m_preisStorage)) {
            for (const TZPGridColumn& c : m_gridPreise->Columns())
                if (!c.FieldName.isEmpty() && c.Width > 0) m_preisBreiten[c.FieldName.toUpper()] = c.Width;
        }
    } catch (const std::exception&) {
        // An unreadable layout leaves the program's widths.
    }
    // The columns keep their places: only the widths of a stored layout are taken.
    ApplyTariftyp(m_tariftyp < 0 ? 0 : m_tariftyp);
    // Built, with the article window's pages too: the window opens at the size its pages ask for (a
    // placement the user stored replaces it when shown).
    resize(sizeHint());
}

// Remembers the current widths by upper-case field name before the columns are replaced. A width
// of 0 is skipped, so it cannot erase a remembered one, and a field that the next type does not
// use gets its width back when a type with that field returns.
void TFOTarif::keepPreisBreiten()
{
    for (const TZPGridColumn& c : m_gridPreise->Columns())
        if (!c.FieldName.isEmpty() && c.Width > 0) m_preisBreiten[c.FieldName.toUpper()] = c.Width;
}

void TFOTarif::buildFilter()
{
    auto* info = new QVBoxLayout(GPInformation());
    info->setContentsMargins(2, 2, 2, 2);
    m_gpFilter = new QGroupBox(QStringLiteral("Filterung "), GPInformation());
    m_gpFilter->setObjectName(QStringLiteral("GPFilter"));
    m_gpFilter->setToolTip(QStringLiteral("Über die Filterung können Tarife vorübergehend ausgeblendet werden"));
    info->addWidget(m_gpFilter);
    auto* grid = new QGridLayout(m_gpFilter);
    m_frFilterNr = new TFRKommaFilter(m_gpFilter, QStringLiteral("FRFilterNr"));
    // The list can change before a module is there, so m_dm is tested on each call instead of once
    // when the handler is set.
    m_frFilterNr->OnChange = [this](const QString& list) {
        if (m_dm) m_dm->SetFilterNummern(list);
    };
    m_frTarifgruppe = new TFRTarifgruppe(m_gpFilter);
    m_cbAktiv = new QCheckBox(QStringLiteral("Nur aktivierte Tarife"), m_gpFilter);
    m_cbAktiv->setObjectName(QStringLiteral("CBAktiv"));
    m_cbAktiv->setTristate(true);
    // The box starts checked to agree with SetAktivFilter(1) in DataModuleChanged.
    m_cbAktiv->setCheckState(Qt::Checked);
    m_cbAktiv->setToolTip(QStringLiteral("Angehakt: Nur aktivierte Tarife werden angezeigt / Nicht angehakt: Nur "
                                         "deaktivierte Tarife / Grau: Beides"));
    // clicked comes from the user alone, so setting the state in code does not start a filter run.
    connect(m_cbAktiv, &QCheckBox::clicked, this, [this] { CBAktivClick(); });
    auto* sort = new QWidget(m_gpFilter);
    auto* sortRow = new QHBoxLayout(sort);
    sortRow->setContentsMargins(0, 0, 0, 0);
    sortRow->addWidget(new QLabel(QStringLiteral("Sortieren nach: "), sort));
    m_rbTarifnummer = new QRadioButton(QStringLiteral("Tarifnummer"), sort);
    m_rbTarifnummer->setObjectName(QStringLiteral("RBTarifnummer"));
    m_rbTarifnummer->setChecked(true);
    m_rbTarifgruppe = new QRadioButton(QStringLiteral("Tarifgruppe"), sort);
    m_rbTarifgruppe->setObjectName(QStringLiteral("RBTarifgruppe"));
    sortRow->addWidget(m_rbTarifnummer);
    sortRow->addWidget(m_rbTarifgruppe);
    // The two radio buttons share a parent and exclude each other, so one of them is enough: it
    // toggles on each switch in either direction, and SortChange runs once rather than twice.
    connect(m_rbTarifgruppe, &QRadioButton::toggled, this, [this] { SortChange(); });
    m_btnAddFilter = new QPushButton(QStringLiteral("Aktuelle Filternr hinzufügen"), m_gpFilter);
    m_btnAddFilter->setObjectName(QStringLiteral("BtnAddFilter"));
    m_btnAddGruppe = new QPushButton(QStringLiteral("Aktuelle Gruppe hinzufügen"), m_gpFilter);
    m_btnAddGruppe->setObjectName(QStringLiteral("BtnAddGruppe"));
    connect(m_btnAddFilter, &QPushButton::clicked, this, [this] { BtnAddFilterClick(); });
    connect(m_btnAddGruppe, &QPushButton::clicked, this, [this] { BtnAddGruppeClick(); });
    // Three rows, so that the header leaves the pages their height: the two lists with their buttons and
    // the sort order on the left, the switches (and the article window's explorer) on the right.
    grid->addWidget(m_frFilterNr, 0, 0);
    grid->addWidget(m_btnAddFilter, 0, 1);
    grid->addWidget(m_frTarifgruppe, 1, 0);
    grid->addWidget(m_btnAddGruppe, 1, 1);
    grid->addWidget(sort, 2, 0, 1, 2);
    // The cells below this one, rows 1 and 2 of column 2, are left free here; TFOTarifArtikel puts
    // its service switch and its explorer button there.
    grid->addWidget(m_cbAktiv, 0, 2);
    grid->setColumnStretch(0, 1);
}

// Makes an edit bound to a field of the master row and names it "ED" plus the field. With a null
// Form the caption is ignored and the caller places the edit itself, as the rows with two edits
// side by side do. The widget really is a TZPDBEdit, which the cast for m_edTarifNr relies on.
QWidget* TFOTarif::AddDBEdit(QWidget* Page, QFormLayout* Form, const QString& Caption, const char* Field,
                             const QString& Hint)
{
    auto* edit = new TZPDBEdit(Page);
    edit->setObjectName(QStringLiteral("ED") + QString::fromLatin1(Field));
    edit->SetDataSource(SRMaster());
    edit->SetDataField(QString::fromLatin1(Field));
    if (!Hint.isEmpty()) edit->setToolTip(Hint);
    if (Form) Form->addRow(Caption, edit);
    return edit;
}

// The field holds the letter J or N, not a number or a Boolean; comparisons with u"J" such as the
// one for LAGERBAR rest on this. The check box is not put into any layout here, so the caller has
// to do it.
TZPDBCheckBox* TFOTarif::AddDBCheck(QWidget* Page, const QString& Caption, const char* Field, const QString& Hint)
{
    auto* check = new TZPDBCheckBox(Page);
    check->setObjectName(QStringLiteral("CB") + QString::fromLatin1(Field));
    check->setText(Caption);
    check->SetValueChecked(QStringLiteral("J"));
    check->SetValueUnchecked(QStringLiteral("N"));
    check->SetDataSource(SRMaster());
    check->SetDataField(QString::fromLatin1(Field));
    if (!Hint.isEmpty()) check->setToolTip(Hint);
    return check;
}

// Binds a master field to a list of the module. KeyField is what gets stored, LookupField what the
// user sees: BRENNSTOFF stores KENNUNG and shows TEXT. The list itself does not exist yet, so its
// name is kept in m_listSources, and DataModuleChanged finds the dataset by that name. A wrong
// name therefore shows up only there, not when compiling.
QWidget* TFOTarif::AddDBLookup(QWidget* Page, QFormLayout* Form, const QString& Caption, const char* Field,
                               const char* ListName, const char* KeyField, const char* LookupField,
                               const QString& Hint)
{
    auto* source = new TZPDataSource(this);
    // The first two characters of the list name are cut off, so "TAFirma" with FIRMA becomes
    // "SRFirmaFIRMA". The name must have at least two characters. The field at the end keeps
    // sources apart that use the same list.
    source->setObjectName(QStringLiteral("SR") + QString::fromLatin1(ListName + 2) + QString::fromLatin1(Field));
    m_listSources.append({source, QString::fromLatin1(ListName)});
    auto* combo = new TZPDBLookupCombo(Page);
    combo->setObjectName(QStringLiteral("ED") + QString::fromLatin1(Field));
    combo->SetLookupSource(source);
    combo->SetLookupField(QString::fromLatin1(LookupField));
    combo->SetKeyField(QString::fromLatin1(KeyField));
    combo->SetDataSource(SRMaster());
    combo->SetDataField(QString::fromLatin1(Field));
    combo->SetLocateOptions(data::loCaseInsensitive | data::loPartialKey);
    if (!Hint.isEmpty()) combo->setToolTip(Hint);
    if (Form) Form->addRow(Caption, combo);
    return combo;
}

// Unlike the other helpers this one needs a Form: the pointer is used without a test. The stored
// value is the chosen text unless the caller changes that, by position as for RECHTEXTTYP or by
// handlers as for MOBILEPFLICHT.
TZPDBComboBox* TFOTarif::AddDBAuswahl(QWidget* Page, QFormLayout* Form, const QString& Caption,
                                      const char* Field, const QStringList& Items)
{
    auto* combo = new TZPDBComboBox(Page);
    combo->setObjectName(QStringLiteral("ED") + QString::fromLatin1(Field));
    combo->SetItems(Items);
    // Only the listed choices are stored: a typed text that is none of them gives way to the list's.
    combo->SetMustFind(true);
    combo->SetDataSource(SRMaster());
    combo->SetDataField(QString::fromLatin1(Field));
    Form->addRow(Caption, combo);
    return combo;
}

// The input lists share the one source SREingabe(), and Typ tells which of them this box offers:
// 40 for the category, 50 for the group, 60 for the storage place, 61 for the article categories.
// A text that is not in the list is accepted as well.
QWidget* TFOTarif::AddDBEingabe(QWidget* Page, QFormLayout* Form, const QString& Caption, const char* Field, int Typ,
                                const QString& Hint)
{
    auto* combo = new TZPDBEingabeCombo(Page);
    combo->setObjectName(QStringLiteral("ED") + QString::fromLatin1(Field));
    combo->SetLookupSource(SREingabe());
    combo->SetLookupField(QStringLiteral("WERT"));
    combo->SetEingabeKennFeld(QStringLiteral("TYP"));
    combo->SetEingabeId(Typ);
    // Here the list is a help for typing, not a limit, in contrast to AddDBAuswahl.
    combo->SetMustFind(false);
    combo->SetDataSource(SRMaster());
    combo->SetDataField(QString::fromLatin1(Field));
    if (!Hint.isEmpty()) combo->setToolTip(Hint);
    if (Form) Form->addRow(Caption, combo);
    return combo;
}

// Fills the master page. The page is found through the parent of GPPerson(), and that has to
// happen here: the article window later moves this box to its supplier page, where the same lookup
// would give the wrong page.
void TFOTarif::buildTarifstamm()
{
    // The master page of the person-bearing base; a tariff's own person block is not shown.
    m_tsTarifstamm = GPPerson()->parentWidget();
    PageControl()->setTabText(PageControl()->indexOf(m_tsTarifstamm), QStringLiteral("Tarifstamm"));
    GPPerson()->hide();
    auto* stamm = new QWidget(m_tsTarifstamm);
    stamm->setObjectName(QStringLiteral("PATarifstamm"));
    // Two rows of groups side by side, each row as wide as its own groups need, so that the page fits a
    // small screen: the names and billing settings above, organisation and route planning below.
    auto* rows = new QVBoxLayout(stamm);
    rows->setContentsMargins(0, 0, 0, 0);
    m_stammOben = new QHBoxLayout;
    auto* unten = new QHBoxLayout;
    rows->addLayout(m_stammOben);
    rows->addLayout(unten);
    // Relies on the base having given the page a QVBoxLayout; the cast is not checked. Index 0
    // puts the groups above whatever the base has placed on the page.
    static_cast<QVBoxLayout*>(m_tsTarifstamm->layout())->insertWidget(0, stamm);

    auto* namen = new QGroupBox(QStringLiteral("Tarifbezeichnungen "), m_tsTarifstamm);
    auto* namenForm = new QFormLayout(namen);
    AddDBEdit(namen, namenForm, QStringLiteral("Bezeichnung"), "NAME");
    AddDBEdit(namen, namenForm, QStringLiteral("Kehrbuchtext"), "NAMEKEHRBUCH");
    AddDBEdit(namen, namenForm, QStringLiteral("Rechnungstext"), "NAMERECH");
    AddDBEdit(namen, namenForm, QStringLiteral("Rechnungstext für Sonderpreis"), "NAME2",
              QStringLiteral("Bezeichnung für gelbes Kästchen"));
    // The field keeps the position of the chosen text in this list.
    auto* rechtext = AddDBAuswahl(
        namen, namenForm, QStringLiteral("Verw. Rechtext:"), "RECHTEXTTYP",
        {QStringLiteral("Gemäß Optionen"), QStringLiteral("Bezeichnung aus Leistung"),
         QStringLiteral("Rechnungstext aus Leistung"), QStringLiteral("Bezeichnung aus Tarif"),
         QStringLiteral("Rechnungstext aus Tarif"), QStringLiteral("Gesetzestext aus Preisen"),
         QStringLiteral("Gesetzestext+Leistungsbezeichnung"),
         QStringLiteral("Leistungsbezeichnung+Gesetzestext"), QStringLiteral("Leistung+Tarifrechnungstext"),
         QStringLiteral("Leistung+Kehrbuchtext")});
    // Because the position is stored, new texts may only be added at the end. Inserting or moving
    // one would give existing tariffs another meaning.
    rechtext->SetIndexAsValue(true);
    m_edTarifNr = static_cast<TZPDBEdit*>(AddDBEdit(
        namen, namenForm, QStringLiteral("TarifNr"), "TARIFNR",
        QStringLiteral("Tarifnummer ändern  (Ändert die Nummer des aktuellen Tarifs auch in allen Leistungen!)")));
    // Locked for existing tariffs. NewRecord opens it, and masterChanged locks it again once the
    // new tariff has been stored with a number.
    m_edTarifNr->setEnabled(false);
    namenForm->addRow(QString(), AddDBCheck(namen, QStringLiteral("Tarif ist aktiviert"), "AKTIVIERT"));
    m_stammOben->addWidget(namen, 1);

    auto* verr = new QGroupBox(QStringLiteral("Verrechnungseinstellungen "), m_tsTarifstamm);
    auto* verrForm = new QFormLayout(verr);
    AddDBLookup(verr, verrForm, QStringLiteral("Verrechnungsfirma"), "FIRMA", "TAFirma", "BEZEICHNUNG",
                "BEZEICHNUNG");
    auto* einheiten = new QHBoxLayout;
    // Both edits are made without a form, because one form row has to take the pair.
    einheiten->addWidget(AddDBEdit(verr, nullptr, QString(), "EINHEITHL"));
    einheiten->addWidget(AddDBEdit(verr, nullptr, QString(), "EINHEITNL"));
    verrForm->addRow(QStringLiteral("Einheit Haupt/Neben"), einheiten);
    AddDBLookup(verr, verrForm, QStringLiteral("Verknüpfter Tarif:"), "VERBUNDTARIF", "TATarife", "TARIFNR", "TARIFNR");
    verrForm->addRow(QString(), AddDBCheck(verr, QStringLiteral("Aliquotierung zulassen"), "ALIQUOT"));
    verrForm->addRow(QString(),
                     AddDBCheck(verr, QStringLiteral("Kehrbestätigung für Verrechnung erforderlich"), "QUITTIERUNG"));
    verrForm->addRow(QString(), AddDBCheck(verr, QStringLiteral("Extratarif"), "EXTRA"));
    AddDBLookup(verr, verrForm, QStringLiteral("Erlöskonto:"), "KONTONAME", "TAKontoName", "ID", "BEZEICHNUNG");
    m_stammOben->addWidget(verr, 1);

    auto* org = new QGroupBox(QStringLiteral("Organisation"), m_tsTarifstamm);
    auto* orgForm = new QFormLayout(org);
    orgForm->addRow(QString(), new QLabel(QStringLiteral("1   2   3       4   5   6       7   8   9      10 11 12"), org));
    // A tariff has one schedule, the one new services start with: it is drawn and edited as the
    // sweep half of the row; the plan half stays empty.
    m_dbSchema = new TDBLeistungsZeile(org);
    m_dbSchema->setObjectName(QStringLiteral("DBSchema"));
    m_dbSchema->SetDataSource(SRMaster());
    m_dbSchema->DataFieldKehr = QStringLiteral("KEHRSCHEMA");
    m_dbSchema->SetBounds(0, 0, 243, 28);
    // The fixed size repeats the bounds set above, so that the surrounding layout neither
    // stretches nor squeezes the row.
    m_dbSchema->setFixedSize(243, 28);
    m_dbSchema->ReadColorOptions();
    // the schedule with its repeat in years beside it
    auto* schema = new QHBoxLayout;
    schema->addWidget(m_dbSchema);
    schema->addSpacing(12);
    schema->addWidget(new QLabel(QStringLiteral("Alle"), org));
    QWidget* jahresmodus = AddDBEdit(org, nullptr, QString(), "JAHRESMODUS");
    // The edit stands between "Alle" and "Jahre"; its messages name it by both.
    jahresmodus->setAccessibleName(QStringLiteral("Alle … Jahre"));
    // Room for four digits in the current font plus 16 pixels for frame and margins, so the field
    // does not take the width from its neighbours.
    jahresmodus->setMaximumWidth(jahresmodus->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
    schema->addWidget(jahresmodus);
    schema->addWidget(new QLabel(QStringLiteral("Jahre"), org));
    schema->addStretch(1);
    orgForm->addRow(QString(), schema);
    AddDBEingabe(org, orgForm, QStringLiteral("Kategorie:"), "KATEGORIE", 40);
    auto* filterGruppe = new QHBoxLayout;
    filterGruppe->addWidget(
        AddDBEdit(org, nullptr, QString(), "FILTERNR",
                  QStringLiteral("Filternummer oder Gruppennummer zum leichteren Auffinden des Tarifs")));
    filterGruppe->addWidget(new QLabel(QStringLiteral("Gruppe:"), org));
    filterGruppe->addWidget(AddDBEingabe(org, nullptr, QString(), "GRUPPENTEXT", 50), 2);
    orgForm->addRow(QStringLiteral("Filternr:"), filterGruppe);
    AddDBLookup(org, orgForm, QStringLiteral("Brennstoff:"), "BRENNSTOFF", "TABrennstoff", "KENNUNG", "TEXT");
    orgForm->addRow(QString(), AddDBCheck(org, QStringLiteral("Ins Kehrbuch drucken"), "KEHRBUCHDRUCK"));
    orgForm->addRow(QString(), AddDBCheck(org, QStringLiteral("Auf Kehrliste drucken"), "KEHRLISTENDRUCK"));
    orgForm->addRow(QString(), AddDBCheck(org, QStringLiteral("Neuanlage mit Mobilevexa"), "FUERMOBILE"));
    // The field holds the letter of the chosen treatment.
    auto* mobil = AddDBAuswahl(org, orgForm, QStringLiteral("Behandlung mit MobileVexa:"), "MOBILEPFLICHT",
                               MobilePflichtTexte());
    // Turns the stored letter into the text to show: "G" is found at position 1 and becomes
    // "Gunstarbeit". An empty, longer or unknown value gives an empty display. The match is
    // case-sensitive, so a small "g" is unknown too.
    mobil->OnGetValue = [](QObject*, QVariant& value) {
        const QString code = value.toString().trimmed();
        const qsizetype i = code.size() == 1 ? kMobilePflichtCodes.indexOf(code.at(0)) : -1;
        value = i < 0 ? QVariant() : QVariant(MobilePflichtTexte().at(i));
    };
    // The way back from text to letter: "ignorieren" stands at position 3 and is stored as "I". A
    // text that is not in the list stores null instead of some default letter.
    mobil->OnSetValue = [](QObject*, QVariant& value) {
        const qsizetype i = MobilePflichtTexte().indexOf(value.toString());
        value = i < 0 ? QVariant() : QVariant(QString(kMobilePflichtCodes.at(i)));
    };
    unten->addWidget(org, 1);

    auto* route = new QGroupBox(QStringLiteral("Routenplanung"), m_tsTarifstamm);
    auto* routeForm = new QFormLayout(route);
    routeForm->addRow(QString(), AddDBCheck(route, QStringLiteral("Termine vergeben für:"), "TERMINEVERGEBEN"));
    auto* routen = new QHBoxLayout;
    // The three buttons write 1, 2 or 3 into the one field ROUTENINDEX. UpdateControls reads it as
    // a number and shows the route defaults from 2 upwards, so the values cannot be exchanged
    // freely.
    for (const auto& [name, caption, wert] :
         {std::tuple{"RBHauptroute", "Hauptroute", "1"}, std::tuple{"RBNebenroute", "Nebenroute", "2"},
          std::tuple{"RBSonderroute", "Sonderroute", "3"}}) {
        auto* knopf = new TZPDBRadioButton(route);
        knopf->setObjectName(QString::fromLatin1(name));
        knopf->setText(QString::fromLatin1(caption));
        knopf->SetAssignedValue(QString::fromLatin1(wert));
        knopf->SetDataSource(SRMaster());
        knopf->SetDataField(QStringLiteral("ROUTENINDEX"));
        routen->addWidget(knopf);
    }
    routen->addStretch(1);
    routeForm->addRow(QString(), routen);
    m_paRoute = new QWidget(route);
    m_paRoute->setObjectName(QStringLiteral("PARoute"));
    // One row for both defaults: shown with the route choice, they let the window grow by a line only.
    auto* routeVorgabe = new QHBoxLayout(m_paRoute);
    routeVorgabe->setContentsMargins(0, 0, 0, 0);
    routeVorgabe->addWidget(new QLabel(QStringLiteral("Vorgabe Route:"), m_paRoute));
    routeVorgabe->addWidget(
        AddDBLookup(m_paRoute, nullptr, QString(), "ROUTE", "TARoute", "ID", "KURZBEZEICHNUNG"), 1);
    routeVorgabe->addWidget(new QLabel(QStringLiteral("Vorgabe Mitarbeiter:"), m_paRoute));
    routeVorgabe->addWidget(AddDBLookup(m_paRoute, nullptr, QString(), "MITARBEITER", "TAMitarbeiter",
                                        "BEZEICHNUNG", "BEZEICHNUNG"),
                            1);
    routeForm->addRow(m_paRoute);
    // The four times in two pairs.
    auto* zeiten = new QGridLayout;
    const char* const times[][2] = {{"Hauptzeit: ", "HAUPTZEIT"},
                                    {"Nebenzeit: ", "NEBENZEIT"},
                                    {"Sonderzeit: ", "SONDERZEIT"},
                                    {"Schmutzarbeit: ", "SCHMUTZARBEIT"}};
    for (int i = 0; i < 4; ++i) {
        auto* caption = new QLabel(QString::fromUtf8(times[i][0]), route);
        QWidget* edit = AddDBEdit(route, nullptr, QString(), times[i][1]);
        caption->setBuddy(edit);
        // Two pairs to a row: the entry with i = 3 goes to row 1, its caption to column 2 and its
        // edit to column 3. Captions thus stand in the even columns and edits in the odd ones, and
        // the odd ones get the stretch below.
        zeiten->addWidget(caption, i / 2, (i % 2) * 2);
        zeiten->addWidget(edit, i / 2, (i % 2) * 2 + 1);
    }
    zeiten->setColumnStretch(1, 1);
    zeiten->setColumnStretch(3, 1);
    routeForm->addRow(zeiten);
    AddDBLookup(route, routeForm, QStringLiteral("Erledigungsstatus:"), "STATUSID", "TABearbStatus", "ID", "ANZEIGE");
    AddDBLookup(route, routeForm, QStringLiteral("Termintyp:"), "TERMINTYP", "TATermintyp", "ID", "KATEGORIE",
                QStringLiteral("Bei Erledigung werden Aufgaben mit diesem Termintyp bestätigt"));
    auto* duplizieren = new QPushButton(QStringLiteral("Tarif duplizieren"), route);
    duplizieren->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    duplizieren->setObjectName(QStringLiteral("BtnDuplizieren"));
    duplizieren->setToolTip(QStringLiteral("Tarif duplizieren"));
    // The module is looked up at the click, since the button is made long before one is set.
    connect(duplizieren, &QPushButton::clicked, this, [this] {
        if (!m_dm) return;
        try {
            m_dm->Duplizieren();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    });
    routeForm->addRow(QString(), duplizieren);
    unten->addWidget(route, 1);
}

// Builds the price page: the tariff's default type, the captions, the grid with its floating
// editors, the text fields of the price row and the copy buttons. Apart from the default type and
// m_cbVonRechts, which belong to the tariff itself, the data controls are bound to m_srPreise and
// follow the current price row. The page stays without price captions until ApplyTariftyp runs.
void TFOTarif::buildPreise()
{
    m_tsPreise = AddPage(QStringLiteral("TSPreise"), QStringLiteral("Preise"));
    auto* page = new QVBoxLayout(m_tsPreise);
    auto* typRow = new QHBoxLayout;
    typRow->addWidget(new QLabel(QStringLiteral("Vorgabe Tariftyp"), m_tsPreise));
    m_cbTariftyp = new QComboBox(m_tsPreise);
    m_cbTariftyp->setObjectName(QStringLiteral("CBTariftyp"));
    m_cbTariftyp->setToolTip(QStringLiteral("Bestimmt die Art der Tarifberechnung (je nach Bundesland)"));
    typRow->addWidget(m_cbTariftyp);
    // activated reports a choice by the user, not an index set in code, so ApplyTariftyp can
    // mirror the stored type into the box without writing to the tariff. The index is also the
    // position in m_typCodes, which is why both are filled together in InitControls.
    connect(m_cbTariftyp, &QComboBox::activated, this, [this](int index) {
        if (!m_dm || index < 0 || index >= m_typCodes.size() || !m_dm->TAMaster->Active()) return;
        try {
            // Edit() is left out when the row is already open, so changes that are still pending,
            // or a new tariff, are carried on.
            if (!tarifEditing(m_dm->TAMaster)) m_dm->TAMaster->Edit();
            m_dm->TAMaster->FieldByName(QStringLiteral("TARIFTYP"))->SetValue(m_typCodes[index]);
        } catch (const std::exception& e) {
            ShowError(e);
        }
        ApplyTariftyp(m_typCodes[index]);
    });
    m_lblBrutto = new QLabel(m_tsPreise);
    m_lblBrutto->setObjectName(QStringLiteral("LblBrutto"));
    m_lblBrutto->setToolTip(QStringLiteral("Doppelklick um Brutto/Netto umzuschalten !"));
    // QLabel has no signal for a double click, so eventFilter catches it.
    m_lblBrutto->installEventFilter(this);
    typRow->addStretch(1);
    typRow->addWidget(m_lblBrutto);
    page->addLayout(typRow);

    auto* captions = new QGridLayout;
    // The labels are made empty and once only; ApplyTariftyp gives them text, hint and visibility
    // for each type.
    for (int i = 0; i < kPreisSpalten; ++i) {
        auto* label = new QLabel(m_tsPreise);
        label->setObjectName(QStringLiteral("LblPreis%1").arg(i));
        m_lblPreis[std::size_t(i)] = label;
        captions->addWidget(label, 0, i);
    }
    page->addLayout(captions);

    // The amounts are typed into the grid's cells; date, price class and type have their floating editors.
    auto* preisGrid = new TZPDBGrid(m_tsPreise);
    preisGrid->SetEditable(true);
    m_gridPreise = preisGrid;
    m_gridPreise->setObjectName(QStringLiteral("GridPreise"));
    m_gridPreise->SetDataSource(m_srPreise);
    // A title click sorts the rows in memory and stays on the same price row.
    m_gridPreise->SetKeyFields(QStringLiteral("ID"));
    m_gridPreise->SetLayoutSection(PreisLayoutSection());
    m_preisStorage = new TZPAppStorage(this);
    m_preisStorage->setObjectName(QStringLiteral("PreisStorage"));
    m_preisStorage->SetRoot(QString());
    // Without tracking, Qt reports mouse moves only while a button is held, and the column hints
    // would not follow the pointer. The filter goes on the viewport because that widget, not the
    // grid around it, receives the moves.
    m_gridPreise->setMouseTracking(true);
    m_gridPreise->viewport()->installEventFilter(this);
    page->addWidget(m_gridPreise, 1);

    // The floating editors over the grid's cells.
    m_srPreisklasse = new TZPDataSource(this);
    m_srPreisklasse->setObjectName(QStringLiteral("SRPreisklasseLookup"));
    auto* klasse = new TZPDBLookupCombo(m_tsPreise);
    klasse->setObjectName(QStringLiteral("EDPreisklasse"));
    klasse->SetLookupSource(m_srPreisklasse);
    klasse->SetLookupField(QStringLiteral("NAME"));
    klasse->SetKeyField(QStringLiteral("ID"));
    klasse->SetDataSource(m_srPreise);
    // The editor stores the key of the price class, while the grid shows its name through another
    // field, STRPREISKLASSE.
    klasse->SetDataField(QStringLiteral("PREISKLASSE"));
    // A floating editor has no label beside it: its messages name the column it stands over.
    klasse->setAccessibleName(QStringLiteral("Preisklasse"));
    m_edPreisklasse = klasse;
    m_cbPreisTyp = new QComboBox(m_tsPreise);
    m_cbPreisTyp->setObjectName(QStringLiteral("CBPreisTyp"));
    // Sets the type of the single price row. The columns are not laid out again, since they follow
    // the default type of the tariff in m_cbTariftyp.
    connect(m_cbPreisTyp, &QComboBox::activated, this, [this](int index) {
        if (!m_dm || index < 0 || index >= m_typCodes.size() || !m_dm->TAPreise->Active()) return;
        try {
            if (!tarifEditing(m_dm->TAPreise)) m_dm->TAPreise->Edit();
            m_dm->TAPreise->FieldByName(QStringLiteral("TARIFTYP"))->SetValue(m_typCodes[index]);
        } catch (const std::exception& e) {
            ShowError(e);
        }
    });
    auto* datum = new TZPDBDateEdit(m_tsPreise);
    datum->setObjectName(QStringLiteral("EDPreisDatum"));
    datum->SetDataSource(m_srPreise);
    datum->SetDataField(QStringLiteral("DATUM"));
    datum->setAccessibleName(QStringLiteral("Datum"));
    // Of the three editors only this one is watched for loss of focus; eventFilter then hides it
    // and returns to the grid.
    datum->installEventFilter(this);
    m_edPreisDatum = datum;
    for (QWidget* editor : {m_edPreisklasse, static_cast<QWidget*>(m_cbPreisTyp), m_edPreisDatum}) editor->hide();
    // Column 0 opens its editor on a click. For columns 1 and 2 a change of the current column is
    // enough, whether by key or by mouse.
    m_gridPreise->OnCellClick = [this](int column) {
        if (column == 0) PreisZelle(0);
    };
    // This belongs to the selection model the grid has at this moment. Giving the grid another
    // model would replace that object, and the editors for columns 1 and 2 would no longer open.
    connect(m_gridPreise->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                // Moving up or down within a column does not open the editor again, because the
                // column has to change.
                if (now.column() != before.column() && (now.column() == 1 || now.column() == 2)) PreisZelle(now.column());
            });

    m_lblClipboard = new QLabel(m_tsPreise);
    m_lblClipboard->setObjectName(QStringLiteral("LblClipboard"));
    m_lblClipboard->setToolTip(QStringLiteral("In der Zwischenablage gespeicherter Preis (immer nur aktuellstes Datum)"));
    page->addWidget(m_lblClipboard);

    auto* texte = new QFormLayout;
    // AddDBEdit cannot serve here, since it binds to the master row and these fields belong to the
    // price row. The longer prefix also keeps the object names apart: NAME exists on both pages,
    // as EDNAME and as EDPreisNAME.
    auto addPreisEdit = [this, texte](const QString& caption, const char* field) {
        auto* edit = new TZPDBEdit(m_tsPreise);
        edit->setObjectName(QStringLiteral("EDPreis") + QString::fromLatin1(field));
        edit->SetDataSource(m_srPreise);
        edit->SetDataField(QString::fromLatin1(field));
        texte->addRow(caption, edit);
    };
    addPreisEdit(QStringLiteral("Gesetzestext"), "GESETZESTEXT");
    addPreisEdit(QStringLiteral("Gesetzestext für Zusatztarif"), "GESETZESZUSATZ");
    addPreisEdit(QStringLiteral("Sortiernr"), "SORTNR");
    addPreisEdit(QStringLiteral("Name des Preiseintrags (lt. Kehrordnung)"), "NAME");
    // Although it stands among the price fields, this switch is bound to the tariff and holds for
    // all its price rows. ApplyTariftyp shows it for the types 11 and 26.
    m_cbVonRechts = AddDBCheck(m_tsPreise, QStringLiteral("Zuschläge als eigene Zeile"), "VONRECHTS");
    texte->addRow(QString(), m_cbVonRechts);
    page->addLayout(texte);

    auto* buttons = new QHBoxLayout;
    const char* const names[][2] = {
        {"BtnPreisklassenKopieren", "Preisklassen kopieren"}, {"BtnPreiseKopieren", "Preise kopieren"},
        {"BtnPreiseEinfuegen", "Preise einfügen"}};
    for (const auto& n : names) {
        auto* button = new QPushButton(QString::fromUtf8(n[1]), m_tsPreise);
        button->setObjectName(QString::fromLatin1(n[0]));
        buttons->addWidget(button);
        // The name is captured as a copy of its own, so the handler does not depend on the loop
        // variable. QByteArray compares contents with the literals, not addresses.
        connect(button, &QPushButton::clicked, this, [this, which = QByteArray(n[0])] {
            if (!m_dm) return;
            try {
                if (which == "BtnPreisklassenKopieren")
                    m_dm->CopyPreisToKlassen();
                else if (which == "BtnPreiseKopieren")
                    BtnPreiseKopierenClick();
                else
                    m_dm->PastePreise();
            } catch (const std::exception& e) {
                ShowError(e);
            }
        });
    }
    buttons->addStretch(1);
    page->addLayout(buttons);
}

// InitControls gets its module from here, so a derived window changes the kind of module by
// overriding this one method. The result must be a TDMTarif or derived from it; otherwise
// DataModuleChanged leaves m_dm null.
TDMTarif* TFOTarif::CreateTarifModule()
{
    return ::CreateDataModule<TDMTarif>(this);
}

// Codes and texts come from the same federal state, so entry i of both boxes belongs to
// m_typCodes[i]. They are filled before the module is set, because laying out a tariff looks its
// type up in that list. A module that is already there is kept.
void TFOTarif::InitControls()
{
    TFOMaskePerson::InitControls();
    m_typCodes = GetTariftypCodes(ReadFederalState());
    m_cbTariftyp->clear();
    m_cbTariftyp->addItems(GetTariftypListe(ReadFederalState()));
    m_cbPreisTyp->clear();
    m_cbPreisTyp->addItems(GetTariftypListe(ReadFederalState()));
    if (!GetDataModule()) SetDataModule(CreateTarifModule());
}

// Connects the widgets with a new module. The datasets are opened first; then the master source,
// the price source and the noted list sources are pointed at them. Last comes a full layout for
// the current tariff. The method may run more than once, so the sort hook and the signal
// connection are each protected against being set up twice.
void TFOTarif::DataModuleChanged()
{
    TFOMaskePerson::DataModuleChanged();
    m_dm = qobject_cast<TDMTarif*>(GetDataModule());
    if (!m_dm) return;
    m_dm->OpenDataSets();
    if (SRMaster()->DataSet() != m_dm->TAMaster) SRMaster()->SetDataSet(m_dm->TAMaster);
    m_srPreise->SetDataSet(m_dm->TAPreise);
    // The hook below wraps the handler it finds. Running this again for the same module would wrap
    // the hook in itself and sort several times per opening.
    if (m_preiseSortiert != m_dm) {
        m_preiseSortiert = m_dm;
        // The price rows of the next tariff come in the order the user chose by a title click.
        m_dm->TAPreise->AfterOpen = [grid = QPointer<TZPXDBGrid>(m_gridPreise),
                                     base = m_dm->TAPreise->AfterOpen](data::DataSet& ds) {
            // The module's own handler runs first, so its preparations are done before the rows
            // are sorted.
            if (base) base(ds);
            auto* preise = qobject_cast<TZPDataSet*>(&ds);
            // The grid is held through a QPointer because the dataset may be opened after the
            // window has gone. Without sort markers the order of the query stays.
            if (!grid || !preise || grid->SortMarkers().isEmpty()) return;
            QStringList felder;
            QList<bool> aufsteigend;
            for (const TZPSortMarker& marker : grid->SortMarkers()) {
                felder << marker.FieldName;
                // DoSort expects true for ascending, while the marker records descending, hence
                // the negation. The two lists must stay equally long.
                aufsteigend << !marker.Descending;
            }
            preise->DoSort(felder, aufsteigend);
        };
    }
    // Resolves the names noted by AddDBLookup, including those the article window added in its
    // constructor.
    for (const auto& [source, name] : m_listSources) source->SetDataSet(ModuleDataSet(m_dm, name));
    m_srPreisklasse->SetDataSet(m_dm->TAPreisklasse);
    if (!m_masterConnection)
        m_masterConnection = connect(SRMaster(), &data::DataSource::dataChanged, this, [this] { masterChanged(); });
    // The value 1 is what CBAktivClick sends for a checked box, the state buildFilter starts with.
    m_dm->SetAktivFilter(1);
    // The value -1 matches no tariff type met below, so masterChanged lays out the columns even if
    // the new tariff has the type shown before. If masterChanged returns early because the dataset
    // is closed, -1 is still there, and the next step lays out type 0.
    m_tariftyp = -1;
    masterChanged();
    if (m_tariftyp < 0) ApplyTariftyp(0);
    showBrutto();
}

// Runs on each change reported by the master source, so it has to be cheap when nothing relevant
// has changed: currency display is switched off only where it is still on, and the columns are
// rebuilt only for another type. While m_updating is set it does nothing.
void TFOTarif::masterChanged()
{
    if (!m_dm || !m_dm->TAMaster->Active() || m_updating) return;
    // Times, weights and percentages are no amounts of money.
    for (const char* name : {"HAUPTZEIT", "NEBENZEIT", "SONDERZEIT", "SCHMUTZARBEIT", "GEWICHT", "ZUSCHLAG"})
        if (auto* f = dynamic_cast<TZPCurrencyField*>(m_dm->TAMaster->FindField(QString::fromLatin1(name))))
            if (f->ShowsCurrency()) f->SetCurrency(false);
    const data::Field* typ = m_dm->TAMaster->FindField(QStringLiteral("TARIFTYP"));
    // A missing or null type counts as 0.
    const int tariftyp = typ && !typ->IsNull() ? typ->AsInteger() : 0;
    if (tariftyp != m_tariftyp) ApplyTariftyp(tariftyp);
    // The number field stays open until the new tariff has a number of its own.
    if (m_dm->TAMaster->State() == data::DataSetState::Browse &&
        m_dm->TAMaster->FieldByName(QStringLiteral("TARIFNR"))->AsString().trimmed() != u"?")
        m_edTarifNr->setEnabled(false);
    // Last, so that the controls are judged by the new type. The call is virtual and reaches the
    // article window's version as well.
    UpdateControls();
}

// Lays out the price page for one tariff type. The grid always gets 14 columns in the same places;
// what changes is which field, title and visibility each price column has. The captions above the
// grid get the same texts, and GridHint later takes its hints from them. It works without a module
// too, in which case only the unit of the surcharge field is left out.
void TFOTarif::ApplyTariftyp(int Tariftyp)
{
    m_tariftyp = Tariftyp;
    // A type that the federal state's list does not contain gives -1, and the box then shows no
    // selection instead of a wrong one.
    const int index = int(m_typCodes.indexOf(Tariftyp));
    {
        // No signal leaves the box while it merely follows the stored type.
        QSignalBlocker block(m_cbTariftyp);
        m_cbTariftyp->setCurrentIndex(index);
    }
    m_cbVonRechts->setVisible(Tariftyp == 11 || Tariftyp == 26);
    // The columns are laid out anew in their fixed places; a field keeps the width the user gave it.
    keepPreisBreiten();
    QList<TZPGridColumn> columns;
    for (const auto& [field, title] : {std::pair{"DATUM", "Datum"}, std::pair{"STRPREISKLASSE", "Preisklasse"},
                                       std::pair{"TARIFTYP", "Tariftyp"}}) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(field);
        c.Title = QString::fromLatin1(title);
        c.Width = m_preisBreiten.value(c.FieldName, 0);
        columns << c;
    }
    // The eleven empty columns are added first, so that the loop can fill them by position and an
    // unused one keeps its place.
    for (int i = 0; i < kPreisSpalten; ++i) columns << TZPGridColumn{};
    for (int i = 0; i < kPreisSpalten; ++i) {
        const QString field = GetTarifPreisFeld(Tariftyp, i);
        QString caption;
        QString hint;
        // Without a field both texts stay empty, which hides the label.
        if (!field.isEmpty()) GetTarifFeldText(Tariftyp, field, caption, hint);
        QLabel* label = m_lblPreis[std::size_t(i)];
        label->setText(caption);
        label->setToolTip(hint);
        label->setVisible(!caption.isEmpty());
        // Price column i stands at grid index 3 + i: i = 0 is index 3 and i = 10 is index 13.
        TZPGridColumn& column = columns[kErstePreisSpalte + i];
        column.FieldName = field;
        column.Title = caption;
        // The first four price columns keep their place; the others show only when the type uses them.
        column.Visible = i < 4 || !caption.isEmpty();
        // A width of 0 means that none has been remembered; keepPreisBreiten skips such widths in
        // return.
        column.Width = field.isEmpty() ? 0 : m_preisBreiten.value(field.toUpper(), 0);
    }
    m_gridPreise->SetColumns(columns);
    // This one field holds minutes for type 22 and a percentage for the others, so currency is off
    // and the unit is attached to the number. The field can be reached only while the price rows
    // are open.
    if (m_dm && m_dm->TAPreise->Active())
        if (auto* f = dynamic_cast<TZPCurrencyField*>(m_dm->TAPreise->FindField(QStringLiteral("EINZELZUSCHLAG")))) {
            f->SetCurrency(false);
            f->SetAttachString(Tariftyp == 22 ? QStringLiteral(" min") : QStringLiteral(" %"));
        }
}

// The first three columns have fixed hints; the price columns borrow the tooltip of their caption
// label, so both agree for each type. The -1 that columnAt returns beyond the last column ends up
// as i = -4 and gives an empty hint.
QString TFOTarif::GridHint(int Column) const
{
    switch (Column) {
    case 0:
        return QStringLiteral("Gültigkeitsdatum des Tarifs");
    case 1:
        return QStringLiteral("Ortsklasse");
    case 2:
        return QStringLiteral("Der Tariftyp entscheidet über die Art der Berechnung");
    default:
        break;
    }
    const int i = Column - kErstePreisSpalte;
    if (i < 0 || i >= kPreisSpalten) return {};
    return m_lblPreis[std::size_t(i)]->toolTip();
}

// Handles three watched widgets. Only the double click on the gross or net label is used up with
// true; the other events go on to the base, so the date editor and the grid still react as usual.
bool TFOTarif::eventFilter(QObject* Watched, QEvent* Event)
{
    // The date editor disappears as soon as it loses the focus, so that it does not cover the cell
    // any longer.
    if (Watched == m_edPreisDatum && Event->type() == QEvent::FocusOut) {
        m_edPreisDatum->hide();
        m_gridPreise->setFocus();
    }
    if (Watched == m_lblBrutto && Event->type() == QEvent::MouseButtonDblClick) {
        LblBruttoDblClick();
        return true;
    }
    // Events can arrive while the page is still being built, so the grid pointer is tested before
    // its viewport is asked for.
    if (m_gridPreise && Watched == m_gridPreise->viewport() && Event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(Event);
        // The hint is set anew on each move, which also clears it over empty space.
        m_gridPreise->viewport()->setToolTip(GridHint(m_gridPreise->columnAt(move->position().toPoint().x())));
    }
    return TFOMaskePerson::eventFilter(Watched, Event);
}

// Brings up the floating editor for one of the three fixed columns: 0 is the date, 1 the price
// class, 2 the type. Other columns are typed into directly and get none. Without open price rows
// nothing happens.
void TFOTarif::PreisZelle(int Column)
{
    if (!m_dm || !m_dm->TAPreise->Active()) return;
    QWidget* editor = Column == 0 ? m_edPreisDatum : Column == 1 ? m_edPreisklasse : Column == 2 ? m_cbPreisTyp : nullptr;
    if (!editor) return;
    // The type box is a plain combo box and does not follow the data, so its entry is set from the
    // current price row each time. The other two editors are bound to m_srPreise. A null type is
    // looked up as 0.
    if (editor == m_cbPreisTyp) {
        const data::Field* typ = m_dm->TAPreise->FindField(QStringLiteral("TARIFTYP"));
        m_cbPreisTyp->setCurrentIndex(int(m_typCodes.indexOf(typ && !typ->IsNull() ? typ->AsInteger() : 0)));
    }
    ShowFocusCtrl(m_gridPreise, Column, editor);
}

// The editors lie over the grid as separate widgets; they are put away together when the window
// loses its place, whichever one was open.
void TFOTarif::WindowDeactivated()
{
    TFOMaskePerson::WindowDeactivated();
    for (QWidget* editor : {m_edPreisklasse, static_cast<QWidget*>(m_cbPreisTyp), m_edPreisDatum}) editor->hide();
}

// Label only: no price is converted here. An option that is empty or holds something other than
// "J" reads as net.
void TFOTarif::showBrutto()
{
    m_lblBrutto->setText(ReadOptionText(kOptionBruttoAnzeige).trimmed() == u"J" ? QStringLiteral("Preise sind BRUTTO !")
                                                                               : QStringLiteral("Preise sind NETTO !"));
}

// Turns "J" into "N" and anything else, an empty option included, into "J". The label is refreshed
// directly, without relying on a call of OptionChanged.
void TFOTarif::LblBruttoDblClick()
{
    SetOption(kOptionBruttoAnzeige,
              GetOptionStr(kOptionBruttoAnzeige).trimmed() == u"J" ? QStringLiteral("N") : QStringLiteral("J"));
    showBrutto();
}

// Keeps the label right when the option is changed in another place; other options are left to the
// base.
void TFOTarif::OptionChanged(int Number, const QVariant& Value)
{
    TFOMaskePerson::OptionChanged(Number, Value);
    if (Number == kOptionBruttoAnzeige) showBrutto();
}

// Adjusts what depends on the current tariff and the current page. It may be called at any time:
// with no module or a closed dataset only the base part runs.
void TFOTarif::UpdateControls()
{
    TFOMaskePerson::UpdateControls();
    if (!m_dm || !m_dm->TAMaster->Active()) return;
    const data::Field* index = m_dm->TAMaster->FindField(QStringLiteral("ROUTENINDEX"));
    bool ok = false;
    const int routenIndex = index ? index->AsString().trimmed().toInt(&ok) : 0;
    // The text must be a number above 1: "1" hides the route defaults, "2" and "3" show them. An
    // empty field fails the conversion, leaves ok false and hides them too.
    m_paRoute->setVisible(ok && routenIndex > 1);
    // Line operations belong to the price page.
    TToolButtons enabled = EnabledToolButtons() & ~(ToolButton(tbInsertLine) | ToolButton(tbDeleteLine));
    // The set starts from the buttons the base has enabled, less the two line buttons, which come
    // back on the price page alone. The other buttons keep the state the base gave them.
    if (PageControl()->currentWidget() == m_tsPreise) enabled |= ToolButton(tbInsertLine) | ToolButton(tbDeleteLine);
    // Both buttons stay visible on every page and are only greyed, so the tool bar does not jump
    // when the page changes.
    SetToolButtons(ToolButtons() | ToolButton(tbInsertLine) | ToolButton(tbDeleteLine));
    SetEnabledToolButtons(enabled);
}

// Nothing is asked at this point; a number that is still missing is caught by FormCloseQuery.
bool TFOTarif::AcceptNewRecord()
{
    return true;
}

// A plain tariff has no person to edit, so there is no dialog. The article window overrides this
// with the one for its supplier.
TEINPersonBezeichnung* TFOTarif::CreatePersonDialog()
{
    return nullptr;
}

// The number field has to be enabled before it can take the focus, since Qt gives none to a
// disabled widget. The base call comes first, because it creates the record whose "?" is selected
// here.
void TFOTarif::NewRecord()
{
    TFOMaskePerson::NewRecord();
    m_edTarifNr->setEnabled(true);
    m_edTarifNr->setFocus();
    // The "?" only stands for the number to come: what the clerk types replaces it.
    m_edTarifNr->selectAll();
}

// Adds a price row, on the price page only; elsewhere the command is ignored.
void TFOTarif::InsertLine()
{
    if (!m_dm || PageControl()->currentWidget() != m_tsPreise) return;
    try {
        // Append can be broken off by the user. That case has a handler of its own ahead of the
        // general one, so that cancelling does not bring up an error message.
        m_dm->TAPreise->Append();
        // Price column 1 holds the main amount whatever the type.
        m_gridPreise->SetSelectedColumn(kErstePreisSpalte + 1);
        m_gridPreise->setFocus();
    } catch (const data::EAbort&) {
        // the clerk cancelled the pending row at the duplicate question; nothing more to say
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Deletes the current price row, never the tariff itself. On other pages, or without rows, it
// returns before any question is asked.
void TFOTarif::DeleteLine()
{
    if (!m_dm || PageControl()->currentWidget() != m_tsPreise || !m_dm->TAPreise->Active() ||
        m_dm->TAPreise->RecordCount() == 0)
        return;
    // The base window asks (option 99) and stores pending edits first.
    TFOMaskePerson::DeleteLine();
    // This reads the answer to the question asked in the base call above, so the two must keep
    // their order.
    if (!DeleteLineConfirmed()) return;
    try {
        m_dm->TAPreise->Delete();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// F12 is used up here and does not reach the base; all other keys do.
void TFOTarif::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_F12) {
        Suche();
        return;
    }
    TFOMaskePerson::FormKeyDown(Key, Shift);
}

void TFOTarif::ZPSourceMessage(TZPMessage& Mess)
{
    TFOMaskePerson::ZPSourceMessage(Mess);
    // The target is compared so that a search request meant for another window does not open a
    // search here.
    if (Mess.Msg == MSG_SEARCH_PANEL && Mess.Target == this) Suche();
}

// Lets the user pick a tariff and moves the master row to it. An empty number means cancelled. The
// module is tested after the dialog, and the result of Locate is not evaluated, so no message is
// shown here for a number that is not among the rows.
void TFOTarif::Suche()
{
    const QString nummer = tarifSearchFunction() ? tarifSearchFunction()(this) : defaultTarifSuche(this);
    if (nummer.isEmpty() || !m_dm) return;
    m_dm->TAMaster->Locate(QStringLiteral("TARIFNR"), nummer);
}

// Holds the window open while a new tariff still has "?" as its number. Both conditions are
// needed: an existing tariff has its number field locked and is not held back by this test. After
// a refusal the base is not asked at all, so none of its own closing steps begin.
void TFOTarif::FormCloseQuery(bool& CanClose)
{
    if (m_edTarifNr->isEnabled() && m_edTarifNr->text().trimmed() == u"?") {
        ShowMessageDlg(QStringLiteral("Bitte geben Sie zuerst eine Nummer ein !"), TMsgDlgType::Warning, mbOK);
        CanClose = false;
        return;
    }
    TFOMaskePerson::FormCloseQuery(CanClose);
}

// Translates the three states for the module: unchecked is 0 for inactive tariffs, checked is 1
// for active ones, grey is 2 for both.
void TFOTarif::CBAktivClick()
{
    if (!m_dm) return;
    const Qt::CheckState state = m_cbAktiv->checkState();
    m_dm->SetAktivFilter(state == Qt::Unchecked ? 0 : state == Qt::Checked ? 1 : 2);
}

// Reads the state of the group button alone, since the other one is its opposite. Both orders are
// ascending, and a closed dataset is left as it is.
void TFOTarif::SortChange()
{
    if (!m_dm || !m_dm->TAMaster->Active()) return;
    m_dm->TAMaster->DoSort({m_rbTarifgruppe->isChecked() ? QStringLiteral("GRUPPENTEXT") : QStringLiteral("TARIFNR")},
                           {true});
}

// Adds the filter number of the current tariff to the filter list. A blank one is dropped, so that
// it does not become an entry of the list.
void TFOTarif::BtnAddFilterClick()
{
    if (!m_dm || !m_dm->TAMaster->Active()) return;
    const QString nummer = m_dm->TAMaster->FieldByName(QStringLiteral("FILTERNR"))->AsString().trimmed();
    if (nummer.isEmpty()) return;
    m_frFilterNr->AddFilterNumbers(nummer);
}

// Same course for the group text: trimmed, and ignored when nothing is left.
void TFOTarif::BtnAddGruppeClick()
{
    if (!m_dm || !m_dm->TAMaster->Active()) return;
    const QString gruppe = m_dm->TAMaster->FieldByName(QStringLiteral("GRUPPENTEXT"))->AsString().trimmed();
    if (gruppe.isEmpty()) return;
    m_frTarifgruppe->AddGruppe(gruppe);
}

// Copies the prices into the module's clipboard and names them in the label below the grid. The
// module is not tested here, because the button's handler has done so; errors also go back to that
// handler and are reported there. If nothing was copied the label is cleared, so it does not name
// prices from an earlier copy.
void TFOTarif::BtnPreiseKopierenClick()
{
    if (!m_dm->CopyPreise()) {
        m_lblClipboard->clear();
        return;
    }
    QDate datum;
    // The date shown is that of the first filled slot; the search stops there. If no slot is
    // filled the date stays invalid and its text is empty.
    for (const TTarifPreisSlot& slot : m_dm->Clipboard())
        if (slot.Gefuellt) {
            datum = slot.Werte.value(QStringLiteral("DATUM")).toDate();
            break;
        }
    m_lblClipboard->setText(QStringLiteral("Kopierter Preis von Tarif: ") +
                            m_dm->TAMaster->FieldByName(QStringLiteral("TARIFNR"))->AsString() + QStringLiteral(", ") +
                            datum.toString(QStringLiteral("dd.MM.yyyy")));
}

// --- TFOTarifArtikel

TFOTarifArtikel::TFOTarifArtikel(QWidget* owner) : TFOTarif(owner, QStringLiteral("FOTarifArtikel"))
{
    setWindowTitle(QStringLiteral("Tarifverwaltung / Artikelverwaltung"));
    // The cast relies on buildFilter having given the box a QGridLayout. The two cells used below
    // were left free there.
    auto* grid = static_cast<QGridLayout*>(GPFilter()->layout());
    m_cbLeistung = new QCheckBox(QStringLiteral("Nur Leistungstarife"), GPFilter());
    m_cbLeistung->setObjectName(QStringLiteral("CBLeistung"));
    m_cbLeistung->setTristate(true);
    // The grey state matches SetLeistungFilter(2) in DataModuleChanged: at first the list is not
    // limited to either kind.
    m_cbLeistung->setCheckState(Qt::PartiallyChecked);
    connect(m_cbLeistung, &QCheckBox::clicked, this, [this] { CBLeistungClick(); });
    grid->addWidget(m_cbLeistung, 1, 2);
    m_btnExplorer = new QPushButton(QStringLiteral("Artikelexplorer öffnen"), GPFilter());
    m_btnExplorer->setObjectName(QStringLiteral("BtnExplorer"));
    connect(m_btnExplorer, &QPushButton::clicked, this, [this] { BtnExplorerClick(); });
    grid->addWidget(m_btnExplorer, 2, 2);

    // the article fields of the master page
    QHBoxLayout* stamm = StammOben();
    auto* artikel = new QGroupBox(QStringLiteral("Artikel"), TSTarifstamm());
    auto* artikelForm = new QFormLayout(artikel);
    artikelForm->addRow(QString(), AddDBCheck(artikel, QStringLiteral("für Leistungen verw."), "FUERLEISTUNG"));
    m_cbKatArt = new QComboBox(artikel);
    m_cbKatArt->setObjectName(QStringLiteral("CBKatArt"));
    // The position of a text is what KATART stores, 1 for Kehrung up to 5 for Sonstiges, so the
    // order must not change. The empty entry at 0 stands for "none".
    m_cbKatArt->addItems({QString(), QStringLiteral("Kehrung"), QStringLiteral("Verwaltung"), QStringLiteral("Messung"),
                          QStringLiteral("Deckelung"), QStringLiteral("Sonstiges")});
    m_cbKatArt->setToolTip(QStringLiteral("Dient zur Erfassung von statistischen Auswertungen über die "
                                          "Zusammenstellung der Jahreskehrbeträge"));
    connect(m_cbKatArt, &QComboBox::activated, this, [this](int index) {
        if (!m_dm || !m_dm->TAMaster->Active()) return;
        try {
            if (!tarifEditing(m_dm->TAMaster)) m_dm->TAMaster->Edit();
            // Entry 0 is stored as null, not as the number 0; choosing "Messung" stores 3.
            // UpdateControls translates back in the same way.
            m_dm->TAMaster->FieldByName(QStringLiteral("KATART"))->SetValue(index > 0 ? QVariant(index) : QVariant());
        } catch (const std::exception& e) {
            ShowError(e);
        }
    });
    artikelForm->addRow(QStringLiteral("Tarifart:"), m_cbKatArt);
    AddDBEdit(artikel, artikelForm, QStringLiteral("Formulare:"), "FORMULAR",
              QStringLiteral("Namen der Formulare, die bei diesem Tarif mit AppVexa geöffnet werden können.  "
                             "(Mehrere Formulare mit Komma trennen)"));
    AddDBEdit(artikel, artikelForm, QStringLiteral("Sortierung:"), "SORTIERUNG",
              QStringLiteral("Legt die Sortierreihenfolge unter den Leistungen fest."));
    // beside the names and billing settings, where the first row has room
    stamm->addWidget(artikel, 1);

    m_tsLieferant = AddPage(QStringLiteral("TSLieferant"), QStringLiteral("Lieferant"));
    auto* lieferant = new QGridLayout(m_tsLieferant);
    auto* allgemein = new QFormLayout;
    AddDBEdit(m_tsLieferant, allgemein, QStringLiteral("Matchcode:"), "ARTIKELMATCHCODE");
    AddDBEdit(m_tsLieferant, allgemein, QStringLiteral("EAN:"), "EAN");
    AddDBLookup(m_tsLieferant, allgemein, QStringLiteral("Lieferant:"), "LIEFERID", "TAAdrBuch", "ID", "BEZEICHNUNG");
    m_btnNeuerLieferant = new QPushButton(QStringLiteral("Neuen Lieferanten anlegen"), m_tsLieferant);
    m_btnNeuerLieferant->setObjectName(QStringLiteral("BtnNeuerLieferant"));
    connect(m_btnNeuerLieferant, &QPushButton::clicked, this, [this] {
        // m_dm is declared as the general tariff module, so the cast is needed to reach the
        // supplier methods. With another kind of module the button does nothing.
        if (auto* artikelModul = qobject_cast<TDMTarifArtikel*>(m_dm)) artikelModul->CreateLieferant();
    });
    // The person button of the base edits the supplier's address-book entry; it stays usable without a
    // supplier, when it makes a new one.
    auto* lieferButtons = new QHBoxLayout;
    lieferButtons->addWidget(m_btnNeuerLieferant);
    BtnChangePerson()->setParent(m_tsLieferant);
    lieferButtons->addWidget(BtnChangePerson());
    // Qt hides a widget when its parent changes, so after the move it has to be shown explicitly.
    BtnChangePerson()->show();
    lieferButtons->addStretch(1);
    allgemein->addRow(QString(), lieferButtons);
    // The owner block of the base shows the supplier: its name, address and telephone numbers.
    QGroupBox* liefer = GPPerson();
    liefer->setParent(m_tsLieferant);
    liefer->setTitle(QStringLiteral("Lieferant "));
    // The base class part hid this box in buildTarifstamm, and the change of parent hides it as
    // well; without this call the supplier block would stay invisible.
    liefer->show();
    // The text controls of the base keep their places and are only pointed at the supplier's
    // fields of the tariff row, whose names begin with L.
    for (const auto& [text, field] :
         {std::pair{DBLName1(), "LTITELNAME"}, std::pair{DBLName2(), "LNAME2"}, std::pair{DBLName3(), "LNAME3"},
          std::pair{DBLStrasse(), "LADRESSE"}, std::pair{DBLPLZ(), "LPLZ"}, std::pair{DBLOrtsname(), "LORT"},
          std::pair{DBLTel1(), "LTEL1"}, std::pair{DBLTel2(), "LTEL2"}, std::pair{DBLEmail(), "LEMAIL"}})
        text->SetDataField(QString::fromLatin1(field));
    // The list behind this box is narrowed to the tariff's supplier by SetRabattLieferant in
    // UpdateControls.
    AddDBLookup(m_tsLieferant, allgemein, QStringLiteral("Rabattgruppe:"), "RABATTID", "TARabattgruppen", "ID",
                "KURZBEZEICHNUNG");
    auto* ek = new QGroupBox(QStringLiteral("Durchschnittlicher Einkaufspreis "), m_tsLieferant);
    auto* ekForm = new QFormLayout(ek);
    AddDBEdit(ek, ekForm, QStringLiteral("Einkaufspreis Hauptleistung: "), "EKPREIS");
    AddDBEdit(ek, ekForm, QStringLiteral("Einkaufspreis Nebenleistung: "), "EKNEBENPREIS");
    AddDBEdit(ek, ekForm, QStringLiteral("Standard-Zuschlag (Rabatt)"), "ZUSCHLAG",
              QStringLiteral("Rabatte negativ eingeben!"));
    auto* lager = new QGroupBox(QStringLiteral("Lager "), m_tsLieferant);
    auto* lagerForm = new QFormLayout(lager);
    lagerForm->addRow(QString(), AddDBCheck(lager, QStringLiteral("Tarif ist lagerbar"), "LAGERBAR"));
    // The fields in this panel make sense only for goods kept in stock, so UpdateControls enables
    // the panel by LAGERBAR. Weight and pallet quantity stand outside it and stay editable.
    m_paLager = new QWidget(lager);
    auto* lagerDetail = new QFormLayout(m_paLager);
    lagerDetail->setContentsMargins(0, 0, 0, 0);
    AddDBEdit(m_paLager, lagerDetail, QStringLiteral("Bestellmenge: "), "BESTELLMENGE");
    AddDBEdit(m_paLager, lagerDetail, QStringLiteral("Lagerbestand: "), "LAGERMENGE");
    AddDBEingabe(m_paLager, lagerDetail, QStringLiteral("Lagerort:"), "LAGERORT", 60);
    lagerForm->addRow(m_paLager);
    AddDBEdit(lager, lagerForm, QStringLiteral("Gewicht:"), "GEWICHT");
    AddDBEdit(lager, lagerForm, QStringLiteral("Paletten-Menge:"), "PALMENGE");
    lieferant->addLayout(allgemein, 0, 0);
    lieferant->addWidget(liefer, 0, 1);
    lieferant->addWidget(ek, 1, 0);
    lieferant->addWidget(lager, 1, 1);

    m_tsArtikel = AddPage(QStringLiteral("TSArtikel"), QStringLiteral("Artikel"));
    auto* artForm = new QFormLayout(m_tsArtikel);
    for (int i = 1; i <= 3; ++i) {
        // Gives ARTTXT1 to ARTTXT3. The byte array has to outlive the call that gets its raw
        // pointer; the helper makes its own strings from it before returning.
        const QByteArray field = "ARTTXT" + QByteArray::number(i);
        AddDBEdit(m_tsArtikel, artForm, QStringLiteral("Artikelbezeichnung %1:").arg(i), field.constData(),
                  QStringLiteral("Detaillierter Rechnungstext"));
    }
    for (int i = 1; i <= 3; ++i) {
        const QByteArray field = "ORGTXT" + QByteArray::number(i);
        // The three categories, ORGTXT1 to ORGTXT3, share input list 61, so they offer the same
        // values.
        AddDBEingabe(m_tsArtikel, artForm, QStringLiteral("Kategorie %1:").arg(i), field.constData(), 61);
    }
    AddDBEdit(m_tsArtikel, artForm, QStringLiteral("Text:"), "TEXT");
    auto* textButtons = new QHBoxLayout;
    m_btnFormatText = new QPushButton(QStringLiteral("Formatierter Zusatztext"), m_tsArtikel);
    m_btnFormatText->setObjectName(QStringLiteral("BtnFormatText"));
    m_btnPlainText = new QPushButton(QStringLiteral("RTF-Formatierung entfernen"), m_tsArtikel);
    m_btnPlainText->setObjectName(QStringLiteral("BtnPlainText"));
    textButtons->addWidget(m_btnFormatText);
    textButtons->addWidget(m_btnPlainText);
    connect(m_btnFormatText, &QPushButton::clicked, this, [this] { FormatierterText(); });
    connect(m_btnPlainText, &QPushButton::clicked, this, [this] { FormatierungEntfernen(); });
    artForm->addRow(QString(), textButtons);
    AddDBEdit(m_tsArtikel, artForm, QStringLiteral("Interner Text:"), "TEXTINTERN",
              QStringLiteral("Interner Text, Bezeichnung, Notiz"));
}

TFOTarifArtikel::~TFOTarifArtikel() = default;

// Null until BtnExplorerClick has made the window; callers must test the result.
TFOTarifExplorer* TFOTarifArtikel::Explorer() const
{
    return m_explorer.data();
}

// Replaces the general module with the article one. The casts to TDMTarifArtikel in this class
// succeed because of it.
TDMTarif* TFOTarifArtikel::CreateTarifModule()
{
    return ::CreateDataModule<TDMTarifArtikel>(this);
}

// The base call has to come first, since it sets m_dm and opens the datasets. The value 2 lets
// both kinds of tariff through, like the grey state of the switch.
void TFOTarifArtikel::DataModuleChanged()
{
    TFOTarif::DataModuleChanged();
    if (m_dm) m_dm->SetLeistungFilter(2);
}

// Adds the article side to the base's refresh: stock fields, tariff kind, discount groups and
// supplier block follow the current tariff. The supplier lists follow the current page as well. It
// runs on each change of the master row, so costly steps are taken only when supplier or page
// really differ.
void TFOTarifArtikel::UpdateControls()
{
    TFOTarif::UpdateControls();
    if (!m_dm || !m_dm->TAMaster->Active()) return;
    m_paLager->setEnabled(m_dm->TAMaster->FieldByName(QStringLiteral("LAGERBAR"))->AsString().trimmed() == u"J");
    const data::Field* katart = m_dm->TAMaster->FieldByName(QStringLiteral("KATART"));
    const int art = katart->IsNull() ? 0 : katart->AsInteger();
    // Null and numbers outside 1 to 5 select the empty entry, so a foreign value is not shown as
    // one of the known kinds.
    m_cbKatArt->setCurrentIndex(art >= 1 && art <= 5 ? art : 0);
    // The discount groups offered are the supplier's.
    const QVariant liefer = m_dm->TAMaster->FieldByName(QStringLiteral("LIEFERID"))->Value();
    // The flag is needed besides the comparison: a first tariff without a supplier has a null
    // value just like the untouched member, and without the flag its empty supplier would not be
    // passed on.
    if (auto* artikelModul = qobject_cast<TDMTarifArtikel*>(m_dm); artikelModul && (!m_rabattGesetzt || liefer != m_rabattLieferant)) {
        m_rabattGesetzt = true;
        // Remembered before the call, so that a failing one is reported once and not again at each
        // refresh for the same supplier.
        m_rabattLieferant = liefer;
        try {
            artikelModul->SetRabattLieferant(liefer);
        } catch (const std::exception& e) {
            ShowError(e);
        }
    }
    // Without a supplier there is nothing to show in the block, so it is greyed. The person button
    // is a separate widget and stays usable.
    GPPerson()->setEnabled(!liefer.isNull());
    // The supplier and discount-group lists are read only while their page is shown.
    if (auto* artikelModul = qobject_cast<TDMTarifArtikel*>(m_dm)) {
        const bool aktiv = PageControl()->currentWidget() == m_tsLieferant;
        try {
            for (data::DataSet* liste : {static_cast<data::DataSet*>(artikelModul->TAAdrBuch),
                                         static_cast<data::DataSet*>(artikelModul->TARabattgruppen)}) {
                // A list is opened or closed only if its state differs from what the page needs.
                // One with an edit in progress stays open even when the page is left, so the entry
                // is not lost.
                if (aktiv && !liste->Active())
                    liste->Open();
                else if (!aktiv && liste->Active() && !tarifEditing(liste))
                    liste->Close();
            }
            // Puts the address book on the tariff's supplier, so that the list starts at the right
            // row.
            if (aktiv) artikelModul->TAAdrBuch->Locate(QStringLiteral("ID"), liefer);
        } catch (const std::exception& e) {
            ShowError(e);
        }
    }
}

// The dialog for address-book persons; EditPerson gets it through PersonDialog().
TEINPersonBezeichnung* TFOTarifArtikel::CreatePersonDialog()
{
    return new TEINPersonAdrBuch(this);
}

// Edits the supplier's address-book person and returns true only when the dialog was closed with
// OK. The steps before the dialog make sure that a stored supplier exists; those after it store
// the tariff and read it again, so that the supplier block shows the new data. An error before the
// dialog ends the whole action, one after it is reported and the controls are still refreshed.
bool TFOTarifArtikel::EditPerson(bool NummerEditable)
{
    auto* artikelModul = qobject_cast<TDMTarifArtikel*>(m_dm);
    TEINPersonBezeichnung* dialog = PersonDialog();
    if (!artikelModul || !dialog || !artikelModul->TAMaster->Active() || artikelModul->TAMaster->IsEmpty())
        return false;
    data::DataSet* tarif = artikelModul->TAMaster;
    bool neu = false;
    try {
        // Pending changes are stored first, so that the supplier read next is the stored one and
        // the row is free for an edit of its own.
        if (tarifEditing(tarif)) tarif->Post();
        QVariant liefer = tarif->FieldByName(QStringLiteral("LIEFERID"))->Value();
        if (liefer.isNull()) {
            // A new address-book entry "?" with its person becomes the supplier first, so that the
            // dialog's number line is the new entry's designation.
            neu = true;
            // liefer is filled by this call, and its value is written to LIEFERID right after.
            artikelModul->CreatePerson(liefer);
            tarif->Edit();
            tarif->FieldByName(QStringLiteral("LIEFERID"))->SetValue(liefer);
            tarif->Post();
            // PID is read from the tariff row below, so the row is fetched again once the new
            // supplier has been stored.
            tarif->Refresh();
            artikelModul->SetModified(true);
        }
        // For an entry made just now the number line is opened in any case, because its "?" still
        // has to be replaced.
        dialog->SetPerson(tarif->FieldByName(QStringLiteral("PID"))->Value(), QStringLiteral("Adressbuch"),
                          neu || NummerEditable);
    } catch (const std::exception& e) {
        // An edit that has begun is taken back, so the tariff is not left open with a half-set
        // supplier.
        if (tarifEditing(tarif)) tarif->Cancel();
        ShowError(e);
        return false;
    }
    const int result = dialog->ShowModal();
    try {
        // A designation or category typed into the number line goes to the entry with the tariff.
        if (result == mrOk && tarifEditing(tarif)) tarif->Post();
        // Refreshed only when no edit is open, so that changes still pending after a cancelled
        // dialog are not touched.
        if (tarif->State() == data::DataSetState::Browse) tarif->Refresh();
        artikelModul->LocateLieferant(tarif->FieldByName(QStringLiteral("LIEFERID"))->Value());
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // The lists and the supplier block are brought up to date after success and after failure
    // alike.
    UpdateControls();
    return result == mrOk;
}

// Same coding as the filter for active tariffs: unchecked 0, checked 1, grey 2.
void TFOTarifArtikel::CBLeistungClick()
{
    if (!m_dm) return;
    const Qt::CheckState state = m_cbLeistung->checkState();
    m_dm->SetLeistungFilter(state == Qt::Unchecked ? 0 : state == Qt::Checked ? 1 : 2);
}

// Makes the explorer at the first click and brings the same window back at later ones, so what was
// opened in it is still there.
void TFOTarifArtikel::BtnExplorerClick()
{
    if (!m_explorer) {
        m_explorer = TFOVater::CreateForm<TFOTarifExplorer>(this);
        // The explorer is a child of this window and would be drawn inside it; the flag makes it a
        // window of its own that still belongs to this one.
        m_explorer->setWindowFlag(Qt::Window);
        // A choice in the explorer moves the tariff window to that number. The module is tested at
        // that moment, since it may have changed after the explorer was made.
        m_explorer->OnKeySelected = [this](const QVariant& key) {
            if (m_dm && key.isValid()) m_dm->TAMaster->Locate(QStringLiteral("TARIFNR"), key);
        };
    }
    m_explorer->show();
    m_explorer->raise();
}

// Returns the editor for the formatted text, bound to the TEXT field of the tariff. Callers decide
// whether it is shown.
TFORichEdit* TFOTarifArtikel::RichEdit()
{
    // made once and kept: its tool bar and placement stay from one text to the next
    if (!m_richEdit) {
        m_richEdit = TFOVater::CreateForm<TFORichEdit>(this);
        m_richEdit->SetAnchorWindow(this);
        m_richEdit->FRRichEdit1()->Editor()->SetDataField(QStringLiteral("TEXT"));
    }
    // Set at each call and not only when the form is made, so the form follows a change of module;
    // without a module it is detached.
    m_richEdit->SRMaster()->SetDataSet(m_dm ? m_dm->TAMaster : nullptr);
    return m_richEdit;
}

// The window is not modal: it stays open beside the tariff, and a further click brings it to the
// front.
void TFOTarifArtikel::FormatierterText()
{
    TFORichEdit* form = RichEdit();
    form->show();
    form->raise();
    form->activateWindow();
}

// Uses the editor form without showing it, since that is where the formatting is removed. The test
// for a current tariff comes first, so that the form is not built for nothing.
void TFOTarifArtikel::FormatierungEntfernen()
{
    if (!m_dm || !m_dm->TAMaster->Active() || m_dm->TAMaster->IsEmpty()) return;
    RichEdit()->FRRichEdit1()->RemoveFormatting();
}

// Registers the article window under its class name; the factory builds a new one for each call.
void RegisterTFOTarifArtikel()
{
    RegisterWindowClass(QStringLiteral("TFOTarifArtikel"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOTarifArtikel>(owner); });
}
