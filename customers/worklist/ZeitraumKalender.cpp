/*
 * Keeps a period of days on top of the calendar's single selected date. User input arrives in
 * chosen(), program input in SetZeitraum(); both go through setPeriod(), which limits the length
 * and moves the marks before it stores the new bounds. m_anker is the end that stays fixed while
 * Shift stretches the period.
 */
#include "customers/worklist/ZeitraumKalender.h"

#include <QApplication>
#include <QPalette>
#include <QScopedValueRollback>
#include <QTextCharFormat>

TZeitraumKalender::TZeitraumKalender(QWidget* parent, int MaxTage)
    : QCalendarWidget(parent), m_maxTage(MaxTage)
{
    setGridVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // a month at its natural height: the filter pages put further controls below it
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const QDate heute = QDate::currentDate();
    m_anker = m_von = m_bis = heute;
    setSelectedDate(heute);
    mark(m_von, m_bis);
    connect(this, &QCalendarWidget::selectionChanged, this, [this] {
        // m_setzen is true while SetZeitraum moves the selection, so that move does not count as a
        // user's choice.
        if (!m_setzen) chosen(selectedDate());
    });
    // a click on the day already chosen changes no selection, but starts a period there all the same
    connect(this, &QCalendarWidget::clicked, this, &TZeitraumKalender::chosen);
}

void TZeitraumKalender::SetZeitraum(const QDate& Von, const QDate& Bis)
{
    if (!Von.isValid()) return;
    const QScopedValueRollback<bool> setzen(m_setzen, true);
    m_anker = Von;
    setSelectedDate(Von);
    setPeriod(Von, Bis.isValid() && Bis >= Von ? Bis : Von);
}

void TZeitraumKalender::chosen(const QDate& Tag)
{
    // One click can arrive through both signals; the second call finds the same bounds and emits
    // nothing.
    const QDate vorher[] = {m_von, m_bis};
    if (QApplication::keyboardModifiers() & Qt::ShiftModifier)
        setPeriod(std::min(m_anker, Tag), std::max(m_anker, Tag));
    else {
        m_anker = Tag;
        setPeriod(Tag, Tag);
    }
    if (m_von != vorher[0] || m_bis != vorher[1]) emit ZeitraumChanged(m_von, m_bis);
}

void TZeitraumKalender::setPeriod(QDate Von, QDate Bis)
{
    // With m_maxTage 31, 1 March to 1 April has daysTo 31, so Bis becomes 31 March.
    if (Von.daysTo(Bis) >= m_maxTage) Bis = Von.addDays(m_maxTage - 1);
    mark(Von, Bis);
    m_von = Von;
    m_bis = Bis;
}

void TZeitraumKalender::mark(const QDate& Von, const QDate& Bis)
{
    // Runs before setPeriod stores the new bounds, so m_von and m_bis still name the days to
    // unmark.
    if (m_von.isValid())
        for (QDate d = m_von; d <= m_bis; d = d.addDays(1))
            setDateTextFormat(d, QTextCharFormat());
    QTextCharFormat markiert;
    markiert.setBackground(palette().brush(QPalette::Highlight));
    markiert.setForeground(palette().brush(QPalette::HighlightedText));
    for (QDate d = Von; d <= Bis; d = d.addDays(1))
        setDateTextFormat(d, markiert);
}
