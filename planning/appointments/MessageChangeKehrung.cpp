/*
 * Two modal dialogs exchange their values with the caller through one QVariantList behind
 * IWerteDialog. In TMSChangeKehrung the checked radio button is the single source of the mode: it
 * decides which controls are visible, how the value text is read and written, and whether the
 * entered numbers must differ. The mode therefore has to be set before the value.
 * TMSChangeIntervall has one number and no modes. Both leave the caller's list as it was when the
 * user cancels.
 */
#include "planning/appointments/MessageChangeKehrung.h"

#include "customers/persons/NeighbourSeams.h"
#include "foundation/errors/MessageDlg.h"
#include "shell/wizards/FrameMonate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QVBoxLayout>

TMSChangeKehrung::TMSChangeKehrung(QWidget* parent) : TMSDialog(parent)
{
    setObjectName(QStringLiteral("MSChangeKehrung"));
    setWindowTitle(QStringLiteral("Monatskehrungen global ändern"));
    auto* text =
        new QLabel(QStringLiteral("Es werden für alle ausgewählten Leistungen Kehrungen entfernt. Geben sie "
                                  "hier an wie viele und welche Kehrungen entfernt werden sollen."),
                   this);
    text->setWordWrap(true);
    ContentLayout()->addWidget(text);
    auto* gruppe = new QButtonGroup(this);
    const char* const modi[] = {"Eine Kehrung entfernen", "Zwei Kehrungen entfernen",
                                "Drei Kehrungen entfernen", "Kehrmonate neu setzen"};
    for (int i = 0; i < 4; ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(modi[i]), this);
        rb->setObjectName(QStringLiteral("RBModus%1").arg(i));
        // The button id equals the mode number and the index in RBModus, so the order of the texts
        // above defines the modes.
        gruppe->addButton(rb, i);
        ContentLayout()->addWidget(rb);
        RBModus << rb;
    }
    // Each row is a widget of its own, so that modusGewaehlt can hide label, number and trailing
    // text together.
    for (int i = 0; i < 3; ++i) {
        auto* zeile = new QWidget(this);
        auto* l = new QHBoxLayout(zeile);
        l->setContentsMargins(0, 0, 0, 0);
        auto* spin = new QSpinBox(zeile);
        spin->setObjectName(QStringLiteral("EDKehrung%1").arg(i + 1));
        spin->setRange(1, 12);
        spin->setValue(1);
        l->addWidget(new QLabel(QStringLiteral("Die"), zeile));
        l->addWidget(spin);
        l->addWidget(new QLabel(QStringLiteral(".te Kehrung entfernen."), zeile));
        l->addStretch(1);
        ContentLayout()->addWidget(zeile);
        EDKehrung << spin;
        m_zeilen << zeile;
    }
    m_lbMonate = new QLabel(QStringLiteral("Neue Kehrmonate:"), this);
    ContentLayout()->addWidget(m_lbMonate);
    FRMonate = new TFRMonate(this);
    FRMonate->CBA->hide();
    const QString hint =
        QStringLiteral("Monate, in denen eine Kehrung vorgesehen ist. (Häckchen=Kehrung vorgesehen, "
                       "Kein Häckchen=KEINE Kehrung vorgesehen)");
    for (int m = 1; m <= 12; ++m) {
        FRMonate->Monat(m)->setTristate(false);
        FRMonate->Monat(m)->setCheckState(Qt::Unchecked);
        FRMonate->Monat(m)->setToolTip(hint);
    }
    ContentLayout()->addWidget(FRMonate);
    CBAnzahl = new QCheckBox(QStringLiteral("Anzahl Kehrungen beibehalten"), this);
    CBAnzahl->setObjectName(QStringLiteral("CBAnzahl"));
    CBAnzahl->setChecked(true);
    CBAnzahl->setToolTip(QStringLiteral("Behält die vorgesehene Anzahl der  Kehrungen bei"));
    ContentLayout()->addWidget(CBAnzahl);
    // A change of mode toggles two buttons, one off and one on; reacting to the one switched on
    // updates the view once. The connection and the first selection come last because
    // modusGewaehlt uses the rows, the month frame and CBAnzahl, which must exist by then.
    connect(gruppe, &QButtonGroup::idToggled, this, [this](int, bool an) {
        if (an) modusGewaehlt();
    });
    RBModus.first()->setChecked(true);
    modusGewaehlt();
}

TMSChangeKehrung::~TMSChangeKehrung() = default;

int TMSChangeKehrung::GetModus() const
{
    for (int i = 0; i < RBModus.size(); ++i)
        if (RBModus.at(i)->isChecked()) return i;
    return 0;
}

// A mode outside 0 to 3 leaves the present selection as it is.
void TMSChangeKehrung::SetModus(int Modus)
{
    if (Modus >= 0 && Modus < RBModus.size()) RBModus.at(Modus)->setChecked(true);
    modusGewaehlt();
}

