#pragma once

#include "foundation/modules/TDMModuleVater.h"

#include <QPointer>
#include <QVariant>

class TDMFIBVater;
class TZPDataSet;
class TZPQuery;
class TZPTransaction;

// The module of "Neuen Artikel anlegen": the revenue accounts, the article categories (pick list 61)
// and the two inserts that turn a document line into an article. It works in the transaction of the
// module that opened the dialog, so the article is kept or dropped with that module's save or undo.
class TDMNeuArtikel : public TDMModuleVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMNeuArtikel)

public:
    explicit TDMNeuArtikel(QObject* owner = nullptr);
    ~TDMNeuArtikel() override;

    // "FROM KontoName WHERE Kontoart=1", with the VAT rate.
    TZPDataSet* TAKontoName = nullptr;
    // The article categories.
    TZPDataSet* TAEingabe = nullptr;
    TZPQuery* SQLTarif = nullptr;
    TZPQuery* SQLPreis = nullptr;

    // The calling module: its transaction becomes the module's, and a created article marks it modified.
    void SetCaller(TDMFIBVater* Module);
    TDMFIBVater* Caller() const { return m_caller; }

    // The revenue account the article is booked on (Null: none).
    QVariant Konto;
    // Prices are typed gross: they are divided by 1 + the account's VAT rate.
    bool Brutto = false;

    // The VAT percent of a revenue account; 20 for an account without a rate or no account.
    double UstProzent(const QVariant& KontoID);
    // What a typed price is divided by to get the net price stored.
    double Divisor();

    // Inserts the tariff and its price row of class 0 dated 1 January of this calendar year. Any failure
    // shows "Artikel konnte nicht angelegt werden !" and leaves nothing of the article behind.
    bool CreateArtikel(const QString& Nummer, const QString& Bezeichnung, const QString& Kategorie3,
                       const QString& Kategorie2, const QString& Kategorie1, const QString& ArtTxt3,
                       const QString& ArtTxt2, const QString& ArtTxt1, double EKPreis, double VKPreis,
                       const QString& Text);

    void OpenDataSets() override;

private:
    TZPTransaction* arbeitsTransaktion();

    QPointer<TDMFIBVater> m_caller;
};
