/*
 * Asks for the selection over the message bus and turns the answer into named report parameters,
 * matching names and values by position.
 */
#include "shell/wizards/SelectionParams.h"

#include "foundation/errors/MessageIds.h"
#include "shell/core/TMM.h"

QList<QPair<QString, QVariant>> AskSelectionParams(QObject* Sender)
{
    QVariant answer;
    if (TMM* mm = TMM::instance()) answer = mm->Send(MSG_GET_SELECTION_SQL, QVariant(), Sender);
    static const char* const names[] = {"OMaxResults", "O1", "O2", "O3", "O4", "O5",
                                        "KMaxResults", "K1", "K2", "K3", "K4", "K5"};
    QVariantList values = answer.toList();
    // The type is tested as well as the count, because toList also converts other list types.
    // Without a TMM instance the answer stays invalid and ends here too.
    if (answer.typeId() != QMetaType::QVariantList || values.size() != 12)
        values = {1, 1, QVariant(), QVariant(), QVariant(), QVariant(), 1, 2, QVariant(), QVariant(), QVariant(), QVariant()};
    QList<QPair<QString, QVariant>> params;
    for (int i = 0; i < 12; ++i)
        params.append({QString::fromLatin1(names[i]), values.at(i)});
    return params;
}
