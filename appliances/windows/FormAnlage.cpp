/*
 * Shows one node of an appliance tree, from property down to measurement or defect, on the page
 * and header that belong to its kind, and binds them to the data sets of the shared appliance
 * module. A node arrives as a bus message with level and ID; ActivateSources switches the data
 * sources for that level, then ShowNode finds the row and brings its page forward. Field watchers
 * and window events are passed on to a script form, which is created when first asked for and
 * fills the empty inner pages. Edits are posted through the module when a header edit, a page or
 * the window is left. The window also hooks into the module's before-post callback and has to give
 * it back before either of the two goes away.
 */
#include "appliances/windows/FormAnlage.h"

#include "appliances/data/AnlageSeams.h"
#include "appliances/data/DatenAnlage.h"
#include "appliances/windows/MessageHdbStatus.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMModuleVater.h"
#include "platform/data/Field.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/interfaces/IPersonDialogs.h"
#include "shell/interfaces/IPersonalisierung.h"
#include "shell/interfaces/IScriptStore.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FrameBasis.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {

// Counts the windows between their first show and their close, for AnlagenFensterOffen. The window
// property "AnlageOffen" keeps one window from being counted twice.
int g_openApplianceWindows = 0;

// The outer pages, in tab order: object name, caption.
struct AnlagePage
{
    const char* sheet;
    const char* inner;
    const char* caption;
};
// The position in this table is the page's index. The pointer arrays in buildPages, the one in
// innerPagesOf and the numbers in kSheetPrefixes follow the same order, so a page added or moved
// here must be changed there as well.
constexpr AnlagePage kAnlagePages[] = {
    {"TSObjekt", "PCObjekt", "Objekt"},     {"TSPartei", "PCPartei", "Partei"},
    {"TSFang", "PCFang", "Fang"},           {"TSFeuer", "PCFeuer", "Feuerstätte"},
    {"TSEmission", "PCMessung", "Messung"}, {"TSMangel", "PCMangel", "Mängel"},
    {"TSErledigt", "PCErledigt", "Sonderarbeit"},
};

// The sheet names a form may ask for, on which inner page control they land (index into kAnlagePages).
struct SheetPrefix
{
    const char* prefix;
    int page;
};
// No prefix is the beginning of another one, so the order of the entries does not matter for the
// search in innerPagesOf.
constexpr SheetPrefix kSheetPrefixes[] = {
    {"TABObjekt", 0}, {"TABFang", 2}, {"TABFeuer", 3},   {"TABMessung", 4},
    {"TABMangel", 5}, {"TABPartei", 1}, {"TABErledigt", 6},
};

bool anlageKindIn(int k, std::initializer_list<int> kinds)
{
    for (int i : kinds)
        if (i == k) return true;
    return false;
}

// Turns a null or invalid value into an empty string, so that handlers need not tell the two
// apart.
QString anlageText(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

} // namespace

// The order matters: the headers put their controls into the layouts made by buildPages and bind
// them to the sources made by buildSources.
TFOAnlage::TFOAnlage(QWidget* owner, const QString& name) : TFOBasis(owner, name)
{
    setWindowTitle(QStringLiteral("Feuerungsanlage"));
    resize(760, 560);
    buildPages();
    buildSources();
    buildHeaders();
}

// The flag is set first, because taking the watchers and the script form apart can still trigger
// field callbacks, and CallScript and GetDynForm do nothing once it is set. The module may outlive
// the window, so it gets its former hook back; otherwise its next post would call into a deleted
// window.
TFOAnlage::~TFOAnlage()
{
    m_destroying = true;
    if (m_hookedModule) m_hookedModule->WindowBeforePost = m_modulePost;
    qDeleteAll(m_watchdogs);
    m_watchdogs.clear();
    // The script form is held through an interface and deleted as the QObject behind it, after the
    // watchdogs that report to it.
    if (auto* form = dynamic_cast<QObject*>(m_dynForm)) delete form;
    m_dynForm = nullptr;
}

void TFOAnlage::buildPages()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    PageControlKopf = new QTabWidget(this);
    PageControlKopf->setObjectName(QStringLiteral("PageControlKopf"));
    // ShowNode chooses the header, so the user gets no tabs to switch it.
    PageControlKopf->tabBar()->hide();
    const auto kopf = [this](const char* name, const char* caption) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(name));
        PageControlKopf->addTab(sheet, QString::fromUtf8(caption));
        return sheet;
    };
    TSKFang = kopf("TSKFang", "Fang");
    TSKFeuer = kopf("TSKFeuer", "Feuerstätte");
    TSKMangel = kopf("TSKMangel", "Mängel");
    TSKPartei = kopf("TSKPartei", "Partei");
    TSKErledigt = kopf("TSKErledigt", "Sonderarbeit");
    // Just these two headers get a row with a panel for loaded controls; GetTabSheet hands that
    // panel out in place of the header itself.
    for (QWidget* header : {TSKFang, TSKFeuer}) {
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        auto* panel = new QWidget(header);
        panel->setObjectName(header == TSKFang ? QStringLiteral("PATSKFang") : QStringLiteral("PATSKFeuer"));
        row->addWidget(panel, 1);
        (header == TSKFang ? PATSKFang : PATSKFeuer) = panel;
    }
    BtnHdb = new TZPBitBtn(TSKFeuer);
    BtnHdb->setObjectName(QStringLiteral("BtnHdb"));
    BtnHdb->setAutoFillBackground(true);
    TSKFeuer->layout()->addWidget(BtnHdb);
    connect(BtnHdb, &QAbstractButton::clicked, this, [this] { hdbClicked(); });
    layout->addWidget(PageControlKopf);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Arrays of pointers to the members, so that one loop can create the pages from the table and
    // still fill the named fields.
    QWidget** sheets[] = {&TSObjekt, &TSPartei, &TSFang, &TSFeuer, &TSEmission, &TSMangel, &TSErledigt};
    QTabWidget** inners[] = {&PCObjekt, &PCPartei, &PCFang, &PCFeuer, &PCMessung, &PCMangel, &PCErledigt};
    for (int i = 0; i < 7; ++i) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(kAnlagePages[i].sheet));
        auto* inner = new QTabWidget(sheet);
        inner->setObjectName(QString::fromLatin1(kAnlagePages[i].inner));
        auto* sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        sheetLayout->addWidget(inner);
        PageControl->addTab(sheet, QString::fromUtf8(kAnlagePages[i].caption));
        // All pages stay hidden until a node asks for one.
        PageControl->setTabVisible(i, false);
        *sheets[i] = sheet;
        *inners[i] = inner;
        connect(inner, &QTabWidget::currentChanged, this, [this, inner](int index) { pageChanged(inner, index); });
    }
    // Connected after the loop on purpose. Adding the first tab makes Qt emit currentChanged, and
    // pageChanged would then use data sources that buildSources has not created yet.
    connect(PageControl, &QTabWidget::currentChanged, this,
            [this](int index) { pageChanged(PageControl, index); });
    layout->addWidget(PageControl, 1);
}

