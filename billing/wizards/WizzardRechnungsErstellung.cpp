/*
 * Bills a selection of objects: it extends the inherited selection wizard with pages for notes,
 * billing parameters and results, and hands the parameters to a run module that the wizard owns.
 * Leaving the filter page runs BuildNotizFilter, whose result decides whether the notes page
 * appears. BtnErstellenClick then guards the run with m_running, lets the overridable Abrechnen do
 * the billing and passes the totals to ZeigeErgebnis. A page's tag controls whether the wizard
 * stops there: 0 offers the page, 1 leaves it out. The notes filter and grid hang on datasets of
 * the run module and must be detached before it is deleted.
 */
#include "billing/wizards/WizzardRechnungsErstellung.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/SqlClauses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/TZPErrorLog.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMWZBasis.h"
#include "platform/data/GermanFormat.h"
#include "reports/billing/DatenFRObjektAbrechnung.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/interfaces/TWindowModule.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/wizards/FrameMonate.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The year that the invoice date is checked against and that the notes query gets as its JAHR
// parameter.
constexpr int kOptionJahr = 1;
constexpr int kOptionMindestbetrag = 80;
// A number of days, added to the invoice date to give the due date.
constexpr int kOptionZahlungsfrist = 92;

// A whole number for an SQL text; anything else has been refused with a message.
bool ganzeZahl(const QString& text)
{
    return CheckFilterInteger(text);
}

QLabel* textLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The page's control row: label left, control right.
template <class W> W* zeile(QGridLayout* grid, const QString& label, W* control, QWidget* extra = nullptr)
{
    // An empty QGridLayout already reports one row, so the first control lands in row 1 and row 0
    // stays empty. The control must have its page as parent beforehand, because the label is given
    // the same one.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(label, control->parentWidget()), row, 0);
    grid->addWidget(control, row, 1);
    if (extra) grid->addWidget(extra, row, 2);
    return control;
}

} // namespace

// Gives the date for the defaults in AfterConstruction and for the question in EDModusChange;
// assigning another function moves both.
std::function<QDate()> TWIZRechnungErstellen::Today = [] { return QDate::currentDate(); };

// Proposes the end of a quarter and holds on to it for one month more: April still gives 3, May to
// July give 6, August to October 9, November and December 12.
int TWIZRechnungErstellen::DefaultBisMonat(int Monat)
{
    if (Monat <= 4) return 3;
    if (Monat <= 7) return 6;
    if (Monat <= 10) return 9;
    return 12;
}

