/*
 * Adds tabs for offers, orders and tours to the property window and steers them through three
 * button panels in its information box. The constructor builds the pages and connects their
 * events, then DataModuleChanged binds the lists of the data module to them. From there the
 * visible tab decides: UpdateControls derives the active sources and the shown buttons from it,
 * and the line operations pick the offer or order interface by it. These interfaces are looked up
 * anew on each use and may be null, so callers test them first. The chosen list kind, 1 to 3, is
 * kept in the form storage along with the window placement.
 */
#include "customers/objectwindow/FormObjektAngebot.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPPageControl.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/objects/DatenObjektAngebot.h"
#include "customers/objectwindow/FormObjektAngebotRegeln.h"
#include "customers/objectwindow/FormObjektAngebotSeams.h"
#include "customers/objectwindow/FormObjektAngebotSeiten.h"
#include "customers/objectwindow/ObjektFensterTeile.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "shell/core/ApplicationException.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormBasis.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The offer, order and tour modules reached through their interfaces.
template <class I> I* angebotSeam(TDMModuleVater* Module)
{
    // A cross cast to an unrelated interface needs the run-time type. The result is null both for
    // a null module and for one that does not implement the interface, so one test at the caller
    // covers both.
    return dynamic_cast<I*>(Module);
}

// The row functions below rely on this before they touch a current record. The order of the tests
// matters: the pointer first, then open, and only then empty.
bool angebotListeHatZeile(data::DataSet* Liste)
{
    return Liste && Liste->Active() && !Liste->IsEmpty();
}

} // namespace

TFOObjektAngebot::TFOObjektAngebot(QWidget* owner, const QString& name) : TFOObjekt(owner, name)
{
    // The base constructor must already have created the page control and the price and
    // special-work sheets, because the new positions are counted from them.
    TZPPageControl* pages = PageControl();
    auto page = [pages](const char* pageName, const char* caption, int index) {
        auto* sheet = new TTabSheet(pages);
        sheet->setObjectName(QString::fromLatin1(pageName));
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(2, 2, 2, 2);
        // Inserting moves the sheets behind it, so each position is asked for right before its own
        // insertion. With prices at 2 and special work at 5, the offers go to 3, special work
        // moves to 6, and orders and tours land at 7 and 8.
        pages->insertTab(index, sheet, QString::fromUtf8(caption));
        return static_cast<QWidget*>(sheet);
    };
    // "Angebot" after the prices, "Aufträge" and "Touren" after the special work, which is shortened.
    m_tsAngebot = page("TSAngebot", "Angebot", pages->indexOf(TSPreis()) + 1);
    m_tsAuftrag = page("TSAuftrag", "Aufträge", pages->indexOf(TSEvidenzen()) + 1);
    m_tsTouren = page("TSTouren", "Touren", pages->indexOf(m_tsAuftrag) + 1);
    pages->setTabText(pages->indexOf(TSEvidenzen()), QStringLiteral("Sonderarb."));

    m_angebot = new TObjektAngebotSeite(m_tsAngebot);
    m_tsAngebot->layout()->addWidget(m_angebot);
    m_auftrag = new TObjektAuftragSeite(m_tsAuftrag);
    m_tsAuftrag->layout()->addWidget(m_auftrag);
    m_tour = new TObjektTourSeite(m_tsTouren);
    m_tsTouren->layout()->addWidget(m_tour);
    // The tour page gets a callback instead of a pointer, so it reaches the tour interface of
    // whatever data module the window has at that moment.
    m_tour->TourModule = [this] { return Touren(); };
    m_tour->SetObjektSource(Source(bitObjekt));

    // Both grids share EditLine, which tells offer from order by the visible tab and not by the
    // grid that was clicked.
    m_angebot->GridAngebot()->OnDblClick = [this] { EditLine(); };
    m_auftrag->GridAuftrag()->OnDblClick = [this] { EditLine(); };
    // The arguments of the event are not used; the handler reads the current order from the list
    // itself.
    m_auftrag->DBAuftragID()->OnDataChange = [this](QObject*, data::DataSet*, const QVariant&) {
        DBFFangIdFieldChanged();
    };
    // A new current property closes the list of one tour's properties after the base layer's check.
    TDBFieldChangeEvent basis = DBCheckState()->OnDataChange;
    // The earlier handler was copied into basis before this assignment replaces it, and the lambda
    // keeps that copy. Without it the check of the base layer would be lost. It may be empty,
    // hence the test before the call.
    DBCheckState()->OnDataChange = [this, basis](QObject* Sender, data::DataSet* DataSet,
                                                 const QVariant& Value) {
        if (basis) basis(Sender, DataSet, Value);
        DBCheckStateFieldChanged();
    };
    connect(pages, &QTabWidget::currentChanged, this, [this] { pageChanged(); });

    buildPanels();

    SetFormStorageActive(true);
    // The 1 agrees with the list kind that Fixtermintyp and SetFixtermintyp fall back to.
    FormStorage()->AddStoredValue(QStringLiteral("Fixtermintyp"), 1);
}

