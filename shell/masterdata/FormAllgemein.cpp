/*
 * Builds the window for the program's reference tables, one tab a table, and passes what the user
 * does there on to TDMAllgemein. The constructor makes the controls and data sources without any
 * data; DataModuleChanged later binds each source to the module's data set of the same page. From
 * then on ActivatePageData is the hub: a change of tab, a refresh or a save ends there, and it
 * enables the sources of the shown page, opens their data sets and sets the buttons. Page number,
 * tab index, row of kAllgemeinPages and index into m_sources and m_grids are the same number, so
 * these orders must change together. Button clicks and filters read the current page first and
 * then act on its data set or call the module. The dialogs are created by class name through the
 * window factory and may be absent.
 */
#include "shell/masterdata/FormAllgemein.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/data/Field.h"
#include "shell/interfaces/IAllgemeinDialogs.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/masterdata/DatenAllgemein.h"
#include "shell/masterdata/FormJahrAktualisieren.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One tab of the window. The two names are object names: dataSet is searched among the module's
// children, and source names the data source made here and, without its first two letters, the tab
// and the grid.
struct TAllgemeinPage
{
    const char* caption;
    const char* dataSet;
    const char* source;
};

// Indexed by TPage, so the rows must stand in the order of that enum, and a new page needs an
// entry in both. The names don't always match the caption: the accounts page shows TAMaster
// through SRKonten, which gives the tab TSKonten and the grid GridKonten.
const TAllgemeinPage kAllgemeinPages[] = {
    {"Banken", "TABank", "SRBank"},
    {"Bankkonten", "TABankkonto", "SRBankkonto"},
    {"Buchhaltungskonten", "TAMaster", "SRKonten"},
    {"Preisklassen", "TAPreisklasse", "SRPreisklasse"},
    {"Gemeinden", "TAGemeinde", "SRGemeinde"},
    {"Orte", "TAOrte", "SROrte"},
    {"Strassen", "TAStrassen", "SRStrassen"},
    {"Brennstoffe", "TABrennstoff", "SRBrennstoff"},
    {"Erschwernisse", "TAErschwernis", "SRErschwernis"},
    {"Meßgeräte", "TAMessgeraet", "SRMessgeraet"},
    {"Erledigungsstatus", "TABearbStatus", "SRBearbStatus"},
    {"Eingabenhilfe", "TAEingabehilfe", "SREingabehilfe"},
    {"Kontaktart", "TAKontaktart", "SRKontaktart"},
    {"Routen", "TARouten", "SRRouten"},
    {"Anwender", "TAAnwender", "SRAnwender"},
};

// The input types of the input-help combo, in its order.
const struct
{
    const char* text;
    // Goes into the combo as item data and from there, as text, into the filter on the field TYP.
    int typ;
} kEingabefelder[] = {{"Sachverständiger", 11}, {"Bemerkung für Unterschrift", 500}, {"Objekttyp", 18}};

// The object name matters as much as the caption, since Button() finds the widget by it.
QPushButton* allgemeinButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A dialog that a higher subsystem has not registered.
void allgemeinNotAvailable()
{
    MessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."), TMsgDlgType::Information,
               mbOK);
}

} // namespace