void TFOAnlage::buildSources()
{
    const auto source = [this](const char* name) {
        auto* s = new TZPDataSource(this);
        s->setObjectName(QString::fromLatin1(name));
        // The module keeps its own master links: switching a window's source must not switch them.
        s->SetAutoEnableMaster(false);
        s->SetAutoDisableMaster(false);
        // A source stays off until ActivateSources, pageChanged or showEvent turns it on.
        s->SetActive(false);
        return s;
    };
    SRObjekt = source("SRObjekt");
    SRFang = source("SRFang");
    SRFeuer = source("SRFeuer");
    SREmission = source("SREmission");
    SRMangel = source("SRMangel");
    SRErledigt = source("SRErledigt");
    SRInstallateur = source("SRInstallateur");
    SRPruefer = source("SRPruefer");
    SRWohnung = source("SRWohnung");
    SRPartei = source("SRPartei");
    SRGasgeraete = source("SRGasgeraete");
    SRBrennstoff = source("SRBrennstoff");
    SRMessgeraet = source("SRMessgeraet");
    SREingabe = source("SREingabe");
    SRMitarbeiter = source("SRMitarbeiter");
    SRMessung = source("SRMessung");
    SRFangAufgabe = source("SRFangAufgabe");
    SRFeuerAufgabe = source("SRFeuerAufgabe");

    // Makes an object without a visible control that reports when one field of a source changes.
    // This is how the window learns about row changes and calculated values.
    const auto watcher = [this](const char* name, TZPDataSource* src, const char* field) {
        auto* w = new TDBField(this);
        w->setObjectName(QString::fromLatin1(name));
        w->SetDataSource(src);
        w->SetDataField(QString::fromLatin1(field));
        return w;
    };
    DFAggregat = watcher("DFAggregat", SRFeuer, "BRENNSTOFFART");
    DBFCalc = watcher("DBFCalc", SREmission, "CalcVerlust");
    DBObjektID = watcher("DBObjektID", SRObjekt, "ID");
    DBFangID = watcher("DBFangID", SRFang, "ID");
    DBFeuerID = watcher("DBFeuerID", SRFeuer, "ID");
    DBEmissionID = watcher("DBEmissionID", SREmission, "ID");
    DFAggregat->OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant& v) {
        // CallScript tests the flag itself, but the window's own handler after it does not, so the
        // test stands in front of both.
        if (m_destroying) return;
        CallScript(QStringLiteral("OnChangeBrennstoff"), {v});
        BrennstoffChanged(anlageText(v));
    };
    DBFCalc->OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant&) {
        if (m_destroying) return;
        CallScript(QStringLiteral("OnCalc"), {});
        CalcChanged();
    };
    // A change of the ID means that another row was loaded, so each of these watchers calls the
    // script procedure for its level with the new ID, for example OnLoadFeuer after a move to
    // another furnace.
    const struct
    {
        TDBField* w;
        const char* proc;
    } loads[] = {{DBObjektID, "OnLoadObjekt"},
                 {DBFangID, "OnLoadFang"},
                 {DBFeuerID, "OnLoadFeuer"},
                 {DBEmissionID, "OnLoadEmission"}};
    for (const auto& l : loads) {
        const QString proc = QString::fromLatin1(l.proc);
        l.w->OnFieldChanged = [this, proc](QObject*, data::DataSet*, const QVariant& v) { CallScript(proc, {v}); };
    }
}

