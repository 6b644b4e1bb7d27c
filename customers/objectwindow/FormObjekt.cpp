#include "customers/objectwindow/FormObjekt.h"

#include "components/controls/IconTheme.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPDragButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBCtrlGrid.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DatenObjekt.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "customers/objects/ObjektAktionen.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "customers/objectwindow/ObjektAktionenSeams.h"
#include "customers/objectwindow/ObjektFensterTeile.h"
#include "customers/objectwindow/ObjektLeistungStammSeite.h"
#include "customers/objectwindow/ObjektTabSeams.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/core/ApplicationException.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/MaskenAuswahl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>
#include <optional>
#include <stdexcept>
#include <tuple>

namespace {

const char* const kWochentage[] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                   "Freitag", "Samstag",  "Sonntag"};

struct TObjektColumn
{
    const char* name;
    const char* field;
    int stretch;
};

TZPDataSource* objektSource(QObject* owner, const char* name)
{
    auto* source = new TZPDataSource(owner);
    source->setObjectName(QString::fromLatin1(name));
    return source;
}

// A labels row above a list: one label per column with the column's field as its help keyword, so that
// a click on it can sort the list. The list places the labels over its columns (ZPColumnCaptions).
QFrame* labelRow(QWidget* parent, const char* name,
                 std::initializer_list<std::pair<const char*, const char*>> labels)
{
    auto* row = new QFrame(parent);
    row->setObjectName(QString::fromLatin1(name));
    row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    for (const auto& [caption, field] : labels) {
        auto* label = new QLabel(QString::fromUtf8(caption), row);
        label->setProperty("HelpKeyword", QString::fromLatin1(field));
        label->setCursor(Qt::PointingHandCursor);
    }
    return row;
}

TZPDBCtrlGrid* listGrid(QWidget* parent, const char* name, TZPDataSource* source, int panelHeight)
{
    auto* grid = new TZPDBCtrlGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetDataSource(source);
    grid->SetPanelHeight(panelHeight);
    grid->AllowInsert = false;
    grid->AllowDelete = false;
    return grid;
}

QHBoxLayout* panelRow(TZPDBCtrlGrid* grid)
{
    auto* row = new QHBoxLayout(grid->Panel());
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    return row;
}

void addColumns(TZPDBCtrlGrid* grid, QHBoxLayout* row, TZPDataSource* source,
                std::initializer_list<TObjektColumn> columns)
{
    for (const TObjektColumn& c : columns)
        row->addWidget(objektfenster::Gebunden<TZPDBText>(grid->Panel(), c.name, source, c.field), c.stretch);
}

} // namespace

TFOObjekt::TFOObjekt(QWidget* owner, const QString& name) : TFOObjektLeistung(owner, name)
{
    m_srAnlage = objektSource(this, "SRAnlage");
    m_srFang = objektSource(this, "SRFang");
    m_srFeuer = objektSource(this, "SRFeuer");
    m_srWohnung = objektSource(this, "SRWohnung");
    m_srMangel = objektSource(this, "SRMangel");
    m_srDokument = objektSource(this, "SRDokument");
    m_srBefund = objektSource(this, "SRBefund");
    m_srOLE = objektSource(this, "SROLE");
    m_srKontakt = objektSource(this, "SRKontakt");
    m_srKontaktart = objektSource(this, "SRKontaktart");
    m_srDurchgefuehrteAufgaben = objektSource(this, "SRDurchgefuehrteAufgaben");
    for (TZPDataSource* source :
         {m_srAnlage, m_srFang, m_srFeuer, m_srWohnung, m_srMangel, m_srDokument, m_srBefund, m_srOLE,
          m_srKontakt, m_srKontaktart, m_srDurchgefuehrteAufgaben})
        source->SetActive(false);

    buildPages();
    buildStammZusatz();
    buildPanels();
    installFrames();
    watchControls();

    // Tabs with records are underlined in the active-caption colour, the others grey.
    TZPPageControl* pages = PageControl();
    pages->SetOwnerDraw(true);
    pages->SetFontStyleHighlighted(fsUnderline);
    pages->SetTabFontColorHighlighted(palette().color(QPalette::Active, QPalette::Highlight));
    pages->SetTabFontColor(QColor(0x80, 0x80, 0x80));
    connect(pages, &QTabWidget::currentChanged, this, [this] { PageControlChanged(); });

    // The appliance list is open for input only while the property has flues.
    auto* fangId = new TDBField(this);
    fangId->setObjectName(QStringLiteral("DBFFangId"));
    fangId->SetDataSource(m_srFang);
    fangId->SetDataField(QStringLiteral("BEZEICHNUNG"));
    fangId->OnDataChange = [this](QObject*, data::DataSet* ds, const QVariant&) {
        m_gridFeuer->setEnabled(ds && ds->Active() && !ds->IsEmpty());
    };

    // The sweep-plan text buttons follow the object row.
    auto* field1 = new TDBField(this);
    field1->setObjectName(QStringLiteral("DBField1"));
    field1->SetDataSource(Source(bitObjekt));
    field1->SetDataField(QStringLiteral("ID"));
    field1->OnDataChange = [this](QObject*, data::DataSet*, const QVariant&) { DBField1FieldChanged(); };
    // The customer panel and the extra-invoice button belong to the invoices and parties pages, not to
    // the master page the window opens on.
    for (const char* n : {"PAKundeSymbols", "TBRechNeu"})
        if (QWidget* w = Control(QString::fromLatin1(n))) w->hide();
}

void TFOObjekt::installFrames()
{
    // The frames of the documents and inspections subsystems replace their stand-ins once registered.
    if (IsNeighbourRegistered<IObjektOLEFrame>(QStringLiteral("TFROLE"))) {
        m_oleFrame = CreateNeighbour<IObjektOLEFrame>(QStringLiteral("TFROLE"), m_frOLE->parentWidget());
        if (m_oleFrame) {
            QWidget* frame = m_oleFrame->FrameWidget();
            frame->setObjectName(QStringLiteral("FROLE"));
            delete m_frOLE->parentWidget()->layout()->replaceWidget(m_frOLE, frame);
            delete m_frOLE;
            m_frOLE = frame;
        }
    }
    if (IsNeighbourRegistered<IObjektEvidenzenFrame>(QStringLiteral("TFREvidenzen"))) {
        m_evidenzenFrame =
            CreateNeighbour<IObjektEvidenzenFrame>(QStringLiteral("TFREvidenzen"), m_tsEvidenzen);
        if (m_evidenzenFrame) {
            QWidget* frame = m_evidenzenFrame->FrameWidget();
            frame->setObjectName(QStringLiteral("FREvidenzen"));
            delete m_tsEvidenzen->layout()->replaceWidget(m_frEvidenzen, frame);
            delete m_frEvidenzen;
            m_frEvidenzen = frame;
            m_evidenzenFrame->SetDurchDatumDblClick([this] { FRInputEvidenzDBDurchDatumDblClick(); });
            // A switched list closes the done tasks of the appointments grid, which the handler reopens.
            for (const char* name : {"RBEP", "RBED", "RBEA"})
                if (auto* rb = frame->findChild<QAbstractButton*>(QString::fromLatin1(name)))
                    connect(rb, &QAbstractButton::toggled, this, [this](bool an) {
                        if (an) FREvidenzenRBEAClick();
                    });
        }
    }
}

void TFOObjekt::watchControls()
{
    // Column labels sort their list.
    for (const char* row :
         {"PALabelsPartei", "PALabelsKontakt", "PALabelsFang", "PALabelsFeuer", "PALabelsMangel"})
        for (QLabel* label : findChild<QWidget*>(QString::fromLatin1(row))->findChildren<QLabel*>())
            label->installEventFilter(this);
    for (QLabel* label : findChild<QWidget*>(QStringLiteral("PALabels"))->findChildren<QLabel*>())
        if (label->property("HelpKeyword").isValid()) label->installEventFilter(this);
    // The invoice list sorts by a title click as the other lists do by their labels.
    QHeaderView* titel = StammSeite()->GridAlteRechnung->horizontalHeader();
    disconnect(titel, &QHeaderView::sectionClicked, StammSeite()->GridAlteRechnung, nullptr);
    connect(titel, &QHeaderView::sectionClicked, this, [this](int column) { LbSortRechnungClick(column); });
    // The correspondence lists: which one is current, the title and name edits, the hints.
    for (TZPDBCtrlGrid* grid : {m_gridBefund, m_gridDokumente}) {
        grid->installEventFilter(this);
        for (QWidget* w : grid->Panel()->findChildren<QWidget*>()) {
            w->installEventFilter(this);
            w->setMouseTracking(true);
        }
    }
    // The floating editors over the read-only cells.
    auto editor = [this](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        w->setParent(this);
        w->hide();
        w->installEventFilter(this);
        return w;
    };
    auto combo = [&](const char* name, TZPDataSource* source, const char* field, const QStringList& items) {
        auto* box = new TZPDBComboBox(this);
        box->SetDataSource(source);
        box->SetDataField(QString::fromLatin1(field));
        box->SetItems(items);
        return editor(box, name);
    };
    auto lookup = [&](const char* name, data::DataSource* source, const char* field, TZPDataSource* liste,
                      const char* key) {
        auto* box = new TZPDBLookupCombo(this);
        box->SetDataSource(source);
        box->SetDataField(QString::fromLatin1(field));
        box->SetLookupSource(liste);
        box->SetKeyField(QString::fromLatin1(key));
        return editor(box, name);
    };
    auto* datum = new TZPDBDateEdit(this);
    datum->SetDataSource(m_srFeuer);
    datum->SetDataField(QStringLiteral("LETZTEPRUEFUNG"));
    editor(datum, "FBKDatum");
    editor(new TZPDBEdit(this), "FBKBezeichnung");
    combo("FCKAgg", m_srFeuer, "AGGREGATSZUSTAND",
          {QStringLiteral("Fest"), QStringLiteral("Öl"), QStringLiteral("Gas"), QStringLiteral("GAtm"),
           QStringLiteral("?"), QStringLiteral("Kein")});
    combo("FCKEigenpr", m_srFeuer, "EIGENPRUEFUNG", {QStringLiteral("J"), QStringLiteral("N")});
    combo("FCKPflicht", m_srFeuer, "PRUEFPFLICHT", {QStringLiteral("J"), QStringLiteral("N")});
    combo("FCFangName", m_srFang, "TYPBEZEICHNUNG", {});
    combo("FCParteityp", m_srWohnung, "OBJEKTTYP", {});
    lookup("FCKontaktart", m_srKontakt, "KONTAKTART", m_srKontaktart, "ID");
    lookup("FCPartei", m_srKontakt, "PARTEIID", m_srWohnung, "ID");
    lookup("FCKPartei", m_srFeuer, "PARTEIID", m_srWohnung, "ID");
    lookup("FCKParteiName", m_srFeuer, "PARTEIID", m_srWohnung, "ID");
    for (const char* zelle :
         {"DBFangName", "DBPObjekttyp", "DBKontaktart", "DBKPartei", "DBLetztePruefung", "DBKw",
          "DBFeuerFang", "DBFeuerBez", "DBFeuerTypBez", "DBWohnung", "DBParteiName", "DBFeuerBrennstoff",
          "DBEigen", "DBPruefpflicht", "DBLFang", "DBLFeuer", "DBLTuer"})
        if (QWidget* w = Control(QString::fromLatin1(zelle))) w->installEventFilter(this);
    // These editors hide once the focus has left them (and their inner edits).
    const auto hideLeftEditors = [this](QWidget* alt, QWidget* neu) {
        for (const char* n : {"FBKDatum", "FBKBezeichnung", "FCKAgg", "FCKEigenpr", "FCKPflicht"}) {
            QWidget* e = findChild<QWidget*>(QString::fromLatin1(n), Qt::FindDirectChildrenOnly);
            auto drin = [e](QWidget* w) { return w && (w == e || e->isAncestorOf(w)); };
            if (e && e->isVisible() && drin(alt) && !drin(neu)) e->hide();
        }
    };
    m_focusWatch << connect(qApp, &QApplication::focusChanged, this, hideLeftEditors);
    // A party made through the appliance's party box gets its name right over the appliance row.
    auto* parteiName = objektfenster::Gebunden<TZPDBEdit>(this, "DBKParteiName", m_srWohnung, "NAME1");
    parteiName->hide();
    if (auto* kPartei = findChild<TZPDBLookupCombo*>(QStringLiteral("FCKPartei")))
        kPartei->AfterInsert = [this, parteiName](data::DataSet&) {
            QWidget* zelle = Control(QStringLiteral("DBParteiName"));
            if (!zelle) return;
            const QPoint oben = mapFromGlobal(zelle->mapToGlobal(QPoint(0, 0)));
            parteiName->setGeometry(oben.x(), oben.y(), zelle->width(), zelle->height());
            parteiName->show();
            parteiName->raise();
            parteiName->setFocus();
        };
    const auto storePartyName = [this, parteiName](QWidget* alt, QWidget* neu) {
        if (alt != parteiName || neu == parteiName || !parteiName->isVisible()) return;
        parteiName->hide();
        try {
            for (data::DataSet* ds : {m_srWohnung->DataSet(), m_srFeuer->DataSet()})
                if (ds &&
                    (ds->State() == data::DataSetState::Insert || ds->State() == data::DataSetState::Edit))
                    ds->Post();
            if (data::DataSet* feuer = m_srFeuer->DataSet(); feuer && feuer->Active()) feuer->Refresh();
        } catch (const std::exception& e) {
            HandleApplicationException(e);
        }
    };
    m_focusWatch << connect(qApp, &QApplication::focusChanged, this, storePartyName);
    // The door number of a service item picks one of the property's parties.
    if (auto* tuer = qobject_cast<TZPDBEdit*>(Control(QStringLiteral("DBLTuer")))) {
        auto* box =
            static_cast<TZPDBLookupCombo*>(lookup("FCTuerNr", tuer->DataSource(), "PARTEIID", m_srWohnung, "ID"));
        box->SetLookupField(QStringLiteral("WGSNR"));
    }
    auto* lFang = new TZPDBEdit(this);
    editor(lFang, "FCFang");
    auto* lFeuer = new TZPDBEdit(this);
    editor(lFeuer, "FCFeuer");
}