// Runs before a data module exists. Every handler connected here therefore has to cope with
// m_module being null, and data sets are reached when a handler runs, not while the controls are
// built.
TFOAllgemein::TFOAllgemein(QWidget* owner, const QString& name) : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Allgemeine Daten"));
    auto* layout = new QVBoxLayout(this);
    m_pages = new TZPPageControl(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(m_pages, 1);

    // The two lookup sources serve a single page each. They don't open their data sets by
    // themselves; ActivatePageData does it when the page with the combo is shown.
    m_srPruefer = new TZPDataSource(this);
    m_srPruefer->setObjectName(QStringLiteral("SRPruefer"));
    m_srPruefer->SetAutoOpen(false);
    m_srBankBuchkonto = new TZPDataSource(this);
    m_srBankBuchkonto->setObjectName(QStringLiteral("SRBankBuchkonto"));
    m_srBankBuchkonto->SetAutoOpen(false);

    for (int i = 0; i < PgAnzahl; ++i) {
        const TAllgemeinPage& def = kAllgemeinPages[i];
        auto* page = new QWidget(m_pages);
        // mid(2) cuts the "SR" off the source name, so "SRBank" gives "TSBank" here and "GridBank"
        // below.
        page->setObjectName(QStringLiteral("TS") + QString::fromLatin1(def.source).mid(2));
        auto* pageLayout = new QVBoxLayout(page);
        auto* source = new TZPDataSource(this);
        source->setObjectName(QString::fromLatin1(def.source));
        source->SetAutoOpen(false);
        // Sources start disabled and without auto-open, so building the window loads no table.
        // ActivatePageData enables the one of the shown page.
        source->SetEnabled(false);
        auto* grid = new TZPDBGrid(page);
        grid->setObjectName(QStringLiteral("Grid") + QString::fromLatin1(def.source).mid(2));
        grid->SetDataSource(source);
        // Appended once per turn of the loop, which makes the page number the valid index into
        // both lists.
        m_sources << source;
        m_grids << grid;

        switch (i) {
        case PgKonten: {
            // Accounts are changed in their own dialog, not in the grid; the double click below
            // and the button "Ändern" both lead to EditAccount.
            grid->SetEditable(false);
            QList<TZPGridColumn> columns;
            const char* const kontoColumns[][2] = {
                {"NUMMER", "Nr"},         {"BEZEICHNUNG", "Konto"},   {"KONTOART", "Kontoart"},
                {"UST_PROZ", "Ust"},      {"USTKTONUMMER", "UstKonto"}, {"AKTIV", "Aktiv"},
                {"SICHTBAR", "Sichtbar"}, {"UVACODE", "UVA-Code"},    {"UVASOLL", "UVA-Soll"},
                {"BAWCODE", "BAW-Code"},  {"BAWSOLL", "BAW-Soll"},    {"EACODE", "EA-Code"},
                {"EASOLL", "EA-Soll"},    {"PRIVATANTEIL", "Privatanteil"}, {"ZUSATZPROZ", "Zusatz %"},
                {"VERRECHNUNGSART", "Verrechnungsart"}, {"RECHHINWEIS", "Rechnungshinweis"},
                {"STGRUNDLAGE", "Steuergrundlage"}};
            for (const auto& c : kontoColumns) {
                TZPGridColumn column;
                column.FieldName = QString::fromLatin1(c[0]);
                column.Title = QString::fromUtf8(c[1]);
                columns << column;
            }
            grid->SetColumns(columns);
            grid->OnCellDblClick = [this](int) { EditAccount(false); };
            break;
        }
        case PgGemeinden:
            pageLayout->addWidget(buildFilter(page, PgGemeinden, {{"NR", "Nr"}, {"GEMEINDE", "Gemeinde"}}, false));
            grid->OnCellDblClick = [this](int) { BtnAdresseClick(); };
            break;
        case PgOrte:
            pageLayout->addWidget(buildFilter(page, PgOrte,
                                              {{"ORT", "Ort"}, {"PLZ", "PLZ"}, {"GEMEINDENR", "Nr"},
                                               {"GEMEINDE", "Gemeinde"}, {"STAAT", "Staat"}},
                                              true));
            break;
        case PgStrassen:
            pageLayout->addWidget(buildFilter(page, PgStrassen,
                                              {{"STRASSE", "Strasse"}, {"PLZ", "PLZ"}, {"ORT", "Ort"},
                                               {"GEBIET", "Gebiet"}},
                                              true));
            break;
        case PgEingabehilfe: {
            auto* bar = buildFilter(page, PgEingabehilfe, {{"KENNUNG", "Kennung"}, {"WERT", "Wert"}, {"TYP", "Typ"}},
                                    false);
            m_cbEingabefeld = new QComboBox(bar);
            m_cbEingabefeld->setObjectName(QStringLiteral("CBEingabefeld"));
            // The first entry carries no item data. CBEingabefeldChange takes the invalid variant
            // it gets from it as "no type chosen" and switches the filter off.
            m_cbEingabefeld->addItem(QString());
            for (const auto& e : kEingabefelder) m_cbEingabefeld->addItem(QString::fromUtf8(e.text), e.typ);
            bar->layout()->addWidget(new QLabel(QStringLiteral("Eingabefeld:"), bar));
            bar->layout()->addWidget(m_cbEingabefeld);
            // Connected after the items are in, because the first addItem moves the index from -1
            // to 0 and would already call the handler.
            connect(m_cbEingabefeld, &QComboBox::currentIndexChanged, this, [this] { CBEingabefeldChange(); });
            pageLayout->addWidget(bar);
            break;
        }
        case PgBankkonten: {
            // The booking account the receipts of the account are posted to, chosen here; a new bank
            // account left without one gets its own when it is stored.
            auto* panel = new QWidget(page);
            panel->setObjectName(QStringLiteral("PanelBankBuchkonto"));
            auto* form = new QFormLayout(panel);
            auto* combo = new TZPDBLookupCombo(panel);
            combo->setObjectName(QStringLiteral("EDBankBuchkonto"));
            combo->setToolTip(QStringLiteral("Buchhaltungskonto, auf das die Zahlungseingänge dieses Bankkontos "
                                             "gebucht werden"));
            // The combo works with two sources. This one supplies the choices, showing KONTOTEXT
            // and identifying them by ID; the page's own source below receives the chosen ID in
            // the field KONTO of the bank account row.
            combo->SetLookupSource(m_srBankBuchkonto);
            combo->SetLookupField(QStringLiteral("KONTOTEXT"));
            combo->SetKeyField(QStringLiteral("ID"));
            combo->SetDataSource(source);
            combo->SetDataField(QStringLiteral("KONTO"));
            form->addRow(QStringLiteral("Buchhaltungskonto:"), combo);
            pageLayout->addWidget(panel);
            break;
        }
        case PgKontaktart:
            grid->OnCellDblClick = [this](int) { BtnAdresseClick(); };
            break;
        case PgAnwender: {
            m_cbMitRech = new QCheckBox(QStringLiteral("Mit Rechnungen"), page);
            m_cbMitRech->setObjectName(QStringLiteral("CBMitRech"));
            pageLayout->addWidget(m_cbMitRech);
            // The signal is clicked, not toggled: setChecked in ActivatePageData doesn't emit it,
            // so showing a user's value doesn't put the row into edit state.
            connect(m_cbMitRech, &QCheckBox::clicked, this, [this](bool on) {
                data::DataSet* ds = pageDataSet(PgAnwender);
                if (!ds || !ds->Active() || ds->IsEmpty()) return;
                // Edit is called from Browse only. A row that is already being edited or newly
                // inserted keeps its state and just takes the value.
                if (ds->State() == data::DataSetState::Browse) ds->Edit();
                ds->FieldByName(QStringLiteral("MITRECH"))->SetAsString(on ? QStringLiteral("R") : QString());
            });
            break;
        }
        default:
            break;
        }
        // Added after the filter bar or panel built in the switch, so the grid lies below it, and
        // the stretch of 1 gives it the spare height. What is added after this line goes under the
        // grid.
        pageLayout->addWidget(grid, 1);

        // These two tables have a text column that is edited in a memo below the grid, bound to
        // the same source and so to the grid's current row.
        if (i == PgBrennstoffe || i == PgMessgeraete) {
            auto* memo = new TZPDBMemo(page);
            memo->setObjectName(i == PgBrennstoffe ? QStringLiteral("MemoKoeffizienten")
                                                   : QStringLiteral("MemoKonstanten"));
            memo->SetDataSource(source);
            memo->SetDataField(i == PgBrennstoffe ? QStringLiteral("KOEFFIZIENTEN") : QStringLiteral("KONSTANTEN"));
            memo->setMaximumHeight(80);
            if (i == PgMessgeraete) {
                auto* panel = new QWidget(page);
                panel->setObjectName(QStringLiteral("PanelMessgeraet"));
                auto* form = new QFormLayout(panel);
                const char* const edits[][2] = {{"ZWECK", "Verwendung für"}, {"NAME", "Name"},
                                                {"PRUEFER", "Zugeordneter Prüfer"},
                                                {"PRUEFSTELLE", "Prüfstelle"}, {"PRUEFDATUM", "Prüfdatum"},
                                                {"NR", "Sortiernummer"}, {"TYPE", "Type"}, {"SERNO", "Ser-No"}};
                // Each pair gives a bound edit named "ED" plus the field, for example EDZWECK,
                // which BtnEinfuegenClick looks up to set the focus.
                for (const auto& e : edits) {
                    if (QByteArray(e[0]) == "PRUEFER") {
                        // The examiner is chosen from the address book's examiners.
                        auto* combo = new TZPDBLookupCombo(panel);
                        combo->setObjectName(QStringLiteral("EDPRUEFER"));
                        combo->SetLookupSource(m_srPruefer);
                        combo->SetLookupField(QStringLiteral("BEZEICHNUNG"));
                        combo->SetKeyField(QStringLiteral("ID"));
                        combo->SetDataSource(source);
                        combo->SetDataField(QStringLiteral("PRUEFER"));
                        form->addRow(QString::fromUtf8(e[1]), combo);
                        continue;
                    }
                    auto* edit = new TZPDBEdit(panel);
                    edit->setObjectName(QStringLiteral("ED") + QString::fromLatin1(e[0]));
                    edit->SetDataSource(source);
                    edit->SetDataField(QString::fromLatin1(e[0]));
                    form->addRow(QString::fromUtf8(e[1]), edit);
                }
                auto* ok = allgemeinButton(panel, "BtnMessgeraetOK", "OK");
                form->addRow(QString(), ok);
                // The button only posts the row to the data set; the commit stays with the
                // window's save.
                connect(ok, &QPushButton::clicked, this, [this] {
                    data::DataSet* ds = pageDataSet(PgMessgeraete);
                    if (ds && ds->State() != data::DataSetState::Browse) ds->Post();
                });
                pageLayout->addWidget(panel);
            }
            pageLayout->addWidget(memo);
        }
        m_pages->addTab(page, QString::fromUtf8(def.caption));
    }
    // The bottom panel.
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("PanelBottom"));
    auto* bar = new QHBoxLayout(bottom);
    const char* const buttons[][2] = {{"BtnEinfuegen", "Einfügen"},
                                      {"BtnLoeschen", "Löschen"},
                                      {"BtnAendern", "Ändern"},
                                      {"BtnAdresse", "Adresse"},
                                      {"BtnErsetzen", "Ersetzen"},
                                      {"BtnUnbenutzteGemeinden", "Nicht benötigte Gemeinden löschen"},
                                      {"BtnGleicheOrte", "Gleiche Orte"},
                                      {"BtnGleicheStrassen", "Gleiche Strassen"},
                                      {"BtnZuordnen", "Gemeinden Zuordnen"}};
    for (const auto& b : buttons) bar->addWidget(allgemeinButton(bottom, b[0], b[1]));
    bar->addStretch(1);
    layout->addWidget(bottom);
    // Button() searches the children of the window, so these connections have to come after the
    // buttons were created in the bottom panel.
    connect(Button(QStringLiteral("BtnEinfuegen")), &QPushButton::clicked, this, [this] { BtnEinfuegenClick(); });
    connect(Button(QStringLiteral("BtnLoeschen")), &QPushButton::clicked, this, [this] { BtnLoeschenClick(); });
    connect(Button(QStringLiteral("BtnAendern")), &QPushButton::clicked, this, [this] { EditAccount(false); });
    connect(Button(QStringLiteral("BtnAdresse")), &QPushButton::clicked, this, [this] { BtnAdresseClick(); });
    connect(Button(QStringLiteral("BtnErsetzen")), &QPushButton::clicked, this, [this] { BtnErsetzenClick(); });
    connect(Button(QStringLiteral("BtnUnbenutzteGemeinden")), &QPushButton::clicked, this,
            [this] { BtnUnbenutzteGemeindenClick(); });
    connect(Button(QStringLiteral("BtnGleicheOrte")), &QPushButton::clicked, this, [this] { BtnGleicheOrteClick(); });
    connect(Button(QStringLiteral("BtnGleicheStrassen")), &QPushButton::clicked, this,
            [this] { BtnGleicheStrassenClick(); });
    connect(Button(QStringLiteral("BtnZuordnen")), &QPushButton::clicked, this, [this] { BtnZuordnenClick(); });

    // Connected after the last addTab, because adding the first tab already emits currentChanged.
    // AutoSave runs before the sources are switched over to the new page, although CurrentPage()
    // already returns the new one at that moment.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int) {
        if (m_module) m_module->AutoSave();
        ActivatePageData();
    });
    resize(1000, 650);
}

