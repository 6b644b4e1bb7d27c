#pragma once

#include <QCalendarWidget>
#include <QDate>

// A month calendar in which a period of days is chosen: a click (or moving with the arrow keys)
// chooses one day, a click with Shift held (or Shift with the arrow keys) stretches the period from
// the day chosen before to the clicked one. A period longer than the longest one allowed keeps its
// first days. The days of the period are shown marked.
class TZeitraumKalender : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit TZeitraumKalender(QWidget* parent = nullptr, int MaxTage = 31);

    QDate Von() const { return m_von; }
    QDate Bis() const { return m_bis; }
    // Sets the period without telling ZeitraumChanged (a from date after the to date takes the from
    // date alone); the shown month follows the from date.
    void SetZeitraum(const QDate& Von, const QDate& Bis);

signals:
    // A new period was chosen; choosing the same period again tells nothing.
    void ZeitraumChanged(const QDate& Von, const QDate& Bis);

private:
    void chosen(const QDate& Tag);
    void mark(const QDate& Von, const QDate& Bis);
    void setPeriod(QDate Von, QDate Bis);

    int m_maxTage;
    QDate m_anker;
    QDate m_von;
    QDate m_bis;
    bool m_setzen = false;
};
