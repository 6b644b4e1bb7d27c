#pragma once

#include "shell/windows/MessageDialog.h"

class TZPDataSource;
class TZPDBEdit;
class TZPDBMemo;

// "Name und Beschreibung" of a designed template, bound to the report row. Both buttons post what was
// typed; OK alone tells the caller to write the designed layout back.
class TFOEditReportName : public TMSDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOEditReportName)

public:
    explicit TFOEditReportName(QWidget* parent = nullptr);
    ~TFOEditReportName() override;

    // The caller binds it to the report data set.
    TZPDataSource* Source() const { return m_source; }
    TZPDBEdit* DBName() const { return m_name; }
    TZPDBMemo* DBBeschreibung() const { return m_beschreibung; }
    TZPBitBtn* BitBtn1() const { return BtnOK(); }
    TZPBitBtn* BitBtn2() const { return BtnCancel(); }

    // Posts the bound row when it is being edited.
    void BitBtn1Click();
    void reject() override;

private:
    TZPDataSource* m_source;
    TZPDBEdit* m_name;
    TZPDBMemo* m_beschreibung;
};