TFOObjektAngebot::~TFOObjektAngebot() = default;

void TFOObjektAngebot::buildPanels()
{
    QGroupBox* info = GPInformation();
    // The cast is not checked at run time, so the information box must keep a horizontal box
    // layout.
    auto* row = static_cast<QHBoxLayout*>(info->layout());
    // The position is taken once, before anything is inserted. With 5 items it is 4, so the three
    // panels go to 4, 5 and 6 and the stretch ends up at 7.
    const int at = row->count() - 1; // before the closing stretch

    // The object names given to the buttons are also their keys: UpdateControls and the copy
    // handlers find buttons by these names and use the result without a null test. A name must
    // therefore be changed in both places.
    m_paAngebotSymbols = objektfenster::Panel(info, "PAAngebotSymbols");
    connect(objektfenster::Knopf(m_paAngebotSymbols, "BtnAngebotNeu", "Erstellt ein neues Angebot",
                                 "document-new"),
            &QAbstractButton::clicked, this, [this] { BtnAngebotNeuClick(); });
    connect(objektfenster::Knopf(m_paAngebotSymbols, "BTNAAdresse", "Adresse aktualisieren", "view-refresh"),
            &QAbstractButton::clicked, this, [this] { BTNAAdresseClick(); });
    connect(objektfenster::Knopf(m_paAngebotSymbols, "BTNAAuftrag", "Auftrag aus Angebot erstellen",
                                 "document-send"),
            &QAbstractButton::clicked, this, [this] { BTNAAuftragClick(); });
    connect(objektfenster::Knopf(m_paAngebotSymbols, "BtnARechnung", "Auftrag verrechnen",
                                 "accessories-calculator"),
            &QAbstractButton::clicked, this, [this] { BtnARechnungClick(); });
    connect(objektfenster::Knopf(m_paAngebotSymbols, "BtnAStorno", "Auftrag stornieren", "edit-delete"),
            &QAbstractButton::clicked, this, [this] { BtnAStornoClick(); });
    connect(objektfenster::Knopf(m_paAngebotSymbols, "BtnMitRechVerr",
                                 "Mit nächster Kehrgebührenrechnung mitverrechnen.", "mail-forward"),
            &QAbstractButton::clicked, this, [this] { BtnMitRechVerrClick(); });
    connect(objektfenster::Knopf(m_paAngebotSymbols, "BTNANichtVerrechnen", "Auftrag nicht verrechnen",
                                 "dialog-cancel"),
            &QAbstractButton::clicked, this, [this] { BTNANichtVerrechnenClick(); });
    row->insertWidget(at, m_paAngebotSymbols);

    m_paAngebotCopyPaste = objektfenster::Panel(info, "PAAngebotCopyPaste");
    connect(objektfenster::Knopf(m_paAngebotCopyPaste, "BtnAngebotCopy",
                                 "(Copy) Kopiert den aktuellen Datensatz in den Speicher", "edit-copy"),
            &QAbstractButton::clicked, this, [this] { BtnCopyClick(); });
    TZPBitBtn* paste =
        objektfenster::Knopf(m_paAngebotCopyPaste, "BtnAngebotPaste",
                             "(Paste) Dupliziert den Datensatz aus dem Speicher", "edit-paste");
    // Starts disabled because there is nothing to paste yet. BtnCopyClick enables it, and
    // UpdateControls sets it again from the template of the visible tab.
    paste->setEnabled(false);
    connect(paste, &QAbstractButton::clicked, this, [this] { PasteRecord(); });
    row->insertWidget(at + 1, m_paAngebotCopyPaste);

    m_paTourButtons = objektfenster::Panel(info, "PATourButtons");
    connect(objektfenster::Knopf(
                m_paTourButtons, "BtnTermineAktualisieren",
                "Termine aktualisieren. (Schreibt die Obkjekttermine anhand der zugordneten Touren neu)",
                "view-calendar"),
            &QAbstractButton::clicked, this, [this] { BtnTermineAktualisierenClick(); });
    connect(objektfenster::Knopf(m_paTourButtons, "BtnTourKehrmonate",
                                 "Verschiebt die Kehrungen in das Monat des Kehrtermins", "go-jump"),
            &QAbstractButton::clicked, this, [this] { BtnTourKehrmonateClick(); });
    connect(objektfenster::Knopf(m_paTourButtons, "BtnTourCopy",
                                 "(Copy) Kopiert die aktuellen Tourdaten in den Speicher", "edit-copy"),
            &QAbstractButton::clicked, this, [this] { BtnTourCopyClick(); });
    TZPBitBtn* tourPaste = objektfenster::Knopf(m_paTourButtons, "BtnTourPaste",
                                                "(Paste) Setzt die zuvor kopierten Tourdaten ", "edit-paste");
    // Separate from the paste button above: this one follows only the result of BtnTourCopyClick,
    // and UpdateControls does not touch it.
    tourPaste->setEnabled(false);
    connect(tourPaste, &QAbstractButton::clicked, this, [this] { BtnTourPasteClick(); });
    row->insertWidget(at + 2, m_paTourButtons);

    // All three stay hidden until UpdateControls knows which tab is in front.
    for (QFrame* panel : {m_paAngebotSymbols, m_paAngebotCopyPaste, m_paTourButtons})
        panel->hide();
}