TFOAllgemein::~TFOAllgemein() = default;

// Makes one edit per field plus the switch "Filter ein", and leads all their signals to
// ApplyFilters, which reads the whole bar again. The caller gets the bar back with its row layout
// and may append to it, as the input-help page does with its combo.
QWidget* TFOAllgemein::buildFilter(QWidget* parent, TPage Page, const QList<QPair<QString, QString>>& Fields,
                                   bool Kehrgebiet)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("PanelFilter"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    for (const auto& [field, label] : Fields) {
        row->addWidget(new QLabel(label + u':', bar));
        auto* edit = new QLineEdit(bar);
        edit->setObjectName(QStringLiteral("EDFilter") + field);
        // Holds the column name for ApplyFilters and marks the edit as part of the filter; line
        // edits without this property are passed over there.
        edit->setProperty("LookupField", field);
        row->addWidget(edit);
        // editingFinished comes on Return or when the focus leaves, so the data isn't filtered
        // anew at each keystroke.
        connect(edit, &QLineEdit::editingFinished, this, [this] { ApplyFilters(); });
    }
    auto* on = new QCheckBox(QStringLiteral("Filter ein"), bar);
    // The page number in the name keeps the check boxes of the different bars apart, as FilterOn
    // and NurKehrgebiet search the whole window.
    on->setObjectName(QStringLiteral("CBFilter%1").arg(int(Page)));
    row->addWidget(on);
    connect(on, &QCheckBox::clicked, this, [this] { ApplyFilters(); });
    // Requested for places and streets only. On other pages NurKehrgebiet returns nullptr, which
    // ApplyFilters reads as "not restricted".
    if (Kehrgebiet) {
        auto* nur = new QCheckBox(QStringLiteral("Nur Kehrgebiet"), bar);
        nur->setObjectName(QStringLiteral("CBKehrgebiet%1").arg(int(Page)));
        row->addWidget(nur);
        connect(nur, &QCheckBox::clicked, this, [this] { ApplyFilters(); });
    }
    return bar;
}

