/*
 * Turns each character of an option text into a radio button that is bound to FBArt and stands for
 * that character. The row is built once in the constructor, so a changed option shows only in a
 * new frame.
 */
#include "inspections/windows/FrameRisikoklassen.h"

#include "components/edits/ZPCheckComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "shell/core/OptionsRegistry.h"

namespace {
constexpr int kOptionRisikoklassen = 272;
constexpr int kAbstand = 30;
} // namespace

TFRRisikoklassen::TFRRisikoklassen(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FRRisikoklassen"));
    SRObjekt = new TZPDataSource(this);
    SRObjekt->setObjectName(QStringLiteral("SRObjekt"));
    const QString klassen = GetOptionStr(kOptionRisikoklassen);
    int hoehe = 0;
    for (int i = 0; i < klassen.size(); ++i) {
        const QString klasse(klassen.at(i));
        auto* b = new TZPDBRadioButton(this);
        b->setObjectName(QStringLiteral("RBRisiko%1").arg(i));
        b->setText(klasse);
        b->SetAssignedValue(klasse);
        b->SetDataSource(SRObjekt);
        b->SetDataField(QStringLiteral("FBArt"));
        b->move(i * kAbstand, 0);
        b->resize(kAbstand, b->sizeHint().height());
        hoehe = qMax(hoehe, b->height());
        Buttons << b;
    }
    // Three classes put buttons at 0, 30 and 60 and need a width of 90; an empty option gives no
    // buttons and no size.
    setMinimumSize(int(klassen.size()) * kAbstand, hoehe);
}

TFRRisikoklassen::~TFRRisikoklassen()
{
    SRObjekt->SetDataSet(nullptr);
}
