#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Answers the next modal dialog once it runs: clicks its button of that name, or closes the window
// (close box) when Button is empty. Title and Name (the text of its "EDName", when it has one) are
// taken first. Header-only, for the GUI test binaries.
inline void AnswerModalDialog(const QString& Button, QString* Title = nullptr, QString* Name = nullptr)
{
    auto versuch = std::make_shared<std::function<void()>>();
    *versuch = [=] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            QTimer::singleShot(10, *versuch);
            return;
        }
        if (Title) *Title = dialog->windowTitle();
        if (Name)
            if (auto* ed = dialog->findChild<QLineEdit*>(QStringLiteral("EDName"))) *Name = ed->text();
        if (Button.isEmpty())
            dialog->close();
        else if (auto* b = dialog->findChild<QAbstractButton*>(Button))
            b->click();
    };
    QTimer::singleShot(0, *versuch);
}

// One answer of AnswerModalDialogs: the text for the dialog's "EDName" (left alone when Null), what else
// to do with the dialog first (Before), and the button to click (when empty: the close box, unless Before
// was given and ends the dialog itself).
struct ModalAnswer
{
    QString Button;
    QString Name;
    std::function<void(QWidget* Dialog)> Before = {};
};

// Answers the modal dialogs that run one after another, each with the next answer of the list, in
// order; a dialog is answered once.
inline void AnswerModalDialogs(QList<ModalAnswer> Answers)
{
    auto offen = std::make_shared<QList<ModalAnswer>>(std::move(Answers));
    auto zuletzt = std::make_shared<QPointer<QWidget>>();
    auto schritt = std::make_shared<std::function<void()>>();
    *schritt = [=] {
        if (offen->isEmpty()) return;
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog && dialog != zuletzt->data() && dialog->isVisible()) {
            const ModalAnswer antwort = offen->takeFirst();
            *zuletzt = dialog;
            if (!antwort.Name.isNull())
                if (auto* ed = dialog->findChild<QLineEdit*>(QStringLiteral("EDName")))
                    ed->setText(antwort.Name);
            if (antwort.Before) antwort.Before(dialog);
            if (auto* b =
                    antwort.Button.isEmpty() ? nullptr : dialog->findChild<QAbstractButton*>(antwort.Button))
                b->click();
            else if (!antwort.Before)
                dialog->close();
        }
        if (!offen->isEmpty()) QTimer::singleShot(10, *schritt);
    };
    QTimer::singleShot(0, *schritt);
}

// Chooses File in a shown file dialog of Qt's own (not the desktop's). selectFile leaves the name field
// alone while it has the focus, which the shown dialog gives it at a moment of its own: the name is
// written there as well.
inline void ChooseFileInDialog(QFileDialog* Dialog, const QString& File)
{
    Dialog->selectFile(File);
    if (auto* name = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QFileInfo(File).fileName());
}
