#pragma once

#include <QString>
#include <QVariant>

class TDMFIBVater;

// "TDLGNeuArtikel", "Neuen Artikel anlegen" (made by class name): turns the text and prices of a document
// line into an article. The caller hands over its module, in whose transaction the article is written,
// prefills the dialog, shows it and after OK reads the new article's number.
class INeuArtikelDialog
{
public:
    virtual ~INeuArtikelDialog() = default;
    virtual void SetCaller(TDMFIBVater* Module) = 0;
    virtual void SetBezeichnung(const QString& Text) = 0;
    virtual void SetRechnungstext(const QString& Text) = 0;
    virtual void SetDetailtext(const QString& Text) = 0;
    virtual void SetVerkaufspreis(double Value) = 0;
    virtual void SetEinkaufspreis(double Value) = 0;
    // The line's revenue account (Null: none).
    virtual void SetKonto(const QVariant& KontoID) = 0;
    // The close result (mrOk, mrCancel).
    virtual int ShowModal() = 0;
    // The number of the article created with OK; empty after any other close.
    virtual QString Artikelnummer() const = 0;
};