void TFOAllgemein::InitControls()
{
    TFOBasisMain::InitControls();
    // A module that was set before is kept; the window makes its own only when there is none.
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMAllgemein>(this));
}

// Null until a data module of the type TDMAllgemein has been set.
TDMAllgemein* TFOAllgemein::Module() const
{
    return m_module;
}

// Takes over the new module and ties the sources to its data sets. The cast gives nullptr for a
// module of another type, and then nothing is bound. Binding comes before ActivatePageData, which
// enables the sources and opens the data sets behind them.
void TFOAllgemein::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    m_module = qobject_cast<TDMAllgemein*>(GetDataModule());
    if (!m_module) return;
    for (int i = 0; i < PgAnzahl; ++i) m_sources[i]->SetDataSet(pageDataSet(TPage(i)));
    m_srPruefer->SetDataSet(m_module->TAAdrBuch);
    m_srBankBuchkonto->SetDataSet(m_module->TABankBuchkonto);
    ActivatePageData();
}

// Finds the data set by its object name, so the module must name its data sets exactly as in
// kAllgemeinPages. Only direct children count, which keeps an equal name deeper in the object tree
// from being picked up. Returns nullptr without a module and for a page out of range, such as the
// -1 that a tab control without tabs reports; callers rely on this as their check for the module.
data::DataSet* TFOAllgemein::pageDataSet(TPage Page) const
{
    if (!m_module || Page < 0 || Page >= PgAnzahl) return nullptr;
    return m_module->findChild<TZPDataSet*>(QString::fromLatin1(kAllgemeinPages[Page].dataSet),
                                            Qt::FindDirectChildrenOnly);
}

