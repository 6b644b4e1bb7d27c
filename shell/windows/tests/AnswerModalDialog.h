#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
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
