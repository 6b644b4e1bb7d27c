/*
 * Gives the shared object search form its window title and stores the function that receives the
 * key of the chosen row.
 */
#include "queries/DialogSuche.h"

TDlgSuche::TDlgSuche(QWidget* owner) : TDlgSucheObjekt(owner, QStringLiteral("DlgSuche"))
{
    setWindowTitle(QStringLiteral("Suchfenster"));
    setToolTip(QStringLiteral("Suche nach bestimmten Objekten, Rechnungen, Anlgen, etc."));
}

void TDlgSuche::SetOnSelect(std::function<void(const QString& KeyFieldName, const QString& Value)> Select)
{
    OnSelect = std::move(Select);
}