TWIZRechnungErstellen::TWIZRechnungErstellen(QWidget* owner, const QString& name)
    : TWIZObjekteAuswahl(owner, name)
{
    setWindowTitle(QStringLiteral("Rechnungserstellung"));
    BtnVoransicht->hide();
    BtnDruck->hide();
    BtnErstellen->show();
    RGListentyp->hide();
    // The year is shown but cannot be changed here; BuildNotizFilter still reads its text.
    EDBearbeitungsJahr->setEnabled(false);
    UDBearbeitungsJahr->setEnabled(false);
    if (FRTermintypBereich) FRTermintypBereich->FrameWidget()->setMaximumHeight(110);
    // These inherited pages are left out of the wizard's sequence.
    TSDetail->SetTag(1);
    TSEvidenz->SetTag(1);
    TSBefunde->SetTag(1);

    // Notes page, right after the filters: shown only when the selected objects have notes.
    TSNotizen = AddPage(QStringLiteral("TSNotizen"));
    // Directly behind the filter page, since leaving that page settles whether there are notes to
    // show.
    PageControl->tabBar()->moveTab(PageControl->indexOf(TSNotizen), PageControl->indexOf(TSFilter) + 1);
    auto* notizen = new QVBoxLayout(TSNotizen);
    LblNotizen = new QLabel(QStringLiteral("Es sind Verrechnungsnotizen vorhanden !  "), TSNotizen);
    LblNotizen->setObjectName(QStringLiteral("LblNotizen"));
    LblNotizen->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont fett = LblNotizen->font();
    fett.setBold(true);
    fett.setPointSize(13);
    LblNotizen->setFont(fett);
    LblNotizen->setStyleSheet(QStringLiteral("color: green"));
    notizen->addWidget(LblNotizen);
    FRNotizen = new TZPDBGrid(TSNotizen);
    FRNotizen->setObjectName(QStringLiteral("FRNotizen"));
    // the notes of the properties, whole rows: their columns carry the program's titles
    FRNotizen->SetColumnCaptions(true);
    notizen->addWidget(FRNotizen, 1);
    FLTNotiz = new TZPFilter(this);
    FLTNotiz->setObjectName(QStringLiteral("FLTNotiz"));
    // The conditions added in BuildNotizFilter contain subqueries on other tables, which have to
    // be evaluated by the database.
    FLTNotiz->SetExecuteLocal(false);

    // Parameter page, before the list.
    TSRech = AddPage(QStringLiteral("TSRech"));
    PageControl->tabBar()->moveTab(PageControl->indexOf(TSRech), PageControl->indexOf(TSListe));
    auto* rech = new QVBoxLayout(TSRech);
    auto* titel = new QLabel(QStringLiteral("Abrechnungsparameter"), TSRech);
    titel->setFont(fett);
    rech->addWidget(titel);
    rech->addWidget(textLabel(
        QStringLiteral("Die Abrechnungsparameter werden für die Rechnungserstellung benötigt."), TSRech));
    auto* grid = new QGridLayout;
    rech->addLayout(grid);
    EDBisMon = new TZPEdit(TSRech);
    EDBisMon->setObjectName(QStringLiteral("EDBisMon"));
    UpDownBisMon = new QSpinBox(TSRech);
    UpDownBisMon->setObjectName(QStringLiteral("UpDownBisMon"));
    UpDownBisMon->setRange(1, 12);
    NurPfeile(UpDownBisMon);
    zeile(grid, QStringLiteral("Bis-Abrechnungsmonat: "), EDBisMon, UpDownBisMon);
    CBNachAbrModus = new QCheckBox(QStringLiteral("Abrechnungsmodus ignorieren"), TSRech);
    CBNachAbrModus->setObjectName(QStringLiteral("CBNachAbrModus"));
    CBNachAbrModus->setToolTip(
        QStringLiteral("Ignoriert den Abrechnungsmodus im Objekt und rechnet alle Objekte "
                       "bis zum angegebenen Monat ab."));
    grid->addWidget(CBNachAbrModus, grid->rowCount(), 1, 1, 2);
    CBNachholen = new QCheckBox(QStringLiteral("Nachverrechnung aktivieren"), TSRech);
    CBNachholen->setObjectName(QStringLiteral("CBNachholen"));
    CBNachholen->setToolTip(
        QStringLiteral("Rechnet für bereits abgerechnete Monate (blau) jene Kehrungen ab, die "
                       "noch nicht verrechnet wurden (gelbe Kästchen im blauen Bereich)"));
    grid->addWidget(CBNachholen, grid->rowCount(), 1, 1, 2);
    EDBuchDatum = zeile(grid, QStringLiteral("Rechnungsdatum: "), new TZPDateEdit(TSRech));
    EDBuchDatum->setObjectName(QStringLiteral("EDBuchDatum"));
    EDFaelligkeit = zeile(grid, QStringLiteral("Fälligkeitsdatum:"), new TZPDateEdit(TSRech));
    EDFaelligkeit->setObjectName(QStringLiteral("EDFaelligkeit"));
    EDMindest = zeile(grid, QStringLiteral("Mindestbetrag: "), new TZPFloatEdit(TSRech));
    EDMindest->setObjectName(QStringLiteral("EDMindest"));
    EDMindest->SetDisplayMode(TDisplayMode::dmCurrency);
    EDMindest->SetScale(2);
    EDKreis = new TZPEdit(TSRech);
    EDKreis->setObjectName(QStringLiteral("EDKreis"));
    UDKreis = new QSpinBox(TSRech);
    UDKreis->setObjectName(QStringLiteral("UDKreis"));
    UDKreis->setRange(0, 99);
    NurPfeile(UDKreis);
    zeile(grid, QStringLiteral("Rechnungskreis:"), EDKreis, UDKreis);
    grid->setColumnStretch(3, 1);
    for (const char* text :
         {"Der Bis-Abrechnungsmonat ist jener Monat, bis zu dem die Leistungen verrechnet werden. Als "
          "Von-Abrechnungsmonat wird der erste noch nicht verrechnete Monat des Objekts gesetzt.",
          // The text names the box of this page, which says the opposite of keeping the billing month.
          "Ist das Feld \"Abrechnungsmodus ignorieren\" nicht angeklickt, so wird keine Rechnung "
          "erstellt, wenn der Zeitpunkt der letzten Abrechnung des Objekts kürzer als der eingestellte "
          "Abrechnungszeitraum ist. ",
          "(z.B. letzte Rechnung vor drei Monaten, Abrechnungsmodus halbjährlich)",
          "Das Buchungsdatum ist gleichzeitig das Rechnungsdatum"})
        rech->addWidget(textLabel(QString::fromUtf8(text), TSRech));
    rech->addStretch(1);

    PBFortschritt = new QProgressBar(TSListe);
    PBFortschritt->setObjectName(QStringLiteral("PBFortschritt"));
    // %v and %m stand for the bar's value and maximum, as in "Objekt 12 von 340".
    PBFortschritt->setFormat(QStringLiteral("Objekt %v von %m"));
    PBFortschritt->hide();
    if (auto* liste = qobject_cast<QBoxLayout*>(TSListe->layout())) liste->addWidget(PBFortschritt);

    // Result page: reached only by a run.
    TSResult = AddPage(QStringLiteral("TSResult"));
    TSResult->SetTag(1);
    auto* result = new QVBoxLayout(TSResult);
    result->addWidget(
        textLabel(QStringLiteral("Die Verrechnung der ausgewählten Objekte ist abgeschlossen."), TSResult));
    auto* zahlen = new QGridLayout;
    result->addLayout(zahlen);
    const auto ergebnis = [&](const char* objectName, const char* text) {
        auto* value = new QLabel(TSResult);
        value->setObjectName(QString::fromLatin1(objectName));
        zeile(zahlen, QString::fromUtf8(text), value);
        return value;
    };
    LblAnzahlRech = ergebnis("LblAnzahlRech", "Anzahl erstellter Rechnungen: ");
    LblKorrRech = ergebnis("LblKorrRech", "Anzahl korrigierter Rechnungen: ");
    LblAnzahlObj = ergebnis("LblAnzahlObj", "Anzahl bearbeiteter Objekte: ");
    LblAnzahlLeist = ergebnis("LblAnzahlLeist", "Anzahl bearbeiteter Leistungen: ");
    LblUmsatz = ergebnis("LblUmsatz", "Gesamtumsatz: (Brutto)");
    LblFehler = ergebnis("LblFehler", "Aufgetretene Fehler: ");
    zahlen->setColumnStretch(2, 1);
    LblErrorTxt =
        textLabel(QStringLiteral("Bei der Abrechnung sind Fehler aufgetreten. Drücken Sie diesen Knopf um "
                                 "eine Auflistung der Fehler zu sehen."),
                  TSResult);
    LblErrorTxt->setObjectName(QStringLiteral("LblErrorTxt"));
    LblErrorTxt->hide();
    result->addWidget(LblErrorTxt);
    BtnShow = new TZPBitBtn(TSResult);
    BtnShow->setObjectName(QStringLiteral("BtnShow"));
    BtnShow->setText(QStringLiteral("Anzeigen"));
    BtnShow->hide();
    result->addWidget(BtnShow, 0, Qt::AlignLeft);
    result->addStretch(1);

    // The handlers are connected once all controls exist. Changes made while building, such as
    // setRange lifting UpDownBisMon from 0 to 1, therefore reach none of them.
    connect(BtnShow, &QPushButton::clicked, this, [this] { BtnShowClick(); });
    connect(UpDownBisMon, &QSpinBox::valueChanged, this, [this](int m) {
        if (EDBisMon->text() != QString::number(m)) EDBisMon->setText(QString::number(m));
    });
    // The text is not carried back to the arrows; Abrechnen takes the month from this edit.
    connect(EDBisMon, &QLineEdit::textChanged, this, [this] { EDBisMonChange(); });
    connect(UDKreis, &QSpinBox::valueChanged, this, [this](int k) {
        if (EDKreis->text() != QString::number(k)) EDKreis->setText(QString::number(k));
    });
    // Text that is no number leaves UDKreis unchanged, and Abrechnen bills with the value of
    // UDKreis. The comparisons in both directions stop the two controls from setting each other
    // without end.
    connect(EDKreis, &QLineEdit::textChanged, this, [this] {
        bool ok = false;
        const int k = EDKreis->text().trimmed().toInt(&ok);
        if (ok && k != UDKreis->value()) UDKreis->setValue(k);
        EDBisMonChange();
    });
    connect(CBNachholen, &QCheckBox::clicked, this, [this] { CBNachholenClick(); });
    EDBuchDatum->OnChangeDate = [this](QObject*) { EDBuchDatumExit(); };
    EDModus->OnChange = [this](QObject*) { EDModusChange(); };
    // The call is virtual, so a derived wizard's own page check runs although the hook is set
    // here.
    PM->OnCheckNextPage = [this](QWidget* page, bool& accept) { PMCheckNextPage(page, accept); };

    // The run module, owned by the wizard.
    if (auto* modul = dynamic_cast<TWindowModule*>(
            CreateModuleOfClass(QStringLiteral("TDMFRObjektAbrechnung"), nullptr)))
        SetDataModule(modul);
}