// The cast holds because the constructor adds the tabs in the order of the page numbers.
TFOAllgemein::TPage TFOAllgemein::CurrentPage() const
{
    return TPage(m_pages->currentIndex());
}

// A real change of tab goes through currentChanged and so saves and loads like a click on the tab.
// Asking for the page already shown emits nothing and reloads nothing.
void TFOAllgemein::ShowPage(TPage Page)
{
    m_pages->setCurrentIndex(int(Page));
}

// Returns nullptr for a name that no button has, and the callers here use the result unchecked, so
// renaming a button means changing its name at each call too.
QPushButton* TFOAllgemein::Button(const QString& Name) const
{
    return findChild<QPushButton*>(Name);
}

// Searches inside the page's own widget, because the same field occurs in several bars: PLZ, for
// example, gives EDFilterPLZ on both the places and the streets page.
QLineEdit* TFOAllgemein::FilterEdit(TPage Page, const QString& Field) const
{
    return m_pages->widget(int(Page))->findChild<QLineEdit*>(QStringLiteral("EDFilter") + Field);
}

// Returns nullptr on pages without a filter bar; ApplyFilters uses that to recognise them.
QCheckBox* TFOAllgemein::FilterOn(TPage Page) const
{
    return findChild<QCheckBox*>(QStringLiteral("CBFilter%1").arg(int(Page)));
}

