/*
 * Shows and runs the closing of a client's months for bookkeeping. The constructor ties the grids
 * to data sources that are still empty; InitControls() prepares the client list and creates the
 * module by class name, and DataModuleChanged() connects the sources to its IMonatsabschluss
 * interface. Year and client go to the module through Aktualisieren(), while PageChanged() reads
 * the data of the shown page. Closing and resetting mark the module as modified, and saving is
 * left to a button that follows the module's messages.
 */
#include "billing/journal/FormMonatsabschluss.h"

#include "billing/core/IMonatsabschluss.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/interfaces/IReportHandler.h"
#include "shell/interfaces/WindowFactory.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Field names are plain ASCII, whereas titles hold umlauts and are therefore read as UTF-8.
TZPGridColumn spalte(const char* field, const char* title, int width)
{
    TZPGridColumn c;
    c.FieldName = QString::fromLatin1(field);
    c.Title = QString::fromUtf8(title);
    c.Width = width;
    return c;
}

// The window owns the source; its data set is attached later in InitControls() or
// DataModuleChanged().
TZPDataSource* quelle(QObject* owner, const char* name)
{
    auto* s = new TZPDataSource(owner);
    s->setObjectName(QString::fromLatin1(name));
    return s;
}

TZPDBGrid* raster(QWidget* parent, const char* name, TZPDataSource* source,
                  const QList<TZPGridColumn>& columns)
{
    auto* g = new TZPDBGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->SetColumns(columns);
    g->SetDataSource(source);
    return g;
}

// hint may be null, as for BtnAktualisieren; the button then gets no tooltip.
QPushButton* knopf(QWidget* parent, const char* name, const char* caption, const char* hint)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    if (hint) b->setToolTip(QString::fromUtf8(hint));
    return b;
}

} // namespace

