#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QSpinBox;

// "Maximal " n records to load for the print: the box, the count (0 to 5000) and its label, which are
// enabled only while the box is ticked.
class TFRMaximal : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TFRMaximal)

public:
    TFRMaximal(const QString& Text, int Anzahl, QWidget* parent);
    ~TFRMaximal() override;

    QCheckBox* CBMaximal = nullptr;
    QSpinBox* EDMaximal = nullptr;
    QLabel* LblMaximal = nullptr;

    void CBMaximalClick();
    // Sql with the limit of the box: see BegrenzeSelect.
    QString Begrenze(const QString& Sql) const;

    // An existing "SELECT FIRST nnnn" (after trimming, any case) gives way to "SELECT "; then, with Maximal,
    // "SELECT FIRST " + the count as four digits + " " + the rest. The rest starts at its first non-blank,
    // so that a text limited again and again stays the same.
    static QString BegrenzeSelect(const QString& Sql, bool Maximal, int Anzahl);
};
