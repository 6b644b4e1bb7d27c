#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

// The month-code picker "Kehrkennzeichen auswählen": one clickable line per code of a sweep schedule,
// each with its colour. A click stores the line's code in Selected and closes the picker with OK;
// closing it otherwise leaves Selected empty. The caller places the picker and reads Selected.
class TFOSelectLeistColor : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOSelectLeistColor)

public:
    explicit TFOSelectLeistColor(QWidget* owner = nullptr);
    ~TFOSelectLeistColor() override;

    QString Selected;

    // Called by the lines.
    void Select(const QString& code);
};

// A colour option value ($00BBGGRR) as a colour.
QColor ColorFromBgr(quint32 value);
quint32 BgrFromColor(const QColor& color);
