#pragma once

#include <QTableWidget>

// A two-column table of names and values ("Schlüssel", "Wert") kept as "name=value" lines.
class TZPValueListEditor : public QTableWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPValueListEditor)

public:
    explicit TZPValueListEditor(QWidget* parent = nullptr);
    ~TZPValueListEditor() override;

    // One "name=value" line per row.
    QStringList Strings() const;
    void SetStrings(const QStringList& lines);
    // The value of the first row with that name (without regard to case), empty when none.
    QString Values(const QString& name) const;
    // Sets the value of that row, or appends a row.
    void SetValues(const QString& name, const QString& value);

private:
    int FindRow(const QString& name) const;
    void SetRow(int row, const QString& name, const QString& value);
};
