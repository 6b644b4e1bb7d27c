/*
 * Shows a list of special works and, for the current one, the inherited invoice pages plus a page
 * for its fire inspection. The module's TATermine feeds SRTermine, which feeds the grid and the
 * head panel; its data changes run SeitenFreigeben, which decides from the current row which pages
 * can be used. The inspection parts are known here only by class, object and method names, so
 * every call to them goes through the meta-object system and may find nothing. The constructor
 * makes the module, AfterConstruction fills the list through the filter, and the destructor
 * deletes the module last.
 */
#include "billing/windows/FormRechnungSonderarbeit.h"

#include "billing/windows/DatenRechnungSonderarbeit.h"
#include "billing/windows/FormFilterSonderarbeit.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPPageControl.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/master/DatenVaterMaster.h"
#include "foundation/modules/ModuleRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FormSucheFB.h"
#include "shell/windows/FrameBasis.h"
#include "shell/windows/TTFODlgSonderrechnung.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Serves both as the note on the inspection page until the frame replaces it and as the message of
// the tools that find no module or window.
const QString kNichtVerfuegbar = QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar.");
// The main tool bar's buttons this window shows and enables.
constexpr TToolButtons kSaToolButtons = 8461;

// Calls a method by its name and returns false for a null object as well as for a method the
// object does not have, so the result of feuerbeschauModul() can be passed straight in. True means
// only that the method ran, not that it achieved anything. The direct connection finishes the call
// before returning, which lets the caller refresh the list right afterwards.
bool saAufruf(QObject* Objekt, const char* Methode)
{
    return Objekt && QMetaObject::invokeMethod(Objekt, Methode, Qt::DirectConnection);
}

// Builds the columns from pairs of field name and title. Each first entry must match a field of
// TATermine; the second is only the heading and can be changed freely.
QList<TZPGridColumn> saSpalten()
{
    const char* const spalten[][2] = {
        {"AnzDatum", "Datum"},
        {"AUFTRAGSNR", "Auftrag"},
        {"BEZEICHNUNG", "Bezeichnung"},
        {"OBJEKT", "Objekt"},
        {"DURCHGEFUEHRTVON", "Mitarbeiter"},
        {"Name", "Name"},
        {"NAME2", "Name2"},
        {"ADRESSE", "Adresse"},
        {"PLZ", "Plz"},
        {"ORT", "Ort"},
        {"OBJEKTTYP", "Objekttyp"},
        {"ARBEITSZEIT", "Zeit"},
        {"DATUM", "Plandatum"},
        {"TERMINTYP", "Termintyp"},
        {"EndeDurchfuehrung", "Ende"},
    };
    QList<TZPGridColumn> liste;
    for (const auto& s : spalten) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(s[0]);
        c.Title = QString::fromUtf8(s[1]);
        liste << c;
    }
    return liste;
}

} // namespace

// The billing state outranks the done flag, which counts only when the trimmed state is empty. The
// numbers hold blue, green and red from the high byte down: 8454016 is 80FF80 in hex, a light
// green, 65280 is 00FF00, and 65535 is 00FFFF, which is full green and red and so yellow. A state
// of " 0 " is trimmed and gives 8454016, even for a finished work.
int TFORechnungSonderarbeit::ZeilenFarbe(const QString& Rechstat, bool Erledigt)
{
    const QString stand = Rechstat.trimmed();
    if (stand == QLatin1String("0")) return 8454016;
    if (!stand.isEmpty()) return 65280;
    return Erledigt ? 65535 : 16777215;
}

