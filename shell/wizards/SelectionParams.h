#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QObject;

// The selection frame's answer to MSG_GET_SELECTION_SQL as report parameters: "OMaxResults", "O1" to
// "O5", "KMaxResults", "K1" to "K5". Without an answer of twelve values (no frame on the bus) the
// parameters are 1, 1, Null x 4, 1, 2, Null x 4.
QList<QPair<QString, QVariant>> AskSelectionParams(QObject* Sender);