// The order button of the special-work frame's task input, once that frame is there.
void TFOObjektAngebot::connectTaskFrame()
{
    // Without the frame or its button nothing is connected and the window works on without this
    // entry. It must run once only, since a second connection would make one click act twice.
    QWidget* frame = FREvidenzen();
    auto* button = frame ? frame->findChild<QAbstractButton*>(QStringLiteral("BtnAuftrag")) : nullptr;
    if (button) connect(button, &QAbstractButton::clicked, this, [this] { FRInputEvidenzBtnAuftragClick(); });
}

// ------------------------------------------------------------------------------------------ module

TDMObjektAngebot* TFOObjektAngebot::GetAngebotModule() const
{
    // Gives null when there is no data module or when it is of another class. The three interface
    // getters below build on this.
    return qobject_cast<TDMObjektAngebot*>(GetDataModule());
}

// Null can mean no data module, no offer module inside it, or an offer module without this
// interface; callers need not tell these apart.
IAngebotAktionen* TFOObjektAngebot::Angebote() const
{
    TDMObjektAngebot* dm = GetAngebotModule();
    return dm ? angebotSeam<IAngebotAktionen>(dm->GetAngebot()) : nullptr;
}

IAuftragAktionen* TFOObjektAngebot::Auftraege() const
{
    TDMObjektAngebot* dm = GetAngebotModule();
    return dm ? angebotSeam<IAuftragAktionen>(dm->GetAuftrag()) : nullptr;
}

ITourAktionen* TFOObjektAngebot::Touren() const
{
    TDMObjektAngebot* dm = GetAngebotModule();
    return dm ? angebotSeam<ITourAktionen>(dm->GetTour()) : nullptr;
}

TWindowModule* TFOObjektAngebot::CreateDataModule()
{
    return ::CreateDataModule<TDMObjektAngebot>(this);
}

void TFOObjektAngebot::AfterConstruction()
{
    TFOObjekt::AfterConstruction();
    // Comes after the base step and not in the constructor, so that the special-work frame can be
    // in place when its button is looked up.
    connectTaskFrame();
    // The list kind goes with the placement; whatever the lower layers hand over first.
    TZPFormStorage* storage = FormStorage();
    // The handler set so far is copied and called first, so this hook extends the saving and does
    // not replace it. If that handler throws, the list kind is not stored.
    std::function<void()> davor = storage->BeforeSavePlacement;
    storage->BeforeSavePlacement = [this, davor] {
        if (davor) davor();
        saveFixtermintyp();
    };
}

