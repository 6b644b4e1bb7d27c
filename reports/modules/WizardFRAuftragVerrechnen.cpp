/*
 * Extends the order wizard with a panel on the list page from which the listed orders are billed,
 * at once or with a later sweep invoice. The constructor builds the controls, attaches a
 * TDMFRAuftrag module and registers the form values to keep; AfterConstruction then sets the start
 * dates. Entering the list page resets the list filters and hands them to the module through
 * CBAFBarClick, which also serves clicks on the filter boxes. Both billing buttons end in one call
 * of the module's Verrechnen. The constructor's table, speichereWerte and
 * FormStorageAfterRestorePlacement have to cover the same keys.
 */
#include "reports/modules/WizardFRAuftragVerrechnen.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/modules/TDMFIBVater.h"
#include "reports/modules/DatenFRAuftrag.h"
#include "shell/core/OptionsRegistry.h"
#include "tariffs/documents/DatenAuftrag.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Option key for GetOptionInt; EDBuchDatumExit uses the option's value as the number of days from
// invoice date to due date.
constexpr int kVerrechnenZahlungsfrist = 92;

// The form values the window keeps between sessions, with their defaults.
const char* const kUDKreis = "UDKreis.Position";
const char* const kCBAFBar = "CBAFBar.Checked";
const char* const kCBAFVerrechnet = "CBAFVerrechnet.Checked";
// The kCBA keys belong to inherited controls, not to ones built in this constructor.
const char* const kCBAArt = "CBAArt.ItemIndex";
const char* const kCBABar = "CBABar.Checked";
const char* const kCBAErledigt = "CBAErledigt.Checked";
const char* const kCBAErtragNicht = "CBAErtragNicht.Checked";
const char* const kCBAErtragsgruppe = "CBAErtragsgruppe.Text";

TZPBitBtn* verrechnenKnopf(const char* name, const char* caption, const char* hint, QWidget* parent)
{
    auto* b = new TZPBitBtn(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(caption));
    b->setToolTip(QString::fromUtf8(hint));
    // Measured after the text is set, because the size hint depends on the caption.
    b->setMinimumWidth(b->sizeHint().width() + 16);
    return b;
}

} // namespace