TWIZRechnungErstellen::~TWIZRechnungErstellen()
{
    // the notes filter and grid must let go of the notes before the run module goes
    FLTNotiz->SetDataSet(nullptr);
    FRNotizen->SetDataSource(nullptr);
    // The pointer is fetched before SetDataModule(nullptr) clears it, and the module is deleted
    // only after the wizard has let go of it, so the inherited destructor finds no pointer to a
    // deleted module. Deleting null does nothing.
    TWindowModule* modul = GetDataModule();
    SetDataModule(nullptr);
    delete modul;
}

void TWIZRechnungErstellen::AfterConstruction()
{
    TWIZObjekteAuswahl::AfterConstruction();
    CBSortUhrzeit->setChecked(false);
    // The defaults of the parameter page, after the inherited initialisation has set its own dates.
    const QDate heute = Today();
    // In May, for example, both controls show 6.
    UpDownBisMon->setValue(DefaultBisMonat(heute.month()));
    EDBisMon->setText(QString::number(DefaultBisMonat(heute.month())));
    EDBuchDatum->SetDate(heute);
    // Set after the invoice date, so it stands even if that change has already computed a due
    // date. With 14 days in the option, an invoice of 3 May is due on 17 May.
    EDFaelligkeit->SetDate(heute.addDays(GetOptionInt(kOptionZahlungsfrist)));
    EDMindest->SetValue(GetOptionStr(kOptionMindestbetrag).replace(u',', u'.').toDouble());
    // The edit is filled separately as well: with circle 0 the up-down, already at 0, sends no
    // signal and the edit would stay empty.
    UDKreis->setValue(GetRechnungskreis(false));
    EDKreis->setText(QString::number(GetRechnungskreis(false)));
    // Settles the box for ignoring the billing mode; a default of month 12 ticks it.
    EDBisMonChange();
}

