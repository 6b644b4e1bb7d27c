#include "appliances/data/MessageNeuanlageFeuer.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

struct FuelChoice
{
    const char* caption;
    const char* letter;
};

constexpr FuelChoice kFuelChoices[] = {{"Fest", "F"}, {"Öl", "Ö"}, {"Gas", "G"}, {"Frei", "-"}, {"?", "?"}};

} // namespace

TMSNeuanlageFeuer::TMSNeuanlageFeuer(QWidget* parent) : TMSDialog(parent)
{
    setObjectName(QStringLiteral("MSNeuanlageFeuer"));
    setWindowTitle(QStringLiteral("Neuanlage Feuerstätte"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Brennstoffart: "), this));
    for (const FuelChoice& choice : kFuelChoices) {
        auto* box = new QCheckBox(QString::fromUtf8(choice.caption), this);
        m_choices << box;
        row->addWidget(box);
    }
    ContentLayout()->addLayout(row);
}

TMSNeuanlageFeuer::~TMSNeuanlageFeuer() = default;

QString TMSNeuanlageFeuer::Brennstoffart() const
{
    for (int i = 0; i < m_choices.size(); ++i)
        if (m_choices[i]->isChecked()) return QString::fromUtf8(kFuelChoices[i].letter);
    return QString();
}
