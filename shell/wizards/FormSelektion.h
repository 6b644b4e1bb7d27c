#pragma once

#include "shell/windows/FormVater.h"

class TDBField;
class TFRSelektion;
class TZPDataSource;

// "Selektionskriterien": the keywords of the object window's current object. Adding and removing a
// keyword writes the object's SELEKTION field (putting its data set into edit); saving is the object
// window's.
class TFOSelektion : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOSelektion(QWidget* owner = nullptr);

    TFRSelektion* FRSelektion() const { return m_frame; }
    // The object's data set and the pick list, both bound by the object window.
    TZPDataSource* SRObjekt() const { return m_srObjekt; }
    TZPDataSource* SREingabe() const { return m_srEingabe; }
    TDBField* DBSelektion() const { return m_dbSelektion; }

    void DBSelektionDataChange();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void WriteSelection();

    TFRSelektion* m_frame = nullptr;
    TZPDataSource* m_srObjekt = nullptr;
    TZPDataSource* m_srEingabe = nullptr;
    TDBField* m_dbSelektion = nullptr;
};