void TFOObjektAngebot::DataModuleChanged()
{
    TFOObjekt::DataModuleChanged();
    // A new module has not been told to open its tour list. Clearing the flag makes the next
    // ActivateDataSources with the tour bit call OpenTouren again.
    m_tourenOffen = false;
    if (!GetAngebotModule()) return;
    IAngebotAktionen* angebote = Angebote();
    // When an interface is missing the source gets null, so it does not keep pointing at a list of
    // the previous module. The same holds for the three bindings below.
    m_angebot->SRAngebot()->SetDataSet(angebote ? angebote->AngebotListe() : nullptr);
    IAuftragAktionen* auftraege = Auftraege();
    m_auftrag->SRAuftrag()->SetDataSet(auftraege ? auftraege->AuftragListe() : nullptr);
    ITourAktionen* touren = Touren();
    m_tour->SRObjektTour()->SetDataSet(touren ? touren->ObjektTour() : nullptr);
    m_tour->SRTourObjekte()->SetDataSet(touren ? touren->TourObjekte() : nullptr);
}

void TFOObjektAngebot::OptionChanged(int Number, const QVariant& Value)
{
    TFOObjekt::OptionChanged(Number, Value);
    // Option 134 governs the offer tab and 287 the tour tab; other numbers end here after the base
    // class has seen them. The order tab has no option in this class.
    QWidget* tab = Number == 134 ? m_tsAngebot : Number == 287 ? m_tsTouren : nullptr;
    if (!tab) return;
    // Only the exact "J" shows the tab.
    PageControl()->setTabVisible(PageControl()->indexOf(tab), Value.toString() == QLatin1String("J"));
}

void TFOObjektAngebot::ZPSourceMessage(TZPMessage& Mess)
{
    TFOObjekt::ZPSourceMessage(Mess);
    if (Mess.Msg != MSG_OBJEKT_HEADER) return;
    // A value that is not a list becomes an empty one. Both size tests then fail and the
    // highlighting stays as it was.
    const QVariantList kopf = Mess.Value.toList();
    // Elements 15 and 19: offers and orders of the property.
    if (kopf.size() > 15) static_cast<TTabSheet*>(m_tsAngebot)->SetHighlighted(kopf.at(15).toInt() > 0);
    // Each element is tested by its own length, so a header of 18 elements updates the offer tab
    // and leaves the order tab alone. A count of 0 takes the highlighting away.
    if (kopf.size() > 19) static_cast<TTabSheet*>(m_tsAuftrag)->SetHighlighted(kopf.at(19).toInt() > 0);
}

// ------------------------------------------------------------------------------------------ tabs

QWidget* TFOObjektAngebot::aktiveSeite() const
{
    return PageControl()->currentWidget();
}

// Supplies property number and customer for new offers and orders. If TAObjekt is closed or empty,
// the value comes from TAMaster; without a data module the text is empty.
QString TFOObjektAngebot::objektText(const char* Feld) const
{
    TDMObjektAngebot* dm = GetAngebotModule();
    if (!dm) return {};
    // The year row is read only on the tabs that show it; the property list carries the same number and
    // customer.
    data::DataSet* zeile = angebotListeHatZeile(dm->TAObjekt) ? static_cast<data::DataSet*>(dm->TAObjekt)
                                                              : static_cast<data::DataSet*>(dm->TAMaster);
    return NamedText(zeile, Feld);
}

// Only the offer and order tabs have a list here. On the tour tab and the tabs of the lower layers
// the result is null, which makes DeleteLine stop after the base class's part.
data::DataSet* TFOObjektAngebot::aktuelleListe() const
{
    QWidget* seite = aktiveSeite();
    if (seite == m_tsAngebot) return m_angebot->SRAngebot()->DataSet();
    if (seite == m_tsAuftrag) return m_auftrag->SRAuftrag()->DataSet();
    return nullptr;
}

// The assign button of the appointments window while that window is shown.
QWidget* TFOObjektAngebot::zuordnenButton()
{
    // Callers treat null as nothing to switch, so a hidden appointments window is left untouched.
    if (!IsTermineWindowVisible()) return nullptr;
    QWidget* termine = GetTermineWindow();
    return termine ? termine->findChild<QWidget*>(QStringLiteral("BtnZuordnen")) : nullptr;
}

void TFOObjektAngebot::pageChanged()
{
    if (aktiveSeite() == m_tsAuftrag) m_auftrag->GridAuftrag()->setFocus();
}

