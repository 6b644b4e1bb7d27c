/*
 * Offers four ways to pick invoices by date and answers with the mode, the year and the two days.
 * The item index of RGDatum steers the rest: RGDatumClick derives from it which inputs are
 * visible, and GetJahr derives which input supplies the year. Edits of the year or of a day go
 * through changed to the one callback set by the owner.
 */
#include "shell/wizards/FrameDatumAuswahl.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "foundation/texts/ProgramValues.h"
#include "shell/interfaces/ClassRegistry.h"

#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

TFRDatumAuswahl::TFRDatumAuswahl(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FRDatumAuswahl"));
    RGDatum = new TZPRadioBox(this);
    RGDatum->setObjectName(QStringLiteral("RGDatum"));
    RGDatum->setTitle(QStringLiteral("Auswahl nach "));
    RGDatum->SetItems({QStringLiteral("Keine Auswahl"), QStringLiteral("Nur aktuelles Jahr"),
                       QStringLiteral("Von-Bis Rechnungsdatum"), QStringLiteral("Von-Bis Fälligkeitsdatum")});
    RGDatum->SetItemIndex(1);
    EDJahr = new QSpinBox(this);
    EDJahr->setObjectName(QStringLiteral("EDJahr"));
    EDJahr->setRange(1900, 2300);
    EDJahr->setToolTip(QStringLiteral("Aktuelles Bearbeitungsjahr"));
    EDVonDatum = new TZPDateEdit(this);
    EDVonDatum->setObjectName(QStringLiteral("EDVonDatum"));
    EDBisDatum = new TZPDateEdit(this);
    EDBisDatum->setObjectName(QStringLiteral("EDBisDatum"));
    // The frame sets its own days; the edits' "today when the window has loaded" would overwrite "Von".
    EDVonDatum->SetDefaultToday(false);
    EDBisDatum->SetDefaultToday(false);
    const QDate heute = QDate::currentDate();
    EDVonDatum->SetDate(QDate(heute.year(), 1, 1));
    EDBisDatum->SetDate(heute);
    // The working year as it is after construction.
    EDJahr->setValue(ReadOptionInt(1) >= 1900 ? ReadOptionInt(1) : heute.year());

    m_lbJahr = new QLabel(QStringLiteral("Jahr:"), this);
    m_lbVon = new QLabel(QStringLiteral("Von"), this);
    m_lbBis = new QLabel(QStringLiteral("Bis"), this);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(RGDatum, 0, 0, 3, 1);
    grid->addWidget(m_lbJahr, 0, 1);
    grid->addWidget(EDJahr, 0, 2);
    grid->addWidget(m_lbVon, 1, 1);
    grid->addWidget(EDVonDatum, 1, 2);
    grid->addWidget(m_lbBis, 2, 1);
    grid->addWidget(EDBisDatum, 2, 2);
    grid->setColumnStretch(3, 1);

    RGDatum->OnClick = [this](QObject*) { RGDatumClick(); };
    // The bound must match the number of items set above. Changing the choice toggles two buttons,
    // and the check on the new state drops the one that goes off.
    for (int i = 0; i < 4; ++i)
        connect(RGDatum->Button(i), &QRadioButton::toggled, this, [this](bool an) {
            if (an) RGDatumClick();
        });
    connect(EDJahr, &QSpinBox::valueChanged, this, [this] { changed(); });
    EDVonDatum->OnChangeDate = [this](QObject*) { changed(); };
    EDBisDatum->OnChangeDate = [this](QObject*) { changed(); };
    // The start index was set before the handlers were connected, so the first layout is made
    // here: the year visible, both days hidden.
    RGDatumClick();
}

TFRDatumAuswahl::~TFRDatumAuswahl()
{
    // These hooks capture this. The edits are children and are destroyed only in the base class
    // destructor, when m_onChange is already gone, so the hooks must be cut before that.
    EDVonDatum->OnChangeDate = nullptr;
    EDBisDatum->OnChangeDate = nullptr;
}

void TFRDatumAuswahl::changed()
{
    if (m_onChange) m_onChange();
}

int TFRDatumAuswahl::GetJahr() const
{
    // For a range from 15 December 2023 to 10 January 2024 the result is 2023, because only "Von"
    // counts. With an invalid "Von" the working year steps in.
    switch (RGDatum->ItemIndex()) {
    case 1:
        return EDJahr->value();
    case 2:
    case 3:
        return EDVonDatum->Date().isValid() ? EDVonDatum->Date().year() : ReadOptionInt(1);
    default:
        return ReadOptionInt(1);
    }
}

void TFRDatumAuswahl::RGDatumClick()
{
    const int wahl = RGDatum->ItemIndex();
    // Both ranges share the same pair of date fields; which date they apply to is told only by the
    // index from Auswahl.
    const bool bereich = wahl == 2 || wahl == 3;
    for (QWidget* w : {static_cast<QWidget*>(m_lbVon), static_cast<QWidget*>(EDVonDatum),
                       static_cast<QWidget*>(m_lbBis), static_cast<QWidget*>(EDBisDatum)})
        w->setVisible(bereich);
    m_lbJahr->setVisible(wahl == 1);
    EDJahr->setVisible(wahl == 1);
}

int TFRDatumAuswahl::Auswahl()
{
    return RGDatum->ItemIndex();
}

void TFRDatumAuswahl::SetJahr(int Jahr)
{
    // The spin box clamps to 1900 to 2300 and reports only a value that differs from the present
    // one. The mode stays as it is, so GetJahr returns this year only while index 1 is chosen.
    EDJahr->setValue(Jahr);
}

QDate TFRDatumAuswahl::VonDatum()
{
    return EDVonDatum->Date();
}

QDate TFRDatumAuswahl::BisDatum()
{
    return EDBisDatum->Date();
}

void RegisterDatumAuswahlFrame()
{
    // Must run before the frame is requested from the registry by this name.
    ClassRegistry<TDatumFrameCreator>::Register(QStringLiteral("TFRDatumAuswahl"),
                                                [](QWidget* parent) { return new TFRDatumAuswahl(parent); });
}
