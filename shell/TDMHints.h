#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The tips module: a balloon tip at a control, at most five times per user and tip number. The counters
// live in the user's registry branch, so a tip the user has seen often enough stays away for good.
class TDMHints : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMHints)

public:
    explicit TDMHints(QObject* owner = nullptr);
    ~TDMHints() override;

    // The module of the run, nullptr when none exists.
    static TDMHints* instance();

    // The tip's text; empty for a number without a tip.
    static QString TipText(int Number);

    // Counts the display; false once the tip was shown five times or the counter cannot be read or written.
    bool MayShowTip(int Number);
    void ShowTip(int Number, QWidget* Control);
};
