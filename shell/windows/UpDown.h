#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// An up-down control beside an edit: its two arrow buttons (and the arrow keys in the edit) step a
// whole number between Min and Max and write it into the associated edit. A step starts from the
// number the edit shows when it holds one, so that a typed value is stepped on.
class TUpDown : public QWidget
{
    Q_OBJECT

public:
    explicit TUpDown(QWidget* parent = nullptr);

    int Min() const { return m_min; }
    int Max() const { return m_max; }
    void SetRange(int min, int max);
    int Position() const { return m_position; }
    // Clamped into the range; the associated edit shows the position when it differs.
    void SetPosition(int position);

    QLineEdit* Associate() const { return m_associate; }
    void SetAssociate(QLineEdit* edit);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

    // One step up (+1) or down (-1).
    void Step(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
    QLineEdit* m_associate = nullptr;
    QToolButton* m_up;
    QToolButton* m_down;
};