// Gives null without a module or with one of another type, so callers have to check the result.
TDMFRObjektAbrechnung* TWIZRechnungErstellen::Abrechnung() const
{
    return dynamic_cast<TDMFRObjektAbrechnung*>(GetDataModule());
}

// Uses FLTNotiz and FRNotizen unchecked, so both must exist before a module is set; the
// constructor therefore sets it as its last step.
void TWIZRechnungErstellen::DataModuleChanged()
{
    TWIZObjekteAuswahl::DataModuleChanged();
    if (TDMFRObjektAbrechnung* modul = Abrechnung()) {
        FLTNotiz->SetDataSet(modul->TANotizen);
        FRNotizen->SetDataSource(modul->SRNotizen);
    }
}

void TWIZRechnungErstellen::BtnErstellenClick()
{
    TWIZObjekteAuswahl::BtnErstellenClick();
    TDMFRObjektAbrechnung* modul = Abrechnung();
    // Refuses a second start while a run is going, for instance from a click handled during the
    // progress display.
    if (!modul || m_running) return;
    m_running = true;
    TRechnungslaufSummen summen;
    data::DataSet* liste = modul->TAMaster;
    {
        // The maximum is at least 1, because a range of 0 to 0 turns a QProgressBar into a busy
        // indicator.
        PBFortschritt->setRange(0, qMax(liste->RecordCount(), 1));
        PBFortschritt->setValue(0);
        PBFortschritt->show();
        // The bar follows the run; the list stands still meanwhile: a grid that scrolls and repaints with
        // every object, and a bar repainted for each, would halve the run's speed. A few times a second is
        // enough to follow it.
        struct Lauf
        {
            TWIZRechnungErstellen* wizard;
            data::DataSet* liste;
            std::function<void(data::DataSet&)> vorher;
            QElapsedTimer gezeigt;
            // Runs when the inner block ends, also by an exception. Otherwise the list would keep
            // a hook that refers to this local object, its controls would stay disabled and
            // m_running would block each later run.
            ~Lauf()
            {
                liste->AfterScroll = vorher;
                liste->EnableControls();
                wizard->PBFortschritt->hide();
                wizard->m_running = false;
            }
        } lauf{this, liste, liste->AfterScroll, {}};
        lauf.gezeigt.start();
        liste->DisableControls();
        // Capturing lauf by reference holds because its destructor takes this hook off the list
        // before the object is gone.
        liste->AfterScroll = [this, &lauf](data::DataSet& ds) {
            if (lauf.vorher) lauf.vorher(ds);
            // The record number is capped at the bar's maximum, which was fixed from the record
            // count at the start.
            const int objekt = qMin(ds.RecNo(), PBFortschritt->maximum());
            // The first and the last object are drawn regardless of time, those between only after
            // 100 ms: with 340 objects, number 1 and number 340 reach the bar in any case.
            if (lauf.gezeigt.elapsed() < 100 && objekt > 1 && objekt < PBFortschritt->maximum()) return;
            PBFortschritt->setValue(objekt);
            lauf.gezeigt.restart();
        };
        // Overridable: the advance billing goes through the same list several times within this
        // one call and returns the totals of all periods.
        Abrechnen(*modul, summen);
    }
    // Outside the block, so the list and its hook are restored and the bar is hidden before the
    // result page opens.
    ZeigeErgebnis(summen, modul->ErrorLog->GetCount());
}

