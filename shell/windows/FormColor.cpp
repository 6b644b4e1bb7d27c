/*
 * Lets the user pick one of a fixed set of colours or none, and hands the answer out as a
 * database-ready value. Each field holds its colour as a blue-green-red integer, and a click
 * copies it into the larger preview field and then presses OK. The preview is the only place the
 * choice is kept: GetColorValue reads it back and turns the form's own colour into Null. Callers
 * therefore read the value after the dialog has closed with OK.
 */
#include "shell/windows/FormColor.h"

#include "components/controls/ZPButton.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/TextHelpers.h"
#include "shell/windows/FormSelectLeistungColor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A system colour (high byte set) is painted as the button face the program draws everywhere.
QColor PaintColor(quint32 value)
{
    // The remaining values carry red in the lowest byte: 8454143 is 0x80FFFF, so blue 128, green
    // 255 and red 255, a light yellow.
    if (value & 0xFF000000u) return zpcolors::BtnFace();
    return ColorFromBgr(value);
}

quint32 NamedColor(const char* name)
{
    return ColorNameToColor(QString::fromLatin1(name));
}

} // namespace

TColorShape::TColorShape(quint32 brushColor, QWidget* parent) : QWidget(parent), m_color(brushColor)
{
    setFixedSize(33, 33);
    setCursor(Qt::PointingHandCursor);
}

void TColorShape::SetBrushColor(quint32 color)
{
    m_color = color;
    update();
}

void TColorShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setBrush(PaintColor(m_color));
    // The inset leaves room for the outline: a field of 33 pixels gets an ellipse of 30 starting
    // at 1,1.
    p.drawEllipse(rect().adjusted(1, 1, -2, -2));
}

void TColorShape::mouseReleaseEvent(QMouseEvent* event)
{
    // The click counts on release, so dragging off the field before letting go cancels it. The
    // test uses the whole square, so its corners outside the ellipse react too.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

quint32 TFOColor::FormColor()
{
    return NamedColor("clBtnFace");
}

TFOColor::TFOColor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FOColor"));
    setWindowTitle(QStringLiteral("Farbauswahl"));
    // The position gives the number: entry 0 becomes Shape1, and Shape() subtracts the 1 again.
    // ShapeCount must match the entries, as a missing one would silently become 0, which is black.
    const quint32 colours[ShapeCount] = {8454143u,
                                         NamedColor("clLime"),
                                         16777088u,
                                         16744448u,
                                         12615935u,
                                         12615808u,
                                         NamedColor("clFuchsia"),
                                         NamedColor("clRed"),
                                         4227327u,
                                         4210816u,
                                         NamedColor("clMaroon"),
                                         NamedColor("clOlive"),
                                         NamedColor("clGreen"),
                                         16384u,
                                         NamedColor("clGray"),
                                         NamedColor("clBlack"),
                                         NamedColor("clBlue"),
                                         NamedColor("clWhite"),
                                         14277100u,
                                         16711808u,
                                         16764108u,
                                         12320699u};
    auto* grid = new QGridLayout;
    for (int i = 0; i < ShapeCount; ++i) {
        auto* shape = new TColorShape(colours[i], this);
        shape->setObjectName(QStringLiteral("Shape%1").arg(i + 1));
        connect(shape, &TColorShape::clicked, this, [this, shape] { Shape1Click(shape); });
        m_shapes[std::size_t(i)] = shape;
        // Six fields to a row: i = 21 lands in row 3, column 3, so the last row holds four.
        grid->addWidget(shape, i / 6, i % 6);
    }
    // Starts with the form's colour, so GetColorValue is Null until a field is clicked. Its clicks
    // are connected to nothing.
    m_shapeColor = new TColorShape(FormColor(), this);
    m_shapeColor->setObjectName(QStringLiteral("ShapeColor"));
    m_shapeColor->setFixedSize(60, 60);
    m_shapeColor->setCursor(Qt::ArrowCursor);

    m_btnCancel = new TZPBitBtn(this);
    m_btnCancel->setObjectName(QStringLiteral("BtnCancel"));
    m_btnCancel->SetKind(TZPBitBtnKind::bkCancel);
    m_btnCancel->setText(QStringLiteral("Abbrechen"));
    m_bitBtn2 = new TZPBitBtn(this);
    m_bitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    m_bitBtn2->setText(QStringLiteral("Farbe löschen"));
    m_btnOk = new TZPBitBtn(this);
    m_btnOk->setObjectName(QStringLiteral("BtnOk"));
    m_btnOk->SetKind(TZPBitBtnKind::bkOK);
    m_btnOk->setText(QStringLiteral("OK"));
    for (TZPBitBtn* b : {m_btnCancel, m_bitBtn2, m_btnOk})
        b->setMinimumWidth(std::max(75, b->fontMetrics().horizontalAdvance(b->text()) + 40));
    connect(m_bitBtn2, &QAbstractButton::clicked, this, &TFOColor::BitBtn2Click);

    auto* top = new QHBoxLayout;
    top->addLayout(grid);
    top->addSpacing(12);
    top->addWidget(m_shapeColor, 0, Qt::AlignCenter);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnCancel);
    buttons->addStretch(1);
    buttons->addWidget(m_bitBtn2);
    buttons->addWidget(m_btnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

TFOColor::~TFOColor() = default;

void TFOColor::Shape1Click(TColorShape* Sender)
{
    // The colour must be in the preview before OK is pressed, because that closes the dialog and
    // the caller then reads the preview.
    m_shapeColor->SetBrushColor(Sender->BrushColor());
    m_btnOk->click();
}

void TFOColor::BitBtn2Click()
{
    // Putting the form's colour back is what makes GetColorValue answer Null.
    m_shapeColor->SetBrushColor(FormColor());
    m_btnOk->click();
}

QVariant TFOColor::GetColorValue() const
{
    // Compares the stored integers, not the painted colours, so a field that merely looks like the
    // button face still counts as a choice.
    if (m_shapeColor->BrushColor() == FormColor()) return QVariant();
    return QVariant(int(m_shapeColor->BrushColor()));
}

void TFOColor::reject()
{
    // QDialog's own reject would end with Rejected, which is 0 and not the mrCancel that callers
    // compare with.
    done(mrCancel);
}
