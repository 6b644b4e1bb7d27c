/*
 * Builds the wizard that cancels a list of invoices in one run and, if chosen, deletes them as
 * well. The choice is made on a page before the list, and the filter limits the list to invoices
 * not yet taken over into the accounts. The constructor builds pages and texts, while the data
 * module is created later in AfterConstruction, so methods that use it check the pointer first.
 * The create button passes the module's table and a callback to the shared run helper, together
 * with the progress bar and result page. Page changes control the button, the hint for an empty
 * list and the lock on the result page.
 */
#include "billing/wizards/WizardRechStorno.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "platform/data/Field.h"
#include "reports/modules/DatenFRRechnungVarianten.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/wizards/RechnungslaufSeiten.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Appends a wrapped paragraph to the layout and returns it, so that a caller can name it. The
// parent widget owns the label.
QLabel* hinweis(const QString& text, QWidget* parent, QVBoxLayout* layout, bool fett = false)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (fett) {
        // Works on a copy of the label's font, since a widget's font changes only through setFont.
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    layout->addWidget(label);
    return label;
}

} // namespace

TWIZRechStorno::TWIZRechStorno(QWidget* owner, const QString& name) : TWIZRechAuswahl(owner, name)
{
    setWindowTitle(QStringLiteral("Stornieren von Rechnungen"));
    BtnErstellen->setText(QStringLiteral("Alle Stornieren"));
    // the button's standard width is made for "Erstellen"
    BtnErstellen->setMinimumWidth(BtnErstellen->fontMetrics().horizontalAdvance(BtnErstellen->text()) + 20);
    BtnErstellen->show();
    // Stays disabled until PMPageEnter sees the list page, so the run cannot start before the user
    // has come past the choice.
    BtnErstellen->setEnabled(false);
    BtnVoransicht->hide();
    BtnDruck->hide();

    // The choice comes before the list, so that "Alle Stornieren" on the list runs with it.
    TSStorno = AddPage(QStringLiteral("TSStorno"));
    // Puts the choice at the list's index and moves the list one to the right, for example from 2
    // to 3.
    PageControl->tabBar()->moveTab(PageControl->indexOf(TSStorno), PageControl->indexOf(TSListe));
    auto* storno = new QVBoxLayout(TSStorno);
    auto* titel = hinweis(QStringLiteral("Stornieren oder Löschen"), TSStorno, storno, true);
    titel->setObjectName(QStringLiteral("LblStornoTitel"));
    hinweis(
        QStringLiteral("Geben Sie hier an, ob Sie die Rechnungen nur Stornieren oder Stornieren und Löschen "
                       "möchten."),
        TSStorno, storno);
    RBStornieren = new QRadioButton(QStringLiteral("Rechnungen nur stornieren"), TSStorno);
    RBStornieren->setObjectName(QStringLiteral("RBStornieren"));
    storno->addWidget(RBStornieren);
    hinweis(QStringLiteral(
                "Die Rechnungen werden dabei auf 0 gesetzt und die blaue Markierung der Leistungen wird "
                "wieder zurückgesetzt."),
            TSStorno, storno);
    hinweis(
        QStringLiteral("Die Rechnungsnummern bleiben bei einer erneuten Abrechnung für das gleiche Objekt "
                       "erhalten, es wird nur der Rechnungsbetrag neu berechnet."),
        TSStorno, storno);
    RBLoeschen = new QRadioButton(QStringLiteral("Rechnungen stornieren und löschen (empfohlen)"), TSStorno);
    RBLoeschen->setObjectName(QStringLiteral("RBLoeschen"));
    // Deleting is the preset. Radio buttons with the same parent exclude each other, so the run
    // needs to query just this one: unchecked means cancel without deleting.
    RBLoeschen->setChecked(true);
    storno->addWidget(RBLoeschen);
    hinweis(QStringLiteral(
                "Die Rechnungen werden gelöscht. und die blaue Markierung der Leistungen wird ebenfalls "
                "zurückgesetzt."),
            TSStorno, storno);
    hinweis(QStringLiteral("Die Rechnungsnummern werden bei einer erneuten Abrechnung neu vergeben."),
            TSStorno, storno);
    hinweis(QStringLiteral(
                "WURDE BEI DER ABRECHNUNG DAS FALSCHE ABRECHNUNGSMONAT VERWENDET, SO MUSS DIESE OPTION "
                "GEWÄHLT WERDEN."),
            TSStorno, storno, true);
    hinweis(QStringLiteral(
                "Bei einer erneuten Abrechnung einer stornierten, jedoch nicht gelöschten Rechnung wird "
                "die gleiche Rechnungsnummer NUR DANN wiederverwendet, wenn auch das Abrechnungsmonat mit "
                "der ursprünglichen Rechnung übereinstimmt."),
            TSStorno, storno);
    storno->addStretch(1);

    // The helper adds the progress and result parts shared by invoice runs. The returned pointers
    // are kept because BtnErstellenClick hands two of them to the run.
    const TRechnungslaufSeiten seiten =
        AddRechnungslaufSeiten(*this, TSListe, QStringLiteral("Die Rechnungen wurden storniert."));
    PBFortschritt = seiten.Fortschritt;
    TSErgebnis = seiten.Ergebnis;
    LblErgebnis = seiten.ErgebnisText;

    // The run undoes what was not booked yet; an empty list says where a booked invoice is cancelled.
    LblUebernommen = new QLabel(
        QStringLiteral("Es werden nur Rechnungen angeführt, die noch nicht in die Buchhaltung übernommen "
                       "wurden (durch den Bankeinzug, eine Zahlung oder \"Rechnung ins Soll übernehmen\"). "
                       "Eine übernommene Rechnung stornieren Sie einzeln mit \"Rechnung stornieren\": im "
                       "Objektfenster auf der Seite \"Rechnungen\" oder unter \"Rechnungslegung › "
                       "Rechnungsübersicht\"."),
        TSListe);
    LblUebernommen->setObjectName(QStringLiteral("LblUebernommen"));
    LblUebernommen->setWordWrap(true);
    // Hidden until PMPageEnter finds the list empty.
    LblUebernommen->hide();
    // The label is already a child of TSListe; this adds it below the list's other content. With
    // another kind of layout the cast gives null and the label is not placed in it.
    if (auto* liste = qobject_cast<QVBoxLayout*>(TSListe->layout())) liste->addWidget(LblUebernommen);
}