void TFOAnlage::buildHeaders()
{
    // Besides binding the edit, this puts it under eventFilter and into m_headerEdits. An edit
    // created another way would not be stored when the user leaves it.
    const auto edit = [this](QWidget* header, TZPDataSource* source, const char* field, const char* name,
                             const char* hint) {
        auto* e = new TZPDBEdit(header);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDataSource(source);
        e->SetDataField(QString::fromLatin1(field));
        if (hint) e->setToolTip(QString::fromUtf8(hint));
        e->installEventFilter(this);
        m_headerEdits << e;
        return e;
    };
    // The fields hold the letters J and N instead of a boolean.
    const auto check = [](QWidget* header, TZPDataSource* source, const char* field, const char* caption,
                          const char* name) {
        auto* c = new TZPDBCheckBox(header);
        c->setObjectName(QString::fromLatin1(name));
        c->setText(QString::fromUtf8(caption));
        c->SetDataSource(source);
        c->SetDataField(QString::fromLatin1(field));
        c->SetValueChecked(QStringLiteral("J"));
        c->SetValueUnchecked(QStringLiteral("N"));
        return c;
    };
    // The buttons of one field differ in the value they assign, and their object names are built
    // from both: field FANGT with value 0 gives "RBFANGT_0".
    const auto radio = [](QWidget* header, TZPDataSource* source, const char* field, const char* value,
                          const char* caption) {
        auto* r = new TZPDBRadioButton(header);
        r->setObjectName(QStringLiteral("RB%1_%2").arg(QString::fromLatin1(field), QString::fromUtf8(value)));
        r->setText(QString::fromUtf8(caption));
        r->SetDataSource(source);
        r->SetDataField(QString::fromLatin1(field));
        r->SetAssignedValue(QString::fromUtf8(value));
        return r;
    };
    // The loaded controls' panel stays last, so that a firm's own header parts stand to the right.
    const auto place = [](QWidget* header, std::initializer_list<QWidget*> widgets) {
        auto* row = static_cast<QHBoxLayout*>(header->layout());
        int at = 0;
        for (QWidget* w : widgets) row->insertWidget(at++, w);
    };

    EDFangNummer = edit(TSKFang, SRFang, "BEZEICHNUNG", "EDFangNummer", "Fangnummer / Bezeichnung  (max. 10stellig)");
    EDFangNummer->setMaximumWidth(90);
    EDFangTyp = edit(TSKFang, SRFang, "TYPBEZEICHNUNG", "EDFangTyp", nullptr);
    CBFangAlt = check(TSKFang, SRFang, "ALT", "Unbenützt", "CBFangAlt");
    RBAbgasanlage = radio(TSKFang, SRFang, "FANGT", "0", "Abgasanlage");
    RBAbgasleitung = radio(TSKFang, SRFang, "FANGT", "1", "Abgasleitung");
    CBSammelfang = check(TSKFang, SRFang, "B07", "Mehrfach belegt", "CBSammelfang");
    CBSammelfang->setToolTip(QStringLiteral("Sammelfang"));
    place(TSKFang, {new QLabel(QStringLiteral("Fang:"), TSKFang), EDFangNummer, EDFangTyp, CBFangAlt, RBAbgasanlage,
                    RBAbgasleitung, CBSammelfang});

    EDFeuerNummer = edit(TSKFeuer, SRFeuer, "BEZEICHNUNG", "EDFeuerNummer", nullptr);
    EDFeuerNummer->setMaximumWidth(90);
    EDFeuerTyp = edit(TSKFeuer, SRFeuer, "TYPBEZEICHNUNG", "EDFeuerTyp", nullptr);
    auto* arten = new QWidget(TSKFeuer);
    arten->setObjectName(QStringLiteral("PABrennstoffart"));
    auto* artenRow = new QHBoxLayout(arten);
    artenRow->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        const char* value;
        const char* caption;
        const char* hint;
    } kinds[] = {{"F", "Fest", nullptr}, {"Ö", "Öl", nullptr}, {"G", "Gas", "Gas atmosphärisch"},
                 {"-", "Frei", nullptr}, {"?", "?", nullptr}};
    // The values are stored as they stand, including the letter Ö, so they are read as UTF-8
    // throughout. The buttons share one parent widget and are kept in RBBrennstoffart in this
    // order.
    for (const auto& k : kinds) {
        TZPDBRadioButton* r = radio(arten, SRFeuer, "BRENNSTOFFART", k.value, k.caption);
        if (k.hint) r->setToolTip(QString::fromUtf8(k.hint));
        artenRow->addWidget(r);
        RBBrennstoffart << r;
    }
    CBBrennstoffTyp = new TZPDBLookupCombo(TSKFeuer);
    CBBrennstoffTyp->setObjectName(QStringLiteral("CBBrennstoffTyp"));
    CBBrennstoffTyp->SetDataSource(SRFeuer);
    CBBrennstoffTyp->SetDataField(QStringLiteral("BRENNSTOFFTYP"));
    CBBrennstoffTyp->SetLookupSource(SRBrennstoff);
    // Key and displayed field are the same, so the furnace row stores exactly the code the user
    // sees in the list.
    CBBrennstoffTyp->SetKeyField(QStringLiteral("KENNUNG"));
    CBBrennstoffTyp->SetLookupField(QStringLiteral("KENNUNG"));
    CBBrennstoffTyp->setMaximumWidth(70);
    CBBrennstoff = new TZPDBEingabeCombo(TSKFeuer);
    CBBrennstoff->setObjectName(QStringLiteral("CBBrennstoff"));
    CBBrennstoff->SetDataSource(SRFeuer);
    CBBrennstoff->SetDataField(QStringLiteral("BRENNSTOFF"));
    CBBrennstoff->SetLookupSource(SREingabe);
    CBBrennstoff->SetLookupField(QStringLiteral("WERT"));
    CBBrennstoff->SetAutoInsert(true);
    CBAltanlage = check(TSKFeuer, SRFeuer, "ALTANLAGE", "Alt", "CBAltanlage");
    place(TSKFeuer, {new QLabel(QStringLiteral("Feuerstätte:"), TSKFeuer), EDFeuerNummer, EDFeuerTyp, arten,
                     CBBrennstoffTyp, CBBrennstoff, CBAltanlage});

    // Before the panel of loaded controls where the header has one.
    const auto frame = [](const char* className, const char* name, QWidget* header, QWidget* panel) -> TFRBasis* {
        QWidget* made = CreateWindowOfClass(QString::fromLatin1(className), header);
        auto* f = qobject_cast<TFRBasis*>(made);
        if (!f) {
            delete made;
            return nullptr;
        }
        f->setObjectName(QString::fromLatin1(name));
        f->setWindowFlags(Qt::Widget); // the factory makes windows; this one lives in the header
        // The defects header got no layout in buildPages, so it is made here on demand.
        if (!header->layout()) new QHBoxLayout(header);
        auto* row = static_cast<QBoxLayout*>(header->layout());
        // With a panel the frame takes the panel's place and moves it one to the right; without
        // one it goes to the end of the row.
        const int at = panel ? row->indexOf(panel) : -1;
        row->insertWidget(at < 0 ? row->count() : at, f);
        return f;
    };
    FRFangAufgabe = frame("TFRFangAufgabe", "FRFangAufgabe", TSKFang, PATSKFang);
    FRAufgaben = frame("TFRKesselAufgabe", "FRAufgaben", TSKFeuer, PATSKFeuer);
    FRMangel = frame("TFRMangel", "FRMangel", TSKMangel, nullptr);
}

bool TFOAnlage::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a header edit stores the node at once: numbers and kinds of use name the tree's nodes.
    if (event->type() == QEvent::FocusOut && !m_destroying)
        if (auto* w = qobject_cast<QWidget*>(watched); w && m_headerEdits.contains(w))
            // After the edit itself has handed its text to the field.
            QTimer::singleShot(0, this, [this] {
                // The module is fetched when the timer fires, not when the focus leaves, because
                // it may have been unbound in between. With the window as the timer's context, the
                // call is dropped if the window is deleted first.
                TWindowModule* dm = GetDataModule();
                if (!dm || m_destroying) return;
                try {
                    dm->PostEdits();
                } catch (const std::exception& e) {
                    ShowError(e);
                }
            });
    return TFOBasis::eventFilter(watched, event);
}

// The counterpart of the check in DataModuleChanged: a window that already has its module is
// personalised here, one that gets it later is personalised there.
void TFOAnlage::AfterConstruction()
{
    TFOBasis::AfterConstruction();
    SetToolButtons(1037);
    if (GetDataModule()) personalisieren();
}

void TFOAnlage::personalisieren()
{
    // Once, with the module as owner so that the texts are read in its transaction; a window made
    // without a module gets it when the module is bound right after.
    if (m_personalisiert) return;
    m_personalisiert = true;
    ApplyPersonalisierung(GetDataModule(), this);
}

// Null when no module is bound or when the bound one is of another class; callers have to test for
// both through this one result.
TDMAnlage* TFOAnlage::Anlage() const
{
    return qobject_cast<TDMAnlage*>(GetDataModule());
}