TFOObjekt::~TFOObjekt()
{
    // The focus moves while the base windows hide the window and its parts go; these watchers work on
    // parts of this window, which are gone by then.
    for (const QMetaObject::Connection& watch : std::as_const(m_focusWatch))
        disconnect(watch);
}

// ------------------------------------------------------------------------------------------ construction

void TFOObjekt::buildPages()
{
    TZPPageControl* pages = PageControl();
    pages->setTabText(0, QStringLiteral("Stamm "));
    auto page = [pages](const char* name, const char* caption, int index) {
        auto* sheet = new TTabSheet(pages);
        sheet->setObjectName(QString::fromLatin1(name));
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(2, 2, 2, 2);
        pages->insertTab(index, sheet, QString::fromUtf8(caption));
        return static_cast<QWidget*>(sheet);
    };
    // Display order: master, parties, contacts, flues, appliances, defects, services, prices, invoices,
    // correspondence, sketches, information, special work.
    m_tsPartei = page("TSPartei", " Parteien ", 1);
    m_tsKontakt = page("TSKontakt", "Kontakte", 2);
    m_tsFang = page("TSFang", "Fänge ", 3);
    m_tsFeuer = page("TSFeuer", "Kessel", 4);
    m_tsMangel = page("TSMangel", " Mängel ", 5);
    m_tsBefund = page("TSBefund", " Korrespondenz ", pages->indexOf(TSRechnung()) + 1);
    m_tsOLE = page("TSOLE", "Skizzen ", pages->indexOf(m_tsBefund) + 1);
    m_tsEvidenzen = page("TSEvidenzen", "Sonderarbeiten", pages->count());

    buildParteiTab();
    buildKontaktTab();
    buildFangTab();
    buildFeuerTab();
    buildMangelTab();
    buildBefundTab();
    buildOLETab();
    buildEvidenzenTab();
}

void TFOObjekt::buildStammZusatz()
{
    // The customer's tax number and the owner change join the recipient, the second and special routes,
    // the desired day and the sweep plan the sweep settings.
    TObjektLeistungStammSeite* stamm = StammSeite();
    QGroupBox* person = stamm->GPEmpfaenger;
    QGroupBox* kehr = stamm->GBKehrung;
    auto* empfaenger = static_cast<QGridLayout*>(person->layout());
    auto* sweep = static_cast<QGridLayout*>(kehr->layout());
    TZPDataSource* objekt = Source(bitObjekt);

    int row = empfaenger->rowCount();
    auto* lbSteuer = new QLabel(QStringLiteral("Steuernr:"), person);
    lbSteuer->setObjectName(QStringLiteral("LbSteuernr"));
    empfaenger->addWidget(lbSteuer, row, 0);
    TZPDBEdit* steuer =
        objektfenster::Gebunden<TZPDBEdit>(person, "DBSteuerNr", Source(bitKunde), "STEUERNR");
    steuer->setToolTip(QStringLiteral("Steuernummer des Kunden"));
    empfaenger->addWidget(steuer, row, 1, 1, 2);
    TZPBitBtn* besitzer = objektfenster::Knopf(person, "BtnChangeKunde", "Besitzerwechsel durchführen",
                                               "user-group-properties");
    empfaenger->addWidget(besitzer, row, 3, Qt::AlignLeft);
    connect(besitzer, &QAbstractButton::clicked, this, [this] { BtnChangeKundeClick(); });

    row = sweep->rowCount();
    const struct
    {
        const char* route;
        const char* routeField;
        const char* ma;
        const char* maField;
        const char* caption;
    } routen[] = {
        {"DBRoute2", "ROUTE2", "DBMitarbeiter2", "MITARBEITER2", "Nebenroute (zB für Gaskehrungen)"},
        {"DBRoute3", "ROUTE3", "DBMitarbeiter3", "MITARBEITER3", "Sonderroute"}};
    // A route's caption stands above its route and employee boxes.
    for (const auto& r : routen) {
        sweep->addWidget(new QLabel(QString::fromUtf8(r.caption), kehr), row++, 0, 1, -1);
        auto* route = new TZPDBLookupCombo(kehr);
        route->setObjectName(QString::fromLatin1(r.route));
        route->SetDataSource(objekt);
        route->SetDataField(QString::fromLatin1(r.routeField));
        route->SetLookupSource(Source(bitRoute));
        TObjektLeistungStammSeite::RoutenAuswahl(route, Source(bitRoute));
        sweep->addWidget(route, row, 0, 1, 2);
        auto* ma = new TZPDBLookupCombo(kehr);
        ma->setObjectName(QString::fromLatin1(r.ma));
        ma->SetDataSource(objekt);
        ma->SetDataField(QString::fromLatin1(r.maField));
        ma->SetLookupSource(Source(bitMitarbeiter));
        ma->SetKeyField(QStringLiteral("BEZEICHNUNG"));
        ma->SetLookupField(QStringLiteral("BEZEICHNUNG"));
        sweep->addWidget(ma, row++, 2, 1, 2);
    }
    sweep->addWidget(new QLabel(QStringLiteral("Wunschtag"), kehr), row, 0);
    auto* tag = new TZPDBComboBox(kehr);
    tag->setObjectName(QStringLiteral("DBWunschtag"));
    tag->SetDataSource(objekt);
    tag->SetDataField(QStringLiteral("WUNSCHTAG"));
    QStringList tage;
    for (const char* t : kWochentage)
        tage << QString::fromLatin1(t);
    tag->SetItems(tage);
    tag->OnGetValue = [](QObject*, QVariant& value) { value = WunschtagText(value); };
    tag->OnSetValue = [](QObject*, QVariant& value) { value = WunschtagWert(value.toString()); };
    sweep->addWidget(tag, row++, 1);

    auto* kp = new TZPDBCheckBox(kehr);
    kp->setObjectName(QStringLiteral("CBKPAnKunde"));
    kp->setText(QStringLiteral("Kehrplan an Kunde"));
    kp->SetValueChecked(QStringLiteral("J"));
    kp->SetValueUnchecked(QStringLiteral("N"));
    kp->SetDataSource(objekt);
    kp->SetDataField(QStringLiteral("KEHRPLANANKUNDE"));
    auto* plan = new QHBoxLayout;
    plan->setSpacing(4);
    plan->addWidget(kp);
    for (const char* n : {"BtnKPTextVorh", "BtnKPTextNichtVorh"}) {
        TZPBitBtn* text =
            objektfenster::Knopf(kehr, n, "Eigener Text für Kehrterminankündigung",
                                 std::string_view(n) == "BtnKPTextVorh" ? "document-edit" : "document-new");
        plan->addWidget(text);
        connect(text, &QAbstractButton::clicked, this, [this] { BtnKPTextVorhClick(); });
    }
    plan->addStretch(1);
    sweep->addLayout(plan, row, 0, 1, -1);
}

