#pragma once

#include <QVariant>

// The current explorer context: the node the appliance explorer has selected and the keys of the
// nodes on its path. One record for the whole program; the explorer module writes it after every
// selection, the appliance module and the explorer window read it. Levels: 0 property, 1 party,
// 2 flue, 3 appliance, 4 measurement, 5 defect, 6 done record.
struct TAnlTreeData
{
    QVariant Objekt;
    int ID = 0;
    QVariant Nr;
    QVariant Bezeichnung;
    int Ebene = -1;
    QVariant ParteiID;
    QVariant FangNr;
    QVariant FeuerNr;
    QVariant ObjektID;
    QVariant FangID;
    QVariant FeuerID;
    QVariant ErledigtID;
    QVariant EmissionID;
    QVariant MangelID;
    QVariant EmissionBezeichnung;
    // The deepest appliance, flue or party on the path; ReferenzArt 100012 appliance, 100011 flue,
    // 100010 party, 100001 none.
    QVariant ReferenzID;
    QVariant ReferenzArt;
    QVariant PdfID;
};

// The program-wide record (main thread only).
TAnlTreeData& CurrentAnlTreeData();
