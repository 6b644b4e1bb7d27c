#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QTimer;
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
    // Shows the tip's balloon at the control for ten seconds when it may be shown.
    void ShowTip(int Number, QWidget* Control);

    // The balloon ("BalloonHint"): a popup with the header "Hinweis" and the tip's text; created on the
    // first tip. The header and text of the last tip shown stay readable after it hid.
    QWidget* BalloonHint() const { return m_balloon; }
    QString BalloonHeader() const;
    QString BalloonText() const;

private:
    void showBalloon(const QString& text, QWidget* control, int milliseconds);

    QWidget* m_balloon = nullptr;
    QLabel* m_header = nullptr;
    QLabel* m_text = nullptr;
    QTimer* m_hideTimer = nullptr;
};
