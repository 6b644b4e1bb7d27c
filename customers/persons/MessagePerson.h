#pragma once

#include "shell/windows/MessageVater.h"

#include <QHash>

class QLineEdit;
class TARPerson;
class TZPBitBtn;

// "Adressdaten": the merged address-book entry for correction before it is stored, in plain edits.
class TMSPerson : public TMSVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSPerson)

public:
    explicit TMSPerson(QWidget* parent = nullptr);
    ~TMSPerson() override;

    void LoadRecord(const TARPerson& Rec);
    // The edits back into the record; the house number is split into its digits and the rest.
    void StoreRecord(TARPerson& Rec) const;
    // The edit of a record slot by its field name (NAME1, TEL1, BEZEICHNUNG, ...); nullptr when none.
    QLineEdit* Edit(const QString& Field) const { return m_edits.value(Field); }
    TZPBitBtn* BtnOK() const { return m_btnOK; }

    // Shows the record modally; on OK the edits are written back and true returned.
    static bool Edit(TARPerson& Rec);

private:
    QHash<QString, QLineEdit*> m_edits;
    TZPBitBtn* m_btnOK = nullptr;
};
