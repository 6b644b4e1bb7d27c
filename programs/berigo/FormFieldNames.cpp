/*
 * Lets the user tick names in a list and hands the ticked ones back to the caller. The caller
 * fills the list through AddName and reads the choice through CheckedNames; the check state held
 * by each list item is the only record of it. Both selection buttons go through checkAll, which
 * overwrites whatever was ticked by hand.
 */
#include "programs/berigo/FormFieldNames.h"

#include "components/controls/ZPButton.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

TFOReportFields::TFOReportFields(QWidget* parent)
    : TMSDialog(parent), m_names(new QListWidget(this)), m_alle(new TZPBitBtn(this)),
      m_keiner(new TZPBitBtn(this))
{
    setObjectName(QStringLiteral("FOReportFields"));
    setWindowTitle(QStringLiteral("Übereinstimmende Felder"));
    m_names->setObjectName(QStringLiteral("LBFieldNames"));
    ContentLayout()->addWidget(m_names);
    BtnOK()->setObjectName(QStringLiteral("BtnOK"));
    BtnOK()->setText(QStringLiteral("Start"));
    BtnOK()->setToolTip(QStringLiteral("Felder abgleichen"));
    BtnCancel()->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel()->setText(QStringLiteral("Abbruch"));
    BtnCancel()->setToolTip(QStringLiteral("Keinen Abgleich durchführen"));
    m_alle->setObjectName(QStringLiteral("BtnAlle"));
    m_alle->setText(QStringLiteral("Alle auswählen"));
    m_alle->setToolTip(QStringLiteral("Alle Felder auswählen"));
    m_keiner->setObjectName(QStringLiteral("BtnKeiner"));
    m_keiner->setText(QStringLiteral("Auswahl aufh."));
    m_keiner->setToolTip(QStringLiteral("Auswahl aufheben"));
    // Both buttons go in at position 0, so the later insert pushes the earlier one to the right:
    // the row starts with m_alle, then m_keiner, then whatever it already held.
    ButtonRow()->insertWidget(0, m_keiner);
    ButtonRow()->insertWidget(0, m_alle);
    connect(m_alle, &QAbstractButton::clicked, this, &TFOReportFields::BtnAlleClick);
    connect(m_keiner, &QAbstractButton::clicked, this, &TFOReportFields::BtnKeinerClick);
}

TFOReportFields::~TFOReportFields() = default;

void TFOReportFields::AddName(const QString& Name)
{
    auto* item = new QListWidgetItem(Name, m_names);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // A list item shows a checkbox only once it has a check state, so this call makes the box
    // appear; the flag alone would not.
    item->setCheckState(Qt::Unchecked);
}

QStringList TFOReportFields::CheckedNames() const
{
    QStringList names;
    for (int i = 0; i < m_names->count(); ++i)
        if (m_names->item(i)->checkState() == Qt::Checked) names << m_names->item(i)->text();
    return names;
}

void TFOReportFields::BtnAlleClick()
{
    checkAll(true);
}

void TFOReportFields::BtnKeinerClick()
{
    checkAll(false);
}

void TFOReportFields::checkAll(bool Checked)
{
    for (int i = 0; i < m_names->count(); ++i)
        m_names->item(i)->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}