// The order matters here: SRTermine and the inspection page must exist before the module is set,
// because DataModuleChanged binds the source and SeitenFreigeben looks up the page.
TFORechnungSonderarbeit::TFORechnungSonderarbeit(QWidget* owner, const QString& name)
    : TFORechnungSingle(owner, name)
{
    setWindowTitle(QStringLiteral("Abrechnung Sonderarbeiten"));
    SRTermine = new TZPDataSource(this);
    SRTermine->setObjectName(QStringLiteral("SRTermine"));
    TSFeuerbeschau = new QWidget(PageControl);
    TSFeuerbeschau->setObjectName(QStringLiteral("TSFeuerbeschau"));
    auto* fl = new QVBoxLayout(TSFeuerbeschau);
    fl->addWidget(new QLabel(kNichtVerfuegbar, TSFeuerbeschau));
    PageControl->addTab(TSFeuerbeschau, QStringLiteral("Feuerbeschau"));
    GridAuswahl->SetLayoutSection(QStringLiteral("Ruvexa\\AbrechnungSondarbeit"));
    GridAuswahl->SetColumns(saSpalten());
    // The colours come from the current record of TATermine, not from the integer the grid passes
    // in. A work counts as done as soon as ERLEDIGTID is not null. Without a module the colours
    // given by the grid stay untouched.
    GridAuswahl->OnPaintColumnCell = [this](int, QColor& background, QColor& font) {
        if (!m_modul) return;
        const data::DataSet* t = m_modul->TATermine;
        background = ZPGridColor(ZeilenFarbe(NamedText(t, "RECHSTAT"), !NamedIsNull(t, "ERLEDIGTID")));
        font = Qt::black;
    };
    // The field argument is ignored: a change of any field rechecks the pages, since RECHID and
    // TERMINTYP both decide about them.
    connect(SRTermine, &data::DataSource::dataChanged, this, [this](data::Field*) { SeitenFreigeben(); });
    buildWerkzeuge();
    buildKopf();
    // The works are what this window is about: their list gets the room of its columns.
    Splitter->setSizes({620, 700});

    // The member is set before SetDataModule, because DataModuleChanged does nothing for the list
    // while m_modul is null.
    m_modul = ::CreateDataModule<TDMRechnungSonderarbeit>(this);
    SetDataModule(m_modul);
    SetToolButtons(kSaToolButtons);
    SetEnabledToolButtons(kSaToolButtons);
}

// The tool bar is looked up by its object name and must have a horizontal layout. If either is
// missing, the method returns and all the button pointers stay null.
void TFORechnungSonderarbeit::buildWerkzeuge()
{
    auto* bar = findChild<QWidget*>(QStringLiteral("PAToolBar"));
    auto* row = bar ? qobject_cast<QHBoxLayout*>(bar->layout()) : nullptr;
    if (!row) return;
    // Each button is inserted before the last item of the row, so that item stays at the end and
    // the buttons keep the order of the calls below. With five items the first button goes to
    // index 4 and pushes the last item to 5; the next button then goes to index 5.
    auto knopf = [&](const char* name, const char* hint, const char* icon, auto slot) {
        TZPBitBtn* b = ThemeGlyphButton(name, hint, icon, bar);
        connect(b, &QPushButton::clicked, this, slot);
        row->insertWidget(row->count() > 0 ? row->count() - 1 : 0, b);
        return b;
    };
    TBFeuerbeschau = knopf("TBFeuerbeschau", "Legt eine noch nicht geplante Feuerbeschau neu an",
                           "document-new", [this] { TBFeuerbeschauClick(); });
    TBChangeObjekt =
        knopf("TBChangeObjekt", "Anderem Objekt zuweisen", "go-jump", [this] { TBChangeObjektClick(); });
    TBFilter =
        knopf("TBFilter", "Filter für Sonderarbeiten anzeigen", "view-filter", [this] { TBFilterClick(); });
    TBRechnung = knopf("TBRechnung", "Dialog für Rechnungserstellung anzeigen", "document-edit",
                       [this] { TBRechnungClick(); });
    TBKatalog =
        knopf("TBKatalog", "Mängelkatalog anzeigen", "view-list-details", [this] { TBKatalogClick(); });
    TBMangel =
        knopf("TBMangel", "Mängeldetails anzeigen", "document-properties", [this] { TBMangelClick(); });
    TBPDF = knopf("TBPDF", "PDF-Datei anzeigen", "application-pdf", [this] { TBPDFClick(); });
    TBBehoben = knopf("TBBehoben", "Alle Mängel als \"Behoben\" markieren", "checkmark",
                      [this] { TBBehobenClick(); });
}