TFOMonatsabschluss::TFOMonatsabschluss(QWidget* owner, const QString& name) : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Monatsabschluss"));
    // The sources have to exist before the grids and the client lookup, which receive them while
    // they are built.
    SRMandant = quelle(this, "SRMandant");
    SRMonat = quelle(this, "SRMonat");
    SROffen = quelle(this, "SROffen");
    SRKonten = quelle(this, "SRKonten");
    SRErfolg = quelle(this, "SRErfolg");

    // The top panel: year, client and the months.
    auto* oben = new QFrame(this);
    oben->setObjectName(QStringLiteral("PAOben"));
    auto* ol = new QGridLayout(oben);
    ol->addWidget(new QLabel(QStringLiteral("Jahr:"), oben), 0, 0);
    EDJahr = new QSpinBox(oben);
    EDJahr->setObjectName(QStringLiteral("EDJahr"));
    // The same limits are applied to the working year in DataModuleChanged(); change both
    // together.
    EDJahr->setRange(1990, 2300);
    // A first value until DataModuleChanged() sets the working year. The signal is not connected
    // yet, so this reads nothing.
    EDJahr->setValue(QDate::currentDate().year());
    ol->addWidget(EDJahr, 0, 1);
    ol->addWidget(new QLabel(QStringLiteral("Mandant: "), oben), 1, 0);
    EDFirma = new TZPLookupEdit(oben);
    EDFirma->setObjectName(QStringLiteral("EDFirma"));
    EDFirma->SetLookupSource(SRMandant);
    EDFirma->SetLookupField(QStringLiteral("MANDANT"));
    EDFirma->setMaximumWidth(90);
    ol->addWidget(EDFirma, 1, 1);
    LblFirma = new QLabel(QStringLiteral("Alle Firmen"), oben);
    LblFirma->setObjectName(QStringLiteral("LblFirma"));
    ol->addWidget(LblFirma, 2, 0, 1, 2);
    BtnAktualisieren = knopf(oben, "BtnAktualisieren", "Aktualisieren", nullptr);
    ol->addWidget(BtnAktualisieren, 3, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    ol->setRowStretch(4, 1);
    // Spans all five rows beside the year, client and refresh controls and takes the remaining
    // width.
    GRMonat = raster(oben, "GRMonat", SRMonat, {spalte("NR", "Nr", 40), spalte("MONAT", "Monat", 160)});
    GRMonat->setMinimumHeight(150);
    GRMonat->setMaximumHeight(190);
    ol->addWidget(GRMonat, 0, 2, 5, 1);
    ol->setColumnStretch(2, 1);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    // "Monatsabschluss"
    TSMonatsabschluss = new QWidget(PageControl);
    TSMonatsabschluss->setObjectName(QStringLiteral("TSMonatsabschluss"));
    auto* l1 = new QVBoxLayout(TSMonatsabschluss);
    auto* text1 =
        new QLabel(QStringLiteral("Beim Monatsabschluß werden alle bis zum angegebenen Monat erstellten "
                                  "Rechnungen in die Buchhaltung übernommen und das Monat als "
                                  "\"Abgeschlossen\" markiert."),
                   TSMonatsabschluss);
    text1->setWordWrap(true);
    auto* text2 =
        new QLabel(QStringLiteral("Nach dem Monatsabschluß können KEINE Buchungen (dh. auch Rechnungen) mit "
                                  "früherem Datum mehr erstellt werden !!!"),
                   TSMonatsabschluss);
    text2->setWordWrap(true);
    text2->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    l1->addWidget(text1);
    l1->addWidget(text2);
    l1->addWidget(new QLabel(QStringLiteral("Nicht übernommene Rechnungen:"), TSMonatsabschluss));
    GROffen = raster(TSMonatsabschluss, "GROffen", SROffen,
                     {spalte("KUNDE", "Kunde", 80), spalte("RENR", "Rechnungsnr.", 110),
                      spalte("KUNDENAME1", "Name", 220), spalte("KUNDESTRASSE", "Straße", 200),
                      spalte("KUNDEHNR", "Hausnr.", 60)});
    GROffen->setProperty("ReportCaption", QStringLiteral("Nicht übernommene Rechnungen"));
    l1->addWidget(GROffen, 1);
    auto* knoepfe = new QHBoxLayout;
    BtnDurchfuehren = knopf(TSMonatsabschluss, "BtnDurchfuehren", "Durchführen",
                            "Monatsabschluß für eingestelltes Monat durchführen");
    BtnRuecksetzen = knopf(TSMonatsabschluss, "BtnRuecksetzen", "Rücksetzen",
                           "Monatsabschluß zurücksetzen (um vergessene Buchungen nachzutragen)");
    BtnSpeichern = knopf(TSMonatsabschluss, "BtnSpeichern", "Speichern", "Änderungen speichern");
    // Enabled by ZPSourceMessage() once the module reports a modification.
    BtnSpeichern->setEnabled(false);
    PNLAbgeschlossen = new QFrame(TSMonatsabschluss);
    PNLAbgeschlossen->setObjectName(QStringLiteral("PNLAbgeschlossen"));
    PNLAbgeschlossen->setFrameShape(QFrame::StyledPanel);
    // The selector carries the object name because QLabel is a QFrame too; a plain QFrame rule
    // would also colour the label inside.
    PNLAbgeschlossen->setStyleSheet(QStringLiteral("QFrame#PNLAbgeschlossen { background: #ffe0a0; }"));
    auto* pl = new QHBoxLayout(PNLAbgeschlossen);
    pl->setContentsMargins(8, 2, 8, 2);
    pl->addWidget(new QLabel(QStringLiteral("Monat bereits abgeschlossen"), PNLAbgeschlossen));
    // MonatGewaehlt() decides when the notice is shown.
    PNLAbgeschlossen->hide();
    knoepfe->addWidget(BtnDurchfuehren);
    knoepfe->addWidget(BtnRuecksetzen);
    knoepfe->addWidget(BtnSpeichern);
    knoepfe->addStretch(1);
    knoepfe->addWidget(PNLAbgeschlossen);
    l1->addLayout(knoepfe);
    PageControl->addTab(TSMonatsabschluss, QStringLiteral("Monatsabschluss"));

    // "Konten"
    TSKonten = new QWidget(PageControl);
    TSKonten->setObjectName(QStringLiteral("TSKonten"));
    auto* l2 = new QVBoxLayout(TSKonten);
    GRKonten = raster(TSKonten, "GRKonten", SRKonten,
                      {spalte("KTONR", "Konto", 60), spalte("KTONAME", "Bezeichnung", 200),
                       spalte("SOLLNETTO", "Soll netto", 85), spalte("SOLLUST", "Soll Ust", 75),
                       spalte("SOLLBRUTTO", "Soll brutto", 85), spalte("HABENNETTO", "Haben netto", 85),
                       spalte("HABENUST", "Haben Ust", 75), spalte("HABENBRUTTO", "Haben brutto", 85),
                       spalte("SALDO", "Saldo", 85)});
    GRKonten->setProperty("ReportCaption", QStringLiteral("Verwendete Buchhaltungskonten"));
    l2->addWidget(GRKonten);
    PageControl->addTab(TSKonten, QStringLiteral("Konten"));

    // "Erfolgsrechnung"
    TSErfolg = new QWidget(PageControl);
    TSErfolg->setObjectName(QStringLiteral("TSErfolg"));
    auto* l3 = new QVBoxLayout(TSErfolg);
    GRErfolg =
        raster(TSErfolg, "GRErfolg", SRErfolg,
               {spalte("KTONR", "Konto", 60), spalte("KTONAME", "Bezeichnung", 240),
                spalte("NETTO", "Netto", 95), spalte("UST", "Ust", 95), spalte("BRUTTO", "Brutto", 95)});
    GRErfolg->setProperty("ReportCaption", QStringLiteral("Erfolgsrechnung"));
    l3->addWidget(GRErfolg);
    PageControl->addTab(TSErfolg, QStringLiteral("Erfolgsrechnung"));

    // "Journale drucken"
    TSJournale = new QWidget(PageControl);
    TSJournale->setObjectName(QStringLiteral("TSJournale"));
    auto* l4 = new QGridLayout(TSJournale);
    l4->addWidget(new QLabel(QStringLiteral("Jahresaufstellung (mit Salden der Vormonate):"), TSJournale), 0,
                  0);
    BtnVoransichtJahr = knopf(TSJournale, "BtnVoransichtJahr", "Voransicht", "Druckvoransicht öffnen");
    l4->addWidget(BtnVoransichtJahr, 0, 1);
    l4->addWidget(new QLabel(QStringLiteral("Monattsummenjournal für aktuellen Monat:"), TSJournale), 1, 0);
    BtnVoransichtMonat = knopf(TSJournale, "BtnVoransichtMonat", "Voransicht", "Druckvoransicht öffnen");
    l4->addWidget(BtnVoransichtMonat, 1, 1);
    l4->setRowStretch(2, 1);
    l4->setColumnStretch(2, 1);
    PageControl->addTab(TSJournale, QStringLiteral("Journale drucken"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(oben);
    layout->addWidget(PageControl, 1);

    // Every handler shows its error itself: nothing of a failed step may leave the window half done.
    auto sicher = [this](void (TFOMonatsabschluss::*handler)()) {
        // Holds the window and the member pointer by value, as the handlers run long after the
        // constructor and its local sicher are gone. An exception must not travel on through Qt's
        // event handling, so it ends here in a message.
        return [this, handler] {
            try {
                (this->*handler)();
            } catch (const std::exception& e) {
                ShowError(e);
            }
        };
    };
    // Connected after all widgets are filled: setting the year and adding the first tab send
    // signals too, and those would otherwise start reading before there is a module.
    connect(EDJahr, &QSpinBox::valueChanged, this, sicher(&TFOMonatsabschluss::Aktualisieren));
    // The lookup reports through a callback member instead of a Qt signal, which matters for
    // silencing it in DataModuleChanged().
    EDFirma->OnChange = [this, sicher](QObject*) { sicher (&TFOMonatsabschluss::Aktualisieren)(); };
    connect(BtnAktualisieren, &QPushButton::clicked, this, sicher(&TFOMonatsabschluss::Aktualisieren));
    connect(BtnDurchfuehren, &QPushButton::clicked, this, sicher(&TFOMonatsabschluss::BtnDurchfuehrenClick));
    connect(BtnRuecksetzen, &QPushButton::clicked, this, sicher(&TFOMonatsabschluss::BtnRuecksetzenClick));
    connect(BtnSpeichern, &QPushButton::clicked, this, sicher(&TFOMonatsabschluss::BtnSpeichernClick));
    // A null field means that the row as a whole changed, such as a move to another month; a
    // change of a single field does not affect the notice.
    connect(SRMonat, &data::DataSource::dataChanged, this, [this](data::Field* field) {
        if (!field) MonatGewaehlt();
    });
    connect(PageControl, &QTabWidget::currentChanged, this, sicher(&TFOMonatsabschluss::PageChanged));
    // Voransicht() handles its errors itself and is connected without the wrapper.
    connect(BtnVoransichtJahr, &QPushButton::clicked, this,
            [this] { Voransicht(QStringLiteral("Monatsabschluss")); });
    connect(BtnVoransichtMonat, &QPushButton::clicked, this,
            [this] { Voransicht(QStringLiteral("Monatssummenjournal")); });
    resize(1000, 640);
}

// SRMandant is left out of the loop because its data set TAMandant belongs to this window and not
// to the module.
TFOMonatsabschluss::~TFOMonatsabschluss()
{
    // The grids must not follow data sets that go with the module.
    for (TZPDataSource* s : {SRMonat, SROffen, SRKonten, SRErfolg})
        s->SetDataSet(nullptr);
}

void TFOMonatsabschluss::InitControls()
{
    TFOBasisMain::InitControls();
    // The client list is read in a transaction of its own, apart from the module's. Both this and
    // TAMandant have to be ready before SetDataModule(), because DataModuleChanged() works with
    // them.
    m_lesen = new TZPTransaction(this);
    m_lesen->setObjectName(QStringLiteral("TRLesen"));
    TAMandant = new TZPDataSet(this);
    TAMandant->setObjectName(QStringLiteral("TAMandant"));
    TAMandant->SetDatabase(&TDMDBConnect::Global()->DB());
    TAMandant->SetTransaction(m_lesen);
    // Without clients set up, client 99 (all firms) is offered, so a new installation closes its months
    // without setting up clients first.
    TAMandant->SetSelectSQL(QStringLiteral("SELECT DISTINCT Mandant FROM VW_Mandanten WHERE Mandant <> 99 OR "
                                           "NOT EXISTS (SELECT 1 FROM Mandanten "
                                           "WHERE Mandant <> 99) ORDER BY Mandant"));
    SRMandant->SetDataSet(TAMandant);
    // A module set beforehand is kept. A created one that lacks the interface is deleted at once,
    // and the handlers then return early because m_abschluss stays null.
    if (!GetDataModule()) {
        TDMModuleVater* module = CreateModuleOfClass(QStringLiteral("TDMFRMonatsabschluss"), this);
        if (dynamic_cast<IMonatsabschluss*>(module))
            SetDataModule(module);
        else
            delete module;
    }
}

void TFOMonatsabschluss::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    // The interface pointer is taken anew with each module. Without one the four sources are
    // detached, so no grid keeps showing data of the former module.
    m_abschluss = dynamic_cast<IMonatsabschluss*>(GetDataModule());
    SRMonat->SetDataSet(m_abschluss ? m_abschluss->Monate() : nullptr);
    SROffen->SetDataSet(m_abschluss ? m_abschluss->OffeneRechnungen() : nullptr);
    SRKonten->SetDataSet(m_abschluss ? m_abschluss->Konten() : nullptr);
    SRErfolg->SetDataSet(m_abschluss ? m_abschluss->Erfolgsrechnung() : nullptr);
    if (!m_abschluss) return;
    if (!m_lesen->Active()) m_lesen->StartTransaction();
    TAMandant->Open();
    // Preselects the highest client number, for example 2 out of 1 and 2.
    TAMandant->Last();
    // Keeps the new year from starting Aktualisieren() while the client is still the old one. The
    // blocker lasts until the end of the method.
    const QSignalBlocker stumm(EDJahr);
    // The working year is used when it is set, otherwise the calendar year; a value outside the
    // spin box's range is drawn to its limit, so 1985 becomes 1990.
    EDJahr->setValue(
        qBound(1990, GetWorkingYear() > 0 ? GetWorkingYear() : QDate::currentDate().year(), 2300));
    {
        const QSignalBlocker auchStumm(EDFirma);
        // Blocking signals does not stop a callback member, so it is taken out while the text is
        // set and put back afterwards.
        const ZPNotifyEvent change = EDFirma->OnChange;
        EDFirma->OnChange = nullptr;
        // Without any client the text stays empty, which MandantAusText() reads as 99, all firms.
        EDFirma->SetText(
            TAMandant->IsEmpty() ? QString() : TAMandant->FieldByName(QStringLiteral("MANDANT"))->AsString());
        EDFirma->OnChange = change;
    }
    // One explicit update replaces the silenced ones. It comes before PageChanged() so that the
    // module knows year and client when the page's data set is opened.
    Aktualisieren();
    PageChanged();
}

// Reads the client for display: an empty text means 99, " 3 " gives 3, and "abc" shows an error
// and returns false. Whether the number exists is not checked here; MandantGeprueft() does that
// before a closing.
bool TFOMonatsabschluss::MandantAusText(int& Mandant)
{
    const QString text = EDFirma->Text().trimmed();
    if (text.isEmpty()) {
        Mandant = 99;
        return true;
    }
    bool ok = false;
    Mandant = text.toInt(&ok);
    if (!ok)
        MessageDlg(QStringLiteral("\"%1\" ist keine gültige Mandantennummer.").arg(text), TMsgDlgType::Error);
    return ok;
}

void TFOMonatsabschluss::Aktualisieren()
{
    // The label follows the typed text even when the number is then refused.
    const QString text = EDFirma->Text().trimmed();
    LblFirma->setText(text.isEmpty() ? QStringLiteral("Alle Firmen") : QStringLiteral("Firma ") + text);
    int mandant = 0;
    // The module is tested first, so a window without one does not complain about the client
    // number.
    if (!m_abschluss || !MandantAusText(mandant)) return;
    m_abschluss->SetJahrMandant(EDJahr->value(), mandant);
    // Another year or client can have another closing state, so the notice is worked out again for
    // the current month.
    MonatGewaehlt();
}

void TFOMonatsabschluss::MonatGewaehlt()
{
    data::DataSet* monate = m_abschluss ? m_abschluss->Monate() : nullptr;
    // Without a current month there is no number to compare, and the notice is hidden.
    if (!monate || !monate->Active() || monate->IsEmpty()) {
        PNLAbgeschlossen->hide();
        return;
    }
    const int nr = monate->FieldByName(QStringLiteral("NR"))->AsInteger();
    // Months up to the closing state count as closed: with a state of 3 the notice appears for
    // months 1 to 3 and not for 4.
    PNLAbgeschlossen->setVisible(nr <= m_abschluss->Abschlussstand());
}

// The stricter check for closing and resetting. An empty text is refused here instead of standing
// for all firms, and a number has to be in the client list, so 99 passes just when the list offers
// it.
bool TFOMonatsabschluss::MandantGeprueft(int& Mandant)
{
    const QString text = EDFirma->Text().trimmed();
    bool ok = false;
    Mandant = text.toInt(&ok);
    if (ok) {
        // Locate() needs the open data set, and a successful search also moves TAMandant to the
        // client found.
        if (!TAMandant->Active()) TAMandant->Open();
        ok = TAMandant->Locate(QStringLiteral("MANDANT"), Mandant);
    }
    if (!ok) MessageDlg(QStringLiteral("Bitte richtige Mandantennummer eingeben!"), TMsgDlgType::Error);
    return ok;
}

void TFOMonatsabschluss::BtnDurchfuehrenClick()
{
    int mandant = 0;
    if (!m_abschluss || !MandantGeprueft(mandant)) return;
    // Only the client is passed; the year was given to the module by the last SetJahrMandant(). If
    // the closing throws, the following steps are skipped, so the module is not marked as
    // modified, and the wrapper shows the error.
    m_abschluss->MakeMonatsabschluss(mandant);
    GetDataModule()->SetModified(true);
    // The closing state may have moved past the current month, which makes the notice appear
    // without a move in the grid.
    MonatGewaehlt();
}

void TFOMonatsabschluss::BtnRuecksetzenClick()
{
    int mandant = 0;
    if (!m_abschluss || !MandantGeprueft(mandant)) return;
    // Takes the same path as the closing, with the same client check; the notice goes away once
    // the closing state lies below the current month.
    m_abschluss->ResetAbschluss(mandant);
    GetDataModule()->SetModified(true);
    MonatGewaehlt();
}

void TFOMonatsabschluss::BtnSpeichernClick()
{
    // Nothing is refreshed here, since the module's message after saving leads to PageChanged().
    SaveChanges();
}

void TFOMonatsabschluss::ZPSourceMessage(TZPMessage& Mess)
{
    TFOBasisMain::ZPSourceMessage(Mess);
    // Messages from other senders are left to the base class; they must not switch this window's
    // save button.
    if (!GetDataModule() || Mess.Sender != GetDataModule()) return;
    // The value 1 enables the button and any other value disables it, so it also goes off when the
    // module reports that it is unmodified again.
    if (Mess.Msg == MSG_MODIFIED)
        BtnSpeichern->setEnabled(Mess.Value.toInt() == 1);
    else if (Mess.Msg == MSG_AFTER_SAVE)
        PageChanged();
}

void TFOMonatsabschluss::PageChanged()
{
    // Only the shown page reads: the totals of a year take the engine a while.
    QWidget* seite = PageControl->currentWidget();
    // "Journale drucken" has no entry because it shows no grid; on that page all three sources are
    // switched off.
    const std::pair<QWidget*, TZPDataSource*> quellen[] = {
        {TSMonatsabschluss, SROffen}, {TSKonten, SRKonten}, {TSErfolg, SRErfolg}};
    for (const auto& [page, source] : quellen) {
        // The hidden pages are switched off in a pass of their own, before the shown one starts to
        // read.
        if (page != seite) source->SetActive(false);
    }
    for (const auto& [page, source] : quellen) {
        if (page != seite || !source->DataSet()) continue;
        source->SetActive(true);
        // Closing first forces a fresh read; an open data set would keep the rows of the former
        // year, client or closing state.
        if (source->DataSet()->Active()) source->DataSet()->Close();
        source->DataSet()->Open();
    }
    MonatGewaehlt();
}

void TFOMonatsabschluss::Voransicht(const QString& Report)
{
    IReportHandler* handler = ReportHandler();
    // Without a report handler the click has no effect.
    if (!handler) return;
    try {
        handler->PreviewReport(Report, true);
    } catch (const std::exception&) {
        // A report that just failed is loaded afresh by the second run; a lasting fault would only repeat, so
        // the second error is shown and not raised: the window stays usable either way.
        try {
            handler->PreviewReport(Report, true);
        } catch (const std::exception& e) {
            ShowError(e);
        }
    }
}

void RegisterMonatsabschlussWindow()
{
    // The class name is what callers pass to CreateWindowOfClass(). They have to expect null,
    // which is the result when the closing module is not registered.
    RegisterWindowClass(QStringLiteral("TFOMonatsabschluss"), [](QWidget* owner) -> QWidget* {
        // without its module the window could close nothing
        if (!IsModuleClassRegistered(QStringLiteral("TDMFRMonatsabschluss"))) {
            ShowNotAvailable();
            return nullptr;
        }
        return TFOVater::CreateForm<TFOMonatsabschluss>(owner);
    });
}
