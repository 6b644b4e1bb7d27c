#pragma once

#include "shell/tree/DatenBasisTree.h"

#include <QString>

class TZPOrder;

// The article explorer's module: every tariff with its supplier, categories, texts and current price,
// drawn as a tree grouped by supplier, category, group or filter number and narrowed by a free search
// text. Grouping and search are applied anew before every redraw.
class TDMTarifExplorer : public TDMBasisTree
{
    Q_OBJECT

public:
    explicit TDMTarifExplorer(QObject* owner = nullptr);

    TZPOrder* ORMaster = nullptr;

    // The grouping as the frame offers it: "Hersteller", "Kategorie", "Gruppe", "Filter"; any other
    // text keeps the grouping field.
    void SetGruppierung(const QString& Text) { m_gruppierung = Text; }
    const QString& Gruppierung() const { return m_gruppierung; }
    void SetSuchtext(const QString& Text) { m_suchtext = Text; }
    const QString& Suchtext() const { return m_suchtext; }

    // The data set's field the tree groups by (initially the supplier's designation).
    const QString& GruppenFeld() const { return m_gruppenFeld; }
    // Gross display (option "BRUTTO_RECH").
    bool Brutto() const { return m_brutto; }
    // The LIKE pattern of a search text: double blanks become "%", lower case, trimmed, "%" around.
    static QString SuchMuster(const QString& Text);

    // Order and search condition from the grouping and the search text.
    void ApplyGruppierung();
    // The current row's display text: number, name and its current price to cents, gross with the VAT
    // percent of the tariff's revenue account while the gross flag is set.
    QString Anzeige() const;

    void GetNewNummer(QVariant& Nummer) override;
    void BuildTree(const QVariant& Key) override;
    void OptionChanged(int Number, const QVariant& Value) override;

private:
    QString m_gruppierung = QStringLiteral("Hersteller");
    QString m_suchtext;
    QString m_gruppenFeld;
    bool m_brutto = false;
};