void TFOObjekt::buildParteiTab()
{
    auto* layout = static_cast<QVBoxLayout*>(m_tsPartei->layout());
    layout->addWidget(labelRow(m_tsPartei, "PALabelsPartei",
                               {{"Tür", "WGSNR"},
                                {"Stiege", "STIEGE"},
                                {"Geschoß", "GESCHOSS"},
                                {"Kehrkarte", "KEHRKARTE"},
                                {"LfdNr", "LFDNR"},
                                {"Typ", "OBJEKTTYP"},
                                {"Name", "NAME1"},
                                {"Telefon", "TEL1"},
                                {"Kunde", "KUNDE"},
                                {"", ""}}));
    m_gridPartei = listGrid(m_tsPartei, "GridPartei", m_srWohnung, 22);
    QHBoxLayout* row = panelRow(m_gridPartei);
    QWidget* p = m_gridPartei->Panel();
    row->addWidget(objektfenster::Gebunden<TZPDBEdit>(p, "DBWgsNr", m_srWohnung, "WGSNR"), 1);
    row->addWidget(objektfenster::Gebunden<TZPDBEdit>(p, "DBStiege", m_srWohnung, "STIEGE"), 1);
    row->addWidget(objektfenster::Gebunden<TZPDBEdit>(p, "DBGeschoss", m_srWohnung, "GESCHOSS"), 1);
    row->addWidget(objektfenster::Gebunden<TZPDBEdit>(p, "DBKehrkarte", m_srWohnung, "KEHRKARTE"), 1);
    row->addWidget(objektfenster::Gebunden<TZPDBEdit>(p, "DBPLfdNr", m_srWohnung, "LFDNR"), 1);
    row->addWidget(objektfenster::Gebunden<TZPDBText>(p, "DBPObjekttyp", m_srWohnung, "OBJEKTTYP"), 1);
    row->addWidget(objektfenster::Gebunden<TZPDBText>(p, "DBPName", m_srWohnung, "NAME1"), 3);
    row->addWidget(objektfenster::Gebunden<TZPDBText>(p, "DBPTel", m_srWohnung, "TEL1"), 2);
    row->addWidget(objektfenster::Gebunden<TZPDBEdit>(p, "DBPKunde", m_srWohnung, "KUNDE"), 1);
    row->addWidget(objektfenster::Gebunden<TZPDBText>(p, "DBRechKenn", m_srWohnung, "RechKenn"));
    row->addWidget(objektfenster::Gebunden<TZPBemerkButton>(p, "BemPartei", m_srWohnung, "ID"));
    ZPColumnCaptions(Control(QStringLiteral("PALabelsPartei")), p,
                     {QStringLiteral("DBWgsNr"), QStringLiteral("DBStiege"), QStringLiteral("DBGeschoss"),
                      QStringLiteral("DBKehrkarte"), QStringLiteral("DBPLfdNr"),
                      QStringLiteral("DBPObjekttyp"), QStringLiteral("DBPName"), QStringLiteral("DBPTel"),
                      QStringLiteral("DBPKunde")});
    layout->addWidget(m_gridPartei, 1);
    auto* text = new TZPDBMemo(m_tsPartei);
    text->setObjectName(QStringLiteral("DBParteiText"));
    text->setToolTip(QStringLiteral("Kehrbuchtext für Partei"));
    text->SetDataSource(m_srWohnung);
    text->SetDataField(QStringLiteral("FREITEXT"));
    text->setMaximumHeight(60);
    layout->addWidget(text);
}

void TFOObjekt::buildKontaktTab()
{
    auto* layout = static_cast<QVBoxLayout*>(m_tsKontakt->layout());
    layout->addWidget(labelRow(m_tsKontakt, "PALabelsKontakt",
                               {{"Name", "TITELNAME"},
                                {"Telefon", "TEL1"},
                                {"E-Mail", "EMAIL"},
                                {"Kunde", "KUNDE"},
                                {"Aktiv", "AKTIV"},
                                {"Art", "BEZEICHNUNG"},
                                {"Info", "INFO"},
                                {"Tür", "WGSNR"}}));
    m_gridKontakt = listGrid(m_tsKontakt, "GridKontakt", m_srKontakt, 22);
    QHBoxLayout* row = panelRow(m_gridKontakt);
    QWidget* p = m_gridKontakt->Panel();
    addColumns(m_gridKontakt, row, m_srKontakt,
               {{"DBKName", "TITELNAME", 3},
                {"DBKTel", "TEL1", 2},
                {"DBKEmail", "EMAIL", 2},
                {"DBKKunde", "KUNDE", 1}});
    row->addWidget(objektfenster::JNBox(p, "DBKAktiv", m_srKontakt, "AKTIV"));
    row->addWidget(objektfenster::Gebunden<TZPDBText>(p, "DBKontaktart", m_srKontakt, "BEZEICHNUNG"), 2);
    row->addWidget(objektfenster::Gebunden<TZPDBEdit>(p, "DBKInfo", m_srKontakt, "INFO"), 3);
    row->addWidget(objektfenster::Gebunden<TZPDBText>(p, "DBKPartei", m_srKontakt, "WGSNR"), 1);
    row->addWidget(objektfenster::Gebunden<TZPBemerkButton>(p, "BemKontakt", m_srKontakt, "ID"));
    ZPColumnCaptions(Control(QStringLiteral("PALabelsKontakt")), p,
                     {QStringLiteral("DBKName"), QStringLiteral("DBKTel"), QStringLiteral("DBKEmail"),
                      QStringLiteral("DBKKunde"), QStringLiteral("DBKAktiv"), QStringLiteral("DBKontaktart"),
                      QStringLiteral("DBKInfo"), QStringLiteral("DBKPartei")});
    layout->addWidget(m_gridKontakt, 1);
}

void TFOObjekt::buildFangTab()
{
    auto* layout = static_cast<QVBoxLayout*>(m_tsFang->layout());
    layout->addWidget(labelRow(m_tsFang, "PALabelsFang",
                               {{"Bezeichnung", "BEZEICHNUNG"},
                                {"Type", "TYPBEZEICHNUNG"},
                                {"Lage", "LAGE"},
                                {"Baustoff", "BAUSTOFF"},
                                {"Querschnitt", ""}}));
    m_gridFang = listGrid(m_tsFang, "GridFang", m_srFang, 22);
    QHBoxLayout* row = panelRow(m_gridFang);
    QWidget* p = m_gridFang->Panel();
    row->addWidget(objektfenster::Gebunden<TZPDBEdit>(p, "DBFangBez", m_srFang, "BEZEICHNUNG"), 2);
    row->addWidget(objektfenster::Gebunden<TZPDBText>(p, "DBFangName", m_srFang, "TYPBEZEICHNUNG"), 3);
    row->addWidget(objektfenster::Gebunden<TZPDBEdit>(p, "DBFangLage", m_srFang, "LAGE"), 2);
    row->addWidget(objektfenster::Gebunden<TZPDBEdit>(p, "DBFangBaustoff", m_srFang, "BAUSTOFF"), 2);
    row->addWidget(objektfenster::Gebunden<TZPDBText>(p, "DBFangQuerschnitt", m_srFang, "LaengeBreite"), 2);
    row->addWidget(objektfenster::Gebunden<TZPBemerkButton>(p, "BemFang", m_srFang, "ID"));
    ZPColumnCaptions(Control(QStringLiteral("PALabelsFang")), p,
                     {QStringLiteral("DBFangBez"), QStringLiteral("DBFangName"), QStringLiteral("DBFangLage"),
                      QStringLiteral("DBFangBaustoff"), QStringLiteral("DBFangQuerschnitt")});
    layout->addWidget(m_gridFang, 1);
}

void TFOObjekt::buildFeuerTab()
{
    auto* layout = static_cast<QVBoxLayout*>(m_tsFeuer->layout());
    layout->addWidget(labelRow(m_tsFeuer, "PALabelsFeuer",
                               {{"Fang", "RAUCHFANG"},
                                {"Bezeichnung", "BEZEICHNUNG"},
                                {"Type", "TYPBEZEICHNUNG"},
                                {"Brennstoff", "BRENNSTOFFART"},
                                {"kW", "NENNLEISTUNG_MAX"},
                                {"Tür", "WGSNR"},
                                {"Partei", ""},
                                {"Eigenpr.", "EIGENPRUEFUNG"},
                                {"Prüfpfl.", "PRUEFPFLICHT"},
                                {"Letzte Prüfung", "LETZTEPRUEFUNG"},
                                {"Messung fällig", "MESSUNGFAELLIG"}}));
    m_gridFeuer = listGrid(m_tsFeuer, "GridFeuer", m_srFeuer, 22);
    QHBoxLayout* row = panelRow(m_gridFeuer);
    addColumns(m_gridFeuer, row, m_srFeuer,
               {{"DBFeuerFang", "RAUCHFANG", 1},
                {"DBFeuerBez", "BEZEICHNUNG", 2},
                {"DBFeuerTypBez", "Kesselanzeige", 3},
                {"DBFeuerBrennstoff", "BRENNSTOFFART", 1},
                {"DBKw", "NENNLEISTUNG_MAX", 1},
                {"DBWohnung", "WGSNR", 1},
                {"DBParteiName", "ParteiName", 2},
                {"DBEigen", "EIGENPRUEFUNG", 1},
                {"DBPruefpflicht", "PRUEFPFLICHT", 1},
                {"DBLetztePruefung", "LETZTEPRUEFUNG", 2},
                {"DBFaellig", "MESSUNGFAELLIG", 2}});
    auto* faellig = m_gridFeuer->Panel()->findChild<TZPDBText*>(QStringLiteral("DBFaellig"));
    faellig->OnGetText = [](QObject*, QString& text) { text = FaelligText(text); };
    row->addWidget(
        objektfenster::Gebunden<TZPBemerkButton>(m_gridFeuer->Panel(), "BemFeuer", m_srFeuer, "ID"));
    ZPColumnCaptions(Control(QStringLiteral("PALabelsFeuer")), m_gridFeuer->Panel(),
                     {QStringLiteral("DBFeuerFang"), QStringLiteral("DBFeuerBez"),
                      QStringLiteral("DBFeuerTypBez"), QStringLiteral("DBFeuerBrennstoff"),
                      QStringLiteral("DBKw"), QStringLiteral("DBWohnung"), QStringLiteral("DBParteiName"),
                      QStringLiteral("DBEigen"), QStringLiteral("DBPruefpflicht"),
                      QStringLiteral("DBLetztePruefung"), QStringLiteral("DBFaellig")});
    layout->addWidget(m_gridFeuer, 1);
    m_gridFeuer->OnPaintCurrent = [this](data::DataSet* ds) { GridFeuerPaintCurrent(ds); };
}

