#pragma once

#include <QString>
#include <QVariant>

class QTreeWidgetItem;

// The data object of one node of an explorer tree. It stores itself as the node's data (column 0, user
// role), so that `FromNode` finds it again; the explorer frees the objects with its tree.
class TNodeData
{
public:
    explicit TNodeData(QTreeWidgetItem* node);
    virtual ~TNodeData() = default;

    static TNodeData* FromNode(const QTreeWidgetItem* node);

    QVariant Key;    // the record id; Null after creation
    QString Caption; // "BEZEICHNUNG" or "ANZEIGE"
    QString Number;  // "NR", "TARIFNR"
    int Level = 0;
    QTreeWidgetItem* Node = nullptr;
    bool HasInfo = false;
};

// Node data of the appliance explorer.
class TAnlNodeData : public TNodeData
{
public:
    using TNodeData::TNodeData;
    QVariant ArchivId, PdfId, PartyId; // Null after creation
    QString ObjectNumber;
    int Typ = 0;
    QString Fang; // flue text
};

// Node data of the tariff explorer.
class TTarifNodeData : public TNodeData
{
public:
    using TNodeData::TNodeData;
    QString Text, ArtikelText, InternText;
};