// Rebinds everything to the current module and also runs when there is none; then the sources get
// null data sets and the window stands empty. The former module's hook is restored before the new
// one is touched.
void TFOAnlage::DataModuleChanged()
{
    TFOBasis::DataModuleChanged();
    if (m_hookedModule && m_hookedModule != Anlage()) {
        m_hookedModule->WindowBeforePost = m_modulePost;
        m_hookedModule = nullptr;
        m_modulePost = nullptr;
    }
    TDMAnlage* dm = Anlage();
    // SRWohnung and SRPartei share one data set. They are separate sources so that ActivateSources
    // can switch them independently: the first for furnaces and measurements, the second for the
    // party page.
    const struct
    {
        TZPDataSource* source;
        data::DataSet* set;
    } bindings[] = {
        {SRObjekt, dm ? dm->TAMaster : nullptr},
        {SRFang, dm ? dm->TAFang : nullptr},
        {SRFeuer, dm ? dm->TAFeuer : nullptr},
        {SREmission, dm ? dm->TAEmission : nullptr},
        {SRErledigt, dm ? dm->TAErledigt : nullptr},
        {SRInstallateur, dm ? dm->TAInstallateur : nullptr},
        {SRPruefer, dm ? dm->TAPruefer : nullptr},
        {SRWohnung, dm ? dm->TAWohnung : nullptr},
        {SRPartei, dm ? dm->TAWohnung : nullptr},
        {SRGasgeraete, dm ? dm->TAGasgeraete : nullptr},
        {SRBrennstoff, dm ? dm->TABrennstoff : nullptr},
        {SRMessgeraet, dm ? dm->TAMessgeraet : nullptr},
        {SREingabe, dm ? dm->TAEingabe : nullptr},
        {SRMitarbeiter, dm ? dm->TAMitarbeiter : nullptr},
        {SRMessung, dm ? static_cast<data::DataSet*>(dm->TAMessung) : nullptr},
        {SRFangAufgabe, dm ? dm->TAFangAufgaben : nullptr},
        {SRFeuerAufgabe, dm ? dm->TAFeuerAufgaben : nullptr},
    };
    for (const auto& b : bindings) b.source->SetDataSet(b.set);
    if (FRFangAufgabe) FRFangAufgabe->SetDataModule(dm);
    if (FRAufgaben) FRAufgaben->SetDataModule(dm);
    // The defects' master set, where the defect module of the inspections subsystem is there.
    auto* mangel = dm ? qobject_cast<TDMModuleVater*>(dynamic_cast<QObject*>(dm->Mangel())) : nullptr;
    // The defect list is the module's TAMaster; a module without one offers its list as master set.
    data::DataSet* maengel = mangel ? ModuleDataSet(mangel, QStringLiteral("TAMaster")) : nullptr;
    SRMangel->SetDataSet(maengel ? maengel : mangel ? mangel->GetMasterDataSet() : nullptr);
    if (FRMangel) FRMangel->SetDataModule(mangel);
    if (dm && Constructed()) personalisieren();
    // Hooked once for each module. Doing it again for the same one would save this window's own
    // callback as the former one, and windowPost would then call itself without end.
    if (dm && m_hookedModule != dm) {
        m_hookedModule = dm;
        m_modulePost = dm->WindowBeforePost;
        dm->WindowBeforePost = [this](data::DataSet& DataSet) { windowPost(DataSet); };
        // Drops the connection to the earlier module, whose end must no longer close a window that
        // now works with another one.
        QObject::disconnect(m_moduleGone);
        // A module of the window's own (the technical-data window) goes with the window.
        if (dm->parent() != this)
            m_moduleGone = connect(dm, &QObject::destroyed, this, [this] { moduleGone(); });
    }
}

// Reached while the module is being destroyed. Clearing m_hookedModule matters as much as clearing
// the sources, because the destructor would otherwise write the hook back into a module that is
// gone.
void TFOAnlage::moduleGone()
{
    // The data sets still exist while the module announces its end; the sources must not outlive them.
    for (TZPDataSource* s : findChildren<TZPDataSource*>())
        s->SetDataSet(nullptr);
    m_hookedModule = nullptr;
    m_modulePost = nullptr;
    // Closing tells the bus, on which the dying module still listens: once the module is gone.
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

// Gives the script the node level for a data set. The numbers 0 to 6 are the levels ShowNode uses,
// so TAFeuer gives 3; the two task lists have the extra numbers 8 and 9. A set not listed here
// counts as 5, the defects, and -1 means that there is no module or no set.
int TFOAnlage::nodeKindOf(const data::DataSet* DataSet) const
{
    const TDMAnlage* dm = Anlage();
    if (!dm || !DataSet) return -1;
    if (DataSet == dm->TAMaster) return 0;
    if (DataSet == dm->TAWohnung) return 1;
    if (DataSet == dm->TAFang) return 2;
    if (DataSet == dm->TAFeuer) return 3;
    if (DataSet == dm->TAEmission) return 4;
    if (DataSet == dm->TAErledigt) return 6;
    if (DataSet == dm->TAFangAufgaben) return 8;
    if (DataSet == dm->TAFeuerAufgaben) return 9;
    return 5;
}

void TFOAnlage::windowPost(data::DataSet& DataSet)
{
    // The hook the module had before keeps running, and first.
    if (m_modulePost) m_modulePost(DataSet);
    CallScript(QStringLiteral("OnPost"), {nodeKindOf(&DataSet)});
}

// Creates the script form at the first request. It refuses during destruction, so that a late
// caller cannot bring back the form the destructor has just deleted.
IDynForm* TFOAnlage::GetDynForm()
{
    if (!m_dynForm && !m_destroying) m_dynForm = CreateDynForm(this);
    return m_dynForm;
}

IReportTemplateReceiver* TFOAnlage::GetTemplateReceiver()
{
    return GetDynForm();
}

// Uses the field and not GetDynForm, so an event by itself does not create the script form. Until
// somebody has asked for the form, events are dropped and the result is an invalid value.
QVariant TFOAnlage::CallScript(const QString& Name, const QVariantList& Params)
{
    if (m_destroying || !m_dynForm) return QVariant();
    return m_dynForm->CallFunction(Name, Params);
}

// Splits a requested sheet name into page and caption: "TABFangDetails" leads to PCFang with the
// caption "Details". The caption is cut to 25 characters, and the comparison is case-sensitive. An
// unknown prefix gives null and leaves Caption as it was.
QTabWidget* TFOAnlage::innerPagesOf(const QString& Name, QString& Caption)
{
    QTabWidget* inners[] = {PCObjekt, PCPartei, PCFang, PCFeuer, PCMessung, PCMangel, PCErledigt};
    for (const SheetPrefix& p : kSheetPrefixes) {
        const QString prefix = QString::fromLatin1(p.prefix);
        if (!Name.startsWith(prefix)) continue;
        Caption = Name.mid(prefix.size()).left(25);
        return inners[p.page];
    }
    return nullptr;
}

// Finds or creates the place for loaded controls. Names beginning with a header's name lead to
// existing header parts, the others to inner pages.
QWidget* TFOAnlage::GetTabSheet(const QString& Name)
{
    if (Name.startsWith(QLatin1String("TSKFeuer"))) return PATSKFeuer;
    if (Name.startsWith(QLatin1String("TSKFang"))) return PATSKFang;
    if (Name.startsWith(QLatin1String("TSKMangel"))) return TSKMangel;
    if (Name.startsWith(QLatin1String("TSKErledigt"))) return TSKErledigt;
    QString caption;
    QTabWidget* pages = innerPagesOf(Name, caption);
    if (!pages) return nullptr;
    // Looks for the full name first, so asking twice returns the same sheet and does not add a
    // second tab.
    for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->objectName() == Name) return pages->widget(i);
    // Created without a parent, since addTab takes over the ownership.
    auto* sheet = new QWidget;
    sheet->setObjectName(Name);
    pages->addTab(sheet, caption);
    return sheet;
}