TWIZAuftragVerrechnen::TWIZAuftragVerrechnen(QWidget* owner, const QString& name) : TWIZAuftrag(owner, name)
{
    setWindowTitle(QStringLiteral("Aufträge verrechnen"));
    // PMPageEnter hides these three again each time, after the base class has handled the page
    // change.
    for (TZPBitBtn* b : {BtnErstellen, BtnVoransicht, BtnDruck}) {
        b->setProperty("Tag", 1);
        b->hide();
    }
    PARechPara->hide();

    PAAuftragVerrechnen = new QFrame(TSListe);
    PAAuftragVerrechnen->setObjectName(QStringLiteral("PAAuftragVerrechnen"));
    auto* p = new QGridLayout(PAAuftragVerrechnen);
    p->setContentsMargins(0, 0, 0, 0);
    EDBuchDatum = new TZPDateEdit(PAAuftragVerrechnen);
    EDBuchDatum->setObjectName(QStringLiteral("EDBuchDatum"));
    EDFaelligkeit = new TZPDateEdit(PAAuftragVerrechnen);
    EDFaelligkeit->setObjectName(QStringLiteral("EDFaelligkeit"));
    EDKreis = new TZPEdit(PAAuftragVerrechnen);
    EDKreis->setObjectName(QStringLiteral("EDKreis"));
    UDKreis = new QSpinBox(PAAuftragVerrechnen);
    UDKreis->setObjectName(QStringLiteral("UDKreis"));
    UDKreis->setRange(0, 99);
    UDKreis->setValue(0);
    // Billing reads the number from EDKreis while the form storage keeps UDKreis, so the two have
    // to hold the same value.
    Koppeln(EDKreis, UDKreis);
    p->addWidget(new QLabel(QStringLiteral("Rechnungsdatum: "), PAAuftragVerrechnen), 0, 0);
    p->addWidget(EDBuchDatum, 0, 1);
    p->addWidget(new QLabel(QStringLiteral("Fälligkeitsdatum:"), PAAuftragVerrechnen), 1, 0);
    p->addWidget(EDFaelligkeit, 1, 1);
    p->addWidget(new QLabel(QStringLiteral("Rechnungskreis:"), PAAuftragVerrechnen), 2, 0);
    auto* kreis = new QHBoxLayout;
    kreis->setSpacing(0);
    kreis->addWidget(EDKreis);
    kreis->addWidget(UDKreis);
    kreis->addStretch(1);
    p->addLayout(kreis, 2, 1);
    BtnVerrechnen = verrechnenKnopf("BtnVerrechnen", "Alle verrechnen",
                                    "Alle angeführten Aufträge verrechnen", PAAuftragVerrechnen);
    BtnMitKehrung =
        verrechnenKnopf("BtnMitKehrung", "Mit Kehrung",
                        "Verrechnung aller Aufträge mit der nächsten Kehrgebührenrechnung  (dh. Verrechnung "
                        "erfolgt später)",
                        PAAuftragVerrechnen);
    p->addWidget(BtnVerrechnen, 0, 2);
    p->addWidget(BtnMitKehrung, 1, 2);
    GBFilterListe = new QGroupBox(QStringLiteral("Filter "), PAAuftragVerrechnen);
    GBFilterListe->setObjectName(QStringLiteral("GBFilterListe"));
    auto* f = new QVBoxLayout(GBFilterListe);
    CBAFBar = new TZPCheckBox(QStringLiteral("Bar bezahlte Aufträge"), GBFilterListe);
    CBAFBar->setObjectName(QStringLiteral("CBAFBar"));
    CBAFVerrechnet = new TZPCheckBox(QStringLiteral("Bereits verrechnete"), GBFilterListe);
    CBAFVerrechnet->setObjectName(QStringLiteral("CBAFVerrechnet"));
    // Grayed is the neutral state between "only these" and "none of these". The clicked signal
    // comes from the user alone: setCheckState in code does not raise it, so code that changes a
    // box must call CBAFBarClick itself.
    for (QCheckBox* box : {CBAFBar, CBAFVerrechnet}) {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
        f->addWidget(box);
        connect(box, &QCheckBox::clicked, this, [this] { CBAFBarClick(); });
    }
    p->addWidget(GBFilterListe, 0, 3, 3, 1);
    p->setColumnMinimumWidth(1, 140);
    p->setColumnStretch(4, 1);
    if (auto* liste = qobject_cast<QVBoxLayout*>(TSListe->layout())) liste->addWidget(PAAuftragVerrechnen);

    // This button sits in the bottom bar, outside the list page, so PMPageEnter has to switch its
    // visibility page by page.
    BtnAnzeigen = verrechnenKnopf("BtnAnzeigen", "Anzeigen", "Auftrag anzeigen", PABottom);
    BottomLayout()->insertWidget(0, BtnAnzeigen);
    BtnAnzeigen->hide();

    // The two buttons share a handler and pass themselves as Sender, which is how it tells the
    // billing modes apart.
    connect(BtnVerrechnen, &QPushButton::clicked, this, [this] { BtnVerrechnenClick(BtnVerrechnen); });
    connect(BtnMitKehrung, &QPushButton::clicked, this, [this] { BtnVerrechnenClick(BtnMitKehrung); });
    connect(BtnAnzeigen, &QPushButton::clicked, this, [this] { BtnAnzeigenClick(); });
    EDBuchDatum->OnExit = [this](QObject*) { EDBuchDatumExit(); };

    // the window brings its own order module
    SetDataModule(::CreateDataModule<TDMFRAuftrag>(static_cast<QObject*>(nullptr)));

    TZPFormStorage* storage = FormStorage();
    // The default types match the conversions made on restoring: check states of the three-state
    // boxes are kept as int, the others as bool.
    const std::pair<const char*, QVariant> werte[] = {{kUDKreis, 0},
                                                      {kCBAFBar, int(Qt::PartiallyChecked)},
                                                      {kCBAFVerrechnet, int(Qt::PartiallyChecked)},
                                                      {kCBAArt, 2},
                                                      {kCBABar, false},
                                                      {kCBAErledigt, true},
                                                      {kCBAErtragNicht, false},
                                                      {kCBAErtragsgruppe, QString()}};
    for (const auto& [name, wert] : werte)
        storage->AddStoredValue(QString::fromLatin1(name), wert);
    // The control values are collected only when the storage is about to save, so changes in
    // between need no tracking.
    storage->BeforeSavePlacement = [this] { speichereWerte(); };
}

TWIZAuftragVerrechnen::~TWIZAuftragVerrechnen() = default;

void TWIZAuftragVerrechnen::AfterConstruction()
{
    TWIZAuftrag::AfterConstruction();
    CBSortUhrzeit->setChecked(false);
    EDBuchDatum->SetDate(Heute()());
    // Called by hand so that the due date follows the date just set, without the user having to
    // leave the field.
    EDBuchDatumExit();
    CBAbrechnenJa->setChecked(true);
}

void TWIZAuftragVerrechnen::speichereWerte()
{
    TZPFormStorage* s = FormStorage();
    s->SetStoredValue(QString::fromLatin1(kUDKreis), UDKreis->value());
    // Kept as Qt's own state number, not as the filter mode that FilterModus returns.
    s->SetStoredValue(QString::fromLatin1(kCBAFBar), int(CBAFBar->checkState()));
    s->SetStoredValue(QString::fromLatin1(kCBAFVerrechnet), int(CBAFVerrechnet->checkState()));
    s->SetStoredValue(QString::fromLatin1(kCBAArt), CBAArt->GetItemIndex());
    s->SetStoredValue(QString::fromLatin1(kCBABar), CBABar->isChecked());
    s->SetStoredValue(QString::fromLatin1(kCBAErledigt), CBAErledigt->isChecked());
    s->SetStoredValue(QString::fromLatin1(kCBAErtragNicht), CBAErtragNicht->isChecked());
    s->SetStoredValue(QString::fromLatin1(kCBAErtragsgruppe), CBAErtragsgruppe->Text());
}

