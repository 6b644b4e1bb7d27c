#pragma once

#include "foundation/modules/TDMFIBVater.h"

#include <QString>
#include <QVariant>

class TZPQuery;

// The address source of the templates: the address block of the municipality responsible for a
// property (its own municipality, else that of its occupant's town) as lines of text.
class TDMSrcHelper : public TDMFIBVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMSrcHelper)

public:
    explicit TDMSrcHelper(QObject* owner = nullptr);
    ~TDMSrcHelper() override;

    TZPQuery* SPGetGemeinde = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;

    // The columns the ";"-list names (empty: "ANREDE;TITELNAME;NAME2;ADRESSE;PLZ;ORT;"), each key found
    // anywhere in the list, in a fixed order: a trimmed value and CR LF when it is not empty; postcode,
    // bank code and account number as they are, followed by one blank. Database errors reach the caller.
    void GetAddressText(const QString& ObjektNummer, const QString& FieldList, QString& Text);
};