QCheckBox* TFOAllgemein::NurKehrgebiet(TPage Page) const
{
    return findChild<QCheckBox*>(QStringLiteral("CBKehrgebiet%1").arg(int(Page)));
}

// Brings the shown page to life and puts the others to rest. It can be called again at any time
// for the same page, which is how a refresh and a finished save use it.
void TFOAllgemein::ActivatePageData()
{
    if (!m_module) return;
    const TPage page = CurrentPage();
    // The cash-account choice of the users page lists cash accounts only.
    m_module->SetAccountFilter(page == PgAnwender);
    for (int i = 0; i < PgAnzahl; ++i) m_sources[i]->SetEnabled(i == page);
    if (data::DataSet* ds = pageDataSet(page)) m_module->OpenPageData(ds);
    // Both pages use the accounts beside their own table. The accounts page needs no mention,
    // since TAMaster is its page data set and was opened one line above.
    if (page == PgBankkonten || page == PgAnwender) m_module->OpenPageData(m_module->TAMaster);
    m_srBankBuchkonto->SetEnabled(page == PgBankkonten);
    if (page == PgBankkonten) m_module->OpenPageData(m_module->TABankBuchkonto);
    m_srPruefer->SetEnabled(page == PgMessgeraete);
    if (page == PgMessgeraete) m_module->OpenPageData(m_module->TAAdrBuch);
    // This check box isn't bound to a data source, so its state is read by hand from the current
    // row. With a closed or empty data set it is unticked.
    if (page == PgAnwender && m_cbMitRech) {
        data::DataSet* ds = pageDataSet(PgAnwender);
        m_cbMitRech->setChecked(ds && ds->Active() && !ds->IsEmpty() &&
                                ds->FieldByName(QStringLiteral("MITRECH"))->AsString() == QLatin1String("R"));
    }
    UpdateControls();
}

// Shows the buttons that apply to the current page. "Einfügen" and "Löschen" aren't handled here
// and stay visible on all pages; their click handlers turn away the pages where they don't apply.
void TFOAllgemein::UpdateControls()
{
    const TPage page = CurrentPage();
    Button(QStringLiteral("BtnAendern"))->setVisible(page == PgKonten);
    Button(QStringLiteral("BtnGleicheOrte"))->setVisible(page == PgOrte);
    Button(QStringLiteral("BtnAdresse"))->setVisible(page == PgGemeinden || page == PgKontaktart);
    Button(QStringLiteral("BtnErsetzen"))->setVisible(page == PgGemeinden);
    Button(QStringLiteral("BtnUnbenutzteGemeinden"))->setVisible(page == PgGemeinden);
    Button(QStringLiteral("BtnZuordnen"))->setVisible(page == PgOrte || page == PgStrassen);
    Button(QStringLiteral("BtnGleicheStrassen"))->setVisible(page == PgStrassen);
}

void TFOAllgemein::RefreshData()
{
    TFOBasisMain::RefreshData();
    ActivatePageData();
}

void TFOAllgemein::ZPSourceMessage(TZPMessage& Mess)
{
    TFOBasisMain::ZPSourceMessage(Mess);
    // After a save the page is set up again as after a change of tab, with its data sets opened
    // and its controls renewed.
    if (Mess.Msg == MSG_AFTER_SAVE) ActivatePageData();
}

// Starts a new row on the current page. Accounts go to their dialog and streets are refused; for
// the rest the row is left in the data set for the user to fill in, and nothing is posted here.
void TFOAllgemein::BtnEinfuegenClick()
{
    const TPage page = CurrentPage();
    if (page == PgKonten) {
        EditAccount(true);
        return;
    }
    if (page == PgStrassen) return;
    data::DataSet* ds = pageDataSet(page);
    // OpenPageData reports a failure itself, so returning without a message is enough. A null data
    // set also covers the missing module.
    if (!ds || !m_module->OpenPageData(ds)) return;
    switch (page) {
    case PgBanken:
    case PgBankkonten:
    case PgPreisklassen:
    case PgOrte:
    case PgGemeinden:
    case PgErschwernisse:
    case PgBrennstoffe:
        ds->Insert();
        break;
    case PgMessgeraete:
        ds->Append();
        // The new device is filled in through the panel, not the grid, so the cursor goes to the
        // panel's first field.
        if (auto* zweck = findChild<QWidget*>(QStringLiteral("EDZWECK"))) zweck->setFocus();
        break;
    default:
        ds->Append();
        break;
    }
}