void TFOObjekt::buildMangelTab()
{
    auto* layout = static_cast<QVBoxLayout*>(m_tsMangel->layout());
    layout->addWidget(labelRow(m_tsMangel, "PALabelsMangel",
                               {{"Nr", "NUMMER"},
                                {"Titel", "TITEL"},
                                {"Erstellt", "ERSTELLDATUM"},
                                {"Behoben", "BEHEBUNGSDATUM"},
                                {"Status", "STATUS"},
                                {"Partei", "TITELNAME"},
                                {"LfdNr", "LFDNR"},
                                {"Frist", "WARNDATUM"},
                                {"Beanst.", ""},
                                {"Lebensgef.", ""},
                                {"Behoben", ""}}));
    m_gridMangel = listGrid(m_tsMangel, "GridMangel", m_srMangel, 22);
    QHBoxLayout* row = panelRow(m_gridMangel);
    QWidget* p = m_gridMangel->Panel();
    addColumns(m_gridMangel, row, m_srMangel,
               {{"DBMNummer", "NUMMER", 1},
                {"DBMTitel", "Titel", 4},
                {"DBMErstellt", "ERSTELLDATUM", 2},
                {"DBMBehebung", "BEHEBUNGSDATUM", 2},
                {"DBMStatus", "STATUS", 1},
                {"DBMPartei", "TITELNAME", 3},
                {"DBMLfdNr", "LFDNR", 1},
                {"DBMFrist", "WARNDATUM", 2}});
    row->addWidget(objektfenster::JNBox(p, "DBMBeanstandung", m_srMangel, "BEANSTANDUNG"));
    row->addWidget(objektfenster::JNBox(p, "DBMLebensgefahr", m_srMangel, "LEBENSGEFAHR"));
    row->addWidget(objektfenster::JNBox(p, "DBMBehoben", m_srMangel, "BEHOBEN"));
    row->addWidget(objektfenster::Gebunden<TZPBemerkButton>(p, "BemMangelliste", m_srMangel, "ID"));
    ZPColumnCaptions(Control(QStringLiteral("PALabelsMangel")), p,
                     {QStringLiteral("DBMNummer"), QStringLiteral("DBMTitel"), QStringLiteral("DBMErstellt"),
                      QStringLiteral("DBMBehebung"), QStringLiteral("DBMStatus"), QStringLiteral("DBMPartei"),
                      QStringLiteral("DBMLfdNr"), QStringLiteral("DBMFrist"),
                      QStringLiteral("DBMBeanstandung"), QStringLiteral("DBMLebensgefahr"),
                      QStringLiteral("DBMBehoben")});
    layout->addWidget(m_gridMangel, 1);
    auto* text = new TZPDBMemo(m_tsMangel);
    text->setObjectName(QStringLiteral("DBMangeltext"));
    text->SetDataSource(m_srMangel);
    text->SetDataField(QStringLiteral("TEXT"));
    text->setMaximumHeight(60);
    layout->addWidget(text);
    m_gridMangel->OnPaintCurrent = [this](data::DataSet* ds) { GridMangelPaintCurrent(ds); };

    m_popupMangel = new QMenu(this);
    m_popupMangel->setObjectName(QStringLiteral("PopupMangel"));
    QAction* aus = m_popupMangel->addAction(QStringLiteral("Deaktivierte Mängel ausblenden"));
    aus->setObjectName(QStringLiteral("MENMangelDel"));
    aus->setCheckable(true);
    connect(aus, &QAction::triggered, this, [this] { MENMangelDelClick(); });
    QAction* deakt = m_popupMangel->addAction(QStringLiteral("Mangel deaktivieren"));
    deakt->setObjectName(QStringLiteral("MENMangelDeaktivieren"));
    connect(deakt, &QAction::triggered, this, [this] { MENMangelAktivierenClick(false); });
    QAction* akt = m_popupMangel->addAction(QStringLiteral("Mangel wieder aktivieren"));
    akt->setObjectName(QStringLiteral("MENMangelAktivieren"));
    connect(akt, &QAction::triggered, this, [this] { MENMangelAktivierenClick(true); });
    m_gridMangel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_gridMangel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_popupMangel->popup(m_gridMangel->mapToGlobal(pos)); });
}

void TFOObjekt::buildBefundTab()
{
    auto* outer = static_cast<QVBoxLayout*>(m_tsBefund->layout());
    auto* body = new QWidget(m_tsBefund);
    auto* bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Vertical, body);
    splitter->setObjectName(QStringLiteral("Splitter4"));
    connect(splitter, &QSplitter::splitterMoved, this,
            [this] { FitCtrlGridRowsHeight(m_gridDokumente, 0, 22); });

    auto* oben = new QWidget(splitter);
    auto* obenLayout = new QVBoxLayout(oben);
    obenLayout->setContentsMargins(0, 0, 0, 0);
    obenLayout->addWidget(new QLabel(QStringLiteral("Verknüpfte Dokumente"), oben));
    m_gridDokumente = listGrid(oben, "GridDokumente", m_srDokument, 22);
    m_gridDokumente->SetAcceptDraggedFiles(true);
    QHBoxLayout* row = panelRow(m_gridDokumente);
    addColumns(m_gridDokumente, row, m_srDokument,
               {{"DBDocDatum", "ERFASSUNG", 1}, {"DBTitel", "TITEL", 3}, {"DBPfad", "PFAD", 4}});
    row->addWidget(objektfenster::Gebunden<TZPBemerkButton>(m_gridDokumente->Panel(), "BemDokument",
                                                            m_srDokument, "ID"));
    auto* editTitel = objektfenster::Gebunden<TZPDBEdit>(oben, "DBEditTitel", m_srDokument, "TITEL");
    editTitel->hide();
    obenLayout->addWidget(m_gridDokumente, 1);
    m_gridDokumente->OnDropFile = [this](QObject*, const QStringList& files) {
        GridDokumenteDropFile(files);
    };

    auto* unten = new QWidget(splitter);
    auto* untenLayout = new QVBoxLayout(unten);
    untenLayout->setContentsMargins(0, 0, 0, 0);
    untenLayout->addWidget(
        new QLabel(QStringLiteral("Datenbank  (Briefe/Befunde über die Formularauswahl)"), unten));
    m_gridBefund = listGrid(unten, "GridBefund", m_srBefund, 22);
    m_gridBefund->SetAcceptDraggedFiles(true);
    row = panelRow(m_gridBefund);
    addColumns(m_gridBefund, row, m_srBefund,
               {{"DBBefundDatum", "DATUM", 1},
                {"DBBefundName", "NAME", 3},
                {"DBBefArt", "ART", 1},
                {"DBBefundNr", "NR", 1},
                {"DBBefundPartei", "TITELNAME", 2}});
    row->addWidget(
        objektfenster::Gebunden<TZPBemerkButton>(m_gridBefund->Panel(), "BemBefund", m_srBefund, "ID"));
    auto* editName = objektfenster::Gebunden<TZPDBEdit>(unten, "DBEditBefundName", m_srBefund, "NAME");
    editName->hide();
    untenLayout->addWidget(m_gridBefund, 1);
    m_gridBefund->OnDropFile = [this](QObject*, const QStringList& files) { GridBefundDropFile(files); };
    bodyRow->addWidget(splitter, 1);

    // The button column beside the two lists.
    auto* knoepfe = new QFrame(body);
    knoepfe->setObjectName(QStringLiteral("PABefundButtons"));
    auto* spalte = new QVBoxLayout(knoepfe);
    spalte->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        const char* name;
        const char* hint;
        const char* icon;
    } buttons[] = {{"SPInsert1", "In die Datenbank übernehmen", "go-down"},
                   {"SPInsertDelete", "In die Datenbank übernehmen und von Festplatte löschen", "edit-cut"},
                   {"SBCopy1", "Datensatz kopieren", "edit-copy"},
                   {"SBPaste1", "Kopierten Datensatz hier einfügen", "edit-paste"},
                   {"BtnPfad", "Dateipfad öffnen. (zB: um Datei per Email zu versenden)", "folder-open"}};
    for (const auto& b : buttons)
        spalte->addWidget(ThemeGlyphButton(b.name, b.hint, b.icon, knoepfe));
    spalte->addStretch(1);
    bodyRow->addWidget(knoepfe);
    outer->addWidget(body, 1);

    auto button = [this](const char* name) { return findChild<QAbstractButton*>(QString::fromLatin1(name)); };
    connect(button("SPInsert1"), &QAbstractButton::clicked, this, [this] { SPInsert1Click(); });
    connect(button("SPInsertDelete"), &QAbstractButton::clicked, this, [this] { SPInsertDeleteClick(); });
    connect(button("SBCopy1"), &QAbstractButton::clicked, this, [this] { SBCopy1Click(); });
    connect(button("SBPaste1"), &QAbstractButton::clicked, this, [this] { SBPaste1Click(); });
    connect(button("BtnPfad"), &QAbstractButton::clicked, this, [this] { BtnPfadClick(); });
}

void TFOObjekt::buildOLETab()
{
    auto* layout = static_cast<QVBoxLayout*>(m_tsOLE->layout());
    auto* labels = new QFrame(m_tsOLE);
    labels->setObjectName(QStringLiteral("PALabelOLE"));
    labels->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* labelsRow = new QHBoxLayout(labels);
    labelsRow->setContentsMargins(2, 0, 2, 0);
    labelsRow->addWidget(new QLabel(QStringLiteral("Eingebettete Dokumente (Bilder)"), labels));
    layout->addWidget(labels);
    auto* body = new QWidget(m_tsOLE);
    auto* bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    m_gridOLE = listGrid(body, "GridOLE", m_srOLE, 22);
    m_gridOLE->SetAcceptDraggedFiles(true);
    QHBoxLayout* row = panelRow(m_gridOLE);
    addColumns(m_gridOLE, row, m_srOLE,
               {{"DBOLEDatum", "DATUM", 1}, {"DBOLEName", "NAME", 3}, {"DBOLEArt", "FORMULARART", 1}});
    row->addWidget(objektfenster::Gebunden<TZPBemerkButton>(m_gridOLE->Panel(), "BemOLE", m_srOLE, "ID"));
    m_gridOLE->OnDropFile = [this](QObject*, const QStringList& files) { GridOLEDropFile(files); };
    bodyRow->addWidget(m_gridOLE, 1);
    // The sketch frame of the documents subsystem takes this place once it is built.
    m_frOLE = new QFrame(body);
    m_frOLE->setObjectName(QStringLiteral("FROLE"));
    bodyRow->addWidget(m_frOLE, 2);
    layout->addWidget(body, 1);
}

void TFOObjekt::buildEvidenzenTab()
{
    // The task frame of the inspections subsystem takes this place once it is built.
    m_frEvidenzen = new QFrame(m_tsEvidenzen);
    m_frEvidenzen->setObjectName(QStringLiteral("FREvidenzen"));
    m_tsEvidenzen->layout()->addWidget(m_frEvidenzen);
}

