#pragma once
// The module of the test report of 2016: the form of 2015 with the dust content, its devices named by
// number.
#include "inspections/forms/DatenFormularPB2015.h"

class TDMFormularPB2016 : public TDMFormularPB2015
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFormularPB2016)

public:
    explicit TDMFormularPB2016(QObject* owner = nullptr);
    ~TDMFormularPB2016() override;

    void GetPenValue(QWidget* Control, const QString& DataSetName, const QString& FieldName, QVariant& Value,
                     bool& Done) override;
    int GetReloadTabOrder() override { return 35; }
    bool MessgeraetByNumber() override { return true; }
};