// The inner page controls start empty and get their tabs through GetTabSheet, so one tab shows
// that a form has been loaded.
bool TFOAnlage::HasPages() const
{
    for (const QTabWidget* pages : {PCObjekt, PCPartei, PCFang, PCFeuer, PCMessung, PCMangel, PCErledigt})
        if (pages->count() > 0) return true;
    return false;
}

// Compares without regard to case. The name "SREingabeBefund" is accepted as another name for
// SREingabe. The two task sources are not found here, so RegisterWatchdog looks them up itself.
data::DataSource* TFOAnlage::GetDataSource(const QString& Name)
{
    const QString n = Name.toLower();
    if (n == QLatin1String("sreingabebefund")) return SREingabe;
    for (TZPDataSource* s : {SRObjekt, SRFang, SRFeuer, SREmission, SRMessung, SRMangel, SREingabe, SRInstallateur,
                             SRMessgeraet, SRPruefer, SRMitarbeiter, SRGasgeraete, SRBrennstoff, SRWohnung, SRPartei,
                             SRErledigt})
        if (s->objectName().toLower() == n) return s;
    return nullptr;
}

// Offers two functions and the same sources that GetDataSource knows to the script, under their
// object names. A source added to one of the two lists belongs in the other as well.
void TFOAnlage::RegisterScriptObjects(IScriptModule& Module)
{
    Module.AddFunction(
        QStringLiteral("function ExecuteFunction(const MethodName: String; var Params, Val: Variant): String"),
        [this](QVariantList& args) -> QVariant {
            QVariant params = args.value(1);
            QVariant val = args.value(2);
            const QString result = ExecuteFunction(args.value(0).toString(), params, val);
            // Params and Val are var parameters in the script, so the changed values are written
            // back into the argument list. With fewer arguments there is no place to write to.
            if (args.size() > 2) {
                args[1] = params;
                args[2] = val;
            }
            return result;
        });
    Module.AddFunction(
        QStringLiteral("function RegisterWatchdog(const DataSourceName: String; DataField: String; ResultID: Integer): String"),
        [this](QVariantList& args) -> QVariant {
            return RegisterWatchdog(args.value(0).toString(), args.value(1).toString(), args.value(2));
        });
    for (TZPDataSource* s : {SRObjekt, SRFang, SRFeuer, SREmission, SRMessung, SRMangel, SREingabe, SRInstallateur,
                             SRMessgeraet, SRPruefer, SRMitarbeiter, SRGasgeraete, SRBrennstoff, SRWohnung, SRPartei,
                             SRErledigt})
        Module.AddObject(s->objectName(), s);
}

void TFOAnlage::TextInsert(const QString& Category, QString& Text, bool& Insert)
{
    OnMemoTextInsert(Category, Text, Insert);
}

void TFOAnlage::StoreText(const QString& Category, const QString& Text)
{
    OnMemoTextStore(Category, Text);
}

// One entry point for scripts, with the method chosen by its lower-case name. An unknown method, a
// refused request and an exception all end in an empty string.
QString TFOAnlage::ExecuteFunction(const QString& MethodName, QVariant& Params, QVariant& Val)
{
    const QString method = MethodName.toLower();
    try {
        TDMAnlage* dm = Anlage();
        // Changes the unit of the leak rate. Val must be a whole number from 0 to 3: "2" writes 2
        // to Z01 and returns "2", while "4" or a text changes nothing and returns an empty string.
        if (method == QStringLiteral("einheitändern")) {
            bool isNumber = false;
            const int unit = Val.toString().toInt(&isNumber);
            if (!dm || !isNumber || unit < 0 || unit > 3 || !dm->TAFang || !dm->TAFang->Active()) return QString();
            if (Params.toString().compare(QLatin1String("Leckrate"), Qt::CaseInsensitive) != 0) return QString();
            // A set that is already being edited or inserted keeps its state, so pending input in
            // the same row survives.
            if (dm->TAFang->State() == data::DataSetState::Browse) dm->TAFang->Edit();
            dm->TAFang->FieldByName(QStringLiteral("Z01"))->SetValue(unit);
            return QString::number(unit);
        }
        if (method == QLatin1String("hdbstatus")) {
            if (Params.isNull() || !Params.isValid() || !dm) return QString();
            // The text "3" selects the measurement row, other values the furnace row. This
            // numbering belongs to the script call and differs from ShowNode, where the
            // measurement is level 4.
            data::DataSet* row = Params.toString() == QLatin1String("3") ? dm->TAEmission : dm->TAFeuer;
            if (!row || !row->Active()) return QString();
            TMSHdbStatus dialog(row, GetConfiguredLand(), [dm] { dm->ResetGis(); }, this);
            dialog.exec();
            return QString();
        }
        if (method == QLatin1String("adresse")) {
            AdressbuchBearbeiten(Params);
            return QString();
        }
        if (method == QLatin1String("person")) {
            // The answer goes back through Params, not through the return value: an ID, the text
            // "DELETE" or an empty string.
            Params = PersonBearbeiten(Params);
            return QString();
        }
    } catch (const std::exception&) {
        // Script functions never break the script that called them.
    }
    return QString();
}

