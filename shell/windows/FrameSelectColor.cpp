/*
 * Shows a code as text on a coloured box and lets the user pick another one in a dialog. Both the
 * caller's code and the picker's result go through SetSelect, which keeps the stored code, colour
 * and text in step.
 */
#include "shell/windows/FrameSelectColor.h"

#include "components/controls/ZPCustomBox.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "shell/windows/FormSelectLeistungColor.h"

#include <memory>

namespace {

struct CodeText
{
    const char* code;
    const char* text;
};

const CodeText kTexts[] = {
    {"T", "Noch durchzuführende Kehrung"},
    {"F", "Kehrung entfernen"},
    {"S", "Erledigte Kehrung"},
    {"O", "Objektgebühr"},
    {"V", "Kehrung verweigert"},
    {"G", "Gratiskehrung"},
    {"2", "Sonderpreis"},
};

} // namespace

TFRSelectLeistungColor::TFRSelectLeistungColor(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FRSelectLeistungColor"));
    resize(255, 25);
    m_edSelect = new TZPButtonBox(this);
    m_edSelect->setObjectName(QStringLiteral("EDSelect"));
    m_edSelect->setGeometry(0, 0, 255, 21);
    m_edSelect->OnButtonClick = [this](QObject*) { EDSelectButtonClick(); };
}

TFRSelectLeistungColor::~TFRSelectLeistungColor() = default;

void TFRSelectLeistungColor::SetSelect(const QString& Code)
{
    m_selected = Code;
    const quint32 own = BgrFromColor(palette().color(QPalette::Window));
    m_edSelect->SetColor(ColorFromBgr(GetKehrzeichenFarbe(Code, own)));
    // This text stays when no table entry matches, for example for an empty code. "S" gives
    // "Erledigte Kehrung", while "s" keeps the default.
    QString text = QStringLiteral("Keine Änderung");
    for (const CodeText& entry : kTexts)
        if (Code == QLatin1String(entry.code)) text = QString::fromUtf8(entry.text);
    m_edSelect->SetText(text);
}

void TFRSelectLeistungColor::EDSelectButtonClick()
{
    auto picker = std::make_unique<TFOSelectLeistColor>(this);
    // For a box 21 high this is the local point (-2, 19), so the picker slightly overlaps the
    // lower left corner of the box.
    const QPoint below = m_edSelect->mapToGlobal(QPoint(-2, -2 + m_edSelect->height()));
    picker->move(below);
    picker->resize(m_edSelect->width(), picker->sizeHint().height());
    // Any other result leaves code, text and colour as they were.
    if (picker->exec() == QDialog::Accepted) SetSelect(picker->Selected);
}

void TFRSelectLeistungColor::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Anchored left, top and right.
    m_edSelect->resize(width(), m_edSelect->height());
}