// Shows one number row more than the mode number: mode 1 shows rows 0 and 1. Mode 3 hides all
// three and shows the month controls instead. The dialog is then fitted to what is left.
void TMSChangeKehrung::modusGewaehlt()
{
    const int modus = GetModus();
    for (int i = 0; i < 3; ++i)
        m_zeilen.at(i)->setVisible(modus < 3 && i <= modus);
    m_lbMonate->setVisible(modus == 3);
    FRMonate->setVisible(modus == 3);
    CBAnzahl->setVisible(modus == 3);
    adjustSize();
}

QString TMSChangeKehrung::GetKehrungWert() const
{
    const int modus = GetModus();
    if (modus == 3) return FRMonate->GetMonatsString();
    QStringList zahlen;
    for (int i = 0; i <= modus; ++i)
        zahlen << QString::number(EDKehrung.at(i)->value());
    return zahlen.join(u',');
}

// Reads the text according to the mode already chosen. From "2,x,15" the first number becomes 2,
// the second keeps its value and the third becomes 12, since the spin box limits it to its range.
// Parts after the third are dropped.
void TMSChangeKehrung::SetKehrungWert(const QString& Wert)
{
    if (GetModus() == 3) {
        FRMonate->SetMonatsString(Wert);
        return;
    }
    const QStringList teile = Wert.split(u',');
    for (int i = 0; i < std::min<qsizetype>(3, teile.size()); ++i) {
        bool ok = false;
        const int zahl = teile.at(i).trimmed().toInt(&ok);
        if (ok) EDKehrung.at(i)->setValue(zahl);
    }
}

// Returning without calling the base class keeps the dialog open. Duplicates are found by the size
// of the set: in mode 2 the numbers 3, 3 and 5 leave two members where three are needed. Modes 0
// and 3 have nothing to compare.
void TMSChangeKehrung::done(int Result)
{
    const int modus = GetModus();
    if (Result == mrOk && (modus == 1 || modus == 2)) {
        QSet<int> zahlen;
        for (int i = 0; i <= modus; ++i)
            zahlen.insert(EDKehrung.at(i)->value());
        if (zahlen.size() != modus + 1) {
            MessageDlg(QStringLiteral("Es müssen unterschiedlichen Kehrungen angegeben werden!"),
                       TMsgDlgType::Error, mbOK);
            return;
        }
    }
    TMSDialog::done(Result);
}

bool TMSChangeKehrung::Execute(QVariantList& Werte)
{
    // The work list counts "Kehrmonate neu setzen" as kind 0 and the removals as 1 to 3.
    if (Werte.size() >= 2) {
        // Kind 2 becomes mode 1, while a kind such as 5 becomes mode 4, which SetModus ignores.
        // SetKehrungWert has to follow, as it depends on the mode.
        const int art = Werte.at(0).toInt();
        SetModus(art == 0 ? 3 : art - 1);
        SetKehrungWert(Werte.at(1).toString());
    }
    if (exec() != mrOk) return false;
    const int modus = GetModus();
    // The third entry is filled for removals too, with the state of the then hidden CBAnzahl.
    Werte = {modus == 3 ? 0 : modus + 1, GetKehrungWert(), CBAnzahl->isChecked()};
    return true;
}

// ---- TMSChangeIntervall

TMSChangeIntervall::TMSChangeIntervall(QWidget* parent) : TMSDialog(parent)
{
    setObjectName(QStringLiteral("MSChangeIntervall"));
    setWindowTitle(QStringLiteral("MSChangeIntervall"));
    auto* zeile = new QHBoxLayout;
    EDMonate = new QSpinBox(this);
    EDMonate->setObjectName(QStringLiteral("EDMonate"));
    EDMonate->setRange(1, 999);
    EDMonate->setValue(12);
    zeile->addWidget(new QLabel(QStringLiteral("Messintervall ändern auf"), this));
    zeile->addWidget(EDMonate);
    zeile->addWidget(new QLabel(QStringLiteral("Monate"), this));
    zeile->addStretch(1);
    ContentLayout()->addLayout(zeile);
}

TMSChangeIntervall::~TMSChangeIntervall() = default;

// The incoming list is not read, so the dialog opens with 12 months whatever the caller passes;
// the result lies between 1 and 999.
bool TMSChangeIntervall::Execute(QVariantList& Werte)
{
    if (exec() != mrOk) return false;
    Werte = {EDMonate->value()};
    return true;
}

// Both dialogs are registered for the same interface, so the name alone decides which one is made
// and the caller needs to know just the list format.
void RegisterWerteDialoge()
{
    RegisterNeighbour<IWerteDialog>(QStringLiteral("TMSChangeKehrung"), [](QWidget* parent) -> IWerteDialog* {
        return new TMSChangeKehrung(parent);
    });
    RegisterNeighbour<IWerteDialog>(
        QStringLiteral("TMSChangeIntervall"),
        [](QWidget* parent) -> IWerteDialog* { return new TMSChangeIntervall(parent); });
}
