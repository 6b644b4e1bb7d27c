#pragma once

#include <QFrame>
#include <QString>

class TZPButtonBox;

// A box that shows one month code of a sweep schedule as its description on the code's colour; its
// button opens the month-code picker under the box.
class TFRSelectLeistungColor : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TFRSelectLeistungColor)

public:
    explicit TFRSelectLeistungColor(QWidget* owner = nullptr);
    ~TFRSelectLeistungColor() override;

    TZPButtonBox* EDSelect() const { return m_edSelect; }
    // The code last set; empty at creation.
    const QString& Selected() const { return m_selected; }

    // Stores the code and shows its description and colour; codes are compared exactly, with case.
    void SetSelect(const QString& Code);
    // Opens the picker under the box; OK sets the chosen code.
    void EDSelectButtonClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TZPButtonBox* m_edSelect;
    QString m_selected;
};