void TFOObjektAngebot::ActivateDataSources(quint32 Mask)
{
    TFOObjekt::ActivateDataSources(Mask);
    try {
        // The mask test yields a number that converts to a bool, so a source whose bit is missing
        // is switched off by the same line that would switch it on.
        m_angebot->SRAngebot()->SetActive(Mask & Bit(bitAngebot));
        m_auftrag->SRAuftrag()->SetActive(Mask & Bit(bitAuftrag));
        const bool touren = Mask & Bit(bitTouren);
        // The tour list opens with the tab and closes when it is left, not on every record.
        if (touren != m_tourenOffen) {
            // Called only on a change. Going from tours to orders gives OpenTouren(false) once,
            // and further records on the order tab cause no call. The flag is set afterwards, so
            // if the call throws, the next pass tries again.
            if (ITourAktionen* tour = Touren()) tour->OpenTouren(touren);
            m_tourenOffen = touren;
        }
        m_tour->SRObjektTour()->SetActive(touren);
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

void TFOObjektAngebot::UpdateControls()
{
    TFOObjekt::UpdateControls();
    if (!GetAngebotModule()) return;
    try {
        QWidget* seite = aktiveSeite();
        const bool angebot = seite == m_tsAngebot;
        const bool auftrag = seite == m_tsAuftrag;
        const bool touren = seite == m_tsTouren;
        // Told to the module before the sources are activated below, so it already knows whether
        // orders are shown when their list becomes active.
        GetAngebotModule()->SetAuftraegeGezeigt(auftrag);
        // Each of the three tabs has its own mask, which goes through ActivateDataSources. On
        // other tabs no mask is applied here and just the tour source is switched off.
        if (angebot)
            ActivateDataSources(kMaskAngebot);
        else if (auftrag)
            ActivateDataSources(kMaskAuftrag);
        else if (touren)
            ActivateDataSources(kMaskTouren);
        else
            m_tour->SRObjektTour()->SetActive(false);

        // Offers and orders share these panels. The two loops below then hide the buttons that fit
        // only one of the tabs.
        m_paAngebotSymbols->setVisible(angebot || auftrag);
        m_paAngebotCopyPaste->setVisible(angebot || auftrag);
        for (const char* name : {"BtnMitRechVerr", "BTNANichtVerrechnen"})
            m_paAngebotSymbols->findChild<QWidget*>(QString::fromLatin1(name))->setVisible(auftrag);
        for (const char* name : {"BTNAAdresse", "BTNAAuftrag"})
            m_paAngebotSymbols->findChild<QWidget*>(QString::fromLatin1(name))->setVisible(angebot);
        // Stays null on other tabs or without an interface, which disables pasting. Offers and
        // orders each keep their own template, so a copied offer does not enable pasting on the
        // order tab.
        QVariant vorlage;
        if (angebot) {
            if (IAngebotAktionen* a = Angebote()) vorlage = a->VorlageID();
        } else if (auftrag) {
            if (IAuftragAktionen* a = Auftraege()) vorlage = a->VorlageID();
        }
        m_paAngebotCopyPaste->findChild<QWidget*>(QStringLiteral("BtnAngebotPaste"))
            ->setEnabled(!vorlage.isNull());
        // This can only take the enabled state away, never grant it. Whether the current order may
        // be assigned was decided in DBFFangIdFieldChanged, and that answer must survive a refresh
        // of the controls.
        if (QWidget* zuordnen = zuordnenButton()) zuordnen->setEnabled(zuordnen->isEnabled() && auftrag);
        m_paTourButtons->setVisible(touren);
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

// ------------------------------------------------------------------------------------------ line operations

void TFOObjektAngebot::InsertLine()
{
    QWidget* seite = aktiveSeite();
    // The layers below insert by their own lists; on these tabs they would act on a list not shown.
    if (seite != m_tsAngebot && seite != m_tsAuftrag) {
        TFOObjekt::InsertLine();
        return;
    }
    // Despite its name this handler serves both tabs and creates an offer or an order according to
    // the visible one.
    BtnAngebotNeuClick();
}

void TFOObjektAngebot::EditLine()
{
    // The base class acts first, outside the try block, so its exceptions go on to the caller and
    // the part below is then skipped.
    TFOObjekt::EditLine();
    try {
        QWidget* seite = aktiveSeite();
        if (seite == m_tsAngebot) {
            IAngebotAktionen* angebote = Angebote();
            if (angebote && angebotListeHatZeile(angebote->AngebotListe())) angebote->ShowAngebot();
        } else if (seite == m_tsAuftrag) {
            IAuftragAktionen* auftraege = Auftraege();
            if (auftraege && angebotListeHatZeile(auftraege->AuftragListe()))
                auftraege->ShowAuftrag(NamedValue(auftraege->AuftragListe(), "ID"));
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektAngebot::DeleteLine()
{
    TFOObjekt::DeleteLine();
    // Read after the base call, and nothing is deleted here unless it holds.
    if (!DeleteLineConfirmed()) return;
    data::DataSet* liste = aktuelleListe();
    if (!angebotListeHatZeile(liste)) return;
    try {
        liste->Delete();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Stores the current row as the template that PasteRecord later uses. Nothing is caught here, so
// after an exception BtnCopyClick does not reach the line that enables the paste button.
void TFOObjektAngebot::CopyRecord()
{
    TFOObjekt::CopyRecord();
    QWidget* seite = aktiveSeite();
    if (seite == m_tsAngebot) {
        if (IAngebotAktionen* angebote = Angebote();
            angebote && angebotListeHatZeile(angebote->AngebotListe()))
            angebote->SaveSchemaTexte();
    } else if (seite == m_tsAuftrag) {
        if (IAuftragAktionen* auftraege = Auftraege();
            auftraege && angebotListeHatZeile(auftraege->AuftragListe()))
            auftraege->SaveSchemaTexte();
    }
}

void TFOObjektAngebot::PasteRecord()
{
    TFOObjekt::PasteRecord();
    QWidget* seite = aktiveSeite();
    try {
        if (seite == m_tsAngebot) {
            // The customer comes from the property shown now and not from the copied record, so a
            // template can be copied at one property and pasted at another.
            if (IAngebotAktionen* angebote = Angebote()) angebote->CreateFromVorlage(objektText("KUNDE"));
        } else if (seite == m_tsAuftrag) {
            if (IAuftragAktionen* auftraege = Auftraege()) auftraege->CreateFromVorlage(objektText("KUNDE"));
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// ------------------------------------------------------------------------------------------ buttons

void TFOObjektAngebot::BtnAngebotNeuClick()
{
    QWidget* seite = aktiveSeite();
    try {
        if (seite == m_tsAngebot) {
            if (IAngebotAktionen* angebote = Angebote())
                angebote->CreateAngebot(objektText("NUMMER"), objektText("KUNDE"));
        } else if (seite == m_tsAuftrag) {
            // The last argument is the place where the special-work button passes an appointment
            // ID. An order created from here has none, hence the null value.
            if (IAuftragAktionen* auftraege = Auftraege())
                auftraege->CreateAuftrag(objektText("NUMMER"), objektText("KUNDE"), true, QVariant());
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektAngebot::BTNAAdresseClick()
{
    IAngebotAktionen* angebote = Angebote();
    // The tab is not tested because UpdateControls shows this button on the offer tab only; the
    // row still has to be, since the list may be empty.
    if (!angebote || !angebotListeHatZeile(angebote->AngebotListe())) return;
    try {
        angebote->RefreshAdresse();
        // Reached only if RefreshAdresse did not throw, so the confirmation never follows a
        // failure.
        ShowMessageDlg(QStringLiteral("Adresse wurde aktualisiert"), TMsgDlgType::Information, mbOK);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektAngebot::BTNAAuftragClick()
{
    IAngebotAktionen* angebote = Angebote();
    if (!angebote || !angebotListeHatZeile(angebote->AngebotListe())) return;
    try {
        angebote->CreateAuftrag();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektAngebot::BtnARechnungClick()
{
    try {
        if (aktiveSeite() == m_tsAngebot) {
            IAngebotAktionen* angebote = Angebote();
            // The same button bills an offer or an order through the interface that belongs to the
            // tab. On other tabs, or without a row, the click does nothing.
            if (angebote && angebotListeHatZeile(angebote->AngebotListe())) angebote->CreateRechnung();
        } else if (aktiveSeite() == m_tsAuftrag) {
            IAuftragAktionen* auftraege = Auftraege();
            if (auftraege && angebotListeHatZeile(auftraege->AuftragListe())) auftraege->CreateRechnung();
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektAngebot::BtnAStornoClick()
{
    try {
        if (aktiveSeite() == m_tsAngebot) {
            IAngebotAktionen* angebote = Angebote();
            if (angebote && angebotListeHatZeile(angebote->AngebotListe())) angebote->StornoAuftrag();
        } else if (aktiveSeite() == m_tsAuftrag) {
            data::DataSet* liste = m_auftrag->SRAuftrag()->DataSet();
            // The order tab cancels by deleting the current row of its list, while the offer tab
            // goes through StornoAuftrag of the interface.
            if (angebotListeHatZeile(liste)) liste->Delete();
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektAngebot::BtnMitRechVerrClick()
{
    // UpdateControls hides this button away from the order tab. The test here keeps the rule even
    // if the click arrives before the controls were refreshed.
    if (aktiveSeite() != m_tsAuftrag) return;
    IAuftragAktionen* auftraege = Auftraege();
    if (!auftraege || !angebotListeHatZeile(auftraege->AuftragListe())) return;
    try {
        auftraege->SetStatusMitKehrung();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektAngebot::BTNANichtVerrechnenClick()
{
    if (aktiveSeite() != m_tsAuftrag) return;
    IAuftragAktionen* auftraege = Auftraege();
    if (!auftraege || !angebotListeHatZeile(auftraege->AuftragListe())) return;
    try {
        auftraege->ToggleNichtVerrechnet();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektAngebot::BtnCopyClick()
{
    CopyRecord();
    // Enabled at once, because the copy itself does not run UpdateControls in this class.
    m_paAngebotCopyPaste->findChild<QWidget*>(QStringLiteral("BtnAngebotPaste"))->setEnabled(true);
}

void TFOObjektAngebot::FRInputEvidenzBtnAuftragClick()
{
    TDMObjektAngebot* dm = GetAngebotModule();
    IAuftragAktionen* auftraege = Auftraege();
    TDMModuleVater* evidenzen = dm ? dm->GetEvidenzen() : nullptr;
    // The task record comes from the special-work module and not from a list of this class, so the
    // open tab plays no part here.
    data::DataSet* aufgabe = evidenzen ? evidenzen->GetMainDataSet() : nullptr;
    if (!auftraege || !angebotListeHatZeile(aufgabe)) return;
    try {
        // Pending input is posted and the record read again before AUFTRAGSID decides, so the
        // choice does not rest on stale values. The order matters: refreshing first could not pick
        // up what had not been posted.
        aufgabe->Post();
        aufgabe->Refresh();
        // With AUFTRAGSID null a new order is created and given the TERMINID of the task. With
        // AUFTRAGSID 57 the existing order 57 is opened, so a second click does not create another
        // one once the ID is set.
        if (NamedIsNull(aufgabe, "AUFTRAGSID"))
            auftraege->CreateAuftrag(objektText("NUMMER"), objektText("KUNDE"), true,
                                     NamedValue(aufgabe, "TERMINID"));
        else
            auftraege->ShowAuftrag(NamedValue(aufgabe, "AUFTRAGSID"));
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektAngebot::BtnTermineAktualisierenClick()
{
    ITourAktionen* tour = Touren();
    if (!tour) return;
    try {
        tour->ExecSetTourendatum(NamedText(m_tour->SRObjektTour()->DataSet(), "NUMMER"));
        // Sent after ExecSetTourendatum has returned, so listeners that reload find the rewritten
        // dates. If the call throws, no message goes out.
        SendProgramMessage(MSG_TERMINE_UPDATE, QVariant(), this);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektAngebot::BtnTourKehrmonateClick()
{
    ITourAktionen* tour = Touren();
    if (!tour) return;
    try {
        // Works on the tour that is current on the tour page, identified by its NUMMER as in the
        // handler above.
        tour->ExecMoveToKehrmonat(NamedText(m_tour->SRObjektTour()->DataSet(), "NUMMER"));
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektAngebot::BtnTourCopyClick()
{
    ITourAktionen* tour = Touren();
    if (!tour) return;
    try {
        const bool kopiert = tour->CopyTourZuordnung();
        // The result is applied both ways: a copy that yields false also disables a button enabled
        // by an earlier copy. After an exception the button keeps its state.
        m_paTourButtons->findChild<QWidget*>(QStringLiteral("BtnTourPaste"))->setEnabled(kopiert);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektAngebot::BtnTourPasteClick()
{
    ITourAktionen* tour = Touren();
    if (!tour) return;
    try {
        tour->PasteTourZuordnung();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// The appliance grid follows the flue list (the property layer's own watcher), not the order list:
// this watcher only tells about the current order and the assign button.
void TFOObjektAngebot::DBFFangIdFieldChanged()
{
    data::DataSet* liste = m_auftrag->SRAuftrag()->DataSet();
    const bool zeile = angebotListeHatZeile(liste);
    // The null ID stands for no current order. The message below is sent in that case too, so
    // receivers learn that the former order no longer applies.
    const QVariant id = zeile ? NamedValue(liste, "ID") : QVariant();
    SendProgramMessage(MSG_FANG_CHANGED, id, this);
    // An order can be assigned only while it has no appointment: ID 812 with TERMINID null enables
    // the button, with TERMINID 40 it is disabled. The ID is tested first, which guarantees a row
    // before the list is read.
    if (QWidget* zuordnen = zuordnenButton())
        zuordnen->setEnabled(!id.isNull() && NamedIsNull(liste, "TERMINID"));
}

void TFOObjektAngebot::DBCheckStateFieldChanged()
{
    // The list belongs to the tour chosen for the previous property, so it is closed and not
    // refreshed.
    if (data::DataSet* liste = m_tour->SRTourObjekte()->DataSet()) liste->Close();
}

// ------------------------------------------------------------------------------------------ placement

int TFOObjektAngebot::Fixtermintyp() const
{
    QWidget* frame = FREvidenzen();
    if (!frame) return 1;
    // The position in the array is the kind less one, so kind 2 is RBEP. SetFixtermintyp uses the
    // same order, and both must change together or stored values would select another button.
    const char* const namen[] = {"RBEA", "RBEP", "RBED"};
    for (int typ = 1; typ <= 3; ++typ)
        if (auto* b = frame->findChild<QAbstractButton*>(QString::fromLatin1(namen[typ - 1]));
            b && b->isChecked())
            return typ;
    return 1;
}

void TFOObjektAngebot::SetFixtermintyp(int Typ)
{
    QWidget* frame = FREvidenzen();
    const char* const namen[] = {"RBEA", "RBEP", "RBED"};
    // Values outside 1 to 3 become 1, which also keeps the array index in range: 0 and 4 both
    // select RBEA, 3 selects RBED.
    const int typ = Typ >= 1 && Typ <= 3 ? Typ : 1;
    if (auto* b = frame ? frame->findChild<QAbstractButton*>(QString::fromLatin1(namen[typ - 1])) : nullptr)
        b->setChecked(true);
}

void TFOObjektAngebot::saveFixtermintyp()
{
    // A failure only loses the remembered list kind.
    try {
        // Runs inside the BeforeSavePlacement hook. An exception let through here would cross into
        // the storage's own saving.
        FormStorage()->SetStoredValue(QStringLiteral("Fixtermintyp"), Fixtermintyp());
    } catch (const std::exception&) {
    }
}

void TFOObjektAngebot::FormStorageAfterRestorePlacement()
{
    TFOObjekt::FormStorageAfterRestorePlacement();
    // The stored value passes through FixtermintypAusWert before it becomes a kind, and
    // SetFixtermintyp limits the range once more. The base call above comes first so that its
    // restoring does not overwrite the choice made here.
    SetFixtermintyp(FixtermintypAusWert(FormStorage()->StoredValue(QStringLiteral("Fixtermintyp"))));
    // The editor is searched by name and may be absent. It is resized only if RichEditBreite
    // returns another width than the present one, and its height is kept.
    if (auto* rich = qobject_cast<QWidget*>(FindComponentDeep(QStringLiteral("FRRichEdit"))))
        if (const int breite = RichEditBreite(rich->width()); breite != rich->width())
            rich->resize(breite, rich->height());
}

void RegisterObjektAngebotWindow()
{
    // The factory finds the window by this string, so it must match the name callers ask for, and
    // the registration has to run before the first request.
    RegisterWindowClass(QStringLiteral("TFOObjektAngebot"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOObjektAngebot>(owner);
    });
}