void TFOObjekt::buildPanels()
{
    // The quick-search fields keep their width beside the wider information panel of this layer.
    GPIdentifikation()->setMinimumWidth(GPIdentifikation()->sizeHint().width());
    QGroupBox* info = GPInformation();
    auto* row = static_cast<QHBoxLayout*>(info->layout());
    const int at = row->count() - 1; // before the closing stretch

    QFrame* feuerbeschau = objektfenster::Panel(info, "PAFeuerbeschau");
    TZPBitBtn* fb = objektfenster::Knopf(feuerbeschau, "BtnFeuerbeschau", "Feuerbeschau", "security-high");
    connect(fb, &QAbstractButton::clicked, this, [this] { BtnFeuerbeschauClick(); });
    TZPBitBtn* status =
        objektfenster::Knopf(feuerbeschau, "BtnEStatus", "Überprüfungsstatus eintragen", "view-task");
    connect(status, &QAbstractButton::clicked, this, [this] { BtnEStatusClick(); });
    row->insertWidget(at, feuerbeschau);

    QFrame* dokument = objektfenster::Panel(info, "PADokument");
    connect(objektfenster::Knopf(dokument, "BtnObjVerz", "Objektverzeichnis erstellen", "folder-new"),
            &QAbstractButton::clicked, this, [this] { BtnObjVerzClick(); });
    connect(objektfenster::Knopf(dokument, "BtnFoto", "Fotos anzeigen", "camera-photo"),
            &QAbstractButton::clicked, this, [this] { BtnFotoClick(); });
    connect(objektfenster::Knopf(dokument, "BtnRequestBefund", "Befund/Foto neu holen", "mail-receive"),
            &QAbstractButton::clicked, this, [this] { BtnRequestBefundClick(); });
    TZPBitBtn* sketch = objektfenster::Knopf(dokument, "BtnSketch", "Skizze zeichnen", "draw-freehand");
    connect(sketch, &QAbstractButton::clicked, this, [this] { BtnSketchClick(); });
    row->insertWidget(at + 1, dokument);

    // The extra-invoice buttons of the invoices tool bar move into this layer's panels: their clicks
    // already reach TBRechNeuClick, which this layer routes by tab, and step 11 of UpdateControls shows
    // TBRechNeu on the parties tab too, where the invoices tool bar is hidden.
    QFrame* kunde = objektfenster::Panel(info, "PAKundeSymbols");
    TZPBitBtn* partei = findChild<TZPBitBtn*>(QStringLiteral("TBParteirechnung"));
    kunde->layout()->addWidget(partei);
    TZPBitBtn* sonder =
        objektfenster::Knopf(kunde, "TBSonderObjekt", "Sonderarbeit an Objekt verrechnen", "document-new");
    connect(sonder, &QAbstractButton::clicked, this, [this, sonder] { TBRechNeuClick(sonder); });
    connect(objektfenster::Knopf(kunde, "TBOffenAusgleichen",
                                 "Offene Beträge wieder zurücksetzen (gleicht die Umbuchungen wieder aus)",
                                 "edit-clear"),
            &QAbstractButton::clicked, this, [this] { TBOffenAusgleichenClick(); });
    connect(objektfenster::Knopf(
                kunde, "SBParteiRechnungZuruecksetzen",
                "Rechnungsanschrift der aktuellen Partei wieder auf Wohnadresse zurücksetzen.", "go-home"),
            &QAbstractButton::clicked, this, [this] { SBObjektadresseClick(); });
    row->insertWidget(at + 2, kunde);

    TZPBitBtn* neu = findChild<TZPBitBtn*>(QStringLiteral("TBRechNeu"));
    neu->setToolTip(QStringLiteral("Extrarechnung für Objektkunden erstellen"));
    row->insertWidget(at + 3, neu);

    // The copy panel of the base layer gets the party-as-property button.
    if (auto* copy = findChild<QFrame*>(QStringLiteral("PACopyPasteSymbols"))) {
        TZPBitBtn* als = objektfenster::Knopf(copy, "BtnParteiAlsObjekt",
                                              "Partei als eigenes Objekt abspeichern.", "document-export");
        connect(als, &QAbstractButton::clicked, this, [this] { BtnParteiAlsObjektClick(); });
    }
}

// ------------------------------------------------------------------------------------------ module

namespace {

const QColor kGrau(0x80, 0x80, 0x80);
const QColor kRot(0xFF, 0x00, 0x00);
const QColor kLila(0x80, 0x00, 0x80);
// The selection colour of the current correspondence list (0xFBE3D7 as the system writes colours).
const QColor kHellblau(0xD7, 0xE3, 0xFB);

bool hatZeile(data::DataSet* ds)
{
    return ds && ds->Active() && !ds->IsEmpty();
}

data::DataSet* quelle(const TZPDataSource* source)
{
    return source ? source->DataSet() : nullptr;
}

void setzeFarbe(QWidget* w, const QColor& farbe)
{
    if (!w) return;
    QPalette p = w->palette();
    if (p.color(QPalette::WindowText) == farbe && p.color(QPalette::Text) == farbe) return;
    p.setColor(QPalette::WindowText, farbe);
    p.setColor(QPalette::Text, farbe);
    w->setPalette(p);
}

void markiere(QWidget* page, bool on)
{
    if (auto* sheet = qobject_cast<TTabSheet*>(page))
        sheet->SetHighlighted(on);
    else if (page)
        page->setProperty("Highlighted", on);
}

std::optional<bool>& planungstypSechsWert()
{
    static std::optional<bool> wert;
    return wert;
}

void sende(int Msg, const QVariant& Value, QObject* Sender, QObject* Data)
{
    TZPMessage m;
    m.Msg = Msg;
    m.Sender = Sender;
    m.Value = Value;
    m.Data = Data;
    if (TZPMessageHandler* bus = ProgramMessageHandler()) bus->Dispatch(m);
}

} // namespace

TDMObjektEingabe* TFOObjekt::GetInputModule() const
{
    return qobject_cast<TDMObjektEingabe*>(GetDataModule());
}

TWindowModule* TFOObjekt::CreateDataModule()
{
    return ::CreateDataModule<TDMObjektEingabe>(this);
}

void TFOObjekt::AfterConstruction()
{
    if (QScreen* screen = this->screen()) setMaximumHeight(screen->availableGeometry().height() - 120);
    TFOObjektLeistung::AfterConstruction();
    if (!GetDataModule()) {
        try {
            m_eigenesModul = CreateDataModule();
            SetDataModule(m_eigenesModul);
        } catch (const std::exception& e) {
            // Without a database the window stays empty; the user has been told by the connection.
            HandleApplicationException(e);
        }
    }
    m_sketchDa = !SketchProgram().isEmpty();
    if (QWidget* sketch = Control(QStringLiteral("BtnSketch"))) sketch->setVisible(m_sketchDa);
    auto* lb = Label(QStringLiteral("LbSteuernr"));
    QWidget* steuer = Control(QStringLiteral("DBSteuerNr"));
    if (ReadFederalState() != 0) {
        lb->setText(QStringLiteral("Liefer-ID:"));
        steuer->setToolTip(QStringLiteral("Mit dem Kunden vereinbarte Liefer-ID"));
    } else {
        lb->setText(QStringLiteral("Steuernr:"));
        steuer->setToolTip(QStringLiteral("Steuernummer des Kunden"));
    }
}

QString TFOObjekt::SketchProgram()
{
    try {
        return ObjektAktionen::SketchProgramFile(GetAppPath(apApplication));
    } catch (const std::exception&) {
        return {}; // no installation, no sketch program
    }
}

void TFOObjekt::DataModuleChanged()
{
    // A module bound from outside replaces the one the window made for itself.
    if (m_eigenesModul && m_eigenesModul != GetDataModule()) m_eigenesModul->deleteLater();
    TFOObjektLeistung::DataModuleChanged();
    bindSources();
}

void TFOObjekt::bindSources()
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    TDMModuleVater* anlage = dm->GetAnlage();
    m_srAnlage->SetDataSet(ModuleDataSet(anlage, QStringLiteral("TAMaster")));
    m_srFang->SetDataSet(ModuleDataSet(anlage, QStringLiteral("TAFang")));
    m_srFeuer->SetDataSet(ModuleDataSet(anlage, QStringLiteral("TAFeuer")));
    m_srMangel->SetDataSet(ModuleDataSet(mangelModule(), QStringLiteral("TAMaster")));
    m_srWohnung->SetDataSet(dm->TAWohnung);
    m_srDokument->SetDataSet(dm->TADokument);
    m_srKontakt->SetDataSet(dm->TAKontakt);
    m_srKontaktart->SetDataSet(dm->TAKontaktart);
    m_srBefund->SetDataSet(ModuleDataSet(dm->GetBefund(), QStringLiteral("TAMaster")));
    TDMModuleVater* ole = dm->GetOLE();
    m_srOLE->SetDataSet(ModuleDataSet(ole, QStringLiteral("TAMaster")));
    TDMModuleVater* evidenzen = dm->GetEvidenzen();
    data::DataSet* erledigt = ModuleDataSet(evidenzen, QStringLiteral("TADurchgefuehrt"));
    if (!erledigt) erledigt = ModuleDataSet(evidenzen, QStringLiteral("TAErledigt"));
    m_srDurchgefuehrteAufgaben->SetDataSet(erledigt);
    if (m_oleFrame) m_oleFrame->SetModule(ole);
    if (m_evidenzenFrame) m_evidenzenFrame->SetModule(evidenzen);
}

TDMModuleVater* TFOObjekt::mangelModule() const
{
    TDMObjektEingabe* dm = GetInputModule();
    TDMModuleVater* anlage = dm ? dm->GetAnlage() : nullptr;
    if (!anlage) return nullptr;
    for (auto* child : anlage->findChildren<TDMModuleVater*>(Qt::FindDirectChildrenOnly))
        if (child->inherits("TDMMangel") || child->objectName() == QLatin1String("DMMangel") ||
            dynamic_cast<IObjektMangel*>(child))
            return child;
    return nullptr;
}

// ------------------------------------------------------------------------------------------ data sources

bool TFOObjekt::anlageFensterOffen()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("TFOAnlage") && w->isVisible()) return true;
    return false;
}