// Leads from an address book entry to its person and opens the person dialog. It ends early with
// false if the entry has no person, there is no person module, or the created window is not such a
// dialog.
bool TFOAnlage::AdressbuchBearbeiten(const QVariant& EntryID)
{
    TDMAnlage* dm = Anlage();
    if (!dm) return false;
    const QVariant person = dm->AdressbuchPerson(EntryID);
    TDMModuleVater* personen = person.isNull() ? nullptr : dm->GetPersonModule();
    if (!personen) return false;
    std::unique_ptr<QWidget> window(CreateWindowOfClass(QStringLiteral("TEINPersonAdrBuch"), this));
    auto* dialog = dynamic_cast<IPersonEditDialog*>(window.get());
    if (!dialog) return false;
    dialog->EditPerson(personen, person, QStringLiteral("INVISIBLE"));
    const bool ok = dialog->ShowModal() == mrOk;
    // The dialog is deleted before the lists it may have affected are closed and opened again.
    // They are read again whether or not it was confirmed.
    window.reset();
    // The lists show the entries' names: read them again on the rows they stood on.
    for (data::DataSet* ds : {static_cast<data::DataSet*>(dm->TAInstallateur), static_cast<data::DataSet*>(dm->TAPruefer)}) {
        if (!ds || !ds->Active()) continue;
        // The ID has to be remembered before closing, since the position is lost then. An empty
        // list has no ID and is simply reopened.
        const QVariant id = ds->IsEmpty() ? QVariant() : ds->FieldByName(QStringLiteral("ID"))->Value();
        ds->Close();
        ds->Open();
        if (!id.isNull()) ds->Locate(QStringLiteral("ID"), id);
    }
    return ok;
}

// Returns the ID after OK, "DELETE" if the person was deleted in the dialog, and an empty string
// otherwise. If EditPerson already answers null, the dialog is not shown.
QVariant TFOAnlage::PersonBearbeiten(const QVariant& PersonID)
{
    TDMAnlage* dm = Anlage();
    TDMModuleVater* personen = dm ? dm->GetPersonModule() : nullptr;
    if (!personen) return QString();
    std::unique_ptr<QWidget> window(CreateWindowOfClass(QStringLiteral("TEINPersonDelete"), this));
    auto* dialog = dynamic_cast<IPersonEditDialog*>(window.get());
    if (!dialog) return QString();
    const QVariant id = dialog->EditPerson(personen, PersonID, QString());
    if (id.isNull()) return QString();
    const int result = dialog->ShowModal();
    if (result == mrOk) return id;
    if (result == IPersonEditDialog::Deleted) return QStringLiteral("DELETE");
    return QString();
}

// Lets a script watch a field of its choice; the given number comes back in OnWatchdogDataChange
// so that the script can tell its watchers apart.
QString TFOAnlage::RegisterWatchdog(const QString& DataSourceName, const QString& DataField, const QVariant& ResultID)
{
    const QString n = DataSourceName.toLower();
    data::DataSource* source = nullptr;
    if (n == QLatin1String("srfangaufgabe")) source = SRFangAufgabe;
    else if (n == QLatin1String("srfeueraufgabe")) source = SRFeuerAufgabe;
    else if (n != QLatin1String("srmessung") && n != QLatin1String("sreingabebefund")) source = GetDataSource(DataSourceName);
    if (!source) return QString();
    bool isNumber = false;
    int id = ResultID.toString().trimmed().toInt(&isNumber);
    // A missing or non-numeric ID becomes 0 and does not stop the registration.
    if (!isNumber) id = 0;
    auto* watcher = new TDBField(this);
    watcher->setObjectName(QStringLiteral("Watchdog%1").arg(m_watchdogs.size() + 1));
    watcher->setProperty("ResultID", id);
    watcher->SetDataSource(source);
    watcher->SetDataField(DataField);
    // The watcher itself is passed along as an object. The captured pointer stays valid because
    // the callback belongs to that same watcher.
    watcher->OnFieldChanged = [this, id, watcher](QObject*, data::DataSet*, const QVariant&) {
        CallScript(QStringLiteral("OnWatchdogDataChange"),
                   {id, QVariant::fromValue(static_cast<QObject*>(watcher))});
    };
    m_watchdogs << watcher;
    return QString();
}

// Turns the sources on and off for node level k, so that just the lists this level needs stay
// connected. For level 3 that includes the flue, the furnace, the flat and the inspector, but not
// the measurement; for level 0 only the property, SREingabe and SRInstallateur are on, and a
// negative level switches the property off too.
void TFOAnlage::ActivateSources(int k)
{
    const struct
    {
        TZPDataSource* source;
        bool on;
    } rules[] = {
        {SREingabe, true},
        {SRInstallateur, true},
        {SRObjekt, k >= 0},
        {SRFang, anlageKindIn(k, {1, 2, 3, 4, 6, 7})},
        {SRFeuer, anlageKindIn(k, {1, 3, 4, 6})},
        {SRGasgeraete, anlageKindIn(k, {1, 3, 4, 6})},
        {SRBrennstoff, anlageKindIn(k, {1, 3, 4, 6})},
        {SRWohnung, anlageKindIn(k, {3, 4})},
        {SRPruefer, anlageKindIn(k, {3, 4})},
        {SRPartei, k == 1},
        {SREmission, k == 4},
        {SRErledigt, k == 6},
        {SRMangel, k == 5},
        {SRMitarbeiter, anlageKindIn(k, {1, 6})},
        {SRMessgeraet, anlageKindIn(k, {1, 4, 6})},
        {SRMessung, false},
    };
    for (const auto& r : rules) r.source->SetActive(r.on);
    // The task lists follow their parent source, so they must be set after the table has been
    // applied.
    SRFeuerAufgabe->SetActive(SRFeuer->Active());
    SRFangAufgabe->SetActive(SRFang->Active());
    const auto follow = [](TFRBasis* frame, bool on) {
        if (!frame) return;
        // A frame's source reaches the module's master through its data set (the defects hang on the
        // property row): switching the frame off must not close the property under the open lists.
        for (TZPDataSource* s : frame->findChildren<TZPDataSource*>()) {
            s->SetAutoEnableMaster(false);
            s->SetAutoDisableMaster(false);
            s->SetActive(on);
        }
    };
    follow(FRFangAufgabe, SRFang->Active());
    follow(FRAufgaben, SRFeuer->Active());
    follow(FRMangel, k == 5);
}

