/*
 * Gathers the registrations of the document modules and windows in one call, so that other code
 * can create them by class name. It has to run before the first of these names is requested.
 * Mostly it delegates to the register functions of the single classes.
 */
#include "documents/windows/DocumentClasses.h"

#include "documents/modules/DocumentModuleClasses.h"
#include "documents/windows/BemerkungNotiz.h"
#include "documents/windows/FormDatenbankabfrageBlob.h"
#include "documents/windows/FormRTFEdit.h"
#include "documents/windows/FormRTFInternalEdit.h"
#include "documents/windows/FormTextbaustein.h"
#include "documents/windows/FrameOLE.h"
#include "documents/windows/LademodulTextbaustein.h"
#include "shell/interfaces/WindowFactory.h"

void RegisterDocumentClasses()
{
    RegisterDocumentModuleClasses();
    RegisterWindowClass(QStringLiteral("TFODatenbankabfrageBlob"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFODatenbankabfrageBlob>(owner);
    });

    // notes
    RegisterTBEMNotiz();

    // text blocks: the picker and its loader, made at start
    RegisterTFOTextBaustein();
    RegisterTLMTextbaustein();

    // the sketch frame of the object window
    RegisterTFROLE();

    // document editors
    RegisterWindowClass(QStringLiteral("TRTFEdit"),
                        [](QWidget* owner) -> QWidget* { return new TRTFEdit(owner); });
    // The two RTF editors are plain QDialogs and are made with new, unlike the query window above,
    // which goes through TFOVater::CreateForm.
    RegisterWindowClass(QStringLiteral("TRTFInternalEdit"),
                        [](QWidget* owner) -> QWidget* { return new TRTFInternalEdit(owner); });
}
