#pragma once

#include "queries/FormDatenbankabfrage.h"

// "Abfrage Blobdata": the free SQL window on the findings database; the menu opens a new one per click.
class TFODatenbankabfrageBlob : public TFODatenbankabfrage
{
    Q_OBJECT

public:
    explicit TFODatenbankabfrageBlob(QWidget* owner = nullptr);
    ~TFODatenbankabfrageBlob() override;

    void InitControls() override;
};
