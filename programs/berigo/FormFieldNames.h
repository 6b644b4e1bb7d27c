#pragma once

#include "shell/windows/MessageDialog.h"

class QListWidget;
class TZPBitBtn;

// "Übereinstimmende Felder": the objects both templates have by name; the checked ones are matched.
class TFOReportFields : public TMSDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOReportFields)

public:
    explicit TFOReportFields(QWidget* parent = nullptr);
    ~TFOReportFields() override;

    QListWidget* LBFieldNames() const { return m_names; }
    TZPBitBtn* BtnAlle() const { return m_alle; }
    TZPBitBtn* BtnKeiner() const { return m_keiner; }

    // Adds an unchecked name.
    void AddName(const QString& Name);
    // The checked names in list order.
    QStringList CheckedNames() const;
    void BtnAlleClick();
    void BtnKeinerClick();

private:
    void checkAll(bool Checked);

    QListWidget* m_names;
    TZPBitBtn* m_alle;
    TZPBitBtn* m_keiner;
};
