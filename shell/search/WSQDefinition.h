#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A report's dataset definition (the "WSQ" text) read into its parts, before anything is built from
// it. Lines outside a block: "[Name]" starts a block, "(Parameter)" the parameter section (one
// "name=value" a line up to a line with "(END)"); everything else is ignored. Inside a block each
// trimmed line is tested, upper-cased, in this order: "(FILTER)" and "(ORDER)" open their sections
// (emptied), "SELECT" opens the SQL section with the line, "MASTERSOURCE", "FILTER" and "ORDER=" set
// their value and close a section, "FENSTER", "AKTIV" and "OBJEKTAUSWAHL" act and are then taken into
// an open section too, a line containing "[END]" ends the block and one containing "(END)" closes a
// section; any other line belongs to the open section. Only the last order line sorts.
struct TWSQBlock
{
    QString Name;
    // The SELECT: its lines joined, trimmed and without trailing ";", then split again. Empty when
    // the block never reached its "[END]".
    QStringList SQL;
    bool Ended = false;
    // The name after "MASTERSOURCE=" (trimmed), empty for none.
    QString MasterSource;
    bool HasMasterSource = false;
    QStringList FilterLines;
    QString SortFields;
    bool FilterOn = false;
    bool OrderOn = false;
    bool Minimized = false; // "FENSTER" with "OFF"
    bool Aktiv = true;      // off by "AKTIV" with "OFF"
};

struct TWSQDefinition
{
    QList<TWSQBlock> Blocks;
    QStringList Params;
    bool ObjectSelection = false;
};

TWSQDefinition ReadWSQDefinition(const QStringList& Lines);
// The lines of a definition text, whatever its line ends.
QStringList WSQLines(const QString& Text);