// The head reads through the same source as the grid, so it follows the current work without any
// code of its own.
void TFORechnungSonderarbeit::buildKopf()
{
    auto* haupt = qobject_cast<QBoxLayout*>(layout());
    PAKopf = new QFrame(this);
    PAKopf->setObjectName(QStringLiteral("PAKopf"));
    PAKopf->setFrameShape(QFrame::StyledPanel);
    auto* raster = new QGridLayout(PAKopf);
    raster->setContentsMargins(6, 2, 6, 2);
    raster->setVerticalSpacing(0);
    // The third entry is the column group, and the running index gives the row. DBName2 has index
    // 4 and group 1, so it lands in row 4 / 3 = 1 and grid column 1 * 2 = 2. The odd columns
    // between stay free; DBOrt takes column 5 beside the postcode in column 4.
    const char* const felder[][3] = {
        {"DBObjekt", "OBJEKT", "0"},  {"DBName", "Name", "1"},   {"DBAdresse", "ADRESSE", "2"},
        {"DBDatum", "StrDatum", "0"}, {"DBName2", "NAME2", "1"}, {"DBPlzOrt", "PLZ", "2"},
    };
    int i = 0;
    for (const auto& f : felder) {
        auto* t = new TZPDBText(PAKopf);
        t->setObjectName(QString::fromLatin1(f[0]));
        t->SetDataSource(SRTermine);
        t->SetDataField(QString::fromLatin1(f[1]));
        raster->addWidget(t, i / 3, QByteArray(f[2]).toInt() * 2);
        ++i;
    }
    auto* ort = new TZPDBText(PAKopf);
    ort->setObjectName(QStringLiteral("DBOrt"));
    ort->SetDataSource(SRTermine);
    ort->SetDataField(QStringLiteral("ORT"));
    raster->addWidget(ort, 1, 5);
    raster->setColumnStretch(3, 1);
    raster->setColumnStretch(5, 1);
    if (haupt) haupt->insertWidget(1, PAKopf);
}

// Everything that reads from the module is deleted or unbound before the module itself, which goes
// last. The pointers of windows that were never opened are null, and deleting those does nothing.
TFORechnungSonderarbeit::~TFORechnungSonderarbeit()
{
    delete m_mangelDetail;
    delete m_pdf;
    delete m_suche;
    if (auto* frame = qobject_cast<TFRBasis*>(m_frame)) frame->SetDataModule(nullptr);
    delete m_frame;
    // The painter and the signal handler both use m_modul and this window, so they are cut off
    // before the rest is taken down; a repaint or data change on the way would otherwise run them
    // on a half-destroyed window.
    GridAuswahl->OnPaintColumnCell = nullptr;
    disconnect(SRTermine, nullptr, this, nullptr);
    GridAuswahl->SetDataSource(nullptr);
    delete m_dialog;
    delete m_filter;
    SetDataModule(nullptr);
    delete m_modul;
}

void TFORechnungSonderarbeit::AfterConstruction()
{
    TFORechnungSingle::AfterConstruction();
    // The list opens with the filter's defaults; the filter window and the billing dialog come when the
    // clerk asks for them.
    filterFenster();
    // The object types are handed to the filter window before its defaults are set, and the filter
    // is read only after that. It goes to the module directly here; later changes arrive through
    // OnApply.
    QStringList typen;
    m_modul->GetObjekttypen(typen);
    m_filter->SetObjekttypen(typen);
    m_filter->SetDefaults();
    m_modul->ApplyFilter(m_filter->GetFilter());
    SeitenFreigeben();
}

// One binding serves both the grid and the head, since both are attached to SRTermine and not to
// the data set.
void TFORechnungSonderarbeit::DataModuleChanged()
{
    TFORechnungSingle::DataModuleChanged();
    if (!m_modul) return;
    SRTermine->SetDataSet(m_modul->TATermine);
    GridAuswahl->SetDataSource(SRTermine);
}