// An unknown or empty status gives an invalid colour, which showHdbButton takes as a request for
// the normal button colour. Spaces around the status are ignored, so " 2 " is red like "2".
QColor TFOAnlage::HdbButtonColor(const QString& Status)
{
    static const QHash<QString, QColor> colors = {
        {QStringLiteral("1"), Qt::yellow}, {QStringLiteral("2"), Qt::red},    {QStringLiteral("3"), QColor(0, 255, 0)},
        {QStringLiteral("4"), Qt::yellow}, {QStringLiteral("5"), Qt::yellow}, {QStringLiteral("6"), Qt::blue},
    };
    return colors.value(Status.trimmed());
}

// Fills the button from the measurement row at level 4 and from the furnace row otherwise. With no
// row or no such field, text and status stay empty, so values from the previous node do not
// remain. ShowNode must have placed the row before this is called.
void TFOAnlage::showHdbButton(int Ebene)
{
    TDMAnlage* dm = Anlage();
    data::DataSet* row = !dm ? nullptr : Ebene == 4 ? static_cast<data::DataSet*>(dm->TAEmission) : dm->TAFeuer;
    QString status, caption;
    if (row && row->Active() && !row->IsEmpty()) {
        if (data::Field* f = row->FindField(QStringLiteral("HDBSTATUS"))) status = f->AsString();
        if (data::Field* f = row->FindField(QStringLiteral("ANLNR"))) caption = f->AsString();
    }
    // Remembered for hdbClicked, which has to open the dialog on the same kind of row.
    m_hdbEbene = Ebene;
    BtnHdb->setText(caption);
    QPalette pal = BtnHdb->palette();
    const QColor color = HdbButtonColor(status);
    pal.setColor(QPalette::Button, color.isValid() ? color : QApplication::palette().color(QPalette::Button));
    BtnHdb->setPalette(pal);
    BtnHdb->setProperty("HdbStatus", status);
}

void TFOAnlage::hdbClicked()
{
    TDMAnlage* dm = Anlage();
    // showHdbButton is called with 3 or 4, so 0 means that no node with this button has been shown
    // yet.
    if (!dm || m_hdbEbene == 0) return;
    data::DataSet* row = m_hdbEbene == 4 ? static_cast<data::DataSet*>(dm->TAEmission) : dm->TAFeuer;
    if (!row || !row->Active() || row->IsEmpty()) return;
    TMSHdbStatus dialog(row, GetConfiguredLand(), [dm] {
        dm->ResetGis();
        dm->SetModified(true);
    }, this);
    dialog.exec();
    try {
        // Whatever is still being edited in the two sets is posted before the measurements are
        // refreshed and the button is redrawn, so both show the stored state.
        for (data::DataSet* ds : {static_cast<data::DataSet*>(dm->TAFeuer), static_cast<data::DataSet*>(dm->TAEmission)})
            if (ds && ds->Active() && ds->State() != data::DataSetState::Browse) ds->Post();
        if (dm->TAEmission && dm->TAEmission->Active()) dm->TAEmission->Refresh();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    showHdbButton(m_hdbEbene);
}

// Places the data sets on the node and brings its page and header forward. The row is located
// before the page is shown, and showHdbButton comes after it because it reads the current row.
void TFOAnlage::ShowNode(int Ebene, const QVariant& ID)
{
    if (m_destroying) return;
    try {
        TDMAnlage* dm = Anlage();
        // Opens a closed set before searching. A null key leaves the set where it is, so a node
        // without an ID still gets its page.
        const auto locate = [&](data::DataSet* ds, const QVariant& key) {
            if (!ds || key.isNull()) return;
            if (!ds->Active()) ds->Open();
            ds->Locate(QStringLiteral("ID"), key);
        };
        QWidget* page = nullptr;
        QWidget* header = nullptr;
        switch (Ebene) {
        case 0:
            page = TSObjekt;
            header = TSKFang;
            break;
        case 1:
            if (dm) locate(dm->TAWohnung, ID);
            page = TSPartei;
            header = TSKPartei;
            break;
        case 3:
            if (dm) locate(dm->TAFeuer, ID);
            page = TSFeuer;
            header = TSKFeuer;
            showHdbButton(3);
            break;
        case 4:
            if (dm) {
                locate(dm->TAEmission, ID);
                // A measurement names its furnace by designation, not by ID. If FEUERSTAETTE holds
                // "F1", the furnace whose BEZEICHNUNG is "F1" is located, so that the shared
                // header shows the right one. The comma expression opens the furnace set when it
                // is closed and then counts as true.
                if (dm->TAEmission && dm->TAEmission->Active() && !dm->TAEmission->IsEmpty())
                    if (dm->TAFeuer && (dm->TAFeuer->Active() || (dm->TAFeuer->Open(), true)))
                        dm->TAFeuer->Locate(QStringLiteral("BEZEICHNUNG"),
                                            dm->TAEmission->FieldByName(QStringLiteral("FEUERSTAETTE"))->Value());
            }
            page = TSEmission;
            header = TSKFeuer;
            showHdbButton(4);
            break;
        case 5:
            if (dm && dm->Mangel()) dm->Mangel()->LocateMangel(ID);
            page = TSMangel;
            header = TSKMangel;
            break;
        case 6:
            if (dm) locate(dm->TAErledigt, ID);
            page = TSErledigt;
            header = TSKErledigt;
            break;
        case 2:
        case 7:
            if (dm) locate(dm->TAFang, ID);
            page = TSFang;
            header = TSKFang;
            break;
        // Other levels have no page here: the visible page stays, and just the script hears of the
        // node.
        default:
            break;
        }
        if (page) {
            const int index = PageControl->indexOf(page);
            for (int i = 0; i < PageControl->count(); ++i) PageControl->setTabVisible(i, i == index);
            // The flag keeps setCurrentIndex from running pageChanged, which would post and switch
            // sources although no user changed the page. For the same reason the last page has to
            // be recorded by hand.
            m_revertingPage = true;
            PageControl->setCurrentIndex(index);
            m_lastPage[PageControl] = index;
            m_revertingPage = false;
        }
        if (header) PageControlKopf->setCurrentWidget(header);
    } catch (const std::exception&) {
        // A node the lists cannot find leaves the window as it was.
    }
    // Stands outside the try block, so the script is told about the node even if the row was not
    // found.
    CallScript(QStringLiteral("OnChangeNode"), {Ebene, ID});
}

void TFOAnlage::BrennstoffChanged(const QString&) {}

// False means that the page change must be undone: the error has been shown and the input is still
// unsaved. Without a module there is nothing to post, so the change may go ahead.
bool TFOAnlage::PostBeforePageChange()
{
    TWindowModule* dm = GetDataModule();
    if (!dm) return true;
    try {
        dm->PostEdits();
    } catch (const std::exception& e) {
        ShowError(e);
        return false;
    }
    return true;
}

// Serves the outer and the inner page controls alike. Qt reports a change after it has happened,
// so a failed post cannot prevent it but has to switch back to the last good page, with the flag
// set so that this switch does not come back here.
void TFOAnlage::pageChanged(QTabWidget* Pages, int Index)
{
    if (m_revertingPage || m_destroying) return;
    if (!PostBeforePageChange()) {
        m_revertingPage = true;
        Pages->setCurrentIndex(m_lastPage.value(Pages, 0));
        m_revertingPage = false;
        return;
    }
    m_lastPage[Pages] = Index;
    // Inner pages need nothing more; only the outer page decides which sources are required.
    if (Pages != PageControl) return;
    SREingabe->SetActive(true);
    SRInstallateur->SetActive(true);
    QWidget* page = PageControl->widget(Index);
    if (page == TSFang) SRFang->SetActive(true);
    else if (page == TSFeuer) SRFeuer->SetActive(true);
    else if (page == TSEmission) {
        SREmission->SetActive(true);
        SRPruefer->SetActive(true);
    } else if (page == TSMangel) SRMangel->SetActive(true);
    else if (page == TSErledigt) {
        SRErledigt->SetActive(true);
        SRMitarbeiter->SetActive(true);
    }
}

// F12 and F8 are used up here, even when F8 finds nothing to delete; other keys go to the base
// class.
void TFOAnlage::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_F12) {
        SendProgramMessage(MSG_KEY_F12_ANLAGE, 0, this);
        return;
    }
    if (Key == Qt::Key_F8) {
        TDMAnlage* dm = Anlage();
        QWidget* page = PageControl->currentWidget();
        // The row to delete depends on the visible page. On a page without an entry here the set
        // is null and nothing is deleted.
        data::DataSet* ds = !dm                  ? nullptr
                            : page == TSFang     ? static_cast<data::DataSet*>(dm->TAFang)
                            : page == TSFeuer    ? static_cast<data::DataSet*>(dm->TAFeuer)
                            : page == TSEmission ? static_cast<data::DataSet*>(dm->TAEmission)
                                                 : nullptr;
        try {
            if (page == TSMangel && dm && dm->Mangel()) {
                // The defect module deletes its own rows.
            } else if (ds && ds->Active() && !ds->IsEmpty()) {
                ds->Delete();
                if (dm) dm->SetModified(true);
            }
        } catch (const std::exception& e) {
            ShowError(e);
        }
        return;
    }
    TFOBasis::FormKeyDown(Key, Shift);
}

