#pragma once

#include "shell/windows/FormVater.h"

#include <QPointer>

class IBlobdata;
class TZPDataSource;
class TZPXDBGrid;

// "Befunde zur Feuerbschau": the findings filed for the current inspection. A double click fetches the
// document (a paper form by its reference, any other by its own key) into the findings folder and opens
// it through the document store of the property's findings; without that store it does nothing.
class TFOFBBefunde : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOFBBefunde(QWidget* owner = nullptr);
    ~TFOFBBefunde() override;

    // The findings module that keeps the documents; forgotten when it goes.
    void SetBlobdata(QObject* Module);
    IBlobdata* Blobdata() const;
    void GridDblClick();

    TZPDataSource* SRBefunde = nullptr;
    TZPXDBGrid* Grid = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QObject> m_blobdata;
};
