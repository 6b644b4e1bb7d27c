#pragma once

#include <QDialog>
#include <QVariant>
#include <QWidget>
#include <array>

class TZPBitBtn;

// An elliptic colour field; a click reports it to its window. Colours are the stored blue-green-red
// integers.
class TColorShape : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TColorShape)

public:
    explicit TColorShape(quint32 brushColor, QWidget* parent = nullptr);
    quint32 BrushColor() const { return m_color; }
    void SetBrushColor(quint32 color);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    quint32 m_color;
};

// "Farbauswahl": 22 colour fields; a click takes the field's colour and closes with OK, "Farbe
// löschen" takes no colour and closes with OK. GetColorValue is the chosen colour or Null.
class TFOColor : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOColor)

public:
    explicit TFOColor(QWidget* parent = nullptr);
    ~TFOColor() override;

    static constexpr int ShapeCount = 22;

    // The form's own colour (clBtnFace), which stands for "no colour".
    static quint32 FormColor();

    void Shape1Click(TColorShape* Sender);
    void BitBtn2Click();
    // Null when no colour was chosen, else the colour as integer.
    QVariant GetColorValue() const;

    TColorShape* Shape(int number) const { return m_shapes.at(std::size_t(number - 1)); }
    TColorShape* ShapeColor() const { return m_shapeColor; }
    TZPBitBtn* BtnCancel() const { return m_btnCancel; }
    TZPBitBtn* BitBtn2() const { return m_bitBtn2; }
    TZPBitBtn* BtnOk() const { return m_btnOk; }

    // Escape and the window's close box answer Cancel, as the cancel buttons do.
    void reject() override;

private:
    std::array<TColorShape*, ShapeCount> m_shapes{};
    TColorShape* m_shapeColor;
    TZPBitBtn* m_btnCancel;
    TZPBitBtn* m_bitBtn2;
    TZPBitBtn* m_btnOk;
};