void TFOAnlage::WindowDeactivated()
{
    TFOBasis::WindowDeactivated();
    // The focused edit hands its text over before the module posts.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focusNextChild();
    if (TWindowModule* dm = GetDataModule()) {
        try {
            dm->PostEdits();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    }
}

// A node message carries a list of level and ID, such as {3, 4711} for the furnace with ID 4711;
// shorter lists are ignored. The sources are switched before the row is shown.
void TFOAnlage::ZPSourceMessage(TZPMessage& Mess)
{
    TFOBasis::ZPSourceMessage(Mess);
    switch (Mess.Msg) {
    case MSG_ANLAGE_SELECT:
    case MSG_OBJEKT_TO_ANLAGE: {
        const QVariantList node = Mess.Value.toList();
        if (node.size() < 2) break;
        const int ebene = node.value(0).toInt();
        ActivateSources(ebene);
        ShowNode(ebene, node.value(1));
        break;
    }
    case MSG_ANLAGENEXPLORER_HIDDEN:
        close();
        break;
    default:
        break;
    }
}

// Answers one requester with the key values of the current rows.
void TFOAnlage::ProvideRecordData(int Kind, QObject* Requester)
{
    TFOBasis::ProvideRecordData(Kind, Requester);
    TDMAnlage* dm = Anlage();
    if (!dm) return;
    // A closed or empty set or a missing field gives a null value instead of a shorter list, so
    // the other values keep their positions for the receiver.
    const auto value = [](data::DataSet* ds, const char* name) -> QVariant {
        if (!ds || !ds->Active() || ds->IsEmpty()) return QVariant();
        data::Field* f = ds->FindField(QString::fromLatin1(name));
        return f ? f->Value() : QVariant();
    };
    const QVariantList werte{1, value(dm->TAMaster, "NUMMER"), value(dm->TAFeuer, "BEZEICHNUNG"),
                             value(dm->TAFeuer, "PARTEIID"), value(dm->TAEmission, "DATUM")};
    SendProgramMessageTo(MSG_FORMULAR_CONTEXT, werte, Requester, this);
}

// Qt calls this at every show, also after hiding, so the count is tied to the property while the
// request to open the explorer is sent each time.
void TFOAnlage::showEvent(QShowEvent* event)
{
    TFOBasis::showEvent(event);
    if (!property("AnlageOffen").toBool()) {
        setProperty("AnlageOffen", true);
        ++g_openApplianceWindows;
    }
    SRObjekt->SetActive(true);
    // The module's owner goes along as the message data; it is null when no module is bound.
    QObject* owner = GetDataModule() ? GetDataModule()->parent() : nullptr;
    TZPMessage m;
    m.Msg = MSG_OPEN_ANLAGENEXPLORER;
    m.Sender = this;
    m.Data = owner;
    if (TZPMessageHandler* bus = ProgramMessageHandler()) bus->Dispatch(m);
}

// A failed post is reported but does not stop the closing. The count is lowered before the message
// goes out, so a receiver that asks AnlagenFensterOffen no longer finds this window counted.
void TFOAnlage::FormClose(TCloseAction& Action)
{
    TFOBasis::FormClose(Action);
    if (TWindowModule* dm = GetDataModule()) {
        try {
            dm->PostEdits();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    }
    if (property("AnlageOffen").toBool()) {
        setProperty("AnlageOffen", false);
        --g_openApplianceWindows;
    }
    SendProgramMessage(MSG_ANLAGE_CLOSED, QVariant(), this);
}

bool TFOAnlage::AnlagenFensterOffen()
{
    return g_openApplianceWindows > 0;
}
