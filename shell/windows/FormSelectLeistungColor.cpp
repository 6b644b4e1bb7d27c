/*
 * Builds a stay-on-top dialog with one clickable line per entry of a fixed table and lets a click
 * pick that entry's code. Colours come from numbered options when the dialog is constructed, so a
 * later change of an option shows only in a new picker. A press on a line goes to Select, which
 * records the code and accepts the dialog. Two helpers convert between the option's colour number
 * and QColor.
 */
#include "shell/windows/FormSelectLeistungColor.h"

#include "shell/core/OptionsRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// One line of the picker: the caption and the colour square at its right; a click on either selects.
class TCodePanel : public QFrame
{
public:
    // The picker is also the Qt parent and deletes its panels, so the plain pointer stays valid as
    // long as the panel lives.
    TCodePanel(TFOSelectLeistColor* picker, const QString& code)
        : QFrame(picker), m_picker(picker), m_code(code)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The press itself selects, without waiting for the release; other buttons do nothing.
        if (event->button() == Qt::LeftButton) m_picker->Select(m_code);
    }

private:
    TFOSelectLeistColor* m_picker;
    QString m_code;
};

struct PanelDef
{
    const char* name;
    const char* caption;
    const char* code;
    int colorOption; // 0: the picker's own colour
    // Read only when colorOption is 0: true draws a dotted border around the square, false leaves
    // it without a style.
    bool outline;
};

// The lines appear in the order of this table.
const PanelDef kPanels[] = {
    {"PASoll", "  Noch durchzuführende Kehrung", "T", 3, true},
    {"PAGemacht", "  Erledigte Kehrung", "S", 4, true},
    {"PAObjekt", "  Objektgebühr verrechnen", "O", 5, true},
    {"PAVerweigert", "  Kehrung verweigert", "V", 6, true},
    {"PAGratis", "  Gratiskehrung", "G", 7, true},
    {"PASonder", "  Sonderpreis verrechnen", "2", 8, true},
    {"PAClear", "  Kehrung entfernen", "F", 0, true},
    {"PANoChange", "  Keine Änderung", "", 0, false},
};

} // namespace

QColor ColorFromBgr(quint32 value)
{
    // Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. The top byte is
    // ignored.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The reverse of ColorFromBgr: red 0, green 128, blue 255 gives 0x8000 | 0xFF0000 = 0xFF8000.
// Alpha is dropped.
quint32 BgrFromColor(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

TFOSelectLeistColor::TFOSelectLeistColor(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FOSelectLeistColor"));
    setWindowTitle(QStringLiteral("Kehrkennzeichen auswählen"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    for (const PanelDef& def : kPanels) {
        auto* panel = new TCodePanel(this, QString::fromUtf8(def.code));
        panel->setObjectName(QString::fromLatin1(def.name));
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(0, 0, 2, 0);
        auto* caption = new QLabel(QString::fromUtf8(def.caption), panel);
        // Caption and square let the mouse through, so that a press on either reaches the panel
        // that knows the code.
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(caption, 1);
        auto* square = new QLabel(panel);
        square->setObjectName(QString::fromLatin1(def.name) + QStringLiteral("Color"));
        square->setFixedSize(16, 16);
        square->setToolTip(QStringLiteral("Anklicken um die Farbe zu ändern"));
        square->setAttribute(Qt::WA_TransparentForMouseEvents);
        QString style;
        if (def.colorOption > 0) {
            // White is set beforehand, so it remains when reading the option throws.
            quint32 bgr = 0xFFFFFF;
            try {
                bgr = quint32(GetOptionInt(def.colorOption));
            } catch (const std::exception&) {
                // A colour option that is no number shows white.
            }
            style = QStringLiteral("background-color: %1; border: 1px solid black;")
                        .arg(ColorFromBgr(bgr).name());
        } else if (def.outline) {
            style = QStringLiteral("border: 1px dotted black;");
        }
        square->setStyleSheet(style);
        row->addWidget(square);
        layout->addWidget(panel);
    }
}

TFOSelectLeistColor::~TFOSelectLeistColor() = default;

void TFOSelectLeistColor::Select(const QString& code)
{
    // The code is stored before accept(), because accept() ends the dialog and its listeners may
    // read Selected at once.
    Selected = code;
    accept();
}
