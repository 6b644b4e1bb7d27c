/*
 * Keeps the process-wide pointer to the one findings editor together with a QPointer to its window
 * object, so that a lookup after the window's destruction yields nullptr instead of a dangling
 * pointer.
 */
#include "documents/templates/BefundEditor.h"

#include <QObject>
#include <QPointer>

namespace {

struct RegisteredEditor
{
    IBefundEditor* editor = nullptr;
    QPointer<QObject> object;
};

RegisteredEditor& registeredEditor()
{
    static RegisteredEditor registered;
    return registered;
}

} // namespace

void SetBefundEditor(IBefundEditor* Editor)
{
    RegisteredEditor& r = registeredEditor();
    r.editor = Editor;
    r.object = Editor ? Editor->EditorObject() : nullptr;
}

IBefundEditor* BefundEditor()
{
    RegisteredEditor& r = registeredEditor();
    // A window that is gone leaves no editor behind.
    if (r.editor && !r.object) r.editor = nullptr;
    return r.editor;
}
