#pragma once

#include "foundation/master/DatenVaterMaster.h"

// The recorded edits of the master property, newest first: all of them, or only those of the record
// the appliance explorer selected last. The module works in the transaction of the property window
// that opened it and follows that window's property.
class TDMBearbeitung : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBearbeitung)

public:
    explicit TDMBearbeitung(QObject* owner = nullptr);
    ~TDMBearbeitung() override;

    // Nothing is created in this list.
    void GetNewNummer(QVariant& Nummer) override;

    // With the whole-property flag no record condition, otherwise the last reference id received (none:
    // no condition); the filter is switched on.
    void ApplyRefFilter();
    // "Bearbeitungen zum ganzen Objekt anzeigen"
    void SetAlles(bool Value);
    bool Alles() const { return m_alles; }
    QVariant RefID() const { return m_refId; }

    // The explorer's selection (element 1 of the payload) becomes the reference id unless the whole
    // property is shown.
    void ZPSoruceMessage(TZPMessage& Mess) override;
    // The list is read again in the new transaction.
    void ApplyTransaction(TZPTransaction* Transaction) override;

private:
    bool m_alles = false;
    QVariant m_refId;
};