void TWIZRechnungErstellen::Abrechnen(TDMFRObjektAbrechnung& Modul, TRechnungslaufSummen& Summen)
{
    // The box says "ignore the billing mode" while the module is told whether to respect it, hence
    // the negation. Month text that is no number becomes 0. In this call the due date precedes the
    // invoice date, and since both have the same type, the compiler would not notice a swap.
    Modul.CreateRechnungen(EDBisMon->text().trimmed().toInt(), !CBNachAbrModus->isChecked(), UDKreis->value(),
                           Summen, CBNachholen->isChecked(), Currency::fromDouble(EDMindest->Value()),
                           EDFaelligkeit->Date().startOfDay(), EDBuchDatum->Date().startOfDay());
}

void TWIZRechnungErstellen::ZeigeErgebnis(const TRechnungslaufSummen& Summen, int Fehler)
{
    // The tag has to be 0 before NextPage, or the wizard would pass over the result page;
    // PMPageEnter sets it back to 1 on entering another page.
    TSResult->SetTag(0);
    PM->NextPage();
    LblAnzahlRech->setText(QString::number(Summen.Erstellt));
    LblKorrRech->setText(QString::number(Summen.Korrigiert));
    LblAnzahlObj->setText(QString::number(Summen.Objekte));
    LblAnzahlLeist->setText(QString::number(Summen.Leistungen));
    LblUmsatz->setText(data::FloatToStrCurrency(Summen.Umsatz.toDouble()));
    LblFehler->setText(QString::number(Fehler));
    // The explanation and the button for the error list appear only if errors were counted, and
    // disappear again after a later run without any.
    LblErrorTxt->setVisible(Fehler > 0);
    BtnShow->setVisible(Fehler > 0);
}

void TWIZRechnungErstellen::PMPageEnter(QWidget* Page)
{
    TWIZObjekteAuswahl::PMPageEnter(Page);
    // Hidden again after the inherited handler, whatever it did with the two buttons.
    BtnVoransicht->hide();
    BtnDruck->hide();
    if (Page != TSResult) TSResult->SetTag(1);
    // BuildNotizFilter has normally opened the notes already when the filter page was left; they
    // are opened here only if they are still closed.
    if (Page == TSNotizen) {
        if (TDMFRObjektAbrechnung* modul = Abrechnung(); modul && !modul->TANotizen->Active())
            modul->TANotizen->Open();
    } else if (Page == TSResult) {
        BtnClose->setFocus();
    }
}

void TWIZRechnungErstellen::PMCheckNextPage(QWidget* Page, bool& Accept)
{
    Accept = true;
    // Only a warning: Accept stays true, so the user can bill into another year. An invalid date
    // has year 0 and brings up the warning too, as long as the option holds a real year.
    if (Page == TSRech && EDBuchDatum->Date().year() != GetOptionInt(kOptionJahr)) {
        MessageDlg(
            QStringLiteral("ACHTUNG: Das Jahr des eingestellten Rechnungsdatums stimmt nicht mit dem\n\r"
                           "unter Optionen eingestellten Jahr überein !"),
            TMsgDlgType::Warning, mbOK);
    } else if (Page == TSFilter) {
        // Has to come before the tag is set, because it closes the notes and opens them again with
        // the new conditions. Without a module, with closed notes or with none found, the tag
        // becomes 1 and the page is left out.
        BuildNotizFilter();
        TDMFRObjektAbrechnung* modul = Abrechnung();
        TSNotizen->SetTag(modul && modul->TANotizen->Active() && !modul->TANotizen->IsEmpty() ? 0 : 1);
    }
}

void TWIZRechnungErstellen::BtnShowClick()
{
    ShellOpen(TDMFRObjektAbrechnung::ErrorLogDatei());
}

void TWIZRechnungErstellen::EDBuchDatumExit()
{
    if (LookupModule && LookupModule->findChild<TZPDataSet*>(QStringLiteral("TAFirma"))) {
        TZPDataSet* firmen = LookupModule->findChild<TZPDataSet*>(QStringLiteral("TAFirma"));
        if (!firmen->Active()) firmen->Open();
    }
    // Recomputes the due date on each change of the invoice date, also over one entered by hand:
    // with 30 days, 15 March gives 14 April. An invalid date leaves the due date as it is.
    if (EDBuchDatum->Date().isValid())
        EDFaelligkeit->SetDate(EDBuchDatum->Date().addDays(GetOptionInt(kOptionZahlungsfrist)));
}

void TWIZRechnungErstellen::EDBisMonChange()
{
    // Month 12 ticks the box, any other text unticks it. A setting made by hand lasts only until
    // the next call, which a change of the month or of the circle triggers.
    CBNachAbrModus->setChecked(EDBisMon->text() == QStringLiteral("12"));
}