void TFORechnungSonderarbeit::UpdatePage()
{
    // Switching the page sources reopens the invoice below the list, which reports back here.
    if (m_seiteAktualisieren) return;
    // The rollback object restores the flag on every way out, including an exception, so a failed
    // update cannot block the later ones.
    const QScopedValueRollback<bool> sperre(m_seiteAktualisieren, true);
    frameQuellen(PageControl->currentWidget() == TSFeuerbeschau);
    if (!SRTermine->Active()) SRTermine->SetActive(true);
    TFORechnungSingle::UpdatePage();
}

// Both the module class and the frame class must be registered; one without the other leaves the
// page disabled.
bool TFORechnungSonderarbeit::feuerbeschauVerfuegbar() const
{
    return IsModuleClassRegistered(QStringLiteral("TDMFeuerbeschauRechnung")) &&
           IsWindowClassRegistered(QStringLiteral("TFRBasisFeuerbeschau"));
}

// Asks for the module on every call and shows the message itself, so the callers simply return on
// null. Code that runs on a page switch uses mangelModul instead, which stays silent.
QObject* TFORechnungSonderarbeit::feuerbeschauModul()
{
    QObject* modul = m_modul ? m_modul->FeuerbeschauModule() : nullptr;
    if (!modul) MessageDlg(kNichtVerfuegbar, TMsgDlgType::Information, mbOK);
    return modul;
}