void TWIZAuftragVerrechnen::FormStorageAfterRestorePlacement()
{
    TWIZAuftrag::FormStorageAfterRestorePlacement();
    const TZPFormStorage* s = FormStorage();
    const auto wert = [s](const char* name) { return s->StoredValue(QString::fromLatin1(name)); };
    UDKreis->setValue(wert(kUDKreis).toInt());
    // Expects 0 to 2 as written by speichereWerte. The restored state of CBAFBar lasts only until
    // the list page is entered, where it is set back to grayed; CBAFVerrechnet keeps its state
    // there if CBAVerrechnet is checked.
    CBAFBar->setCheckState(Qt::CheckState(wert(kCBAFBar).toInt()));
    CBAFVerrechnet->setCheckState(Qt::CheckState(wert(kCBAFVerrechnet).toInt()));
    CBAArt->SetItemIndex(wert(kCBAArt).toInt());
    CBABar->setChecked(wert(kCBABar).toBool());
    CBAErledigt->setChecked(wert(kCBAErledigt).toBool());
    CBAErtragNicht->setChecked(wert(kCBAErtragNicht).toBool());
    CBAErtragsgruppe->SetText(wert(kCBAErtragsgruppe).toString());
}

void TWIZAuftragVerrechnen::PMPageEnter(QWidget* Page)
{
    TWIZAuftrag::PMPageEnter(Page);
    for (TZPBitBtn* b : {BtnErstellen, BtnDruck, BtnVoransicht})
        b->hide();
    const bool liste = Page == TSListe;
    BtnAnzeigen->setVisible(liste);
    if (!liste) return;
    if (TDMFRAuftrag* modul = AuftragModul()) {
        // An error while showing the order is reported here and goes no further, so the filter
        // boxes below are still set up.
        try {
            modul->GetAuftrag()->ShowAktuellenAuftrag();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    }
    // The filter on billed orders is offered only if the selection includes them. A hidden box is
    // set to grayed, otherwise it would go on filtering unseen.
    CBAFVerrechnet->setVisible(CBAVerrechnet->isChecked());
    if (!CBAVerrechnet->isChecked()) CBAFVerrechnet->setCheckState(Qt::PartiallyChecked);
    CBAFBar->setCheckState(Qt::PartiallyChecked);
    CBAFBar->setVisible(!CBABar->isChecked());
    // The state changes above raise no clicked signal, so captions and module filter are brought
    // up to date here.
    CBAFBarClick();
}

// Qt numbers the states 0 unchecked, 1 grayed and 2 checked, so a plain cast would pass the wrong
// mode: an unchecked box would arrive as 0, no filter mode set, instead of 2.
int TWIZAuftragVerrechnen::FilterModus(Qt::CheckState State)
{
    switch (State) {
    case Qt::Checked:
        return 1;
    case Qt::Unchecked:
        return 2;
    default:
        return 0;
    }
}

void TWIZAuftragVerrechnen::CBAFBarClick()
{
    // Both text tables are ordered checked, grayed, unchecked, as the index function below returns
    // 0, 1 and 2. This order is neither Qt's nor that of FilterModus.
    static const char* const bar[] = {"Nur Barzahlungen", "Bar bezahlte Aufträge", "Keine Barzahlungen"};
    static const char* const verrechnet[] = {"Nur bereits verrechnete", "Bereits verrechnete",
                                             "Nur nicht verrechnete"};
    const auto index = [](Qt::CheckState s) {
        return s == Qt::Checked ? 0 : s == Qt::PartiallyChecked ? 1 : 2;
    };
    CBAFBar->setText(QString::fromUtf8(bar[index(CBAFBar->checkState())]));
    CBAFVerrechnet->setText(QString::fromUtf8(verrechnet[index(CBAFVerrechnet->checkState())]));
    // Both modes are passed together, so a click on one box also hands over the current state of
    // the other.
    if (TDMFRAuftrag* modul = AuftragModul())
        modul->SetFilterModes(FilterModus(CBAFBar->checkState()), FilterModus(CBAFVerrechnet->checkState()));
}

void TWIZAuftragVerrechnen::BtnVerrechnenClick(QObject* Sender)
{
    TDMFRAuftrag* modul = AuftragModul();
    if (!modul) return;
    try {
        // Only BtnMitKehrung as Sender selects the later billing; any other sender, null included,
        // bills directly. Both dates are passed in either case.
        modul->Verrechnen(Zahl(EDKreis), Sender == BtnMitKehrung, EDBuchDatum->Date(), EDFaelligkeit->Date());
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TWIZAuftragVerrechnen::BtnAnzeigenClick()
{
    if (TDMFRAuftrag* modul = AuftragModul()) modul->GetAuftrag()->ShowAktuellenAuftrag();
}

// With an option value of 14, an invoice date of 1 March gives 15 March as due date. Leaving the
// invoice date field overwrites a due date entered by hand.
void TWIZAuftragVerrechnen::EDBuchDatumExit()
{
    EDFaelligkeit->SetDate(EDBuchDatum->Date().addDays(GetOptionInt(kVerrechnenZahlungsfrist)));
}