TWIZRechStorno::~TWIZRechStorno() = default;

void TWIZRechStorno::AfterConstruction()
{
    TWIZRechAuswahl::AfterConstruction();
    // the wizard frees its bound module with itself
    m_modul = ::CreateDataModule<TDMFRRechnungChange>(nullptr);
    // Binds the module to the wizard, while m_modul keeps the typed pointer, so later methods
    // reach TAMaster and StornoRechnungen without a cast.
    SetDataModule(m_modul);
    // neither only e-mail invoices nor only paper ones until the user says so
    CBEmail->setCheckState(Qt::PartiallyChecked);
}

void TWIZRechStorno::BuildFilter()
{
    TWIZRechAuswahl::BuildFilter();
    // Added after the inherited conditions, so that building those cannot drop it. An invoice with
    // any value other than "N" stays off the list and therefore out of the run. The prefix R has
    // to match the alias in the query of the module's table.
    FLTMaster->SetEqualCondition(QStringLiteral("R.Uebernommen"), QStringLiteral("N"));
}

void TWIZRechStorno::BtnErstellenClick()
{
    TWIZRechAuswahl::BtnErstellenClick();
    // Needed before the next call, which dereferences m_modul to pass the table by reference.
    if (!m_modul) return;
    // The callback reads the radio button when the helper calls it: true cancels and deletes,
    // false only cancels. It captures by reference, so it must not be kept beyond this call.
    RunRechnungslauf(*this, PBFortschritt, TSErgebnis, *m_modul->TAMaster,
                     [&] { return m_modul->StornoRechnungen(RBLoeschen->isChecked()); });
}

void TWIZRechStorno::PMPageEnter(QWidget* Page)
{
    TWIZRechAuswahl::PMPageEnter(Page);
    // paging on from a new list must not reach the result of an earlier run
    if (Page != TSErgebnis) TSErgebnis->SetTag(1);
    // an empty list may be "cancelled" too: the run then ends on the result page at once
    if (Page == TSListe) BtnErstellen->setEnabled(true);
    // The tests run from left to right: first the module, then an open table, and only then its
    // row count. A table not yet opened does not count as empty, so the hint does not appear too
    // early.
    const bool leer = m_modul && m_modul->TAMaster->Active() && m_modul->TAMaster->IsEmpty();
    // Evaluated on each page change, so the hint also disappears when the user leaves the list or
    // returns to one that has rows.
    LblUebernommen->setVisible(Page == TSListe && leer);
    // Follows the inherited call, which may have changed the visibility of these buttons.
    BtnVoransicht->hide();
    BtnDruck->hide();
}

void RegisterRechStornoWindow()
{
    // Stores a creation callback under the class name; a wizard is built when the factory calls
    // it, not during registration.
    RegisterWindowClass(QStringLiteral("TWIZRechStorno"),
                        [](QWidget*) -> QWidget* { return TFOVater::CreateForm<TWIZRechStorno>(); });
}