void TFOAllgemein::BtnLoeschenClick()
{
    const TPage page = CurrentPage();
    // Streets belong to the addresses that use them; contact kinds are fixed by the program.
    if (page == PgStrassen || page == PgKontaktart || !m_module) return;
    data::DataSet* ds = pageDataSet(page);
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    m_module->SetModified(true);
    // The error is shown here because an exception must not pass from a slot into Qt's event loop.
    try {
        ds->Delete();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Opens the account dialog on the current account, or on a fresh row when New is true. It works
// directly on the module's data sets, so the changes are in TAMaster when the dialog closes and
// its result isn't needed here.
void TFOAllgemein::EditAccount(bool New)
{
    if (!m_module) return;
    QWidget* window = CreateWindowOfClass(QStringLiteral("TFOBuchKonto"), this);
    // The cast gives nullptr both when no window was created and when it lacks the interface;
    // deleting a null pointer does nothing, so one branch serves both cases.
    auto* dialog = dynamic_cast<IBuchKontoDialog*>(window);
    if (!dialog) {
        delete window;
        allgemeinNotAvailable();
        return;
    }
    m_module->OpenPageData(m_module->TAMaster);
    m_module->OpenPageData(m_module->TAUstKonten);
    m_module->OpenPageData(m_module->TAZusatzKonto);
    // The row is appended before the data sets are handed over, so the dialog finds the new
    // account as the current row.
    if (New) m_module->TAMaster->Append();
    dialog->SetKontoDataSets(m_module->TAMaster, m_module->TAUstKonten, m_module->TAZusatzKonto);
    dialog->ShowModal();
    // The window has this form as its owner and would otherwise stay until the form closes, one
    // more for each call.
    delete window;
}

// Opens the address of the contact person belonging to the current municipality or contact kind.
// The two tables keep the person's ID in differently named fields.
void TFOAllgemein::BtnAdresseClick()
{
    const TPage page = CurrentPage();
    if (!m_module || (page != PgGemeinden && page != PgKontaktart)) return;
    data::DataSet* ds = pageDataSet(page);
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    const QString personField = page == PgGemeinden ? QStringLiteral("PERSON") : QStringLiteral("PERSONID");
    QVariant person = ds->FieldByName(personField)->Value();
    // The dialog needs a person to show. A row without one gets an empty person first, whose ID
    // the module stores in the row, so the next click finds that same person.
    if (person.isNull() || !person.isValid()) person = m_module->CreateEmptyPerson(ds, personField);
    QWidget* window = CreateWindowOfClass(QStringLiteral("TEINPerson"), this);
    if (auto* dialog = dynamic_cast<IPersonAddressDialog*>(window)) dialog->ShowPerson(m_module->DMPerson, person);
    else allgemeinNotAvailable();
    delete window;
    // The dialog edits through the person module and not through this data set, so the data set
    // has to be read again afterwards.
    if (page == PgKontaktart) ReopenDataSet(ds);
    else ds->Refresh();
}

// Has the municipality number entered anew for the objects of the current place or street, after
// the user has confirmed it, since it reaches far more records than the row on the screen.
void TFOAllgemein::BtnZuordnenClick()
{
    const TPage page = CurrentPage();
    if (!m_module || (page != PgOrte && page != PgStrassen)) return;
    data::DataSet* ds = pageDataSet(page);
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    const QString text = page == PgOrte
                             ? QStringLiteral("Hiermit wird die Gemeindenummer für alle Objekte in diesem Ort  \r\nneu "
                                              "eingetragen.")
                             : QStringLiteral("Hiermit wird die Gemeindenummer für alle Objekte dieser Strasse  \r\nneu "
                                              "eingetragen.");
    if (MessageDlg(text, TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk) return;
    if (page == PgOrte)
        m_module->AssignGemeindeNumbers(ds->FieldByName(QStringLiteral("ID"))->Value(), QVariant());
    else
        m_module->AssignGemeindeNumbers(ds->FieldByName(QStringLiteral("ORTID"))->Value(),
                                        ds->FieldByName(QStringLiteral("ID"))->Value());
}

void TFOAllgemein::BtnGleicheOrteClick()
{
    if (m_module) m_module->MergeSamePlaces();
}

void TFOAllgemein::BtnGleicheStrassenClick()
{
    if (m_module) m_module->MergeSameStreets();
}

void TFOAllgemein::BtnUnbenutzteGemeindenClick()
{
    if (m_module) m_module->DeleteUnusedGemeinden();
}

// Replaces the current municipality by another number and name given in a dialog. The row supplies
// the old number, the dialog the new values, and the module carries out the change.
void TFOAllgemein::BtnErsetzenClick()
{
    if (!m_module) return;
    data::DataSet* ds = m_module->TAGemeinde;
    if (!ds->Active() || ds->IsEmpty()) return;
    QWidget* window = CreateWindowOfClass(QStringLiteral("TMSChangeGemeinde"), this);
    auto* dialog = dynamic_cast<IChangeGemeindeDialog*>(window);
    if (!dialog) {
        delete window;
        allgemeinNotAvailable();
        return;
    }
    const QVariant person = ds->FieldByName(QStringLiteral("PERSON"))->Value();
    // The last argument tells the dialog whether the municipality has a contact person at all.
    dialog->SetGemeinden(ds, ds->FieldByName(QStringLiteral("Anzeige"))->AsString(), !person.isNull() && person.isValid());
    if (dialog->ShowModal() == mrOk) {
        bool ok = false;
        // Spaces around the number are allowed, anything else isn't: " 123 " gives 123, while
        // "12a" or an empty field leaves ok false, and then the message appears and nothing is
        // changed.
        const int neu = dialog->NeueNummer().trimmed().toInt(&ok);
        if (!ok) {
            MessageDlg(QStringLiteral("Keine gültige neue Gemeindenummer eingegeben"), TMsgDlgType::Error);
        } else {
            m_module->ChangeGemeinde(ds->FieldByName(QStringLiteral("NR"))->Value(), neu, dialog->NeuerName(),
                                     dialog->Ansprechpartner() ? person : QVariant());
        }
    }
    delete window;
}

// Passes the whole filter bar of the current page to the module, one call per field, all with the
// same on/off state. With "Filter ein" ticked and 8010 in PLZ on the streets page, SetStreetFilter
// is called four times: once with PLZ and 8010, and for STRASSE, ORT and GEBIET with their empty
// texts.
void TFOAllgemein::ApplyFilters()
{
    if (!m_module) return;
    const TPage page = CurrentPage();
    QCheckBox* on = FilterOn(page);
    // A page without a filter bar has no such check box and ends here.
    if (!on) return;
    QCheckBox* kehr = NurKehrgebiet(page);
    const bool active = on->isChecked();
    const bool nurObj = kehr && kehr->isChecked();
    for (QLineEdit* edit : m_pages->widget(int(page))->findChildren<QLineEdit*>()) {
        const QString field = edit->property("LookupField").toString();
        // The search also returns line edits that sit inside other controls of the page; without
        // the property they aren't filter fields.
        if (field.isEmpty()) continue;
        const QString value = edit->text().trimmed();
        switch (page) {
        case PgStrassen:
            m_module->SetStreetFilter(active, field, value, nurObj);
            break;
        case PgOrte:
            m_module->SetPlaceFilter(active, field, value, nurObj);
            break;
        case PgGemeinden:
            m_module->SetGemeindeFilter(active, field, value);
            break;
        case PgEingabehilfe:
            m_module->SetInputHelpFilter(active, field, value);
            break;
        default:
            break;
        }
    }
}

// Filters the input help by the chosen type, independently of the "Filter ein" box: picking an
// entry switches the filter on, the empty first entry switches it off. "Objekttyp", for example,
// carries 18 and leads to an active filter with TYP and "18".
void TFOAllgemein::CBEingabefeldChange()
{
    if (!m_module) return;
    const QVariant typ = m_cbEingabefeld->currentData();
    m_module->SetInputHelpFilter(typ.isValid(), QStringLiteral("TYP"), typ.isValid() ? typ.toString() : QString());
}

// Makes the window known under its class name, so that code elsewhere can create it without
// including its header. It has to run before the window is first asked for, and it registers the
// year-update window along with it.
void RegisterAllgemeinClasses()
{
    RegisterWindowClass(QStringLiteral("TFOAllgemein"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOAllgemein>(owner); });
    RegisterJahrAktualisierenWindow();
}