// Makes the frame at most once. Whenever a step fails, m_frame stays null and the note stays on
// the page, so the next call from SeitenFreigeben tries again. A window that is not a TFRBasis is
// deleted at once, because it could not be bound to the module.
void TFORechnungSonderarbeit::frameAnlegen()
{
    if (m_frame || !feuerbeschauVerfuegbar()) return;
    QObject* modul = m_modul->FeuerbeschauModule();
    if (!modul) return;
    m_frame = CreateWindowOfClass(QStringLiteral("TFRBasisFeuerbeschau"), TSFeuerbeschau);
    auto* frame = qobject_cast<TFRBasis*>(m_frame);
    if (!frame) {
        delete m_frame;
        m_frame = nullptr;
        return;
    }
    // The frame takes the "not available" note's place.
    for (QLabel* l : TSFeuerbeschau->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        delete l;
    // The factory makes windows; on the page it is a part of this one.
    frame->setParent(TSFeuerbeschau, Qt::Widget);
    TSFeuerbeschau->layout()->addWidget(frame);
    frame->SetDataModule(modul);
    frame->show();
    // The frame is found by class name, so its button is found by object name too; without such a
    // button the list just does not follow new appointments by itself.
    if (auto* neu = frame->findChild<QPushButton*>(QStringLiteral("BtnNeuTermin")))
        connect(neu, &QPushButton::clicked, this, [this] { BtnNeuTerminClick(); });
    // A new frame takes over the state that fits the page now showing, as it is often made while
    // another page is in front.
    frameQuellen(PageControl->currentWidget() == TSFeuerbeschau);
}

// Switches all data sources inside the frame together, nested ones included, because findChildren
// searches recursively. Switching on also opens the inspection and its defects if they are still
// closed; switching off closes nothing.
void TFORechnungSonderarbeit::frameQuellen(bool An)
{
    if (!m_frame) return;
    for (TZPDataSource* quelle : m_frame->findChildren<TZPDataSource*>())
        quelle->SetEnabled(An);
    // The inspection of the current work is read when its page is first shown.
    auto* modul = An && m_modul ? qobject_cast<TDMVaterMaster*>(m_modul->FeuerbeschauModule()) : nullptr;
    if (modul && !modul->TAMaster->Active()) modul->OpenDataSets();
    // Its defects as well.
    if (modul) mangelModul();
}

// Decides the pages from the current row alone. A work with a blank RECHID and TERMINTYP 2 gets no
// invoice pages but the inspection page, if its classes are registered. An empty or closed list
// gives type 0 and disables all six pages.
void TFORechnungSonderarbeit::SeitenFreigeben()
{
    // Enabling a page can switch the current page, whose update reaches the list again.
    if (!m_modul || m_seitenFreigabe) return;
    const QScopedValueRollback<bool> sperre(m_seitenFreigabe, true);
    data::DataSet* t = m_modul->TATermine;
    const bool zeile = t->Active() && !t->IsEmpty();
    const bool rechnung = zeile && !NamedText(t, "RECHID").trimmed().isEmpty();
    for (QWidget* seite : {TSAbrechnung, TSTexte, TSEinzelpositionen, TSBuchungen, TSMahnungen})
        PageControl->setTabEnabled(PageControl->indexOf(seite), rechnung);
    const int typ = zeile ? NamedValue(t, "TERMINTYP").toInt() : 0;
    const bool feuerbeschau = (typ == 2 || typ == 4) && feuerbeschauVerfuegbar();
    // The frame must be made before the page is enabled, because the condition below also asks for
    // m_frame; if making it failed, the page stays disabled.
    if (feuerbeschau) frameAnlegen();
    PageControl->setTabEnabled(PageControl->indexOf(TSFeuerbeschau), feuerbeschau && m_frame);
}

TFOFilterSonderarbeit* TFORechnungSonderarbeit::filterFenster()
{
    if (!m_filter) {
        m_filter = TFOVater::CreateForm<TFOFilterSonderarbeit>(this);
        // The handler uses m_modul unchecked, which holds because the constructor makes the module
        // before the filter window can be made.
        m_filter->OnApply = [this](const TSonderarbeitFilter& f) {
            m_modul->ApplyFilter(f);
            SeitenFreigeben();
        };
    }
    return m_filter;
}

void TFORechnungSonderarbeit::TBFilterClick()
{
    filterFenster()->show();
}

// The dialog is made on the first click and kept. It works on the same module and the same
// TATermine as the list, so both share one current record, and moving in one moves the other.
void TFORechnungSonderarbeit::TBRechnungClick()
{
    if (!m_dialog) {
        m_dialog = TFOVater::CreateForm<TTFODlgSonderrechnung>(this);
        m_dialog->SRTermin()->SetDataSet(m_modul->TATermine);
        m_dialog->SetDataModule(m_modul);
    }
    m_dialog->show();
}

void TFORechnungSonderarbeit::TBFeuerbeschauClick()
{
    if (!feuerbeschauModul()) return;
    data::DataSet* t = m_modul->TATermine;
    // The current ID is remembered to tell a new work from an unchanged one. If the list stood on
    // 17 and the call returns 17, or a negative number, the filter is left alone. On an empty list
    // nothing is remembered, and any ID from 0 up counts as new.
    const QVariant vorher = t->Active() && !t->IsEmpty() ? NamedValue(t, "ID") : QVariant();
    const int id = m_modul->NewFeuerbeschau();
    if (id < 0 || (!vorher.isNull() && vorher.toInt() == id)) {
        SeitenFreigeben();
        return;
    }
    // A new work shows with the planned fire inspections and checks.
    if (m_filter) {
        m_filter->ResetNeu();
        m_modul->ApplyFilter(m_filter->GetFilter());
    }
    // The search must follow the new filter, since the new work may not have been in the old list.
    // If it is still not found it does exist, but another filter setting hides it, and the clerk
    // is told so.
    if (!t->Locate(QStringLiteral("ID"), id))
        MessageDlg(QStringLiteral("Feuerbeschau/Überprüfung wurde angelegt, ist jedoch aufgrund der "
                                  "Filtereinstellungen nicht sichtbar.\r\nÄndern sie die Filtereinstellungen "
                                  "um die Feuerbeschau anzuzeigen."),
                   TMsgDlgType::Warning, mbOK);
    SeitenFreigeben();
}

void TFORechnungSonderarbeit::TBMstDeleteClick()
{
    QObject* modul = feuerbeschauModul();
    if (!modul) return;
    // The deletion can start from any page, so the frame's sources are switched on and the
    // inspection is opened first.
    frameQuellen(true);
    bool geloescht = false;
    // The flag stays false when the module has no such method, so a call that never ran is treated
    // like a deletion that was declined.
    QMetaObject::invokeMethod(modul, "FeuerbeschauLoeschen", Qt::DirectConnection,
                              Q_RETURN_ARG(bool, geloescht));
    if (!geloescht) return;
    data::DataSet* t = m_modul->TATermine;
    // The ID is read before the refresh, because the refresh may move the current record. If the
    // work is no longer in the list, the search finds nothing and its result is ignored.
    const QVariant id = t->Active() && !t->IsEmpty() ? NamedValue(t, "ID") : QVariant();
    t->Refresh();
    if (!id.isNull()) t->Locate(QStringLiteral("ID"), id);
    SeitenFreigeben();
}

void TFORechnungSonderarbeit::TBChangeObjektClick()
{
    // The list is read again whenever the call went through, even if no other object was chosen.
    if (!saAufruf(feuerbeschauModul(), "ObjektWechseln")) return;
    m_modul->TATermine->Refresh();
    SeitenFreigeben();
}

void TFORechnungSonderarbeit::TBKatalogClick()
{
    QObject* modul = feuerbeschauModul();
    if (!modul) return;
    // The catalogue drops its entries on the module's defects.
    TZPMessage m;
    // The receiver is found by a dynamic cast because the interface is not part of QObject; it is
    // null when the module does not implement it. Without a message handler nothing happens.
    m.Msg = MSG_OPEN_MANGELKATALOG;
    m.Sender = this;
    m.Receiver = dynamic_cast<IActionReceiver*>(modul);
    if (TZPMessageHandler* bus = ProgramMessageHandler()) bus->Dispatch(m);
}

void TFORechnungSonderarbeit::TBMangelClick()
{
    QObject* modul = feuerbeschauModul();
    if (!modul) return;
    // The window is made once and reused. It stays null when its class is not registered, which
    // ends in the same message as a missing frame or missing defects.
    if (!m_mangelDetail) m_mangelDetail = CreateWindowOfClass(QStringLiteral("TFOMangelDetail"), this);
    // The detail window has no module of its own: its defect frame is bound to the inspection's defects.
    auto* frame = m_mangelDetail ? m_mangelDetail->findChild<TFRBasis*>(QStringLiteral("FRMangel")) : nullptr;
    QObject* mangel = nullptr;
    QMetaObject::invokeMethod(modul, "GetMangel", Qt::DirectConnection, Q_RETURN_ARG(QObject*, mangel));
    if (!frame || !mangel) {
        MessageDlg(kNichtVerfuegbar, TMsgDlgType::Information, mbOK);
        return;
    }
    // The frame is bound again only when the module returns a different defects object, so
    // repeated clicks leave an existing binding as it is.
    if (frame->DataModule() != mangel) frame->SetDataModule(mangel);
    m_mangelDetail->show();
    m_mangelDetail->raise();
}

void TFORechnungSonderarbeit::TBPDFClick()
{
    QObject* modul = feuerbeschauModul();
    if (!modul) return;
    QVariantList schluessel;
    QMetaObject::invokeMethod(modul, "PdfSchluessel", Qt::DirectConnection,
                              Q_RETURN_ARG(QVariantList, schluessel));
    if (!m_pdf) m_pdf = CreateWindowOfClass(QStringLiteral("TFOPDF"), this);
    // Reading the keys with value() yields an empty variant when the list is shorter than two,
    // where an index would run past its end. A viewer without this method is answered with the
    // message and not shown.
    if (!m_pdf || !QMetaObject::invokeMethod(m_pdf, "ShowPenPdf", Qt::DirectConnection,
                                             Q_ARG(QVariant, schluessel.value(0)),
                                             Q_ARG(QVariant, schluessel.value(1)))) {
        MessageDlg(kNichtVerfuegbar, TMsgDlgType::Information, mbOK);
        return;
    }
    m_pdf->show();
    m_pdf->raise();
}

void TFORechnungSonderarbeit::TBBehobenClick()
{
    saAufruf(feuerbeschauModul(), "MaengelBehoben");
}

// Qt runs slots in the order they were connected, so whatever the frame connected to this button
// when it was made or bound runs before this refresh.
void TFORechnungSonderarbeit::BtnNeuTerminClick()
{
    data::DataSet* t = m_modul->TATermine;
    const QVariant id = t->Active() && !t->IsEmpty() ? NamedValue(t, "ID") : QVariant();
    t->Refresh();
    if (!id.isNull()) t->Locate(QStringLiteral("ID"), id);
    SeitenFreigeben();
}

void TFORechnungSonderarbeit::SucheFeuerbeschau()
{
    if (!m_suche) {
        m_suche = TFOVater::CreateForm<TFOSucheFB>(this);
        m_suche->setWindowFlag(Qt::Window);
    }
    // The result is cleared because the search window is reused; otherwise the choice of an
    // earlier search could be taken for a new one.
    m_suche->Result = QVariant();
    if (m_suche->ShowModal() != mrOk || m_suche->Result.isNull()) return;
    // A work hidden by the filter is not found, and the list then stays where it was.
    m_modul->TATermine->Locate(QStringLiteral("ID"), m_suche->Result);
    SeitenFreigeben();
}

void TFORechnungSonderarbeit::NewRecord()
{
    TBFeuerbeschauClick();
}

void TFORechnungSonderarbeit::DeleteRecord()
{
    TBMstDeleteClick();
}

void TFORechnungSonderarbeit::DeleteLine()
{
    if (PageControl->currentWidget() != TSFeuerbeschau) {
        TFORechnungSingle::DeleteLine();
        return;
    }
    if (TDMVaterMaster* maengel = mangelModul()) maengel->DeleteRecord();
}

// Returns null without a message when the module is missing, has no GetMangel, or returns
// something that is not a TDMVaterMaster. It opens the defects only if they are closed, so a page
// switch does not reload them.
TDMVaterMaster* TFORechnungSonderarbeit::mangelModul()
{
    QObject* modul = m_modul ? m_modul->FeuerbeschauModule() : nullptr;
    QObject* mangel = nullptr;
    if (modul)
        QMetaObject::invokeMethod(modul, "GetMangel", Qt::DirectConnection, Q_RETURN_ARG(QObject*, mangel));
    auto* maengel = qobject_cast<TDMVaterMaster*>(mangel);
    if (maengel && !maengel->TAMaster->Active()) maengel->TAMaster->Open();
    return maengel;
}

void TFORechnungSonderarbeit::ZPSourceMessage(TZPMessage& Mess)
{
    TFORechnungSingle::ZPSourceMessage(Mess);
    if (Mess.Msg == MSG_SEARCH_PANEL && Mess.Target == this) SucheFeuerbeschau();
}

// The three keys return before the base handler, so whatever the base window does with F2, F5 or
// F12 does not happen here as well.
void TFORechnungSonderarbeit::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_F2) {
        m_modul->Save();
        return;
    }
    if (Key == Qt::Key_F5) {
        TBFeuerbeschauClick();
        return;
    }
    if (Key == Qt::Key_F12) {
        SucheFeuerbeschau();
        return;
    }
    TFORechnungSingle::FormKeyDown(Key, Shift);
}

void TFORechnungSonderarbeit::FormClose(TCloseAction& Action)
{
    // Cancel keeps the window and skips the base handler; yes saves, no rolls back, and both then
    // close. If saving throws, the code below is not reached and the pending changes are not
    // rolled back here.
    if (m_modul && m_modul->UpdatesPending()) {
        const int antwort = MessageDlg(QStringLiteral("Änderungen nicht gespeichert!\n\rJetzt speichern ?"),
                                       TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
        if (antwort == mrCancel) {
            Action = TCloseAction::None;
            return;
        }
        if (antwort == mrYes)
            m_modul->Save();
        else
            m_modul->Rollback();
    }
    TFORechnungSingle::FormClose(Action);
    // The window goes with its close; opened again it starts anew.
    Action = TCloseAction::Free;
}

void RegisterRechnungSonderarbeitWindow()
{
    RegisterWindowClass(QStringLiteral("TFORechnungSonderarbeit"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFORechnungSonderarbeit>(owner);
    });
}
