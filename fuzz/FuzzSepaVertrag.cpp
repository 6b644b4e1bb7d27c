// The stored contract of a SEPA mandate: a zip archive whose first entry is shown, or an older encrypted
// picture. Whatever the archive holds, the file shown has the customer's fixed name and an allowed type.
#include "billing/windows/DatenSepaMandat.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray archiv(reinterpret_cast<const char*>(data), qsizetype(size));
    TSepaVertragDatei datei;
    if (!LiesSepaVertrag(archiv, datei)) return 0;
    const QString name = SepaVertragDateiname(QStringLiteral("K1"), datei.Eintrag);
    if (!name.isEmpty() && (!name.startsWith(QLatin1String("K1_SEPA.")) || name.contains(u'/') ||
                            name.contains(u'\\') || name.contains(QLatin1String(".."))))
        std::abort();
    // What was read packs again to an archive that reads back the same.
    TSepaVertragDatei wieder;
    if (!datei.Eintrag.isEmpty() && !datei.Eintrag.contains(u'/') && !datei.Eintrag.contains(u'\\') &&
        datei.Eintrag != QLatin1String(".") && datei.Eintrag != QLatin1String("..")) {
        if (!LiesSepaVertrag(PackSepaVertrag(datei.Eintrag, datei.Inhalt), wieder)) std::abort();
        if (wieder.Inhalt != datei.Inhalt) std::abort();
    }
    return 0;
}
