#pragma once
// The check box of the paper forms: it carries the values it stands for, so that a form reads a box as
// "J"/"N" or as one choice among the boxes of its group.
#include "components/controls/ZPCustomBox.h"

#include <QCheckBox>
#include <QString>

class TPCheck : public QCheckBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TPCheck)

public:
    explicit TPCheck(QWidget* parent = nullptr);
    ~TPCheck() override;

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool AllowGrayed() const { return isTristate(); }
    void SetAllowGrayed(bool on) { setTristate(on); }

    QString ValueChecked = QStringLiteral("true");
    QString ValueUnchecked = QStringLiteral("false");
    QString ValueGrayed;
    // Above 0: checking the box unchecks the boxes of the same group under the same parent.
    int GroupIndex = 0;

    // A click of the user (not a change by the program).
    ZPNotifyEvent OnClick;
    ZPNotifyEvent OnExit;

protected:
    void focusOutEvent(QFocusEvent* event) override;
};