void TWIZRechnungErstellen::EDModusChange()
{
    const QDate heute = Today();
    // The question comes up only for the 12-month mode, only when the option's year is the current
    // one and only up to October.
    if (!EDModus->Text().startsWith(QStringLiteral("12")) || heute.year() != GetOptionInt(kOptionJahr) ||
        heute.month() > 10)
        return;
    const int antwort = MessageDlg(
        QStringLiteral("Sollen Objekte mit Kehrungen in den nächsten Monaten auch schon abgerechnet werden?"),
        TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
    // Only "No" changes anything: in June it clears the months from 7 on. "Yes" and "Cancel" leave
    // the selection of months alone.
    if (antwort == mrNo)
        if (auto* monate = dynamic_cast<TFRMonate*>(FRKehrmonate)) monate->ClearMonateAb(heute.month() + 1);
}

void TWIZRechnungErstellen::CBNachholenClick()
{
    // The notice belongs to switching the box on, so unticking it shows nothing.
    if (!CBNachholen->isChecked()) return;
    MessageDlg(
        QStringLiteral("ACHTUNG:\r\nDie Nachverrechnung dient dazu nachträglich durchgeführte Kehrungen "
                       "abzurechnen für Monate,\r\ndie bereits abgerechnet waren (gelbe Umrahmung der "
                       "Kästchen) und sollte auch NUR dafür verwendet werden.\r\nBei der Nachverrechnung "
                       "werden KEINE Sammelrechnungen erstellt."),
        TMsgDlgType::Information, mbOK);
}

// Translates the choices of the filter page into conditions on the notes query, so the aliases
// used here, such as O, K, AO and OO, must be those of that query. The notes are closed and the
// filter switched off while the conditions change; both come back at the end, once everything is
// set.
void TWIZRechnungErstellen::BuildNotizFilter()
{
    TDMFRObjektAbrechnung* modul = Abrechnung();
    if (!modul) return;
    modul->TANotizen->Close();
    FLTNotiz->SetActive(false);
    FLTNotiz->ClearConditions();
    TZPFilter* f = FLTNotiz;
    const QString jahr = EDBearbeitungsJahr->text().trimmed();
    const QString von = EDVon->Text().trimmed();
    const QString bis = EDBis->Text().trimmed();
    // Says which field the entries von and bis refer to; an index without a case adds no
    // restriction of this kind.
    const int kind = RGAuswahl->ItemIndex();
    switch (kind) {
    case 1:
        f->SetRangeCondition(QStringLiteral("O.Objekt"), von, bis);
        break;
    case 2:
        f->SetRangeCondition(QStringLiteral("O.Kunde"), von, bis);
        break;
    case 3: {
        // The page holds the route's short name, the tables its ID. A name that is not found, or
        // an ID that is no whole number, adds no condition, so the route then does not narrow the
        // notes.
        const QVariant id = LookupValue(QStringLiteral("TAMaster"), QStringLiteral("KURZBEZEICHNUNG"), von,
                                        QStringLiteral("ID"));
        if (id.isNull() || !ganzeZahl(id.toString())) break;
        auto* lookup = dynamic_cast<IObjektLookup*>(LookupModule);
        // With tariff routes the route belongs to the single service, so an object counts as soon
        // as one of its services has it; otherwise the object's own route decides.
        if (lookup && lookup->TarifRouten() != 0)
            f->AddNamedCondition(
                QStringLiteral("BEREICH_ROUTE"),
                QStringLiteral("EXISTS (SELECT * FROM VW_Leistung PL WHERE PL.Objekt=O.Objekt AND "
                               "PL.Route=") +
                    QString::number(id.toLongLong()) + QStringLiteral(")"));
        else
            f->SetEqualExprCondition(QStringLiteral("O.Route"), QString::number(id.toLongLong()));
        break;
    }
    case 4:
        f->SetRangeCondition(QStringLiteral("O.Kehrbuch"), von, bis);
        break;
    case 5:
        if (RBNachRT->isChecked()) {
            int monat = 0;
            auto* lookup = dynamic_cast<IObjektLookup*>(LookupModule);
            // The end of the period is passed before its start. The result must carry its own
            // brackets, as "(3,7)" does, because it is placed directly behind IN.
            const QString routen =
                lookup ? lookup->GetRoutenImZeitraum(EDTerminBis->Date(), EDTerminVon->Date(), monat)
                       : QString();
            // Without any route an IN would have no list and the SQL would be invalid, so a
            // comparison with route 0 takes its place.
            f->AddNamedCondition(QStringLiteral("ROUTENTERMIN"),
                                 routen.isEmpty()
                                     ? QStringLiteral("(O.Route=0)")
                                     : QStringLiteral("(O.Route IN ") + routen + QStringLiteral(")"));
        } else {
            // Each part ends in AND because AppointmentCondition continues the text. With the
            // types "(1,2)" and no employee the prefix is " (TX.Termintyp IN (1,2)) AND "; with
            // neither it stays empty.
            QString prefix;
            if (FRTermintypBereich) {
                const QString typen = FRTermintypBereich->GetTermintypenFilter();
                if (!typen.isEmpty())
                    prefix += QStringLiteral(" (TX.Termintyp IN ") + typen + QStringLiteral(") AND ");
            }
            const QString mitarbeiter = EDMitarbeiter->Text().trimmed();
            if (!mitarbeiter.isEmpty())
                prefix += QStringLiteral("(TX.Mitarbeiter=") + queries::sqlQuoted(mitarbeiter) +
                          QStringLiteral(") AND ");
            f->AddCondition(
                AppointmentCondition(FRTermintypBereich ? FRTermintypBereich->GetTerminFilter() : 0, prefix,
                                     EDTerminVon->Date(), EDTerminBis->Date()));
        }
        break;
    case 6:
        f->SetRangeCondition(QStringLiteral("AO.Strasse"), von, bis);
        break;
    case 7:
        // Areas, like the places and municipalities below, are compared with the first entry only;
        // bis plays no part.
        f->SetEqualCondition(QStringLiteral("AO.Gebiet"), von);
        break;
    case 8:
        f->SetEqualCondition(QStringLiteral("OO.Ort"), von);
        break;
    case 9:
        f->SetEqualCondition(QStringLiteral("OO.Gemeindenr"), von);
        break;
    case 10: {
        // As with the route, the name is turned into an ID first, and an unknown name adds no
        // condition.
        const QVariant id =
            LookupValue(QStringLiteral("TAMaster"), QStringLiteral("BEZEICHNUNG"), von, QStringLiteral("ID"));
        if (!id.isNull() && ganzeZahl(id.toString()))
            f->AddNamedCondition(
                QStringLiteral("BEREICH_POOL"),
                QStringLiteral("EXISTS (SELECT * FROM PoolObjekt POBJ WHERE POBJ.Objekt=O.Objekt "
                               "AND POBJ.PoolID=") +
                    QString::number(id.toLongLong()) + QStringLiteral(")"));
        break;
    }
    default:
        break;
    }
    // The year goes into the SQL as an expression and not as a quoted value, so only a whole
    // number may pass.
    if (ganzeZahl(jahr)) f->SetEqualExprCondition(QStringLiteral("O.JAHR"), jahr);

    const struct
    {
        QCheckBox* ja;
        QCheckBox* nein;
        const char* field;
    } paare[] = {{CBKehrkarteJa, CBKehrkarteNein, "O.Kehrkarte"},
                 {CBKehrkundeJA, CBKehrkundeNEIN, "O.Kehrkunde"},
                 {CBQuittierungJa, CBQuittierungNein, "O.Quittierung"},
                 {CBAbrechnenJa, CBAbrechnenNein, "O.Abrechnen"}};
    // With neither box of a pair ticked, the field is not restricted.
    for (const auto& p : paare) {
        if (p.ja->isChecked()) f->SetEqualCondition(QString::fromLatin1(p.field), QStringLiteral("J"));
        if (p.nein->isChecked()) f->SetEqualCondition(QString::fromLatin1(p.field), QStringLiteral("N"));
    }
    if (CBPauschalbetragJa->isChecked()) f->AddCondition(QStringLiteral("(Pauschalbetrag>0)"));
    // A missing amount is NULL, and NULL=0 is not true in SQL, so it has to be asked for
    // separately.
    if (CBPauschalbetragNein->isChecked())
        f->AddCondition(QStringLiteral("(Pauschalbetrag=0 OR Pauschalbetrag IS NULL)"));

    const QString arbeitsjahr = QString::number(GetOptionInt(kOptionJahr));
    // Takes the year from the options, whereas the condition on O.JAHR above uses the year shown
    // on the page.
    AddSweepConditions(f, arbeitsjahr, false);
    f->SetEqualCondition(QStringLiteral("O.Firma"), EDFirma->Text().trimmed(), CBFirma->isChecked());
    // For the selection by appointments the employee entry belongs to the appointment, see
    // TX.Mitarbeiter above, so the object's own employee is not tested as well.
    if (kind != 5)
        f->SetEqualCondition(QStringLiteral("O.Mitarbeiter"), EDMitarbeiter->Text().trimmed(),
                             CBMitarbeiter->isChecked());
    // A ticked box turns the pattern round. NOT LIKE is not true for NULL, so objects without a
    // type are included explicitly.
    if (const QString typ = EDTyp->Text().trimmed(); !typ.isEmpty())
        f->AddCondition(CBObjekttyp->isChecked()
                            ? QStringLiteral("(O.Objekttyp NOT LIKE ") + queries::sqlQuoted(typ) +
                                  QStringLiteral(" OR O.Objekttyp IS NULL)")
                            : QStringLiteral("(O.Objekttyp LIKE ") + queries::sqlQuoted(typ) +
                                  QStringLiteral(")"));
    // The entry starts with the number of months: the first two characters of "12 Monate" give
    // "12", those of "3 Monate" give "3 " and, trimmed, "3".
    if (const QString modus = EDModus->Text().trimmed().left(2).trimmed(); !modus.isEmpty())
        f->SetEqualCondition(QStringLiteral("O.Modus"), modus, CBModus->isChecked());
    if (const QString klasse = EDPreisklasse->Text().trimmed(); !klasse.isEmpty()) {
        const QVariant id = LookupValue(QStringLiteral("TAPreisklasse"), QStringLiteral("BEZEICHNUNG"),
                                        klasse, QStringLiteral("ID"));
        if (!id.isNull() && ganzeZahl(id.toString()))
            f->SetEqualExprCondition(QStringLiteral("O.Preisklasse"), QString::number(id.toLongLong()));
    }
    const struct
    {
        TZPEdit* edit;
        QCheckBox* nicht;
        const char* field;
    } muster[] = {{EDSuchCode, CBSuchcode, "O.SuchCode"}, {EDSammelnr, CBSammelnr, "O.Sammelnr"}};
    // Both patterns follow the rule of the object type: an empty entry is passed over, and the
    // negated form also keeps rows where the field is NULL.
    for (const auto& m : muster) {
        const QString text = m.edit->text().trimmed();
        if (text.isEmpty()) continue;
        const QString feld = QString::fromLatin1(m.field);
        f->AddCondition(m.nicht->isChecked()
                            ? u'(' + feld + QStringLiteral(" NOT LIKE ") + queries::sqlQuoted(text) +
                                  QStringLiteral(" OR ") + feld + QStringLiteral(" IS NULL)")
                            : u'(' + feld + QStringLiteral(" LIKE ") + queries::sqlQuoted(text) + u')');
    }
    // The position in the list is itself the stored code, so 0 to 2 are compared directly; no
    // selection, or an entry beyond these, adds nothing. The value comes from the customer through
    // a subquery.
    if (const int art = EDZahlungsart->GetItemIndex(); art >= 0 && art <= 2)
        f->AddCondition(QStringLiteral("((SELECT Zahlungsart FROM Kunde WHERE Kunde.Nummer=O.Kunde)") +
                        (CBZahlungsart->isChecked() ? QStringLiteral("<>") : QStringLiteral("=")) +
                        QString::number(art) + QStringLiteral(")"));
    // Here too the position is the code, from 0 to 7. In the negated form, customers without a
    // form count as having another one.
    if (const int formular = EDRechFormular->GetItemIndex(); formular >= 0 && formular <= 7) {
        const QString code = QString::number(formular);
        if (CBFormular->isChecked())
            f->AddNamedCondition(QStringLiteral("K.FORMULARART"), QStringLiteral("(K.FORMULARART IS NULL OR "
                                                                                 "K.Formularart<>'") +
                                                                      code + QStringLiteral("')"));
        else
            f->SetEqualCondition(QStringLiteral("K.FORMULARART"), code);
    }

    // Only now are the conditions complete. The year parameter has to be set before Open, which
    // runs the query; PMCheckNextPage looks at its result directly afterwards.
    f->SetActive(true);
    if (auto* param = modul->TANotizen->FindParam(QStringLiteral("JAHR")))
        param->SetAsInteger(GetOptionInt(kOptionJahr));
    modul->TANotizen->Open();
}

void RegisterRechnungErstellenWindow()
{
    RegisterWindowClass(QStringLiteral("TWIZRechnungErstellen"),
                        [](QWidget*) -> QWidget* { return TFOVater::CreateForm<TWIZRechnungErstellen>(); });
}

// Leaves only the arrows of a spin box visible. The width is measured with the current style
// rather than fixed, since arrows and frame differ between styles.
void TWIZRechnungErstellen::NurPfeile(QSpinBox* UpDown)
{
    // The edit beside it shows the number; the spin box's own field, squeezed to the arrows' width, would
    // show only a sliver of it.
    if (QLineEdit* feld = UpDown->findChild<QLineEdit*>()) feld->hide();
    // The keyboard stays with the edit beside it; the arrows are for the mouse.
    UpDown->setFocusPolicy(Qt::NoFocus);
    QStyleOptionSpinBox option;
    option.initFrom(UpDown);
    // The width of 100 is only a measure, as the field's width is subtracted from it again below.
    option.rect = QRect(0, 0, 100, UpDown->sizeHint().height());
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    option.frame = true;
    const QRect feld =
        UpDown->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, UpDown);
    // What the style does not give to the edit field is arrows and frame: if 80 of the 100 pixels
    // are field, the box becomes 20 wide.
    UpDown->setFixedWidth(option.rect.width() - feld.width());
}
