#pragma once

#include "foundation/modules/TDMModuleVater.h"

class TZPDataSet;
class TZPDataSource;
class TZPFilter;
class TZPOrder;
class TZPTransaction;

// The lookup behind the defect picker: the catalogues still in use and the active entries of the chosen
// one, filtered by kind, sort number and group on the server and by a search text in memory. It only
// reads, in a read transaction of its own.
class TDMKatalogMangel : public TDMModuleVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMKatalogMangel)

public:
    explicit TDMKatalogMangel(QObject* owner = nullptr);
    ~TDMKatalogMangel() override;

    TZPTransaction* ReadTrans = nullptr;
    TZPDataSet* TAKatalog = nullptr;
    TZPDataSource* SRKatalog = nullptr;
    TZPDataSet* TAInhalt = nullptr;
    TZPDataSource* SRInhalt = nullptr;
    TZPFilter* FLTInhalt = nullptr;
    TZPOrder* ORDInhalt = nullptr;

    // The entries by number (true) or by sort number.
    void SetSortNummer(bool ByNummer);
    bool SortNummer() const { return m_sortNummer; }
    // Only fire-inspection entries, only findings entries, or both; false removes the condition.
    void SetArtFilter(bool Feuerbeschau, bool Befund);
    // The entries whose sort number begins with the text; an empty text shows all.
    void SetSortFilter(const QString& Text);
    // "0" shows every group; another whole number that group only; other text changes nothing.
    void SetGruppe(const QString& Text);
    const QString& Gruppe() const { return m_gruppe; }
    // The entries whose title holds the text, in any case; an empty text shows all.
    void SetSuche(const QString& Text);
    const QString& Suche() const { return m_suche; }

    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    void ApplyTransaction(TZPTransaction* Transaction) override;

private:
    bool m_sortNummer = true;
    QString m_gruppe = QStringLiteral("0");
    QString m_suche;
};