void TFOObjekt::ActivateDataSources(quint32 Mask)
{
    TFOObjektLeistung::ActivateDataSources(Mask);
    try {
        auto an = [Mask](int bit) { return (Mask & Bit(bit)) != 0; };
        const bool vorlage = VorlageWirdGeneriert();
        // The appliance module's row before the lists that follow it, and after them when it goes.
        const std::pair<data::DataSource*, bool> quellen[] = {
            {m_srAnlage, an(bitFeuer) || an(bitFang) || an(bitMangel) || vorlage || anlageFensterOffen()},
            {m_srFeuer, an(bitFeuer) || vorlage},
            {m_srFang, an(bitFang) || vorlage},
            {m_srMangel, an(bitMangel) || vorlage},
            {m_srOLE, an(bitOLE)},
            {m_oleFrame ? m_oleFrame->FrameSource() : nullptr, an(bitOLE)},
            {m_srDurchgefuehrteAufgaben, an(bitEvidenzen)},
            {m_evidenzenFrame ? m_evidenzenFrame->FrameSource() : nullptr, an(bitEvidenzen)},
            {m_srWohnung, an(bitWohnung)},
            {m_srDokument, an(bitDokument)},
            {m_srBefund, an(bitBefund)},
            {m_srKontakt, an(bitKontakt)},
            {m_srKontaktart, an(bitKontakt)}};
        auto schalte = [](data::DataSource* source, bool ein) {
            if (auto* zp = qobject_cast<TZPDataSource*>(source))
                zp->SetActive(ein);
            else if (source)
                source->SetEnabled(ein);
        };
        // Sources going off first: a list switched off takes its master with it, which a list
        // switched on afterwards brings back.
        for (auto it = std::rbegin(quellen); it != std::rend(quellen); ++it)
            if (!it->second) schalte(it->first, false);
        for (const auto& [source, ein] : quellen)
            if (ein) schalte(source, true);
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

void TFOObjekt::ReloadSources()
{
    const quint32 mask = DataSourceMask();
    ActivateDataSources(mask ? mask : 0x0F000000u);
}

void TFOObjekt::SetDetailKind(int Kind)
{
    TFOObjektLeistung::SetDetailKind(Kind);
    for (const char* n : {"SBCopy1", "SBPaste1"})
        if (QWidget* w = Control(QString::fromLatin1(n))) w->setEnabled(Kind == dkBefund);
}

// ------------------------------------------------------------------------------------------ options

void TFOObjekt::setTabShown(QWidget* page, bool on)
{
    PageControl()->setTabVisible(PageControl()->indexOf(page), on);
}

void TFOObjekt::OptionChanged(int Number, const QVariant& Value)
{
    TFOObjektLeistung::OptionChanged(Number, Value);
    try {
        // Only the exact text "J" shows a tab.
        const bool j = Value.toString() == QLatin1String("J");
        switch (Number) {
        case 105:
            m_dokumenteSichtbar = j;
            m_gridDokumente->setVisible(j);
            m_gridDokumente->parentWidget()->setVisible(j);
            break;
        case 115:
            m_befundSichtbar = j;
            m_gridBefund->setVisible(j);
            m_gridBefund->parentWidget()->setVisible(j);
            break;
        case 107:
            setTabShown(m_tsPartei, j);
            break;
        case 108:
            setTabShown(m_tsFang, j);
            break;
        case 109:
            setTabShown(m_tsFeuer, j);
            break;
        case 110:
            setTabShown(m_tsMangel, j);
            break;
        case 111:
            setTabShown(m_tsOLE, j);
            break;
        case 142:
            setTabShown(m_tsEvidenzen, j);
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
        // A value the window cannot read leaves the tab as it was.
    }
    setTabShown(m_tsBefund, m_dokumenteSichtbar || m_befundSichtbar);
}

// ------------------------------------------------------------------------------------------ record counts

bool TFOObjekt::PlanungstypSechs()
{
    std::optional<bool>& wert = planungstypSechsWert();
    if (wert) return *wert;
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return false;
    try {
        TZPQuery q;
        TZPTransaction* t = dm->ReadTransaction() ? dm->ReadTransaction() : dm->Transaction();
        q.SetDatabase(&t->database());
        q.SetTransaction(t);
        q.SetSQL(QStringLiteral("Select * FROM Route WHERE Planungstyp=6 and Aktiviert='J';"));
        q.ExecQuery();
        bool aktiv = false;
        if (!q.Eof()) aktiv = q.FieldByName(QStringLiteral("ID")).Value().toInt() >= 1;
        q.Close();
        wert = aktiv;
    } catch (const std::exception& e) {
        HandleApplicationException(e);
        wert = false;
    }
    return *wert;
}

void TFOObjekt::ResetPlanungstypSechs()
{
    planungstypSechsWert().reset();
}

void TFOObjekt::ApplyHeader(const QVariantList& Header)
{
    QVariantList k = Header;
    // The input module's own count has neither contacts nor offers and orders.
    if (k.size() == 17) {
        k.insert(1, 0);
        k.insert(15, 0);
        k.append(0);
    }
    if (k.size() < 20) return;
    auto n = [&k](int i) { return k.at(i).toInt(); };
    markiere(m_tsPartei, n(0) > 0);
    markiere(m_tsKontakt, n(1) > 0);
    markiere(m_tsFang, n(2) > 0);
    markiere(m_tsFeuer, n(3) > 0);
    markiere(m_tsMangel, n(4) > 0);
    markiere(TSLeistung(), n(5) > 0);
    markiere(TSPreis(), n(6) > 0);
    markiere(TSRechnung(), n(7) > 0);
    markiere(m_tsBefund, n(8) > 0 || n(9) > 0);
    markiere(m_tsOLE, n(10) > 0);
    markiere(TSInfo(), n(11) > 0 || n(12) > 0);
    markiere(m_tsEvidenzen, n(14) > 0);
    PageControl()->setVisible(n(13) > 0);
    const bool sechs = PlanungstypSechs();
    const bool route2 = !sechs || n(17) > 0;
    const bool route3 = !sechs || n(18) > 0;
    for (const char* c : {"DBRoute2", "DBMitarbeiter2"})
        Control(QString::fromLatin1(c))->setEnabled(route2);
    for (const char* c : {"DBRoute3", "DBMitarbeiter3"})
        Control(QString::fromLatin1(c))->setEnabled(route3);
    PageControl()->update();
}

// ------------------------------------------------------------------------------------------ controls by tab

void TFOObjekt::UpdateControls()
{
    TFOObjektLeistung::UpdateControls();
    try {
        QWidget* page = currentTab();
        auto auf = [page](std::initializer_list<QWidget*> tabs) {
            for (QWidget* t : tabs)
                if (t == page) return true;
            return false;
        };
        auto show = [this](const char* name, bool on) {
            if (QWidget* w = Control(QString::fromLatin1(name))) w->setVisible(on);
        };
        QWidget* stamm = TSStamm();
        QWidget* leistung = TSLeistung();
        QWidget* rechnung = TSRechnung();
        QWidget* info = TSInfo();

        // 1. The sketch frame shows its object only on its own tab.
        if (page != m_tsOLE && m_oleFrame) m_oleFrame->HideObject();
        // 2. The tab's sources and its remark buttons.
        const std::pair<QWidget*, quint32> masken[] = {{m_tsFeuer, 0x0B380000u},  {m_tsFang, 0x0A380000u},
                                                       {m_tsMangel, 0x08380000u}, {m_tsPartei, 0x083C0000u},
                                                       {m_tsBefund, 0x30380000u}, {m_tsOLE, 0x00381000u},
                                                       {m_tsKontakt, 0x402C0000u}};
        for (const auto& [tab, maske] : masken)
            if (tab == page) {
                ActivateDataSources(maske);
                redrawRemarks();
            }
        // 3. The appointments list: the done tasks on the special-work tab, else the appointments.
        GridTermine()->setVisible(auf({leistung, m_tsEvidenzen}));
        if (page == m_tsEvidenzen) {
            FREvidenzenRBEAClick();
            ActivateDataSources(0x00390020u);
        } else {
            m_srDurchgefuehrteAufgaben->SetActive(false);
            GridTermine()->SetDataSource(Source(bitTermine));
        }
        // 4.
        show("PATerminAuswahl", page == leistung);
        // 5.
        show("PAFeuerbeschau", auf({m_tsMangel, stamm, m_tsPartei, m_tsBefund, m_tsEvidenzen}));
        show("BtnEStatus", page == m_tsEvidenzen);
        // 6.
        show("PADokument", auf({m_tsBefund, stamm, m_tsOLE, info}));
        // 7.
        const bool copy = auf({rechnung, m_tsPartei, m_tsEvidenzen});
        show("PACopyPasteSymbols", copy);
        show("BtnParteiAlsObjekt", page == m_tsPartei);
        show("BtnCopy", page == rechnung);
        if (QWidget* paste = Control(QStringLiteral("BtnPaste")))
            paste->setEnabled(copy && RechnungVorlageGemerkt());
        // 8.
        if (page == m_tsFang)
            SetDetailKind(dkFang);
        else if (page == m_tsFeuer)
            SetDetailKind(dkFeuer);
        else if (page == m_tsMangel)
            SetDetailKind(dkMangel);
        else if (page == m_tsPartei)
            SetDetailKind(dkPartei);
        else if (page == m_tsOLE)
            SetDetailKind(dkSkizze);
        else if (page == m_tsBefund) {
            SetDetailKind(dkBefund);
            setCorrespondenceColours(true);
        }
        // 9. The main window's line buttons.
        TToolButtons enabled = EnabledToolButtons() & ~TToolButtons(0x9C0);
        if (auf({m_tsFang, m_tsFeuer, m_tsOLE, m_tsMangel, m_tsPartei, m_tsBefund, leistung, rechnung}))
            enabled |= 0x1C0;
        if (page == m_tsEvidenzen) enabled |= 0x140;
        if (auf({stamm, m_tsPartei, m_tsFeuer, m_tsFang, leistung, m_tsMangel, m_tsBefund, rechnung}))
            enabled |= 0x800;
        SetEnabledToolButtons(enabled);
        // 10. The customer panel.
        show("PAKundeSymbols", auf({rechnung, m_tsEvidenzen, m_tsPartei, m_tsKontakt}));
        show("TBParteirechnung", page != rechnung);
        show("SBParteiRechnungZuruecksetzen", page != rechnung);
        QWidget* parteiRechnung = Control(QStringLiteral("TBParteirechnung"));
        if (page == m_tsEvidenzen) {
            parteiRechnung->setToolTip(QStringLiteral("Sonderarbeit an Partei verrechnen"));
            show("TBOffenAusgleichen", false);
            show("TBSonderObjekt", true);
        } else {
            parteiRechnung->setToolTip(QStringLiteral("Extrarechnung für Partei erstellen"));
            show("TBOffenAusgleichen", true);
            show("TBSonderObjekt", false);
        }
        // 11.
        QWidget* neu = Control(QStringLiteral("TBRechNeu"));
        neu->setVisible(auf({rechnung, m_tsPartei}));
        if (page == rechnung)
            neu->setToolTip(QStringLiteral("Extrarechnung für Objektkunden erstellen"));
        else if (page == m_tsPartei)
            neu->setToolTip(QStringLiteral("Extrarechnung für Partei erstellen"));
        FormResize();
        // 12.
        show("PAAddOn", auf({stamm, m_tsPartei, m_tsFang, m_tsFeuer}));
        show("BtnRequestBefund", page == m_tsBefund);
        show("BtnSketch", m_sketchDa);
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

bool TFOObjekt::RechnungVorlageGemerkt() const
{
    TDMObjektEingabe* dm = GetInputModule();
    IRechnungObjekt* rechnung = dm ? dm->RechnungModule() : nullptr;
    if (!rechnung) return false;
    const QVariant id = rechnung->VorlageID();
    return id.isValid() && !id.isNull();
}

void TFOObjekt::redrawRemarks()
{
    for (auto* button : findChildren<TZPBemerkButton*>())
        button->UpdateState();
}

void TFOObjekt::PageControlChanged()
{
    QWidget* page = currentTab();
    const std::pair<QWidget*, QWidget*> ziele[] = {
        {TSRechnung(), Control(QStringLiteral("GridAlteRechnung"))},
        {TSLeistung(), Control(QStringLiteral("GridLeistung"))},
        {TSPreis(), Control(QStringLiteral("GridPreis"))},
        {m_tsBefund, m_gridBefund},
        {m_tsKontakt, m_gridKontakt},
        {m_tsPartei, m_gridPartei},
        {m_tsFang, m_gridFang},
        {m_tsFeuer, m_gridFeuer},
        {m_tsMangel, m_gridMangel}};
    for (const auto& [tab, grid] : ziele)
        if (tab == page && grid && grid->isVisible()) grid->setFocus();
}

// ------------------------------------------------------------------------------------------ line operations

void TFOObjekt::InsertLine()
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    // Pending input goes into its field first.
    GPInformation()->setFocus();
    QWidget* page = currentTab();
    auto anhaengen = [](data::DataSet* ds) {
        if (!ds) return false;
        if (!ds->Active()) ds->Open();
        ds->Append();
        return true;
    };
    try {
        if (page == m_tsPartei) {
            anhaengen(dm->TAWohnung);
        } else if (page == m_tsKontakt) {
            anhaengen(dm->TAKontakt);
        } else if (page == m_tsFang) {
            if (anhaengen(quelle(m_srFang)))
                if (QWidget* bez = Control(QStringLiteral("DBFangBez"));
                    bez && bez->isVisible() && bez->isEnabled())
                    bez->setFocus();
        } else if (page == m_tsFeuer) {
            data::DataSet* feuer = quelle(m_srFeuer);
            if (anhaengen(feuer)) feuer->Post();
        } else if (page == m_tsEvidenzen) {
            if (m_evidenzenFrame)
                m_evidenzenFrame->AddEvidenz();
            else
                ShowNotAvailable();
        } else if (DetailKind() == dkSkizze) {
            if (m_oleFrame)
                m_oleFrame->InsertObject();
            else
                ShowNotAvailable();
        } else if (DetailKind() == dkDokument) {
            OpenDocument(true);
        } else {
            TFOObjektLeistung::InsertLine();
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjekt::EditLine()
{
    TFOObjektLeistung::EditLine();
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    QWidget* page = currentTab();
    try {
        const std::tuple<QWidget*, int, TZPDataSource*> anlagen[] = {
            {m_tsFang, 2, m_srFang}, {m_tsFeuer, 3, m_srFeuer}, {m_tsMangel, 5, m_srMangel}};
        for (const auto& [tab, art, source] : anlagen)
            if (tab == page) {
                OpenAnlageWindows(art);
                SendProgramMessage(MSG_OBJEKT_TO_ANLAGE, QVariantList{art, NamedValue(quelle(source), "ID")},
                                   this);
            }
        if (page == m_tsBefund) {
            if (DetailKind() == dkDokument) {
                OpenDocument(NamedIsNull(quelle(m_srDokument), "PFAD"));
            } else if (DetailKind() == dkBefund) {
                if (auto* befund = dynamic_cast<IBefundDateien*>(dm->GetBefund()))
                    befund->EditBefund();
                else
                    ShowNotAvailable();
            }
        } else if (page == m_tsOLE) {
            if (m_oleFrame)
                m_oleFrame->EditObject();
            else
                ShowNotAvailable();
        } else if (page == m_tsPartei) {
            EditPartei();
        } else if (page == m_tsKontakt) {
            EditKontakt();
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjekt::OpenAnlageWindows(int Kind)
{
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm) return;
    sende(MSG_OPEN_ANLAGENEXPLORER, QVariant(), this, dm);
    sende(MSG_OPEN_ANLAGE, Kind == 1 ? MaskenAuswahl() : Kind, this, dm->GetAnlage());
}

bool TFOObjekt::deleteCurrent(data::DataSet* DataSet)
{
    if (!hatZeile(DataSet)) return false;
    DataSet->Delete();
    return true;
}

void TFOObjekt::DeleteLine()
{
    TFOObjektLeistung::DeleteLine();
    TDMObjektEingabe* dm = GetInputModule();
    if (!dm || !DeleteLineConfirmed()) return;
    QWidget* page = currentTab();
    try {
        if (page == m_tsFang) {
            deleteCurrent(quelle(m_srFang));
        } else if (page == m_tsFeuer) {
            deleteCurrent(quelle(m_srFeuer));
        } else if (page == m_tsMangel) {
            deleteMangel();
        } else if (page == m_tsBefund) {
            if (DetailKind() == dkBefund)
                deleteCurrent(quelle(m_srBefund));
            else if (DetailKind() == dkDokument)
                deleteDokument();
        } else if (page == m_tsOLE) {
            deleteCurrent(quelle(m_srOLE));
        } else if (page == m_tsEvidenzen) {
            if (auto* evidenzen = dynamic_cast<IEvidenzenObjekt*>(dm->GetEvidenzen()))
                evidenzen->DeleteEvidenz();
        } else if (page == m_tsPartei) {
            deleteCurrent(dm->TAWohnung);
            if (QWidget* tuer = Control(QStringLiteral("DBWgsNr")); tuer && tuer->isVisible())
                tuer->setFocus();
        } else if (page == m_tsKontakt) {
            deleteCurrent(dm->TAKontakt);
        }
    } catch (const std::exception& e) {
        // A refused delete keeps its row; the user learns why.
        HandleApplicationException(e);
    }
}

void TFOObjekt::deleteMangel()
{
    if (auto* mangel = dynamic_cast<IObjektMangel*>(mangelModule())) {
        mangel->DeleteMangel();
        return;
    }
    data::DataSet* ds = quelle(m_srMangel);
    if (!hatZeile(ds)) return;
    if (NamedValue(ds, "STATUS").toInt() > 6) {
        ds->Delete();
        return;
    }
    if (ds->State() == data::DataSetState::Browse) ds->Edit();
    SetNamed(ds, "STATUS", 7);
    SetNamed(ds, "BEANSTANDUNG", QStringLiteral("N"));
    ds->Post();
}

void TFOObjekt::deleteDokument()
{
    TDMObjektEingabe* dm = GetInputModule();
    data::DataSet* ds = dm ? dm->TADokument : nullptr;
    if (!hatZeile(ds)) return;
    const bool mitDatei =
        ShowMessageDlg(QStringLiteral("Soll die verknüpfte Datei auch aus dem Verzeichnis gelöscht werden?"),
                       TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes;
    const QString datei = TDMObjektEingabe::DokumentDatei(NamedText(ds, "PFAD"));
    ds->Delete();
    // The file goes only once the delete of its row is committed; an undo keeps both.
    if (mitDatei) dm->DeleteFileAfterSave(datei);
}

// ------------------------------------------------------------------------------------------ painting

void TFOObjekt::GridFeuerPaintCurrent(data::DataSet* DataSet)
{
    if (!DataSet) return;
    const QColor normal = palette().color(QPalette::WindowText);
    const bool alt = NamedText(DataSet, "ALTANLAGE") == QLatin1String("J");
    const bool faellig = !NamedIsNull(DataSet, "MESSUNGFAELLIG") &&
                         NamedValue(DataSet, "MESSUNGFAELLIG").toDateTime() <= ProgramNow();
    for (auto* spalte : m_gridFeuer->Panel()->findChildren<TDBText*>()) {
        if (spalte->objectName() == QLatin1String("DBFaellig"))
            setzeFarbe(spalte, alt ? kGrau : (faellig ? kRot : normal));
        else
            setzeFarbe(spalte, alt ? kGrau : normal);
    }
}

void TFOObjekt::GridMangelPaintCurrent(data::DataSet* DataSet)
{
    if (!DataSet) return;
    QWidget* p = m_gridMangel->Panel();
    auto spalte = [p](const char* name) { return p->findChild<QWidget*>(QString::fromLatin1(name)); };
    const bool behoben = !NamedIsNull(DataSet, "BEHEBUNGSDATUM");
    spalte("DBMBehoben")->setVisible(!behoben);
    const int status = NamedValue(DataSet, "STATUS").toInt();
    const QColor normal = palette().color(QPalette::WindowText);
    const char* const kopf[] = {"DBMNummer", "DBMTitel", "DBMErstellt", "DBMLfdNr", "DBMPartei", "DBMStatus"};
    if (status >= 7) {
        for (const char* n : kopf)
            setzeFarbe(spalte(n), kGrau);
        return;
    }
    for (const char* n : kopf)
        setzeFarbe(spalte(n), normal);
    QColor frist = normal;
    if (behoben) {
        frist = kGrau;
    } else if (!NamedIsNull(DataSet, "WARNDATUM") &&
               ProgramNow() >= NamedValue(DataSet, "WARNDATUM").toDateTime()) {
        frist = status == 4 ? kLila : kRot;
    }
    setzeFarbe(spalte("DBMFrist"), frist);
}

QString TFOObjekt::FaelligText(const QString& Text)
{
    return Text.contains(QLatin1String("1899")) ? QString() : Text;
}

QString TFOObjekt::WunschtagText(const QVariant& Value)
{
    bool ok = false;
    const int tag = Value.toInt(&ok);
    if (Value.isNull() || !ok || tag < 1 || tag > 7) return {};
    return QString::fromLatin1(kWochentage[tag - 1]);
}

QVariant TFOObjekt::WunschtagWert(const QString& Text)
{
    for (int i = 0; i < 7; ++i)
        if (Text == QLatin1String(kWochentage[i])) return i + 1;
    return {};
}

// ------------------------------------------------------------------------------------------ defects

void TFOObjekt::MENMangelDelClick()
{
    QAction* aus = findChild<QAction*>(QStringLiteral("MENMangelDel"));
    if (auto* mangel = dynamic_cast<IObjektMangel*>(mangelModule()))
        mangel->SetHideDeaktiviert(aus->isChecked());
}

void TFOObjekt::MENMangelAktivierenClick(bool Aktivieren)
{
    try {
        if (auto* mangel = dynamic_cast<IObjektMangel*>(mangelModule())) {
            mangel->SetMangelAktiv(Aktivieren);
            return;
        }
        data::DataSet* ds = quelle(m_srMangel);
        if (!hatZeile(ds)) return;
        const int status = NamedValue(ds, "STATUS").toInt();
        if (Aktivieren == (status > 6)) {
            if (ds->State() == data::DataSetState::Browse) ds->Edit();
            SetNamed(ds, "STATUS", Aktivieren ? 1 : 7);
            if (!Aktivieren) SetNamed(ds, "BEANSTANDUNG", QStringLiteral("N"));
            ds->Post();
        }
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

void TFOObjekt::FormStorageAfterRestorePlacement()
{
    TFOObjektLeistung::FormStorageAfterRestorePlacement();
    try {
        MENMangelDelClick();
    } catch (const std::exception&) {
        // The defect list is not open yet: the check mark applies when the tab shows it.
    }
}

// ------------------------------------------------------------------------------------------ sorting

void TFOObjekt::SortList(QWidget* Label, data::DataSet* DataSet)
{
    SortList(Label ? Label->property("HelpKeyword").toString() : QString(), DataSet);
}

void TFOObjekt::LbSortLeistungClick(QWidget* Label)
{
    SortList(Label, Source(bitLeistung)->DataSet());
}

void TFOObjekt::LbSortRechnungClick(int Column)
{
    TZPDBGrid* grid = StammSeite()->GridAlteRechnung;
    const data::Field* field = grid->ColumnField(Column);
    SortList(field ? field->FieldName() : QString(), Source(bitRechnung)->DataSet());
}

void TFOObjekt::SortList(const QString& feld, data::DataSet* DataSet)
{
    if (feld.isEmpty()) return;
    try {
        auto* ds = dynamic_cast<TZPDataSet*>(DataSet);
        if (!ds || !ds->Active() || !ds->FindField(feld)) throw std::runtime_error("no field");
        ds->DoSort({feld}, {true});
    } catch (const std::exception&) {
        ShowMessageDlg(QStringLiteral("Sortierung nach diesem Feld leider nicht möglich!"),
                       TMsgDlgType::Error, mbOK);
    }
}

// ------------------------------------------------------------------------------------------ correspondence

void TFOObjekt::setCorrespondenceColours(bool Befund)
{
    auto farbe = [](QWidget* grid, const QColor& c) {
        QPalette p = grid->palette();
        p.setColor(QPalette::Highlight, c);
        grid->setPalette(p);
    };
    farbe(m_gridBefund, Befund ? kHellblau : QColor(Qt::white));
    farbe(m_gridDokumente, Befund ? QColor(Qt::white) : kHellblau);
}

void TFOObjekt::GridBefundEnter()
{
    SetDetailKind(dkBefund);
    setCorrespondenceColours(true);
}

void TFOObjekt::GridDokumenteEnter()
{
    SetDetailKind(dkDokument);
    setCorrespondenceColours(false);
}

void TFOObjekt::DBField1FieldChanged()
{
    data::DataSet* objekt = quelle(Source(bitObjekt));
    const bool keinText = NamedIsNull(objekt, "KEHRPLANTEXT") && NamedIsNull(objekt, "TERMINANMERKUNG");
    Control(QStringLiteral("BtnKPTextNichtVorh"))->setVisible(keinText);
    Control(QStringLiteral("BtnKPTextVorh"))->setVisible(!keinText);
}

// ------------------------------------------------------------------------------------------ size, bus, close

void TFOObjekt::FormResize()
{
    const int labels = Control(QStringLiteral("PALabelsFang"))->height();
    for (TZPDBCtrlGrid* grid : {m_gridFang, m_gridFeuer, m_gridKontakt, m_gridBefund})
        FitCtrlGridRows(grid, labels);
    FitCtrlGridRows(m_gridOLE, Control(QStringLiteral("PALabelOLE"))->height());
    FitCtrlGridRows(m_gridPartei, labels + Control(QStringLiteral("DBParteiText"))->height());
    FitCtrlGridRows(m_gridMangel, labels + Control(QStringLiteral("DBMangeltext"))->height());
    FitCtrlGridRowsHeight(m_gridDokumente, 0, 22);
    QWidget* kehrbuch = Control(QStringLiteral("EDKehrbuch"));
    QWidget* zahlungsart = Control(QStringLiteral("DBZahlungsart"));
    if (kehrbuch && zahlungsart) zahlungsart->setFont(kehrbuch->font());
}

void TFOObjekt::resizeEvent(QResizeEvent* event)
{
    TFOObjektLeistung::resizeEvent(event);
    FormResize();
}

void TFOObjekt::ZPSourceMessage(TZPMessage& Mess)
{
    TFOObjektLeistung::ZPSourceMessage(Mess);
    switch (Mess.Msg) {
    case MSG_OBJEKT_HEADER:
        ApplyHeader(Mess.Value.toList());
        break;
    case MSG_ANLAGENEXPLORER_PANEL:
        if (Mess.Value.toInt() == 1) ReloadSources();
        sende(MSG_OPEN_ANLAGENEXPLORER, Mess.Value, this, GetInputModule());
        break;
    case MSG_ANLAGE_COPIED:
        OpenAnlageWindows(Mess.Value.toInt());
        break;
    case MSG_ANLAGE_CLOSED:
        if (isMinimized()) showNormal();
        break;
    case MSG_OBJEKT_REFRESHED:
        ReloadSources();
        break;
    case MSG_PREISE_PANEL:
        ShowPreiseWindow();
        break;
    case MSG_LOCATE_DONE:
        raise();
        activateWindow();
        break;
    case MSG_GET_TEXT_FALLBACK:
        Mess.Value = GetTextFallback();
        break;
    case MSG_TERMINE_PANEL:
        ShowTermineWindow();
        break;
    default:
        break;
    }
}

void TFOObjekt::FormCloseQuery(bool& CanClose)
{
    StartObjektTasks();
    TFOObjektLeistung::FormCloseQuery(CanClose);
}

QFileDialog* TFOObjekt::OpenDialog()
{
    if (!m_openDialog) {
        m_openDialog = new QFileDialog(this, QStringLiteral("Datei auswählen oder neue Datei anlegen"));
        m_openDialog->setObjectName(QStringLiteral("OpenDialog"));
        m_openDialog->setNameFilters({QStringLiteral("Alle Dateien (*.*)"),
                                      QStringLiteral("Word-Dokumente (*.doc)"),
                                      QStringLiteral("Bilder (*.bmp *.jpg *.jpeg *.tif *.wmf *.gif)")});
        m_openDialog->setDirectory(ReadDocumentFolder());
    }
    return m_openDialog;
}

QWidget* TFOObjekt::currentTab() const
{
    return PageControl()->currentWidget();
}

void TFOObjekt::sortClick(QWidget* Label)
{
    const QString reihe = Label->parentWidget()->objectName();
    const std::pair<const char*, TZPDataSource*> listen[] = {{"PALabelsPartei", m_srWohnung},
                                                             {"PALabelsKontakt", m_srKontakt},
                                                             {"PALabelsFang", m_srFang},
                                                             {"PALabelsFeuer", m_srFeuer},
                                                             {"PALabelsMangel", m_srMangel}};
    for (const auto& [name, source] : listen)
        if (reihe == QLatin1String(name)) SortList(Label, quelle(source));
    if (reihe == QLatin1String("PALabels")) LbSortLeistungClick(Label);
}

bool TFOObjekt::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return TFOObjektLeistung::eventFilter(watched, event);
    const QEvent::Type art = event->type();
    const QString name = w->objectName();

    if (art == QEvent::MouseButtonPress && qobject_cast<QLabel*>(w) && w->property("HelpKeyword").isValid()) {
        sortClick(w);
        return true;
    }

    // The correspondence lists.
    // The filter is installed while the window is built: the lists may not be there yet.
    const bool befund = m_gridBefund && (w == m_gridBefund || m_gridBefund->isAncestorOf(w));
    const bool dokument = m_gridDokumente && (w == m_gridDokumente || m_gridDokumente->isAncestorOf(w));
    if (befund || dokument) {
        const bool bemerkung = qobject_cast<TZPBemerkButton*>(w) != nullptr;
        if ((art == QEvent::FocusIn || art == QEvent::MouseButtonPress) && !bemerkung) {
            if (befund)
                GridBefundEnter();
            else
                GridDokumenteEnter();
        } else if (art == QEvent::MouseButtonDblClick &&
                   (name == QLatin1String("DBTitel") || name == QLatin1String("DBBefundName"))) {
            QWidget* edit = Control(name == QLatin1String("DBTitel") ? QStringLiteral("DBEditTitel")
                                                                     : QStringLiteral("DBEditBefundName"));
            ShowFocusCtrl(w, edit, 0);
        } else if (art == QEvent::MouseMove &&
                   (name == QLatin1String("DBTitel") || name == QLatin1String("DBPfad") ||
                    name == QLatin1String("DBBefundName"))) {
            if (auto* text = qobject_cast<QLabel*>(w)) w->setToolTip(text->text());
        } else if (art == QEvent::FocusOut && (w == m_gridBefund || w == m_gridDokumente)) {
            for (const char* n : {"DBEditTitel", "DBEditBefundName"})
                Control(QString::fromLatin1(n))->hide();
        }
        return TFOObjektLeistung::eventFilter(watched, event);
    }

    // A read-only cell gets its editor over it.
    if (art == QEvent::FocusIn || art == QEvent::MouseButtonPress) {
        struct TZelle
        {
            const char* zelle;
            const char* editor;
            int breite;
            bool klick;
        };
        static const TZelle zellen[] = {{"DBFangName", "FCFangName", 0, false},
                                        {"DBLFang", "FCFang", 0, false},
                                        {"DBLFeuer", "FCFeuer", 0, false},
                                        {"DBLTuer", "FCTuerNr", 0, false},
                                        {"DBPObjekttyp", "FCParteityp", 0, false},
                                        {"DBKontaktart", "FCKontaktart", 0, false},
                                        {"DBKPartei", "FCPartei", 0, false},
                                        {"DBLetztePruefung", "FBKDatum", 15, true},
                                        {"DBKw", "FBKBezeichnung", 10, true},
                                        {"DBFeuerFang", "FBKBezeichnung", 10, true},
                                        {"DBFeuerBez", "FBKBezeichnung", 10, true},
                                        {"DBFeuerTypBez", "FBKBezeichnung", 10, true},
                                        {"DBWohnung", "FCKPartei", 10, true},
                                        {"DBParteiName", "FCKParteiName", 10, true},
                                        {"DBFeuerBrennstoff", "FCKAgg", 10, true},
                                        {"DBEigen", "FCKEigenpr", 10, true},
                                        {"DBPruefpflicht", "FCKPflicht", 10, true}};
        for (const TZelle& z : zellen) {
            if (name != QLatin1String(z.zelle)) continue;
            // Cells that react to a click do not react to the focus, and the other way round.
            if (z.klick != (art == QEvent::MouseButtonPress)) break;
            if (name == QLatin1String("DBWohnung") || name == QLatin1String("DBParteiName") ||
                name == QLatin1String("DBLTuer"))
                m_srWohnung->SetActive(true);
            QWidget* edit = Control(QString::fromLatin1(z.editor));
            // The flue and appliance of a service item edit that item's fields.
            if (auto* e = qobject_cast<TZPDBEdit*>(edit);
                e && (name == QLatin1String("DBLFang") || name == QLatin1String("DBLFeuer"))) {
                auto* zelle = qobject_cast<TZPDBEdit*>(w);
                if (zelle) {
                    e->SetDataSource(zelle->DataSource());
                    e->SetDataField(zelle->DataField());
                }
            }
            ShowFocusCtrl(w, edit, z.breite);
            // The click stays with the editor: the panel grid would take the focus back.
            if (z.klick) return true;
            break;
        }
    }
    return TFOObjektLeistung::eventFilter(watched, event);
}
