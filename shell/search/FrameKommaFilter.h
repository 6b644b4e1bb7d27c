#pragma once

#include <QFrame>
#include <functional>

class QLabel;
class QLineEdit;

// The cleaning rule of the frame, for modules that receive such a list from elsewhere (an option, a
// message): integers as typed, trimmed, joined by ","; empty parts and other text dropped.
QString NormalizedFilterList(const QString& Text);

// A one-line list of filter numbers separated by commas. Leaving the edit cleans the text into such a
// list (integers as typed, joined by "," without blanks, empty parts and other text dropped, repeats
// kept) and reports it through OnChange, also when it is empty.
class TFRKommaFilter : public QFrame
{
    Q_OBJECT

public:
    explicit TFRKommaFilter(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRKommaFilter"));

    QLabel* LblTarifart = nullptr;
    QLineEdit* EDFilterarten = nullptr;

    std::function<void(const QString& FilterList)> OnChange;

    // Cleans the text in place and fires OnChange with the result.
    virtual void NormalizeFilterList(QString& Text);
    // Appends the number as a further entry and cleans the list.
    void AddFilterNumbers(const QString& Text);
    // Cleans the edit's text and writes it back.
    void EDFilterartenExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
