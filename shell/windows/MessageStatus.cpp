/*
 * Offers seven exclusive radio buttons and translates between the checked one and a status number.
 * Both directions rest on the position in the captions array: button i stands for status 10 + i,
 * so reordering the captions would change the meaning of the numbers.
 */
#include "shell/windows/MessageStatus.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPCheckComponents.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QVBoxLayout>

TMSStatus::TMSStatus(QWidget* parent) : TMSVater(parent)
{
    setObjectName(QStringLiteral("MSStatus"));
    setWindowTitle(QStringLiteral("Bearbeitungsstatus"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    static const char* const captions[] = {"Mangelhinweis",
                                           "Aufgenommen",
                                           "Kontrolle negativ",
                                           "Mängelmeldung an Kunden",
                                           "Mängelmeldung an Gemeinde",
                                           "Behebung gemeldet",
                                           "Behoben"};
    auto* grid = new QGridLayout(this);
    auto* group = new QButtonGroup(this);
    // The 7 must match the captions, the m_rb array and the loop in GetStatus. The buttons take
    // rows 0 to 6, which is why the stretch sits in row 7.
    for (int i = 0; i < 7; ++i) {
        auto* rb = new TZPRadioButton(QString::fromUtf8(captions[i]), this);
        rb->setObjectName(QStringLiteral("RB%1").arg(i));
        group->addButton(rb, i);
        m_rb[std::size_t(i)] = rb;
        grid->addWidget(rb, i, 0, 1, 3);
    }
    m_btnCancel = AddButton("BtnCancel", QStringLiteral("Abbrechen"), TZPBitBtnKind::bkCancel);
    m_btnOK = AddButton("BtnOK", QStringLiteral("OK"), TZPBitBtnKind::bkOK);
    m_btnOK->setToolTip(QStringLiteral("OK"));
    grid->setRowStretch(7, 1);
    grid->addWidget(m_btnCancel, 8, 1);
    grid->addWidget(m_btnOK, 8, 2);
    grid->setColumnStretch(0, 1);
    setFixedSize(240, 253);
}

TMSStatus::~TMSStatus() = default;

int TMSStatus::GetStatus() const
{
    for (int i = 0; i < 7; ++i)
        if (m_rb[std::size_t(i)]->isChecked()) return 10 + i;
    return 0;
}

void TMSStatus::SetStatus(int Status)
{
    // Button 1 is the fallback and also covers 1 and 11. Status 14 gives 14 % 10 = 4; after
    // SetStatus(4) GetStatus answers 14, not 4.
    int index = 1;
    if (Status == 0 || Status == 10)
        index = 0;
    else if ((Status >= 2 && Status <= 6) || (Status >= 12 && Status <= 16))
        index = Status % 10;
    m_rb[std::size_t(index)]->setChecked(true);
}
