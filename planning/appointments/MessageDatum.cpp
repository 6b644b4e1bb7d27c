/*
 * Asks for a single date in a small window whose text label the caller can change. TMSDatumDialog
 * reuses the same controls, replaces the title and question and adds a cancel button.
 */
#include "planning/appointments/MessageDatum.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPDateEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TMSDatum::TMSDatum(QWidget* parent) : TMSVater(parent)
{
    setObjectName(QStringLiteral("MSDatum"));
    setWindowTitle(QStringLiteral("Abbuchungsdatum eingeben"));
    LBText = new QLabel(QStringLiteral("Bitte überprüfen Sie das Datum der Bankeingänge:"), this);
    LBText->setObjectName(QStringLiteral("LBText"));
    LBText->setWordWrap(true);
    EDDatum = new TZPDateEdit(this);
    EDDatum->setObjectName(QStringLiteral("EDDatum"));
    BtnOK = AddButton("BtnOK", QStringLiteral("OK"), TZPBitBtnKind::bkOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LBText);
    layout->addWidget(EDDatum, 0, Qt::AlignLeft);
    // Kept as a member so that a derived dialog can append buttons through Knoepfe() after this
    // constructor has finished.
    m_knoepfe = new QHBoxLayout;
    m_knoepfe->addStretch(1);
    m_knoepfe->addWidget(BtnOK);
    layout->addLayout(m_knoepfe);
    resize(320, 120);
}

TMSDatum::~TMSDatum() = default;

QDate TMSDatum::Datum() const
{
    return EDDatum->Date();
}

void TMSDatum::SetDatum(const QDate& Datum)
{
    EDDatum->SetDefaultToday(false);
    EDDatum->SetDate(Datum);
}

// The base constructor has already built the controls and the button row, so the texts are
// overwritten here and "Abbruch" lands to the right of OK.
TMSDatumDialog::TMSDatumDialog(QWidget* parent) : TMSDatum(parent)
{
    setObjectName(QStringLiteral("MSDatumDialog"));
    setWindowTitle(QStringLiteral("Datum Dialog"));
    LBText->setText(QStringLiteral("Mitarbeiterwechsel ab  Datum:"));
    BtnAbbruch = AddButton("BtnAbbruch", QStringLiteral("Abbruch"), TZPBitBtnKind::bkCancel);
    Knoepfe()->addWidget(BtnAbbruch);
}

TMSDatumDialog::~TMSDatumDialog() = default;
